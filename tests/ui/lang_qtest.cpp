// The widget translator: property paths of every window, their keys in the shipped language
// files, the binder's rules, message boxes and the language menu.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"
#include "app/lang/translation_key.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/all_windows.h"
#include "ui/lang/language_menu.h"
#include "ui/lang/message_box.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/stored_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// Built from BRX_SOURCE_DIR, so the update mode below rewrites the list inside the source tree,
// which is the same file the first comparison then reads.
const std::string kPathsFile = std::string(BRX_SOURCE_DIR) + "/ui/lang/property_paths.txt";
// Each stored path needs a non-empty text in each of these languages, and
// windowsShowTheirLanguagesTexts switches through them in this order. The names are passed
// unchanged to LanguageFilePath and SetCurrentLanguage.
const char* const kLanguages[] = {"English", "Simplified Chinese", "Traditional Chinese"};

// Reads the file as raw bytes, so line endings are compared exactly as written. If the file is
// missing, nothing is copied and the result is an empty string, so the comparison fails instead of
// throwing.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes each registered window once and stores its paths under the maker's name. A window with no
// paths gets no entry in the map at all.
TPropertyPathLists CollectAll() {
    TPropertyPathLists lists;
    for (const auto& maker : AllWindows()) {
        auto window = maker.Make();
        auto paths = CollectPropertyPaths(*window);
        if (!paths.empty()) lists[maker.Name] = std::move(paths);
    }
    return lists;
}

}  // namespace

class LangTest : public QObject {
    Q_OBJECT

  private slots:
    // Each slot gets its own UiTestHome, made here and dropped in cleanup.
    void init() { home_ = std::make_unique<test::UiTestHome>(); }
    void cleanup() {
        // Clears any handler a slot installed, so one slot's canned answers never answer for the
        // next.
        SetMessageBoxHandler({});
        home_.reset();
    }

    // A renamed widget changes its paths; the kept list must follow, or its translations
    // would be lost without notice. BRX_UPDATE_PROPERTY_PATHS=1 rewrites the list.
    void storedPathsMatchTheWindows() {
        // Compares the formatted text rather than the map, so a change of order or layout also
        // counts as a difference.
        const std::string collected = FormatPropertyPathLists(CollectAll());
        // Only checks that the variable is set, so any value rewrites the file. On that run the
        // file is written before it is read, and the comparison after it passes.
        if (qEnvironmentVariableIsSet("BRX_UPDATE_PROPERTY_PATHS"))
            std::ofstream(kPathsFile, std::ios::binary) << collected;
        QCOMPARE(QString::fromStdString(Slurp(kPathsFile)), QString::fromStdString(collected));
        // Also checks the text the program gets from StoredPropertyPathsText, so the file and that
        // copy cannot drift apart from the windows unnoticed.
        QCOMPARE(QString::fromStdString(std::string(StoredPropertyPathsText())),
                 QString::fromStdString(collected));
    }

    // Each stored path must still resolve on a freshly made window. Each language must also give a
    // non-empty value under the window's section and the key from MakeTranslationKey. The empty
    // default makes a missing key read as empty, so it fails.
    void everyPathResolvesAndHasATextInEveryLanguage() {
        for (const auto& maker : AllWindows()) {
            auto window = maker.Make();
            for (const std::string& path : StoredPropertyPaths(maker.Name)) {
                QVERIFY2(ReadPropertyPath(*window, path), (maker.Name + ": " + path).c_str());
                for (const char* language : kLanguages) {
                    const std::string value = ReadLangValue(LanguageFilePath(language), maker.Name,
                                                            MakeTranslationKey(path), "");
                    // The failure message names the language, the section and the path, so a
                    // missing entry can be found in the right file.
                    QVERIFY2(!value.empty(),
                             (std::string(language) + " [" + maker.Name + "] " + path).c_str());
                }
            }
        }
    }

    // English texts in the file are the windows' own; the Chinese files put theirs in place.
    void windowsShowTheirLanguagesTexts() {
        for (const char* language : kLanguages) {
            // The language is set before the windows are made, so each window is built with that
            // language's texts already applied.
            SetCurrentLanguage(language);
            for (const auto& maker : AllWindows()) {
                auto window = maker.Make();
                for (const std::string& path : StoredPropertyPaths(maker.Name)) {
                    const std::string expected = ReadLangValue(
                        LanguageFilePath(language), maker.Name, MakeTranslationKey(path), "");
                    // The path must resolve; otherwise dereferencing shown below would have no
                    // value to compare.
                    const auto shown = ReadPropertyPath(*window, path);
                    QVERIFY(shown);
                    // A value that Qt::mightBeRichText flags is accepted without comparison. The
                    // binder may escape such text, as the Hint case in the next slot shows for
                    // tool tips, so the shown text need not equal the file's text.
                    QVERIFY2(Qt::mightBeRichText(QString::fromStdString(expected)) ||
                                 *shown == QString::fromStdString(expected),
                             (std::string(language) + " " + maker.Name + " " + path).c_str());
                }
            }
        }
    }

