// The prompt windows, the progress window, the wait cursor and the folder chooser: their
// answers (also when closed), enable rules and texts.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "app/lang/lang.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/comment_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/delete_confirm_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/overwrite_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/select_folder.h"
#include "ui/dialogs/wait_cursor.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Gives the n-th ProcessDLG text in the current language, so the expected texts follow whichever
// language a slot has set.
QString Process(int n) {
    return QString::fromStdString(LangText("ProcessDLG", n));
}

}  // namespace

class PromptsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each slot gets its own UiTestHome, made here and dropped in cleanup.
    void init() { home_ = std::make_unique<test::UiTestHome>(); }
    void cleanup() {
        // Clears a handler installed by the comment-window slots, so its canned answers do not
        // carry over into the next slot.
        SetMessageBoxHandler({});
        home_.reset();
    }

    // Each case uses a new window, because one click accepts the dialog with that button's action.
    // After the cases, Button3 must be the default button, so Enter picks RenameOnce.
    void overwriteButtonsGiveTheirAnswers() {
        const std::pair<const char*, TOverwriteAction> cases[] = {
            {"Button1", TOverwriteAction::OverwriteOnce},
            {"Button2", TOverwriteAction::OverwriteAll},
            {"Button3", TOverwriteAction::RenameOnce},
            {"Button4", TOverwriteAction::SkipOnce},
            {"Button5", TOverwriteAction::SkipAll},
            {"Button6", TOverwriteAction::RenameAll},
        };
        for (auto [name, answer] : cases) {
            TOverwriteDLG window;
            Child<QPushButton>(window, name)->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QVERIFY2(window.Answer() == answer, name);
        }
        TOverwriteDLG window;
        QVERIFY(Child<QPushButton>(window, "Button3")->isDefault());
    }

    // Closing the window, by Escape or its title bar, must never overwrite.
    void overwriteClosedAnswersNo() {
        // Escape rejects the dialog, and close() stands for the title bar; both leave Answer at
        // SkipOnce.
        TOverwriteDLG escaped;
        escaped.show();
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
        QVERIFY(escaped.Answer() == TOverwriteAction::SkipOnce);
        TOverwriteDLG closed;
        closed.show();
        closed.close();
        QVERIFY(closed.Answer() == TOverwriteAction::SkipOnce);
    }

    void overwriteShowsBothFilesInTheLanguage() {
        // The title and texts come from the Traditional Chinese ProcessDLG entries, and the title
        // must differ from the English one.
        SetCurrentLanguage("Traditional Chinese");
        TOverwriteDLG window;
        // The six values feed the labels checked in the next slot: the entry's name, its full
        // path, then a time and a size for the Ori labels and another pair for the Zip labels.
        window.SetFiles({"<b>a.txt</b>", "/home/u/<b>a.txt</b>", "2025-01-02 03:04", 1234567,
                         "2024-12-31 23:59", 0});
        QCOMPARE(window.windowTitle(), Process(22));
        QVERIFY(window.windowTitle() != "Overwrite file:");
        QCOMPARE(Child<QLabel>(window, "LbInfo")->text(), Process(23));
        QCOMPARE(Child<QPushButton>(window, "Button6")->text(), Process(21));
    }

    void overwriteFillsTheLabels() {
        TOverwriteDLG window;
        window.SetFiles({"<b>a.txt</b>", "/home/u/<b>a.txt</b>", "2025-01-02 03:04", 1234567,
                         "2024-12-31 23:59", 0});
        // The name is shown verbatim as plain text, and the full path goes into the tool tip with
        // its markup escaped.
        auto* name = Child<QLabel>(window, "stFname");
        QCOMPARE(name->text(), QString("<b>a.txt</b>"));
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QVERIFY(name->toolTip().contains("/home/u/&lt;b&gt;a.txt&lt;/b&gt;"));
        // Sizes get thousands separators after the caption and a space, so 1234567 becomes
        // "1,234,567" and 0 stays "0".
        QCOMPARE(Child<QLabel>(window, "LbOriSize")->text(), Process(27) + " 1,234,567");
        QCOMPARE(Child<QLabel>(window, "LbOriTime")->text(), Process(26) + " 2025-01-02 03:04");
        QCOMPARE(Child<QLabel>(window, "LbZipSize")->text(), Process(27) + " 0");
        QCOMPARE(Child<QLabel>(window, "LbZipTime")->text(), Process(26) + " 2024-12-31 23:59");
    }

    void passwordOkCancelAndClose() {
        TPasswordDLG window;
        QCOMPARE(window.windowTitle(), Process(33));
        window.SetEntryName("secret/<i>x</i>.txt");
        QCOMPARE(Child<QLabel>(window, "st1")->textFormat(), Qt::PlainText);
        // Typing through keyClicks, rather than SetPassword, shows that what the user types is
        // returned with its spaces kept.
        QTest::keyClicks(Child<QLineEdit>(window, "EditPwd"), " pass word ");
        Child<QPushButton>(window, "OKBtn")->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Password(), std::string(" pass word "));  // untrimmed
        QVERIFY(!window.AlwaysSkip());

        // Cancel and closing both reject, even with a password already filled in by SetPassword.
        TPasswordDLG cancelled;
        cancelled.SetPassword("typed");
        Child<QPushButton>(cancelled, "CancelBtn")->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));

        TPasswordDLG closed;
        closed.SetPassword("typed");
        closed.show();
        closed.close();
        QCOMPARE(closed.result(), int(QDialog::Rejected));
    }

    void passwordMaskAndAlwaysSkip() {
        TPasswordDLG window;
        auto* edit = Child<QLineEdit>(window, "EditPwd");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // Each click on ChkMask toggles the echo mode between hidden and shown.
        Child<QCheckBox>(window, "ChkMask")->click();
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        Child<QCheckBox>(window, "ChkMask")->click();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // Choosing the second item of the RGunzPWD group turns on AlwaysSkip.
        Child<TRadioGroup>(window, "RGunzPWD")->Item(1)->click();
        QVERIFY(window.AlwaysSkip());
    }

    void deleteWindowRules() {
        TDeleteComfirmDlg window;
        auto* ok = Child<QPushButton>(window, "OKBtn");
        // Prepare(false) disables the "selected" choice and preselects file types. OK stays
        // disabled while the pattern is empty or holds only spaces.
        window.Prepare(false);
        QVERIFY(!Child<QRadioButton>(window, "RDdeleteSelected")->isEnabled());
        QVERIFY(Child<QRadioButton>(window, "RDdeleteFileTypes")->isChecked());
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(window, "EddeleteFileTypes"), "  ");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(window, "EddeleteFileTypes"), "*.o");
        QVERIFY(ok->isEnabled());
        QVERIFY(window.Choice() == TDeleteComfirmDlg::TChoice::FileTypes);
        // The typed spaces are kept in FileTypes, so "  *.o" is returned untrimmed.
        QCOMPARE(window.FileTypes(), std::string("  *.o"));
        Child<QLineEdit>(window, "EddeleteFileTypes")->clear();
        QVERIFY(!ok->isEnabled());
        // Choosing "all" enables OK even with an empty pattern.
        Child<QRadioButton>(window, "RDdeleteAll")->click();
        QVERIFY(ok->isEnabled());
        QVERIFY(window.Choice() == TDeleteComfirmDlg::TChoice::All);

        TDeleteComfirmDlg selected;
        // Prepare(true) preselects the selected entries, with OK enabled at once.
        selected.Prepare(true);
        QVERIFY(Child<QRadioButton>(selected, "RDdeleteSelected")->isChecked());
        QVERIFY(Child<QPushButton>(selected, "OKBtn")->isEnabled());
        QVERIFY(selected.Choice() == TDeleteComfirmDlg::TChoice::Selected);
    }

    void commentButtonsAndSaving() {
        std::vector<std::pair<std::string, std::string>> saved;
        int asked = 0;
        // The handler counts questions and would answer Yes to any of them.
        SetMessageBoxHandler([&](TMessageKind, const QString&, QMessageBox::StandardButtons) {
            ++asked;
            return QMessageBox::Yes;
        });
        TCommentDLG window;
        window.SetArchive("/tmp/a.zip", [&](const std::string& archive, const std::string& text) {
            saved.emplace_back(archive, text);
        });
        auto* save = Child<QPushButton>(window, "BtnSave");
        auto* clear = Child<QPushButton>(window, "BtnClear");
        // With no comment, Save and Clear are both off. SetComment enables only Clear, and only an
        // edit enables Save.
        QVERIFY(!save->isEnabled() && !clear->isEnabled());
        window.SetComment("old");
        QVERIFY(!save->isEnabled() && clear->isEnabled());
        QTest::keyClicks(Child<QPlainTextEdit>(window, "MemoComment"), "X");
        QVERIFY(save->isEnabled());
        // Saving passes the archive path and the current text to the callback, then turns Save off
        // again.
        save->click();
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved[0].first, std::string("/tmp/a.zip"));
        QCOMPARE(saved[0].second, window.Comment());
        QVERIFY(!save->isEnabled());
        window.show();
        window.close();  // nothing unsaved: no question
        QCOMPARE(asked, 0);
        QCOMPARE(saved.size(), size_t(1));
    }

    // Clearing is no edit: closing afterwards keeps the archive's comment.
    void commentClearedAndClosedIsNotSaved() {
        int saves = 0;
        int asked = 0;
        SetMessageBoxHandler([&](TMessageKind, const QString&, QMessageBox::StandardButtons) {
            ++asked;
            return QMessageBox::Yes;
        });
        TCommentDLG window;
        window.SetArchive("/tmp/a.zip", [&](const std::string&, const std::string&) { ++saves; });
        window.SetComment("keep me");
        // Clear empties the text, enables Save and disables Clear. Closing with BtnClose still
        // asks nothing and saves nothing.
        Child<QPushButton>(window, "BtnClear")->click();
        QVERIFY(window.Comment().empty());
        QVERIFY(Child<QPushButton>(window, "BtnSave")->isEnabled());
        QVERIFY(!Child<QPushButton>(window, "BtnClear")->isEnabled());
        window.show();
        Child<QPushButton>(window, "BtnClose")->click();
        QCOMPARE(asked, 0);
        QCOMPARE(saves, 0);
    }

    // The comment is edited and the window is closed with Escape, once for each answer. The window
    // hides either way, and the question is the eighth stock question. Yes saves once and No saves
    // nothing.
    void commentEditedAndClosedAsks() {
        for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
            int saves = 0;
            QString question;
            SetMessageBoxHandler(
                [&](TMessageKind, const QString& text, QMessageBox::StandardButtons) {
                    question = text;
                    return answer;
                });
            TCommentDLG window;
            window.SetArchive("/tmp/a.zip",
                              [&](const std::string&, const std::string&) { ++saves; });
            window.SetComment("a");
            QTest::keyClicks(Child<QPlainTextEdit>(window, "MemoComment"), "b");
            window.show();
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
            QCOMPARE(question, QString::fromStdString(StockQuestionText(8)));
            QCOMPARE(saves, answer == QMessageBox::Yes ? 1 : 0);
        }
    }

    void progressCancelAndCloseBothCancel() {
        // Each pass uses a new window, once cancelled by BtnCancel and once by close().
        for (const bool byClosing : {false, true}) {
            TDecompressDLG window;
            int cancels = 0;
            window.SetOnCancel([&] { ++cancels; });
            window.show();
            QCOMPARE(window.windowTitle(), Process(10));
            QCOMPARE(Child<QLabel>(window, "LbProcessing")->text(), Process(0));
            if (byClosing)
                window.close();
            else
                Child<QPushButton>(window, "BtnCancel")->click();
            // Both ways set Cancelled, call the callback exactly once, and switch LbProcessing
            // from Process(0) to Process(1).
            QVERIFY(window.Cancelled());
            QCOMPARE(cancels, 1);
            QCOMPARE(Child<QLabel>(window, "LbProcessing")->text(), Process(1));
            // Reset clears the cancelled state, so the same window can be used for another run.
            window.Reset();
            QVERIFY(!window.Cancelled());
        }
    }

    void progressShortensPathsWithTheFullTextAsTooltip() {
        TDecompressDLG window;
        // Shown first, so the label has a real width to shorten against.
        window.show();
        // The entry has three runs of 30 letters. It is shortened from the front to ".../" and the
        // file name, so that it fits the label's width, and the tool tip keeps the whole path.
        const std::string entry = "a/very/long/path/" + std::string(30, 'x') + "/" +
                                  std::string(30, 'y') + "/" + std::string(30, 'z') + "/file.txt";
        window.ShowEntry(entry, "/home/u/out/<b>");
        auto* name = Child<QLabel>(window, "LbFname");
        QVERIFY(name->text().startsWith(".../"));
        QVERIFY(name->text().endsWith("/file.txt"));
        QCOMPARE(name->toolTip(), QString::fromStdString(entry));
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <=
                name->contentsRect().width());
        // The target is shown as given, markup included, and the captions switch to Process(28)
        // and Process(2).
        QCOMPARE(Child<QLabel>(window, "LbTarget")->text(), QString("/home/u/out/<b>"));
        QCOMPARE(Child<QLabel>(window, "LbTo")->text(), Process(28));
        QCOMPARE(Child<QLabel>(window, "LbProcessing")->text(), Process(2));
    }

    void waitCursorNests() {
        QVERIFY(!QApplication::overrideCursor());
        // An end with no begin must leave the depth at 0, not push it below.
        EndWaitCursor();  // without a begin: nothing
        QCOMPARE(WaitCursorDepth(), 0);
        BeginWaitCursor();
        {
            // TWaitCursor adds a level for its scope and removes it on leaving. The cursor stays
            // set until the level from BeginWaitCursor ends.
            TWaitCursor inner;
            QCOMPARE(WaitCursorDepth(), 2);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EndWaitCursor();
        QVERIFY(!QApplication::overrideCursor());
        // A further end past zero again leaves the depth at 0.
        EndWaitCursor();
        QCOMPARE(WaitCursorDepth(), 0);
    }

    void folderChooserStartsAtAnExistingFolder() {
        const std::string root = home_->root();
        // Trailing slashes are dropped and "/" stays "/". A missing folder or an empty string
        // gives an empty start.
        QCOMPARE(FolderChooserStart(root + "///"), root);
        QCOMPARE(FolderChooserStart("/"), std::string("/"));
        QCOMPARE(FolderChooserStart(root + "/missing"), std::string());
        QCOMPARE(FolderChooserStart(""), std::string());
    }

    // Non-native, folders only, can make a folder; the answer carries "/" when asked.
    void folderChooserIsOursAndReturnsTheFolder() {
        const std::string root = home_->root();
        std::filesystem::create_directories(root + "/pick");
        bool nonNative = false;
        bool hasNewFolder = false;
        // The zero-delay timer runs inside the chooser's modal loop. If no QFileDialog is open it
        // returns, leaving both flags false so the checks below fail. Otherwise it selects the
        // pick folder and accepts.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            nonNative = chooser->testOption(QFileDialog::DontUseNativeDialog);
            auto* button = chooser->findChild<QToolButton*>("newFolderButton");
            hasNewFolder = button && !button->isHidden();
            chooser->selectFile(QString::fromStdString(root + "/pick"));
            static_cast<QDialog*>(chooser)->accept();
        });
        const std::string chosen = SelectFolder(root, true, nullptr, false);
        QVERIFY(nonNative);
        QVERIFY(hasNewFolder);
        QCOMPARE(chosen, root + "/pick/");

        // Closing the chooser without choosing makes SelectFolder return an empty string.
        QTimer::singleShot(0, [] {
            if (auto* chooser = QApplication::activeModalWidget()) chooser->close();
        });
        QCOMPARE(SelectFolder(root, false, nullptr, true), std::string());
    }

  private:
    // Made in init and dropped in cleanup, so every slot starts with its own home.
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

// Registers the class under "prompts_qtest" for brx_qtests.
BRX_QTEST(brx::PromptsTest, "prompts_qtest");
#include "prompts_qtest.moc"
