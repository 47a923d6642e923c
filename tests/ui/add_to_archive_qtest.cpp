// The batch add window: its four pages' enable rules and the record they write on Start (and
// leave alone on Cancel), the histories kept for the next window, the replace question and the
// password that never reaches a file.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings/job_settings.h"
#include "app/settings/profile.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/dialogs/add_to_archive_dlg.h"
#include "ui/dialogs/compress_pages.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Tests the add-to-archive dialog TAddToArchiveDlg by finding its widgets by object name, with
// small helpers that type into combos, pick combo indices, find the Start button, read the shared
// compress record and read the attached-file list. Each test builds a fresh window and may call
// Prepare with a mode number and a default archive. It swaps the folder, password, attach, save or
// comment choosers in Pages().Choosers() for lambdas it controls, then clicks Start or Cancel. It
// then checks the record from GetCompressSettings(false), the profile file or the comment file.
// Histories are checked by opening a second window after the first one has written on Start.
std::string Slurp(const std::string& path) {
    // Binary mode keeps the bytes as written, so a whole profile can be compared before and after.
    // If the file cannot be opened, nothing is copied and the result is empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TypeInto(QWidget& window, const char* comboName, const QString& text) {
    auto* combo = Child<QComboBox>(window, comboName);
    // Clearing first makes the keystrokes replace the combo's text instead of adding to it.
    // Without it, typing "out" and then "C:\\out" would give "outC:\\out".
    combo->setEditText(QString());
    // Key clicks on the combo's line edit reach the dialog as a user's typing would, so its enable
    // checks run on each character.
    QTest::keyClicks(combo->lineEdit(), text);
}

void Choose(QWidget& window, const char* comboName, int index) {
    // Setting the index programmatically still emits the combo's change signal, so the dialog
    // reacts as it would to a user's choice.
    Child<QComboBox>(window, comboName)->setCurrentIndex(index);
}

QPushButton* Start(QWidget& window) {
    // The Start button carries the object name "OKBtn".
    return Child<QPushButton>(window, "OKBtn");
}

const TCompressSettings& Record() {
    // Start writes into this record and Cancel must leave it alone, so tests read it only after
    // pressing a button.
    return GetCompressSettings(false);
}

std::vector<std::string> Listed(QWidget& window) {
    auto* list = Child<QListWidget>(window, "chklADfiles");
    std::vector<std::string> files;
    // Items are kept in display order, which the history test compares against an exact sequence.
    for (int i = 0; i < list->count(); ++i) files.push_back(list->item(i)->text().toStdString());
    return files;
}

int Ticked(QWidget& window) {
    auto* list = Child<QListWidget>(window, "chklADfiles");
    int ticked = 0;
    // The comparison yields a bool, added as 0 or 1, so the sum is the number of checked items.
    for (int i = 0; i < list->count(); ++i) ticked += list->item(i)->checkState() == Qt::Checked;
    return ticked;
}

}  // namespace

class AddToArchiveTest : public QObject {
    Q_OBJECT

  private slots:
    // A fresh home and a released record for each test keep settings written by an earlier test
    // from being seen.
    void init() {
        home_ = std::make_unique<test::UiTestHome>();
        ReleaseJobSettings();
    }
    void cleanup() {
        // The handler is cleared before the home goes, because some tests install lambdas that
        // capture locals of the finished test.
        SetMessageBoxHandler({});
        ReleaseJobSettings();
        home_.reset();
    }

