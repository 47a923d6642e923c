// The windows behind a job's interfaces: the progress window as the progress sink (its Cancel
// reaching the job's token) and the prompter's answers from the overwrite and password windows.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/lang/lang.h"
#include "engine/common/prompter.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/compress_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/jobs/window_progress.h"
#include "ui/jobs/window_prompter.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Text number n from the "ProcessDLG" section of the current language. The window texts are
// compared against it.
QString Process(int n) {
    return QString::fromStdString(LangText("ProcessDLG", n));
}

// Runs answer on the next modal window once it is shown.
void AnswerModal(std::function<void(QWidget&)> answer) {
    // A zero-delay single shot runs once events are processed, which is inside the modal loop the
    // following call starts. If no modal window is active at that moment, nothing is answered.
    QTimer::singleShot(0, [answer] {
        if (QWidget* window = QApplication::activeModalWidget()) answer(*window);
    });
}

// EntrySize 4096 appears in the window as "4,096", with a thousands separator.
TOverwriteQuestion Question() {
    TOverwriteQuestion question;
    question.EntryName = "docs/a.txt";
    question.TargetPath = "/out/docs/a.txt";
    question.ExistingSize = 2048;
    question.ExistingTime = 1700000000;
    question.EntrySize = 4096;
    return question;
}

}  // namespace

class JobWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { home_ = std::make_unique<test::UiTestHome>(); }
    void cleanup() {
        SetMessageBoxHandler({});
        home_.reset();
    }

    void progressWindowFollowsTheJobAndCancelsIt() {
        TDecompressDLG window;
        TCancelToken cancel;
        // The sink drives the window, and the window's Cancel sets this token.
        TWindowProgressSink sink(window, cancel);
        sink.JobStarted(TJobKind::Extract);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), Process(10));
        auto* state = Child<QLabel>(window, "LbProcessing");
        QCOMPARE(state->text(), Process(0));
        sink.ArchiveStarted("/in/a.zip", 1, 2);
        QCOMPARE(Child<QLabel>(window, "LbFname")->text(), QString("/in/a.zip"));
        sink.EntryStarted("docs/a.txt", "/out/a/docs");
        QCOMPARE(state->text(), Process(2));
        QCOMPARE(Child<QLabel>(window, "LbTarget")->text(), QString("/out/a/docs"));
        Child<QPushButton>(window, "BtnCancel")->click();
        QVERIFY(cancel.Cancelled());
        QCOMPARE(state->text(), Process(1));
        // After Cancel, a new entry does not replace the cancelling state.
        sink.EntryStarted("docs/b.txt", "/out/a/docs");  // still reads as cancelling
        QCOMPARE(state->text(), Process(1));
        sink.JobFinished();
        QVERIFY(!window.isVisible());

        // Resetting the token lets the same window and sink run a second job. The title and state
        // then follow the new job's kind.
        cancel.Reset();
        sink.JobStarted(TJobKind::Compress);
        QCOMPARE(window.windowTitle(), Process(9));
        QCOMPARE(state->text(), Process(0));
        sink.StageChanged(TJobStage::Working);
        QCOMPARE(state->text(), Process(3));
        // Closing the window cancels the job just as Cancel does.
        window.close();
        QVERIFY(cancel.Cancelled());
    }

    void compressWindowShowsTheFileAndItsArchive() {
        TCompressDlg window;
        QCOMPARE(window.objectName(), QString("CompressDlg"));
        QCOMPARE(window.windowTitle(), Process(9));
        TCancelToken cancel;
        TWindowProgressSink sink(window, cancel);
        sink.JobStarted(TJobKind::Compress);
        QVERIFY(window.isVisible());
        sink.ArchiveStarted("/src/a.zip", 1, 1);
        sink.StageChanged(TJobStage::Working);
        // For compressing, the file being added goes to LbFname and its archive to LbTarget.
        sink.EntryStarted("/src/a.txt", "/src/a.zip");
        QCOMPARE(Child<QLabel>(window, "LbProcessing")->text(), Process(3));
        QCOMPARE(Child<QLabel>(window, "LbFname")->text(), QString("/src/a.txt"));
        QCOMPARE(Child<QLabel>(window, "LbTo")->text(), Process(28));
        QCOMPARE(Child<QLabel>(window, "LbTarget")->text(), QString("/src/a.zip"));
        Child<QPushButton>(window, "BtnCancel")->click();
        QVERIFY(cancel.Cancelled());
        QCOMPARE(Child<QLabel>(window, "LbProcessing")->text(), Process(1));
        sink.JobFinished();
        QVERIFY(!window.isVisible());
    }

    // ProcessMessages handles queued events only while a TEventPump exists. Before one is made and
    // after it is destroyed, the queued timer stays unrun.
    void eventPumpKeepsTheWindowsAlive() {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        ProcessMessages();
        QVERIFY(!ran);  // no hook: nothing happens
        {
            TEventPump pump;
            ProcessMessages();
            QVERIFY(ran);
        }
        ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        ProcessMessages();
        QVERIFY(!ran);
    }

    void overwriteAnswersComeFromTheWindow() {
        const std::pair<const char*, TOverwriteAnswer> cases[] = {
            {"Button1", TOverwriteAnswer::Yes},     {"Button2", TOverwriteAnswer::YesToAll},
            {"Button3", TOverwriteAnswer::Rename},  {"Button4", TOverwriteAnswer::No},
            {"Button5", TOverwriteAnswer::NoToAll}, {"Button6", TOverwriteAnswer::RenameToAll},
        };
        TWindowPrompter prompter;
        // Each button maps to one answer. The size label is read just before the click, while the
        // window is up.
        for (auto [name, expected] : cases) {
            QString size;
            // The name is copied into the lambda so that each case clicks its own button.
            AnswerModal([&, name = name](QWidget& window) {
                size = Child<QLabel>(window, "LbZipSize")->text();
                Child<QPushButton>(window, name)->click();
            });
            QVERIFY2(prompter.AskOverwrite(Question()) == expected, name);
            QCOMPARE(size, Process(27) + " 4,096");
        }
        // Closing the window without pressing a button counts as No.
        AnswerModal([](QWidget& window) { window.close(); });
        QVERIFY(prompter.AskOverwrite(Question()) == TOverwriteAnswer::No);
    }

    void passwordAnswersComeFromTheWindow() {
        TWindowPrompter prompter;
        TPasswordQuestion question;
        question.EntryName = "secret.txt";
        AnswerModal([](QWidget& window) {
            // The leading and trailing spaces are kept, so the password is returned exactly as
            // typed.
            QTest::keyClicks(Child<QLineEdit>(window, "EditPwd"), " pw ");
            Child<QPushButton>(window, "OKBtn")->click();
        });
        TPasswordReply reply = prompter.AskPassword(question);
        QVERIFY(reply.Answer == TPasswordAnswer::Ok);
        QCOMPARE(reply.Password, std::string(" pw "));

        AnswerModal([](QWidget& window) {
            QTest::keyClicks(Child<QLineEdit>(window, "EditPwd"), "typed");
            Child<QPushButton>(window, "CancelBtn")->click();
        });
        reply = prompter.AskPassword(question);
        // Cancel gives Skip and drops the typed text.
        QVERIFY(reply.Answer == TPasswordAnswer::Skip);  // Cancel never extracts

        AnswerModal([](QWidget& window) { window.close(); });
        // Closing the window also gives Skip.
        QVERIFY(prompter.AskPassword(question).Answer == TPasswordAnswer::Skip);

        AnswerModal([](QWidget& window) {
            // Choosing the second item of RGunzPWD before OK turns the answer into SkipAll.
            window.findChild<TRadioGroup*>("RGunzPWD")->Item(1)->click();
            Child<QPushButton>(window, "OKBtn")->click();
        });
        QVERIFY(prompter.AskPassword(question).Answer == TPasswordAnswer::SkipAll);
    }

    void noticesAreWordedInTheLanguage() {
        // Every text below is worded in the Simplified Chinese language file.
        SetCurrentLanguage("Simplified Chinese");
        std::vector<std::pair<TMessageKind, QString>> shown;
        SetMessageBoxHandler([&](TMessageKind kind, const QString& text, auto) {
            shown.emplace_back(kind, text);
            return QMessageBox::Yes;
        });
        TWindowPrompter prompter;
        // The information text is ProcessDLG text 15 with the detail on a new line, and the markup
        // is passed on unchanged.
        prompter.ShowInformation({TJobMessage::InvalidPassword, "<b>x.txt</b>", ""});
        prompter.ShowError({TJobMessage::NotAnArchive, "/in/bad.zip", ""});
        QVERIFY(prompter.AskYesNo({TJobMessage::ConfirmDeleteSource, "/in/a.zip", ""}));
        QCOMPARE(shown.size(), size_t(3));
        QVERIFY(shown[0].first == TMessageKind::Information);
        QCOMPARE(shown[0].second, Process(15) + "\n<b>x.txt</b>");
        QVERIFY(shown[1].first == TMessageKind::Error);
        // The error's text contains the language's Message text 54.
        QVERIFY(shown[1].second.contains(QString::fromStdString(LangText("Message", 54))));
        QVERIFY(shown[2].first == TMessageKind::Confirm);
    }

  private:
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

// Registers the test class with the runner under this name.
BRX_QTEST(brx::JobWindowsTest, "job_windows_qtest");
#include "job_windows_qtest.moc"