    // Leaves the radio buttons unnamed. The expected list then shows them addressed as Items[0]
    // and Items[1] of their group box, in creation order, after the group's caption. The window's
    // own caption comes first and the combo's items come last.
    void binderFindsNamesWithoutCaseAndAppliesPlainText() {
        QWidget window;
        window.setObjectName("TestDlg");
        auto* group = new QGroupBox("Group", &window);
        group->setObjectName("GroupFiles");
        auto* label = new QLabel("Files:", group);
        label->setObjectName("Label1");
        auto* first = new QRadioButton("one", group);
        auto* second = new QRadioButton("two", group);
        auto* combo = new QComboBox(&window);
        combo->setObjectName("ComboKind");
        combo->addItems({"a", "b"});
        const std::vector<std::string> expected = {
            "TestDlg.Caption", "GroupFiles.Caption", "GroupFiles.Items[0]", "GroupFiles.Items[1]",
            "Label1.Caption",  "ComboKind.Items[0]", "ComboKind.Items[1]"};
        // The title is set just before collecting, and TestDlg.Caption appears in the expected
        // list.
        window.setWindowTitle("Test");
        QCOMPARE(CollectPropertyPaths(window), expected);

        // Leading and trailing spaces and letter case in the path are ignored. The markup shows as
        // literal characters because the label is switched to Qt::PlainText.
        QVERIFY(ApplyPropertyPath(window, "  label1.CAPTION ", "<b>bold?</b>"));
        QCOMPARE(label->text(), QString("<b>bold?</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A path may name the parent group before the label, again without regard to case.
        QVERIFY(ApplyPropertyPath(window, "GROUPFILES.label1.caption", "Dateien:"));
        QCOMPARE(label->text(), QString("Dateien:"));
        // Items[1] changes only the second radio button; the first keeps "one".
        QVERIFY(ApplyPropertyPath(window, "GroupFiles.Items[1]", "zwei"));
        QCOMPARE(second->text(), QString("zwei"));
        QCOMPARE(first->text(), QString("one"));
        QVERIFY(ApplyPropertyPath(window, "ComboKind.Items[0]", "x"));
        QCOMPARE(combo->itemText(0), QString("x"));
        // A path naming the window itself sets its title.
        QVERIFY(ApplyPropertyPath(window, "testdlg.caption", "Prüfung"));
        QCOMPARE(window.windowTitle(), QString("Prüfung"));
        // Hint writes the tool tip with the angle brackets escaped, so the markup shows as text.
        QVERIFY(ApplyPropertyPath(window, "Label1.Hint", "<i>tip</i>"));
        QVERIFY(label->toolTip().contains("&lt;i&gt;tip&lt;/i&gt;"));
        // The call still reports success even though the all-space value leaves the text as it
        // was.
        QVERIFY(ApplyPropertyPath(window, "Label1.Caption", "   "));  // blank: unchanged
        QCOMPARE(label->text(), QString("Dateien:"));

        // Reading fails for an unknown name, an item index past the end (the group has two items),
        // an unknown property, and a path with no widget part.
        QVERIFY(!ReadPropertyPath(window, "Missing.Caption"));
        QVERIFY(!ReadPropertyPath(window, "GroupFiles.Items[2]"));
        QVERIFY(!ReadPropertyPath(window, "Label1.Color"));
        QVERIFY(!ReadPropertyPath(window, "Caption"));
    }

    // A page of a tab widget is addressed by its name; its caption is its tab's text.
    void tabPagesAreAddressedByTheirTab() {
        QWidget window;
        window.setObjectName("TestDlg");
        auto* tabs = new QTabWidget(&window);
        tabs->setObjectName("PageControl1");
        auto* first = new QWidget;
        first->setObjectName("TabFirst");
        auto* second = new QWidget;
        second->setObjectName("TabSecond");
        tabs->addTab(first, "First");
        tabs->addTab(second, "Second");
        // Sorted because order is not pinned here. The tab widget itself contributes no path; only
        // its named pages do.
        auto paths = CollectPropertyPaths(window);
        std::sort(paths.begin(), paths.end());
        const std::vector<std::string> expected = {"TabFirst.Caption", "TabSecond.Caption"};
        QCOMPARE(paths, expected);
        // The page's caption is the text of the tab at that page's index, here index 1.
        QVERIFY(ApplyPropertyPath(window, "tabsecond.caption", "Zweite"));
        QCOMPARE(tabs->tabText(1), QString("Zweite"));
        QCOMPARE(*ReadPropertyPath(window, "TabFirst.Caption"), QString("First"));
        // The tab widget has no caption path of its own.
        QVERIFY(!ReadPropertyPath(window, "PageControl1.Caption"));
    }

    void windowsTakeTheLanguagesFont() {
        // Language files are written into the slot's own home folder. They use CRLF line endings
        // and a font name that is not installed.
        const std::string folder = home_->root() + "/Languages";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/Big.lng", std::ios::binary)
            << "[Common]\r\nFontName=No Such Font\r\nFontSize=12\r\n";
        std::ofstream(folder + "/Huge.lng", std::ios::binary)
            << "[Common]\r\nFontName=No Such Font\r\nFontSize=13\r\n";
        // Points language lookup at this folder, so "Big" and "Huge" are found by their file
        // names.
        SetLanguagesFolder(folder);
        // A FontSize of 12 is taken as given, while the file asking for 13 ends up at 8, so both
        // cases must hold.
        const std::pair<const char*, int> cases[] = {{"Big", 12}, {"Huge", 8}};
        for (auto [language, size] : cases) {
            SetCurrentLanguage(language);
            QWidget window;
            // The family is read before applying, to show that a font name that is not installed
            // does not replace it.
            const QString family = window.font().family();
            ApplyLanguageFont(window);
            QCOMPARE(window.font().pointSize(), size);
            QCOMPARE(window.font().family(), family);  // not installed: kept
        }
    }

    // The zero-delay timer fires inside the modal loop of AskQuestion. It reads the open box and
    // clicks No, which lets AskQuestion return. The box's title must be the language's
    // MessageBoxTitle(1), not the English word. Its text format must be plain, so the markup in
    // the file name is not rendered. The Yes caption must come from the language's message box
    // texts.
    void messageBoxesShowPlainTextUnderTheKindsTitle() {
        SetCurrentLanguage("Simplified Chinese");
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        QString yes;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            format = box->textFormat();
            yes = box->button(QMessageBox::Yes)->text();
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(AskQuestion("<b>a.zip</b>", false), QMessageBox::No);
        QCOMPARE(title, QString::fromStdString(MessageBoxTitle(1)));
        QVERIFY(title != "Confirm");
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(yes, QString::fromStdString(GetLangMessageBoxText(4, "&Yes")));
    }

    // The handler stands in for a real box. It records each text, checks that every question is
    // asked as TMessageKind::Confirm, and returns whatever answer currently holds.
    void stockQuestionIsYesOnlyOnYes() {
        std::vector<QString> asked;
        QMessageBox::StandardButton answer = QMessageBox::Yes;
        bool allConfirm = true;
        SetMessageBoxHandler([&](TMessageKind kind, const QString& text, auto) {
            allConfirm = allConfirm && kind == TMessageKind::Confirm;
            asked.push_back(text);
            return answer;
        });
        // Stock question 0 answered Yes gives true; stock question 8 answered No gives false.
        QVERIFY(ConfirmStockQuestion(0));
        answer = QMessageBox::No;
        QVERIFY(!ConfirmStockQuestion(8));
        QVERIFY(allConfirm);
        QCOMPARE(asked.size(), size_t(2));
        QCOMPARE(asked[0], QString::fromStdString(StockQuestionText(0)));
    }

    // BuildLanguageMenu adds a submenu with one action per language file, three here. In a fresh
    // home English is the checked one. The Traditional Chinese action is found by the file name at
    // the end of its tool tip.
    void languageMenuListsTheFilesAndSwitches() {
        QMenu options;
        std::string chosen;
        QMenu* sub = BuildLanguageMenu(options, [&](const std::string& name) { chosen = name; });
        QVERIFY(sub);
        QCOMPARE(sub->actions().size(), 3);
        QAction* english = nullptr;
        QAction* traditional = nullptr;
        for (QAction* item : sub->actions()) {
            if (item->text() == "English") english = item;
            if (item->toolTip().endsWith("Traditional Chinese.lng")) traditional = item;
        }
        QVERIFY(english && english->isChecked());
        QVERIFY(traditional && !traditional->isChecked());
        // Triggering an action calls the callback with the language name, switches CurrentLanguage
        // and moves the check mark. The submenu's title comes from LanguageMenuCaption.
        traditional->trigger();
        QCOMPARE(chosen, std::string("Traditional Chinese"));
        QCOMPARE(CurrentLanguage(), std::string("Traditional Chinese"));
        QVERIFY(traditional->isChecked() && !english->isChecked());
        QCOMPARE(sub->title(), QString::fromStdString(LanguageMenuCaption()));
    }

  private:
    // Made in init and dropped in cleanup, so every slot starts with its own home.
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

// Registers the class under "lang_qtest", the name brx_qtests takes to run it.
BRX_QTEST(brx::LangTest, "lang_qtest");
#include "lang_qtest.moc"
#include "tests/test_paths.h"