    // A window without Prepare shows the designed defaults.
    void startsAsDesigned() {
        TAddToArchiveDlg window;
        QCOMPARE(Child<QTabWidget>(window, "PageControl3")->currentIndex(), 0);
        for (const char* combo :
             {"ComboZipProcessMod", "ComboBoxAction", "ComboBoxCompression", "ComboFilePath"})
            QCOMPARE(Child<QComboBox>(window, combo)->currentIndex(), 0);
        QVERIFY(!Child<QWidget>(window, "GroupAddToArchive")->isHidden());
        QVERIFY(Child<QWidget>(window, "GroupTargetPath")->isHidden());
        QVERIFY(Child<QRadioButton>(window, "RDsavetosameDir")->isChecked());
        QVERIFY(!Child<QComboBox>(window, "ComboExtractPath")->isEnabled());
        QVERIFY(!Child<QCheckBox>(window, "Chkstore83")->isEnabled());
        QVERIFY(Child<QRadioButton>(window, "rdbNoPWD")->isChecked());
        QVERIFY(!Child<QPushButton>(window, "BtnUserPWD")->isEnabled());
        QVERIFY(Child<QRadioButton>(window, "RBProcessThese")->isChecked());
        QCOMPARE(Child<QComboBox>(window, "ComboProcessThese")->currentText(), QString("*.*"));
        QVERIFY(Child<QCheckBox>(window, "ChkAutoLoadAttachedFile")->isChecked());
        QVERIFY(Child<QCheckBox>(window, "ChkAutoLoadComment")->isChecked());
        QVERIFY(Start(window)->isDefault());
        QVERIFY(Start(window)->isEnabled());
        // Cancelled reports true before any button is pressed, so only Start clears it.
        QVERIFY(window.Cancelled());
    }

    void commandLineModePicksTheGeneralPage() {
        // Each case maps a command-line mode to the process-mode index it selects and to whether
        // the archive-name group shows. For example, mode 6 gives index 2 with the target-path
        // group, and mode 9 gives index 1.
        const struct {
            int mode, index;
            bool archiveGroup;
        } cases[] = {{1, 0, true}, {6, 2, false}, {9, 1, false}};
        for (const auto& c : cases) {
            TAddToArchiveDlg window;
            // The default archive is put into the archive combo in every mode, even where its
            // group is hidden.
            window.Prepare(c.mode, "/w/docs/docs.zip");
            QCOMPARE(Child<QComboBox>(window, "ComboZipProcessMod")->currentIndex(), c.index);
            QCOMPARE(!Child<QWidget>(window, "GroupAddToArchive")->isHidden(), c.archiveGroup);
            QCOMPARE(!Child<QWidget>(window, "GroupTargetPath")->isHidden(), !c.archiveGroup);
            QCOMPARE(Child<QComboBox>(window, "ComboFilePath")->isEnabled(), c.archiveGroup);
            QCOMPARE(Child<QComboBox>(window, "ComboAddToArchive")->currentText(),
                     QString("/w/docs/docs.zip"));
        }
    }

    // A cleared name comes back when "all into one archive" is chosen again; a bare typed name
    // lands in the default archive's folder with ".zip".
    void archiveNameFollowsTheDefaultFolder() {
        TAddToArchiveDlg window;
        window.Prepare(9, "/w/docs/docs.zip");
        // A name of spaces only counts as cleared.
        Child<QComboBox>(window, "ComboAddToArchive")->setEditText("  ");
        // Choosing index 0 again puts the default name back.
        Choose(window, "ComboZipProcessMod", 0);
        QCOMPARE(Child<QComboBox>(window, "ComboAddToArchive")->currentText(),
                 QString("/w/docs/docs.zip"));
        // The bare name "backup" is joined to the default's folder "/w/docs" and given ".zip",
        // which gives "/w/docs/backup.zip".
        TypeInto(window, "ComboAddToArchive", "backup");
        Start(window)->click();
        QCOMPARE(Record().FullTargetZipName, std::string("/w/docs/backup.zip"));
        QVERIFY(Record().ProcessMod == TProcessMode::AllInOne);
        // Here, in all-in-one mode, the record keeps IgnoreError off; the one-per-file run in the
        // next test turns it on.
        QVERIFY(!Record().IgnoreError);
    }

