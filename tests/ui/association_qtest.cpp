// The association question and the start-up check around it, in a private home with the real
// desktop tools (and a failing stand-in where a failure is shown).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/settings/profile.h"
#include "tests/app/desktop/desktop_home.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/confirm_reg_zip_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Answers the next modal window as soon as it is shown.
void AnswerQuestion(bool neverAgain, const char* button) {
    // Tests the file-association question dialog and CheckArchiveReg, which shows it, each in a
    // fresh UI home and desktop home. AnswerQuestion queues a zero-delay timer before
    // CheckArchiveReg is called. The timer fires inside the question's modal loop, sets the
    // never-again box and presses the chosen button. The tests then read the association through
    // DesktopHome::QueryDefault and the stored prompt choice through ReadPromptAssociate. For the
    // failure case, the mime tool is replaced through StandIn by a script that fails, and the
    // error text is caught by a message-box handler.
    QTimer::singleShot(0, [=] {
        QWidget* window = QApplication::activeModalWidget();
        // If no question is modal, the whole run stops here rather than leaving a window open that
        // would block the test.
        if (!window || window->objectName() != "ConfirmRegZipDlg") qFatal("no question shown");
        Child<QCheckBox>(*window, "ChkNeverPrompt")->setChecked(neverAgain);
        Child<QPushButton>(*window, button)->click();
    });
}

}  // namespace

class AssociationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Both homes are made for each test, and cleanup drops them in reverse order.
        ui_ = std::make_unique<test::UiTestHome>();
        home_ = std::make_unique<test::DesktopHome>();
    }
    void cleanup() {
        // The handler is cleared first, because one test's lambda captures a local of that test.
        SetMessageBoxHandler({});
        home_.reset();
        ui_.reset();
    }

    void questionShowsItsTexts() {
        TConfirmRegZipDlg dialog;
        QCOMPARE(dialog.windowTitle(), QString("Brindlex"));
        QCOMPARE(Child<QLabel>(dialog, "Label1")->text(), MessageText(27) + '\n' + MessageText(28));
        QCOMPARE(Child<QCheckBox>(dialog, "ChkNeverPrompt")->text(), MessageText(29));
        QVERIFY(!dialog.NeverPrompt());
        QVERIFY(Child<QPushButton>(dialog, "BtnYes")->isDefault());
        QCOMPARE(Child<QPushButton>(dialog, "BtnNo")->text(), QString("&No"));
    }

    void yesAssociatesAndNeverAgainIsKept() {
        QWidget mainWindow;
        TRegFileType reg;
        AnswerQuestion(true, "BtnYes");
        CheckArchiveReg(&mainWindow, reg);
        QVERIFY(reg.IsAssociated());
        // Answering Yes makes the application's desktop file the default for application/zip.
        QCOMPARE(test::DesktopHome::QueryDefault("application/zip"),
                 std::string("brindlex.desktop"));
        // Yes together with never-again is stored as AlwaysYes.
        QCOMPARE(ReadPromptAssociate(), TPromptAssociate::AlwaysYes);
    }

    void noWithNeverAgainStopsTheQuestion() {
        QWidget mainWindow;
        TRegFileType reg;
        AnswerQuestion(true, "BtnNo");
        CheckArchiveReg(&mainWindow, reg);
        QVERIFY(!reg.IsAssociated());
        QCOMPARE(ReadPromptAssociate(), TPromptAssociate::Never);
        // A later start: no window comes (it would block this test).
        TRegFileType nextRun;
        CheckArchiveReg(&mainWindow, nextRun);
        QVERIFY(!nextRun.IsAssociated());
    }

    void aFailedAssociationIsShown() {
        // The replaced tool writes an error line and exits with status 5.
        home_->StandIn("xdg-mime", "echo 'no handler database' >&2; exit 5");
        QString shown;
        // Only error messages are kept, and every message box is answered Ok.
        SetMessageBoxHandler([&](TMessageKind kind, const QString& text, auto) {
            if (kind == TMessageKind::Error) shown = text;
            return QMessageBox::Ok;
        });
        QWidget mainWindow;
        TRegFileType reg;
        AnswerQuestion(false, "BtnYes");
        CheckArchiveReg(&mainWindow, reg);
        // The error message starts with the question text and carries the command, its exit status
        // and its error output.
        QVERIFY2(shown.startsWith(MessageText(27)), qPrintable(shown));
        QVERIFY2(shown.contains("xdg-mime default brindlex.desktop application/zip: exit status 5: "
                                "no handler database"),
                 qPrintable(shown));
        // A failed Yes without never-again leaves the stored choice at Ask.
        QCOMPARE(ReadPromptAssociate(), TPromptAssociate::Ask);
    }

  private:
    std::unique_ptr<test::UiTestHome> ui_;
    std::unique_ptr<test::DesktopHome> home_;
};

}  // namespace brx

BRX_QTEST(brx::AssociationTest, "association_qtest");
#include "association_qtest.moc"
