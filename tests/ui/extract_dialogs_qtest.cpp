// The extract windows: enable rules, the record they write on OK (and leave alone on Cancel),
// the path history, the folder chooser and the delete-source question.
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <filesystem>

#include "app/settings/job_settings.h"
#include "app/settings/profile.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/batch_extract_to_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Clears the combo's edit text first and then types the path key by key into its line edit, so
// each call replaces the previous path instead of adding to it, and the dialog reacts as it would
// to real typing.
void TypePath(QWidget& window, const QString& path) {
    auto* combo = Child<QComboBox>(window, "ComboExtractPath");
    combo->setEditText(QString());
    QTest::keyClicks(combo->lineEdit(), path);
}

// Reads the path list saved under kProfileLastSavePath, which the tests compare to see what OK
// wrote and what Cancel left alone.
std::vector<std::string> History() {
    std::vector<std::string> items;
    LoadProfileList(kProfileLastSavePath, items);
    return items;
}

}  // namespace

// Qt runs init before every private slot and cleanup after it, so each test slot works against its
// own test home.
class ExtractDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // A new UiTestHome and a ReleaseJobSettings call before each slot keep profile and record
    // values written by one test out of the next.
    void init() {
        home_ = std::make_unique<test::UiTestHome>();
        ReleaseJobSettings();
    }
    // Clearing the message box handler stops a stubbed answer from one test reaching the next; the
    // test home is reset last, after the settings are released.
    void cleanup() {
        SetMessageBoxHandler({});
        ReleaseJobSettings();
        home_.reset();
    }

    void singleStartsAsDesigned() {
        TSingleExtractToDlg window;
        QVERIFY(Child<QRadioButton>(window, "RDapponitedPath")->isChecked());
        QVERIFY(!Child<QRadioButton>(window, "RDextractSelected")->isEnabled());
        QVERIFY(Child<QRadioButton>(window, "RDextractAll")->isChecked());
        QCOMPARE(Child<TRadioGroup>(window, "RGUnzExtract")->ItemIndex(), 0);
        QVERIFY(Child<QCheckBox>(window, "chkRecreateDirsWhenExtract")->isChecked());
        QVERIFY(Child<QCheckBox>(window, "chkMakeFolderWhenUnz")->isChecked());
        QVERIFY(!Child<QCheckBox>(window, "chkunzDelSRC")->isChecked());
        QVERIFY(Child<QPushButton>(window, "OKBtn")->isDefault());
        // The path combo starts empty, so OK stays disabled until a path is given.
        QVERIFY(!Child<QPushButton>(window, "OKBtn")->isEnabled());  // no path yet
    }

    // The path must be absolute: "out" and "C:\\out" both keep OK disabled, while " /tmp/out "
    // with blanks around it enables it. Choosing file types requires a pattern, and a lone space
    // counts as none. Going back to "all" makes the pattern irrelevant, even when it is empty.
    void singleOkFollowsPathAndPatterns() {
        TSingleExtractToDlg window;
        auto* ok = Child<QPushButton>(window, "OKBtn");
        TypePath(window, "out");
        QVERIFY(!ok->isEnabled());
        TypePath(window, "C:\\out");
        QVERIFY(!ok->isEnabled());
        TypePath(window, " /tmp/out ");
        QVERIFY(ok->isEnabled());
        Child<QRadioButton>(window, "RDextractFileTypes")->click();
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(window, "EdextractFileTypes"), " ");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(window, "EdextractFileTypes"), "*.txt");
        QVERIFY(ok->isEnabled());
        Child<QRadioButton>(window, "RDextractAll")->click();
        Child<QLineEdit>(window, "EdextractFileTypes")->clear();
        QVERIFY(ok->isEnabled());
    }

    // The four radio indexes map in order to Ask, OverwriteAll, RenameAll and SkipAll, each
    // checked in a fresh window. The recreate box starts checked, so one click leaves the record
    // false. MakeDirByFileName stays true because the make-folder box is left at its checked
    // default.
    void singleOkWritesTheRecordTheFolderAndTheHistory() {
        const std::string target = home_->root() + "/new/target";
        const std::pair<int, TOverwriteAction> overwrite[] = {{0, TOverwriteAction::Ask},
                                                              {1, TOverwriteAction::OverwriteAll},
                                                              {2, TOverwriteAction::RenameAll},
                                                              {3, TOverwriteAction::SkipAll}};
        for (auto [index, action] : overwrite) {
            TSingleExtractToDlg window;
            // Supplying the target here enables OK without typing; the target folder does not
            // exist yet and must exist once the loop is done.
            window.PrepareForCommandLine(true, target);
            Child<TRadioGroup>(window, "RGUnzExtract")->Item(index)->click();
            Child<QCheckBox>(window, "chkRecreateDirsWhenExtract")->click();
            Child<QRadioButton>(window, "RDextractFileTypes")->click();
            QTest::keyClicks(Child<QLineEdit>(window, "EdextractFileTypes"), "*.c;*.h");
            Child<QPushButton>(window, "OKBtn")->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            const TDecompressSettings& record = GetDecompressSettings(true);
            QVERIFY(record.OverwriteAction == action);
            QVERIFY(!record.RecreateDirsWhenExtract);
            QVERIFY(record.MakeDirByFileName);
            QVERIFY(record.TargetOption == TTargetOption::TargetPath);
            QCOMPARE(record.TargetPath, target);
            QCOMPARE(record.ExtractFileTypeList, std::string("*.c;*.h"));
            // Nothing in this window sets the password choice or IgnoreError, so OK writes Ask and
            // false for them.
            QVERIFY(record.PasswordOption == TWrongPasswordAction::Ask);
            QVERIFY(!record.IgnoreError);
        }
        QVERIFY(std::filesystem::is_directory(target));
    }

    // For both dialog kinds, the target path is set to "/kept" and the history holds one entry.
    // The chooser then puts "/srv/b" into the combo, and Cancel must still leave the record and
    // the saved history unchanged.
    void cancelLeavesRecordAndHistoryAlone() {
        SaveProfileList(kProfileLastSavePath, {"/srv/a"});
        for (const bool batch : {false, true}) {
            GetDecompressSettings(true).TargetPath = "/kept";
            std::unique_ptr<TExtractToDlgBase> window;
            if (batch)
                window = std::make_unique<TBatchExtractToDlg>();
            else
                window = std::make_unique<TSingleExtractToDlg>();
            window->SetCommandLine(true);
            window->SetFolderChooser([](QWidget*, const std::string&) { return "/srv/b"; });
            // In the batch dialog the combo and Browse button stay disabled until the
            // appointed-path radio is checked, so it is clicked before Browse.
            Child<QRadioButton>(*window, "RDapponitedPath")->click();
            Child<QPushButton>(*window, "btnBrowse")->click();
            Child<QPushButton>(*window, "CancelBtn")->click();
            QCOMPARE(window->result(), int(QDialog::Rejected));
            QCOMPARE(GetDecompressSettings(true).TargetPath, std::string("/kept"));
            QCOMPARE(History(), std::vector<std::string>{"/srv/a"});
        }
    }

    // The chooser records the initial folder it is handed and returns whatever next holds. An
    // empty string stands for a cancelled choice.
    void browseAddsToTheHistoryOnceAndKeepsTen() {
        std::string next;
        std::vector<std::string> starts;
        TSingleExtractToDlg window;
        window.SetFolderChooser([&](QWidget*, const std::string& initial) {
            starts.push_back(initial);
            return next;
        });
        auto* browse = Child<QPushButton>(window, "btnBrowse");
        auto* combo = Child<QComboBox>(window, "ComboExtractPath");
        next = "/data/one";
        browse->click();
        // Picking the same folder twice adds it only once. The second call shows that the chooser
        // opens at the current combo text.
        browse->click();
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QString("/data/one"));
        QCOMPARE(starts.back(), std::string("/data/one"));
        // Paths 2 to 11 are ten more entries, eleven in all. The cap of ten drops "/data/one", the
        // oldest, which leaves "/data/2" at index 0. New entries go at the end and become the
        // current text.
        for (int i = 2; i <= 11; ++i) {
            next = "/data/" + std::to_string(i);
            browse->click();
        }
        QCOMPARE(combo->count(), 10);
        QCOMPARE(combo->itemText(0), QString("/data/2"));  // the oldest went
        QCOMPARE(combo->currentText(), QString("/data/11"));
        next.clear();  // cancelled: nothing changes
        browse->click();
        QCOMPARE(combo->currentText(), QString("/data/11"));
        // OK saves the ten combo entries as the history, and the record's LastUsedPathCount is
        // expected to read 9.
        Child<QPushButton>(window, "OKBtn")->click();
        QCOMPARE(History().size(), size_t(10));
        QCOMPARE(GetDecompressSettings(false).LastUsedPathCount, 9);
    }

    // The empty entry in the saved list is skipped, leaving two items with "/srv/b" second. The
    // edit text stays empty and does not take an entry.
    void historyIsOfferedByTheNextWindow() {
        SaveProfileList(kProfileLastSavePath, {"/srv/a", "", "/srv/b"});
        TSingleExtractToDlg window;
        auto* combo = Child<QComboBox>(window, "ComboExtractPath");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QString("/srv/b"));
        QVERIFY(combo->currentText().isEmpty());
    }

    // The handler counts questions and returns the loop's answer. No leaves the box unchecked,
    // while Yes keeps it checked, and unchecking afterwards raises no second question.
    void deleteSourceAsksAndStaysCheckedOnlyOnYes() {
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            int asked = 0;
            SetMessageBoxHandler([&](TMessageKind, const QString&, QMessageBox::StandardButtons) {
                ++asked;
                return answer;
            });
            TBatchExtractToDlg window;
            window.Prepare(true);
            auto* box = Child<QCheckBox>(window, "chkunzDelSRC");
            box->click();
            QCOMPARE(asked, 1);
            QCOMPARE(box->isChecked(), answer == QMessageBox::Yes);
            if (!box->isChecked()) continue;
            box->click();  // unchecking asks nothing
            QCOMPARE(asked, 1);
            QVERIFY(!box->isChecked());
        }
    }

    // Outside a command-line run the box is hidden and disabled, and even when forced checked, OK
    // writes DeleteSourceFileWhenDone as false.
    void singleOffersDeletingOnlyInACommandLineRun() {
        TSingleExtractToDlg window;
        window.PrepareForCommandLine(false, "/tmp");
        QVERIFY(Child<QCheckBox>(window, "chkunzDelSRC")->isHidden());
        QVERIFY(!Child<QCheckBox>(window, "chkunzDelSRC")->isEnabled());
        Child<QCheckBox>(window, "chkunzDelSRC")->setChecked(true);  // whatever happens
        Child<QPushButton>(window, "OKBtn")->click();
        QVERIFY(!GetDecompressSettings(false).DeleteSourceFileWhenDone);

        // Answering Yes to the delete question lets the click keep the box checked, so OK can
        // write true.
        SetMessageBoxHandler([](auto, auto&, auto) { return QMessageBox::Yes; });
        TSingleExtractToDlg commandLine;
        commandLine.PrepareForCommandLine(true, "/tmp");
        QVERIFY(!Child<QCheckBox>(commandLine, "chkunzDelSRC")->isHidden());
        Child<QCheckBox>(commandLine, "chkunzDelSRC")->click();
        Child<QPushButton>(commandLine, "OKBtn")->click();
        QVERIFY(GetDecompressSettings(false).DeleteSourceFileWhenDone);
    }

    // The full height is taken after show, with every panel laid out. PrepareForBrowser(true, ...)
    // hides PanelMid, unchecks make-folder and selects "extract selected", so the size hint
    // shrinks. With false, "selected" stays disabled and "all" stays checked.
    void browserUseHidesTheMiddlePanel() {
        TSingleExtractToDlg window;
        window.show();
        const int fullHeight = window.sizeHint().height();
        window.PrepareForBrowser(true, "/tmp");
        QVERIFY(Child<QWidget>(window, "PanelMid")->isHidden());
        QVERIFY(!Child<QCheckBox>(window, "chkMakeFolderWhenUnz")->isChecked());
        QVERIFY(Child<QRadioButton>(window, "RDextractSelected")->isChecked());
        QVERIFY(window.sizeHint().height() < fullHeight);
        TSingleExtractToDlg none;
        none.PrepareForBrowser(false, "/tmp");
        QVERIFY(!Child<QRadioButton>(none, "RDextractSelected")->isEnabled());
        QVERIFY(Child<QRadioButton>(none, "RDextractAll")->isChecked());
    }

    // Enter in the path field extracts.
    void enterInThePathAccepts() {
        TSingleExtractToDlg window;
        window.PrepareForCommandLine(true, "/tmp/enter");
        // The zero-delay timer fires only once exec has started its modal event loop, so the
        // Return key reaches the running dialog.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(Child<QComboBox>(window, "ComboExtractPath")->lineEdit(),
                            Qt::Key_Return);
        });
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QCOMPARE(Child<QComboBox>(window, "ComboExtractPath")->count(), 0);  // typed, not listed
    }

    // With hints turned off the tooltips stay hidden; they are still there to translate.
    void hintsFollowTheShowHintSetting() {
        // ShowHint is written before each window is built. The tooltip text is always set, but a
        // ToolTip help event shows it only when the setting is true. hideText clears it before the
        // next pass.
        for (const bool show : {true, false}) {
            ProfileWriteBool(kProfileDefault, "ShowHint", show);
            TSingleExtractToDlg window;
            window.show();
            auto* browse = Child<QPushButton>(window, "btnBrowse");
            QVERIFY(!browse->toolTip().isEmpty());
            QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), browse->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(browse, &event);
            QCOMPARE(QToolTip::isVisible() && QToolTip::text() == browse->toolTip(), show);
            QToolTip::hideText();
        }
    }

    // The batch dialog starts on "same folder as source". There, the path controls are disabled
    // and OK is enabled without a path, although picking file types with no pattern still disables
    // OK.
    void batchTargetChoiceSteersItsControls() {
        int chooserRuns = 0;
        std::string chosen;
        TBatchExtractToDlg window;
        window.SetFolderChooser([&](QWidget*, const std::string&) {
            ++chooserRuns;
            return chosen;
        });
        auto* combo = Child<QComboBox>(window, "ComboExtractPath");
        auto* ok = Child<QPushButton>(window, "OKBtn");
        QVERIFY(Child<QRadioButton>(window, "RDsavetosameDir")->isChecked());
        QVERIFY(!combo->isEnabled());
        QVERIFY(!Child<QPushButton>(window, "btnBrowse")->isEnabled());
        QVERIFY(!Child<QCheckBox>(window, "chkKeepOriFolderStructure")->isEnabled());
        QVERIFY(ok->isEnabled());
        Child<QRadioButton>(window, "RDextractFileTypes")->click();
        QVERIFY(!ok->isEnabled());
        Child<QRadioButton>(window, "RDextractAll")->click();

        Child<QRadioButton>(window, "RDapponitedPath")->click();  // empty path: the chooser opens
        QCOMPARE(chooserRuns, 1);
        QVERIFY(combo->isEnabled());
        QVERIFY(!ok->isEnabled());
        // The Browse click returns "/srv/out", which gives the combo a path and enables OK. A
        // later click on the radio therefore skips the chooser and leaves the count at 2.
        chosen = "/srv/out";
        Child<QPushButton>(window, "btnBrowse")->click();
        QVERIFY(ok->isEnabled());
        Child<QRadioButton>(window, "RDapponitedPath")->click();  // a path: no chooser
        QCOMPARE(chooserRuns, 2);
    }

    // Both passes click the subfolder box on and the make-folder box off. IgnoreError and
    // RebuildSourceStructure come out true without any clicks.
    void batchOkWritesTheRecord() {
        for (const bool appointed : {true, false}) {
            TBatchExtractToDlg window;
            window.Prepare(true);
            window.SetFolderChooser([](QWidget*, const std::string&) { return "/srv/out"; });
            // In the else branch the path is set while "same folder" stays selected, so OK must
            // write an empty TargetPath and BesideItem rather than the typed path.
            if (appointed)
                Child<QRadioButton>(window, "RDapponitedPath")->click();
            else
                window.SetPath("/srv/out");  // typed earlier, then switched back
            Child<QCheckBox>(window, "ChkAllSubFolders")->click();
            Child<QCheckBox>(window, "chkMakeFolderWhenUnz")->click();
            Child<QPushButton>(window, "OKBtn")->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            const TDecompressSettings& record = GetDecompressSettings(true);
            QVERIFY(record.IncludeAllSubFolders);
            QVERIFY(!record.MakeDirByFileName);
            QVERIFY(record.IgnoreError);
            QVERIFY(record.RebuildSourceStructure);
            QCOMPARE(record.TargetPath, appointed ? std::string("/srv/out") : std::string());
            QVERIFY(record.TargetOption ==
                    (appointed ? TTargetOption::TargetPath : TTargetOption::BesideItem));
        }
    }

  private:
    // Created in init and destroyed in cleanup, so it lives for exactly one test slot.
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

BRX_QTEST(brx::ExtractDialogsTest, "extract_dialogs_qtest");
#include "extract_dialogs_qtest.moc"