    void targetPathRulesThroughTheWidgets() {
        // chooserRuns counts folder-chooser calls. chosen is what the chooser hands back, and an
        // empty string behaves as a chooser closed without a choice.
        int chooserRuns = 0;
        std::string chosen;
        TAddToArchiveDlg window;
        window.Prepare(9, "/w/a.zip");
        // The lambda captures by reference, so a later assignment to chosen takes effect at the
        // next browse.
        window.Pages().Choosers().Folder = [&](QWidget*, const std::string&) {
            ++chooserRuns;
            return chosen;
        };
        // Choosing the appointed path while the path is empty opens the chooser at once. The
        // chooser returns "" here, so the path stays empty.
        Child<QRadioButton>(window, "RDapponitedPath")->click();  // empty: the chooser opens
        QCOMPARE(chooserRuns, 1);
        QVERIFY(Child<QComboBox>(window, "ComboExtractPath")->isEnabled());
        QVERIFY(Child<QCheckBox>(window, "chkKeepOriFolderStructure")->isEnabled());
        QVERIFY(!Start(window)->isEnabled());
        // A relative path and a Windows-style path are both refused here, while "/srv/out" from
        // the chooser below is accepted.
        TypeInto(window, "ComboExtractPath", "out");
        QVERIFY(!Start(window)->isEnabled());
        TypeInto(window, "ComboExtractPath", "C:\\out");
        QVERIFY(!Start(window)->isEnabled());
        chosen = "/srv/out";
        // The browse button reuses the same chooser, now returning "/srv/out".
        Child<QPushButton>(window, "btnBrowse")->click();
        QVERIFY(Start(window)->isEnabled());
        Start(window)->click();
        QVERIFY(Record().TargetOption == TTargetOption::TargetPath);
        QCOMPARE(Record().TargetPath, std::string("/srv/out"));
        // Prepare(9) chose index 1, which the record holds as OnePerFile, and that mode sets
        // IgnoreError.
        QVERIFY(Record().ProcessMod == TProcessMode::OnePerFile);
        QVERIFY(Record().IgnoreError);

        // Beside each source: whatever the folder combo holds, Start goes and the archives lie
        // beside their sources.
        TAddToArchiveDlg beside;
        beside.Prepare(9, "/w/a.zip");
        // With the radio left on beside-each-source, the folder text is not validated, so even
        // "relative" leaves Start enabled.
        TypeInto(beside, "ComboExtractPath", "relative");
        QVERIFY(Start(beside)->isEnabled());
        Start(beside)->click();
        QVERIFY(Record().TargetOption == TTargetOption::BesideItem);
    }

    void everyGeneralAndFilesControlReachesTheRecord() {
        TAddToArchiveDlg window;
        // Mode 1 keeps all-in-one, so the target name stays the default "/w/a.zip".
        window.Prepare(1, "/w/a.zip");
        // By the checks below, action index 3 becomes Update, compression index 3 becomes
        // SuperFast and path index 1 becomes Full.
        Choose(window, "ComboBoxAction", 3);
        Choose(window, "ComboBoxCompression", 3);
        Choose(window, "ComboFilePath", 1);
        Child<QCheckBox>(window, "ChkAllSubFolders")->click();
        // setChecked works on the disabled box, and the record still takes the box's state.
        Child<QCheckBox>(window, "Chkstore83")->setChecked(true);  // disabled on Linux
        // The surrounding spaces are trimmed, so the record gets "*.txt;*.doc".
        TypeInto(window, "ComboProcessThese", " *.txt;*.doc ");
        TypeInto(window, "ComboExclusion", "*.o");
        // The box starts ticked, so one click clears it. Start both stores the cleared value in
        // the record and writes it, as ReadAutoLoadComment shows.
        Child<QCheckBox>(window, "ChkAutoLoadComment")->click();
        Start(window)->click();
        QVERIFY(!window.Cancelled());
        const TCompressSettings& record = Record();
        QVERIFY(record.ZipAction == TZipActionCode::Update);
        QVERIFY(!record.DeleteSourceFileWhenDone);
        QVERIFY(record.CompressRate == TCompressRate::SuperFast);
        QVERIFY(record.PathStore == TPathStore::Full);
        QVERIFY(record.IncludeAllSubFolders);
        QVERIFY(record.Store83);
        QCOMPARE(record.ProcessFileTypeList, std::string("*.txt;*.doc"));
        QCOMPARE(record.ExclusionList, std::string("*.o"));
        QVERIFY(!record.AutoLoadComment);
        // No replace question was answered, so no new archive is forced.
        QVERIFY(!record.IsForcedCreateNewZip);
        QCOMPARE(record.FullTargetZipName, std::string("/w/a.zip"));
        QVERIFY(!ReadAutoLoadComment());

        TAddToArchiveDlg move;
        // Action index 2 sets DeleteSourceFileWhenDone, unlike Update above.
        Choose(move, "ComboBoxAction", 2);
        Start(move)->click();
        QVERIFY(Record().DeleteSourceFileWhenDone);
    }

