// The add-files window (its panel inside the program's file chooser), the new-archive chooser
// and the password window: what they hand back and what they write into the compression
// record, in the current language.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lang/lang.h"
#include "app/settings/profile.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/add_files_dlg.h"
#include "ui/dialogs/add_password_dlg.h"
#include "ui/dialogs/create_new_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// A record with defaults under the name TempZipOptions, local to the test rather than the one
// GetCompressSettings returns, so each case starts from the same values.
TCompressSettings FreshRecord() {
    TCompressSettings record("", "TempZipOptions");
    record.SetDefaults();
    return record;
}

// The accept button is found by role in buttonBox because its text changes with the language; a
// chooser without one stops the whole run.
QPushButton* AcceptButton(QFileDialog& dialog) {
    auto* box = Child<QDialogButtonBox>(dialog, "buttonBox");
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    qFatal("no accept button");
}

// Clears the name field and then types key by key, so the dialog sees the text as typing; the
// wildcard button follows that typing.
void Type(QFileDialog& dialog, const QString& text) {
    auto* edit = Child<QLineEdit>(dialog, "fileNameEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Runs code on the modal window once it shows.
template <typename W, typename F>
void WhenShown(F code) {
    // A zero-delay timer fires once the event loop runs, which is inside the modal exec the test's
    // next call starts; if another window or none is modal, it is closed and the test fails
    // instead of hanging.
    QTimer::singleShot(0, [code] {
        auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!window) {
            if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
            QFAIL("the expected window did not show");
        }
        code(*window);
    });
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class AddFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test gets a fresh home whose src folder holds a.txt, b.txt, c.log and sub/d.txt, each
    // containing its own name, and starts with the job settings released.
    void init() {
        home_ = std::make_unique<test::UiTestHome>();
        folder_ = home_->root() + "/src";
        fs::create_directories(folder_ + "/sub");
        for (const char* name : {"a.txt", "b.txt", "c.log", "sub/d.txt"})
            std::ofstream(folder_ + "/" + name) << name;
        ReleaseJobSettings();
    }
    // The handler is cleared and the settings released before the home goes, so no state passes to
    // the next test.
    void cleanup() {
        SetMessageBoxHandler({});
        ReleaseJobSettings();
        home_.reset();
    }

    void panelSitsInTheChooserWithoutTheTypeRow() {
        // In both languages the panel sits below the name field, the type row and comment button
        // are hidden, texts come from the language tables, and the three combos start at their
        // first entry.
        for (const char* language : {"English", "Simplified Chinese"}) {
            SetCurrentLanguage(language);
            TCompressSettings record = FreshRecord();
            TAddFilesDLG dialog(nullptr, &record);
            dialog.show();
            auto* panel = Child<QWidget>(dialog, "Panel1");
            QVERIFY(panel->isVisible());
            QVERIFY(panel->geometry().top() >=
                    Child<QLineEdit>(dialog, "fileNameEdit")->geometry().bottom());
            QVERIFY(Child<QWidget>(dialog, "fileTypeCombo")->isHidden());
            QVERIFY(Child<QWidget>(dialog, "fileTypeLabel")->isHidden());
            QVERIFY(Child<QPushButton>(dialog, "BtnComment")->isHidden());
            QCOMPARE(AcceptButton(dialog)->text(), MessageText(10));
            QCOMPARE(dialog.windowTitle(), QString::fromStdString(LangText("AddFilesDLG", 0)));
            QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
            for (const char* combo : {"ComboBoxAction", "ComboBoxCompression", "ComboFilePath"})
                QCOMPARE(Child<QComboBox>(dialog, combo)->currentIndex(), 0);
        }
        // A dialog made without a record still gets its translated button text.
        SetCurrentLanguage("Simplified Chinese");
        TAddFilesDLG dialog;
        QCOMPARE(Child<QPushButton>(dialog, "BtnAddAll")->text(), QString("按通配符添加"));
    }

    // Both choosers: centred across, a third of the free height down.
    void choosersOpenAtTheUpperThird() {
        TCompressSettings record = FreshRecord();
        TAddFilesDLG add(nullptr, &record);
        TfrmCreateNew create;
        for (QFileDialog* dialog :
             {static_cast<QFileDialog*>(&add), static_cast<QFileDialog*>(&create)}) {
            dialog->show();
            const QRect area = dialog->screen()->availableGeometry();
            const QRect frame = dialog->frameGeometry();
            // Left offset is half the spare width and top offset a third of the spare height, in
            // integer division, for both choosers.
            QCOMPARE(frame.left() - area.left(), (area.width() - frame.width()) / 2);
            QCOMPARE(frame.top() - area.top(), (area.height() - frame.height()) / 3);
        }
    }

    void wildcardButtonFollowsTheTypedName() {
        TCompressSettings record = FreshRecord();
        TAddFilesDLG dialog(nullptr, &record);
        dialog.show();
        auto* addAll = Child<QPushButton>(dialog, "BtnAddAll");
        const std::pair<const char*, bool> cases[] = {
            {"", false}, {"*.txt", true}, {"a.txt", false}, {"report?.doc", true}, {"b", false}};
        // The wildcard button is enabled only when the typed name holds * or ?; empty text and
        // plain names leave it off.
        for (auto [typed, enabled] : cases) {
            Type(dialog, typed);
            QVERIFY2(addAll->isEnabled() == enabled, typed);
        }
    }

    // The chooser closes as cancelled, yet the pattern and the panel reach the record.
    void addWithWildcardsHandsOverThePattern() {
        TCompressSettings record = FreshRecord();
        TAddFilesDLG dialog(nullptr, &record);
        dialog.TargetArchive = "/tmp/target.zip";
        dialog.setDirectory(QString::fromStdString(folder_));
        dialog.show();
        // These indexes map to the values checked below: action 2 gives Replace with
        // delete-when-done, compression 3 gives SuperFast, path 1 gives Full.
        Child<QComboBox>(dialog, "ComboBoxAction")->setCurrentIndex(2);
        Child<QComboBox>(dialog, "ComboBoxCompression")->setCurrentIndex(3);
        Child<QComboBox>(dialog, "ComboFilePath")->setCurrentIndex(1);
        Child<QCheckBox>(dialog, "ChkAllSubFolders")->setChecked(true);
        Type(dialog, "*.txt");
        Child<QPushButton>(dialog, "BtnAddAll")->click();
        // Adding by wildcard closes the chooser as rejected, yet Chosen() carries the pattern
        // joined to the folder, and the record gets the type list plus the folder with *.* as
        // FirstItem.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.Chosen().WildcardMode);
        QCOMPARE(dialog.Chosen().Files, std::vector<std::string>{folder_ + "/*.txt"});
        QCOMPARE(dialog.Chosen().Folder, folder_);
        QCOMPARE(record.ProcessFileTypeList, std::string("*.txt"));
        QVERIFY(record.SourceListOption == TSourceListOption::Default);
        QVERIFY(record.IncludeAllSubFolders);
        QVERIFY(record.DeleteSourceFileWhenDone);
        QVERIFY(record.ZipAction == TZipActionCode::Replace);
        QVERIFY(record.CompressRate == TCompressRate::SuperFast);
        QVERIFY(record.PathStore == TPathStore::Full);
        QCOMPARE(record.FirstItem, folder_ + "/*.*");
        QCOMPARE(record.FullTargetZipName, std::string("/tmp/target.zip"));
    }

    void chosenFilesReachTheCaller() {
        TCompressSettings record = FreshRecord();
        TAddFilesDLG dialog(nullptr, &record);
        dialog.TargetArchive = "/tmp/target.zip";
        dialog.setDirectory(QString::fromStdString(folder_));
        dialog.show();
        Child<QComboBox>(dialog, "ComboBoxAction")->setCurrentIndex(1);
        // Two quoted names in one string select both files; Files is sorted before comparing
        // because only the set is checked.
        dialog.selectFile("\"a.txt\" \"c.log\"");
        AcceptButton(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.Chosen().WildcardMode);
        std::vector<std::string> files = dialog.Chosen().Files;
        std::sort(files.begin(), files.end());
        QCOMPARE(files, (std::vector<std::string>{folder_ + "/a.txt", folder_ + "/c.log"}));
        // An accepted file list records Items as the source option and no type list; action 1
        // gives Freshen with delete-when-done off.
        QVERIFY(record.SourceListOption == TSourceListOption::Items);
        QVERIFY(record.ZipAction == TZipActionCode::Freshen);
        QVERIFY(!record.DeleteSourceFileWhenDone);
        QCOMPARE(record.ProcessFileTypeList, std::string());
    }

    // The whole exchange through the call the main window makes, on the windows' record.
    void askFilesToAddCancelledChangesNothing() {
        // Works on the shared record that GetCompressSettings hands out; a copy taken first shows
        // a rejected window leaves those fields as they were, even after the action combo changed.
        TCompressSettings& record = GetCompressSettings(false);
        const TCompressSettings before = record;
        WhenShown<TAddFilesDLG>([](TAddFilesDLG& dialog) {
            Child<QComboBox>(dialog, "ComboBoxAction")->setCurrentIndex(2);
            dialog.reject();
        });
        TAddFilesChoice choice;
        choice.TargetArchive = "/tmp/t.zip";
        // A rejected window makes AskFilesToAdd return false and leaves Files empty.
        QVERIFY(!AskFilesToAdd(nullptr, choice));
        QVERIFY(choice.Files.empty());
        QCOMPARE(record.DeleteSourceFileWhenDone, before.DeleteSourceFileWhenDone);
        QCOMPARE(record.FullTargetZipName, before.FullTargetZipName);
        QCOMPARE(record.FirstItem, before.FirstItem);
    }

    void askFilesToAddWithAPattern() {
        WhenShown<TAddFilesDLG>([this](TAddFilesDLG& dialog) {
            dialog.setDirectory(QString::fromStdString(folder_));
            Type(dialog, "*.log");
            Child<QPushButton>(dialog, "BtnAddAll")->click();
        });
        TAddFilesChoice choice;
        choice.TargetArchive = "/tmp/t.zip";
        // Through AskFilesToAdd a wildcard add counts as success, and the shared record gets the
        // type list and the target archive from the choice.
        QVERIFY(AskFilesToAdd(nullptr, choice));
        QVERIFY(choice.WildcardMode);
        QCOMPARE(choice.Folder, folder_);
        QCOMPARE(choice.Files, std::vector<std::string>{folder_ + "/*.log"});
        QCOMPARE(GetCompressSettings(false).ProcessFileTypeList, std::string("*.log"));
        QCOMPARE(GetCompressSettings(false).FullTargetZipName, std::string("/tmp/t.zip"));
    }

    void newArchiveNameComesAsTyped() {
        // Texts come from the Traditional Chinese tables; the auto-show box starts checked, and
        // unticking it reaches the caller through the bool pointer.
        SetCurrentLanguage("Traditional Chinese");
        WhenShown<TfrmCreateNew>([this](TfrmCreateNew& dialog) {
            QCOMPARE(AcceptButton(dialog)->text(), MessageText(11));
            QCOMPARE(dialog.windowTitle(), MessageText(26));
            auto* autoShow = Child<QCheckBox>(dialog, "chkAutoShowAddDLG");
            QVERIFY(autoShow->isChecked());
            QCOMPARE(autoShow->text(), MessageText(25));
            autoShow->setChecked(false);
            dialog.setDirectory(QString::fromStdString(folder_));
            Type(dialog, "backup");
            AcceptButton(dialog)->click();
        });
        bool autoShow = true;
        const auto name = AskNewArchiveName(nullptr, &autoShow);
        QVERIFY(name);
        // The name comes back as typed, joined to the chosen folder, with no extension added.
        QCOMPARE(*name, folder_ + "/backup");
        QVERIFY(!autoShow);

        // A rejected chooser returns an empty optional, and the bool pointer may be left out.
        WhenShown<TfrmCreateNew>([](TfrmCreateNew& dialog) { dialog.reject(); });
        QVERIFY(!AskNewArchiveName(nullptr));
    }

    void passwordIsTakenOnlyWhenBothFieldsAgree() {
        struct TCase {
            const char* first;
            const char* second;
            bool taken;
        };
        // Matching non-empty passwords are taken; an empty pair or a case difference leaves the
        // password empty, sets the option to None and shows one error. The window is accepted in
        // each case.
        const TCase cases[] = {
            {"Secret", "Secret", true}, {"", "", false}, {"Secret", "secret", false}};
        for (const auto& c : cases) {
            std::vector<TMessageKind> shown;
            SetMessageBoxHandler([&](TMessageKind kind, const QString& text, auto) {
                shown.push_back(kind);
                // QCOMPARE returns from the function it sits in on failure, so it is wrapped in
                // its own lambda to leave the handler free to return a button.
                [&] { QCOMPARE(text, MessageText(57)); }();
                return QMessageBox::Ok;
            });
            TCompressSettings record = FreshRecord();
            record.PasswordOption = TPasswordOption::User;
            record.Password = "earlier";
            TAddPasswordDlg window(nullptr, &record);
            QTest::keyClicks(Child<QLineEdit>(window, "EditPWD1"), c.first);
            QTest::keyClicks(Child<QLineEdit>(window, "EditPWD2"), c.second);
            Child<QPushButton>(window, "OKBtn")->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(record.Password, std::string(c.taken ? c.first : ""));
            QVERIFY(record.PasswordOption ==
                    (c.taken ? TPasswordOption::User : TPasswordOption::None));
            QCOMPARE(shown.size(), size_t(c.taken ? 0 : 1));
            if (!c.taken) QVERIFY(shown[0] == TMessageKind::Error);
        }
    }

    void passwordMaskAndCancel() {
        TCompressSettings record = FreshRecord();
        TAddPasswordDlg window(nullptr, &record);
        auto* mask = Child<QCheckBox>(window, "ChkMask");
        // The mask box starts checked with both fields hidden; one click shows the text in both.
        QVERIFY(mask->isChecked());
        for (const char* edit : {"EditPWD1", "EditPWD2"})
            QCOMPARE(Child<QLineEdit>(window, edit)->echoMode(), QLineEdit::Password);
        mask->click();
        for (const char* edit : {"EditPWD1", "EditPWD2"})
            QCOMPARE(Child<QLineEdit>(window, edit)->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(Child<QLineEdit>(window, "EditPWD1"), "x");
        QTest::keyClicks(Child<QLineEdit>(window, "EditPWD2"), "x");
        // Cancel leaves option None and an empty password even though both fields matched.
        Child<QPushButton>(window, "CancelBtn")->click();
        QVERIFY(record.PasswordOption == TPasswordOption::None);
        QCOMPARE(record.Password, std::string());
    }

    // Typed in the add dialog's password window: in the record for the job, in no file of the
    // user's folders (the settings file, the chooser's own history) after the run.
    void passwordIsNeverSaved() {
        const std::string password = "Tr0ub4dor&3-unique";
        // The password window's handler is queued inside the chooser's, so its timer fires once
        // BtnUserPWD opens that window modally over the chooser.
        WhenShown<TAddFilesDLG>([this, password](TAddFilesDLG& dialog) {
            dialog.setDirectory(QString::fromStdString(folder_));
            WhenShown<TAddPasswordDlg>([password](TAddPasswordDlg& window) {
                QTest::keyClicks(Child<QLineEdit>(window, "EditPWD1"), password.c_str());
                QTest::keyClicks(Child<QLineEdit>(window, "EditPWD2"), password.c_str());
                Child<QPushButton>(window, "OKBtn")->click();
            });
            Child<QPushButton>(dialog, "BtnUserPWD")->click();
            dialog.selectFile("a.txt");
            AcceptButton(dialog)->click();
        });
        TAddFilesChoice choice;
        choice.TargetArchive = folder_ + "/out.zip";
        QVERIFY(AskFilesToAdd(nullptr, choice));
        QCOMPARE(GetCompressSettings(false).Password, password);
        // Writing a setting and then releasing the job settings makes sure the settings file is on
        // disk before the scan.
        WriteShowTipsAtStartup(false);  // the settings file exists and is written
        ReleaseJobSettings();
        QVERIFY(fs::exists(ProfileFile()));
        int files = 0;
        // Each regular file under the test home is read and must not contain the password; at
        // least one must be read, so an empty tree cannot pass.
        for (const auto& entry : fs::recursive_directory_iterator(home_->root())) {
            if (!entry.is_regular_file()) continue;
            ++files;
            QVERIFY2(Slurp(entry.path()).find(password) == std::string::npos, entry.path().c_str());
        }
        QVERIFY(files > 0);
    }

  private:
    // Owns the test home; reset in cleanup so each test's files go with it.
    std::unique_ptr<test::UiTestHome> home_;
    std::string folder_;
};

}  // namespace brx

BRX_QTEST(brx::AddFilesTest, "add_files_qtest");
#include "add_files_qtest.moc"