    void passwordChoicesAndTheFileNeverHoldingIt() {
        // The fragment "Plugh" is searched for in the written files below.
        const std::string secret = "Plugh-42-never-on-disk";
        TAddToArchiveDlg window;
        // The password chooser returns this optional. An empty optional acts as a cancelled
        // prompt, and an empty string acts as a mismatch.
        std::optional<std::string> typed;
        window.Pages().Choosers().Password = [&](QWidget*) { return typed; };
        Child<QRadioButton>(window, "rdbUserPWD")->click();
        QVERIFY(Child<QPushButton>(window, "BtnUserPWD")->isEnabled());
        // Choosing a user password without giving one keeps Start disabled.
        QVERIFY(!Start(window)->isEnabled());               // asked for a password, none given yet
        Child<QPushButton>(window, "BtnUserPWD")->click();  // cancelled
        QVERIFY(!Start(window)->isEnabled());
        typed = "";  // a mismatch gives no password
        Child<QPushButton>(window, "BtnUserPWD")->click();
        QVERIFY(!Start(window)->isEnabled());
        typed = secret;
        Child<QPushButton>(window, "BtnUserPWD")->click();
        QVERIFY(Start(window)->isEnabled());
        // Switching to a random password disables the password button.
        Child<QRadioButton>(window, "rdbRandomPWD")->click();
        QVERIFY(!Child<QPushButton>(window, "BtnUserPWD")->isEnabled());
        // Back on the user password, the password given earlier is still held, so Start is enabled
        // without asking again.
        Child<QRadioButton>(window, "rdbUserPWD")->click();
        // A comment makes Start write the comment file, which is searched below.
        Child<QPlainTextEdit>(window, "Memo1")->setPlainText("a comment");
        Start(window)->click();
        QVERIFY(Record().PasswordOption == TPasswordOption::User);
        QCOMPARE(Record().Password, secret);
        // The profile was written, since it names AutoLoadComment, yet neither it nor the comment
        // file holds the password.
        const std::string profile = Slurp(ProfileFile());
        QVERIFY(profile.find("AutoLoadComment") != std::string::npos);
        QVERIFY(profile.find("Plugh") == std::string::npos);
        QVERIFY(Slurp(Record().CommentFileFullName).find("Plugh") == std::string::npos);

        TAddToArchiveDlg random;
        Child<QRadioButton>(random, "rdbRandomPWD")->click();
        Start(random)->click();
        // A random password per archive leaves the record's password empty.
        QVERIFY(Record().PasswordOption == TPasswordOption::RandomPerArchive);
        QVERIFY(Record().Password.empty());
    }

    void historiesComeBackInTheNextWindow() {
        const std::string attach1 = home_->root() + "/one.txt";
        const std::string attach2 = home_->root() + "/two";
        // attach1 appears twice; the list below shows it once.
        std::vector<std::string> attach = {attach1, attach2, attach1};
        {
            TAddToArchiveDlg window;
            window.Prepare(6, "/w/a.zip");
            window.Pages().Choosers().AttachFiles = [&](QWidget*) { return attach; };
            std::string folder;
            window.Pages().Choosers().Folder = [&](QWidget*, const std::string&) { return folder; };
            // The folder is still empty, so the chooser opened by the radio adds nothing.
            Child<QRadioButton>(window, "RDapponitedPath")->click();
            // Eleven browses offer /srv/1 to /srv/11, but the history keeps ten, so /srv/1 is
            // dropped.
            for (int i = 1; i <= 11; ++i) {
                folder = "/srv/" + std::to_string(i);
                Child<QPushButton>(window, "btnBrowse")->click();
            }
            folder = "/srv/5";  // listed already: selected, not repeated
            Child<QPushButton>(window, "btnBrowse")->click();
            // Added files come in ticked, with the duplicate left out.
            Child<QPushButton>(window, "btnAddIncludeFile")->click();
            QCOMPARE(Listed(window), (std::vector<std::string>{attach1, attach2}));
            QCOMPARE(Ticked(window), 2);
            // Unticking the first file leaves one file attached in the record.
            Child<QListWidget>(window, "chklADfiles")->item(0)->setCheckState(Qt::Unchecked);
            // Auto load is turned off, so the next window lists the files without ticking them.
            Child<QCheckBox>(window, "ChkAutoLoadAttachedFile")->click();
            Child<QPlainTextEdit>(window, "Memo1")->setPlainText("line one\nline two");
            Start(window)->click();
            QCOMPARE(Record().AttachedFileCount, 1);
            QCOMPARE(Record().LastUsedPathCount, 10);
            QCOMPARE(Record().TargetPath, std::string("/srv/5"));
        }
        {
            TAddToArchiveDlg window;
            // A second window without Prepare reads the histories the first one wrote.
            auto* folders = Child<QComboBox>(window, "ComboExtractPath");
            QCOMPARE(folders->count(), 10);
            // Reselecting /srv/5 did not move it to the end: the list runs from /srv/2 to /srv/11.
            QCOMPARE(folders->itemText(0), QString("/srv/2"));  // the oldest went
            QCOMPARE(folders->itemText(9), QString("/srv/11"));
            // The combo's text starts empty although the last run's target was /srv/5.
            QVERIFY(folders->currentText().isEmpty());
            // The ticked file first, so that the job attaches just that one.
            QCOMPARE(Listed(window), (std::vector<std::string>{attach2, attach1}));
            QCOMPARE(Ticked(window), 0);  // auto load off: listed, not ticked
            QVERIFY(!Child<QCheckBox>(window, "ChkAutoLoadAttachedFile")->isChecked());
            QCOMPARE(Child<QPlainTextEdit>(window, "Memo1")->toPlainText(),
                     QString("line one\nline two"));
            auto* list = Child<QListWidget>(window, "chklADfiles");
            // Selecting every entry and removing the selection empties the list.
            list->selectAll();
            Child<QPushButton>(window, "btnIncRemoveSel")->click();
            QCOMPARE(list->count(), 0);
            Start(window)->click();
            QCOMPARE(Record().AttachedFileCount, 0);
        }
        // A third window shows that the emptied list was stored on Start.
        TAddToArchiveDlg emptied;
        QVERIFY(Listed(emptied).empty());  // removed files do not come back
    }

    void cancelChangesNeitherRecordNorFiles() {
        // A known target path and path history are set up, then the profile's bytes are kept for
        // comparison.
        GetCompressSettings(false).TargetPath = "/kept";
        SaveProfileList(kProfileLastSavePath, {"/srv/a"});
        const std::string profile = Slurp(ProfileFile());
        TAddToArchiveDlg window;
        window.Prepare(9, "/w/a.zip");
        // The choosers return fixed values so that the actions below change the window's state
        // before Cancel.
        window.Pages().Choosers().Folder = [](QWidget*, const std::string&) { return "/srv/b"; };
        window.Pages().Choosers().AttachFiles = [](QWidget*) {
            return std::vector<std::string>{"/etc/hostname"};
        };
        Child<QRadioButton>(window, "RDapponitedPath")->click();
        Child<QPushButton>(window, "btnAddIncludeFile")->click();
        Child<QPlainTextEdit>(window, "Memo1")->setPlainText("not kept");
        // Toggling auto load is a change Start would have written to the profile.
        Child<QCheckBox>(window, "ChkAutoLoadComment")->click();
        Child<QPushButton>(window, "CancelBtn")->click();
        QVERIFY(window.Cancelled());
        QCOMPARE(Record().TargetPath, std::string("/kept"));
        QVERIFY(Record().ProcessMod == TProcessMode::AllInOne);
        // The profile is byte for byte unchanged.
        QCOMPARE(Slurp(ProfileFile()), profile);
        // No comment file was made for "not kept".
        QVERIFY(!std::filesystem::exists(Record().CommentFileFullName));
    }

    // Yes recreates the chosen archive, No adds to it; the answer is not carried over to a name
    // typed afterwards.
    void replaceQuestionDecidesAboutTheChosenArchiveOnly() {
        // A real file makes old.zip an existing archive when it is chosen.
        const std::string existing = home_->root() + "/old.zip";
        std::ofstream(existing) << "x";
        int asked = 0;
        // One pass answers Yes and one answers No, each in its own window.
        for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
            // Only the question naming old.zip gets the answer; any other question gets Cancel.
            SetMessageBoxHandler([&](TMessageKind, const QString& text, auto) {
                ++asked;
                return text.contains("old.zip") ? answer : QMessageBox::Cancel;
            });
            TAddToArchiveDlg window;
            window.Pages().Choosers().SaveArchive = [&](QWidget*, const std::string&) {
                // The chooser returns the name without an extension, so the dialog's appended
                // ".zip" is what reaches the existing file.
                return home_->root() + "/old";  // ".zip" is appended
            };
            // Choosing the archive through the button asks the replace question once.
            Child<QPushButton>(window, "ButtonAddToArchive")->click();
            QCOMPARE(Child<QComboBox>(window, "ComboAddToArchive")->currentText(),
                     QString::fromStdString(existing));
            Start(window)->click();
            QCOMPARE(Record().FullTargetZipName, existing);
            QCOMPARE(Record().IsForcedCreateNewZip, answer == QMessageBox::Yes);
        }
        // Each of the two windows asked exactly once.
        QCOMPARE(asked, 2);
        TAddToArchiveDlg window;
        window.Pages().Choosers().SaveArchive = [&](QWidget*, const std::string&) {
            return existing;
        };
        // This time the answer is Yes, but the name is replaced by typing before Start.
        SetMessageBoxHandler([](auto, auto&, auto) { return QMessageBox::Yes; });
        Child<QPushButton>(window, "ButtonAddToArchive")->click();
        TypeInto(window, "ComboAddToArchive", QString::fromStdString(home_->root() + "/other"));
        Start(window)->click();
        // After the typed name, IsForcedCreateNewZip ends off.
        QVERIFY(!Record().IsForcedCreateNewZip);
    }

    void commentLoadsFromAFileAndAFailureKeepsTheText() {
        const std::string file = home_->root() + "/note.txt";
        std::ofstream(file) << "from a file\nsecond";
        std::string chosen = file;
        TAddToArchiveDlg window;
        // The chooser returns whatever chosen holds at click time.
        window.Pages().Choosers().CommentFile = [&](QWidget*) { return chosen; };
        auto* memo = Child<QPlainTextEdit>(window, "Memo1");
        Child<QPushButton>(window, "ButtonLoadComment")->click();
        QCOMPARE(memo->toPlainText(), QString("from a file\nsecond"));
        // Loading a missing file fails, and the memo keeps the earlier text rather than being
        // cleared.
        chosen = home_->root() + "/missing.txt";
        Child<QPushButton>(window, "ButtonLoadComment")->click();
        QCOMPARE(memo->toPlainText(), QString("from a file\nsecond"));
    }

    void askReturnsWhetherStartWasPressed() {
        for (const bool start : {true, false}) {
            // Releasing the record on each pass keeps the Start pass's OnePerFolder from showing
            // up in the Cancel pass.
            ReleaseJobSettings();
            // AskCompressOptions runs the window modally and blocks. The zero-delay timer fires
            // inside that modal loop, finds the window and presses the button.
            QTimer::singleShot(0, [start] {
                auto* window = QApplication::activeModalWidget();
                QVERIFY(window);
                Child<QPushButton>(*window, start ? "OKBtn" : "CancelBtn")->click();
            });
            // The call returns true for Start and false for Cancel, and mode 6 gives OnePerFolder.
            QCOMPARE(AskCompressOptions(6, "/w/a.zip"), start);
            QCOMPARE(Record().ProcessMod == TProcessMode::OnePerFolder, start);
        }
        // A separate record is passed in, and Start writes into it instead of the shared one.
        TCompressSettings own("", "DllZipOptions");
        QTimer::singleShot(
            0, [] { Child<QPushButton>(*QApplication::activeModalWidget(), "OKBtn")->click(); });
        QVERIFY(AskCompressOptions(9, "/w/a.zip", own));
        QVERIFY(own.ProcessMod == TProcessMode::OnePerFile);
        QVERIFY(Record().ProcessMod == TProcessMode::AllInOne);  // the given record only
    }

  private:
    // Recreated in init and dropped in cleanup, so every test has its own files.
    std::unique_ptr<test::UiTestHome> home_;
};

}  // namespace brx

BRX_QTEST(brx::AddToArchiveTest, "add_to_archive_qtest");
#include "add_to_archive_qtest.moc"
