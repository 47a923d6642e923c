// The batch wizard window over real jobs on small trees: its page steps, Start in place of Next,
// the archives it makes (read back with Python's zipfile), the completion page telling the true
// outcome, a cancelled run, and the "Add Folders by depth:" window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/jobs/job_progress.h"
#include "app/wizard/folder_depth.h"
#include "engine/common/cancel.h"
#include "tests/ui/qtest_runner.h"
#include "tests/ui/ui_test_env.h"
#include "ui/browser/form1.h"
#include "ui/dialogs/add_folder_by_depth_dlg.h"
#include "ui/dialogs/batch_wizard_dlg.h"
#include "ui/dialogs/compress_pages.h"
#include "ui/dialogs/dialog_parts.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Runs the batch wizard TfrmBatchWizardDLG end to end on small file trees in a per-test work
// folder, using helpers that write files and that make or read archives with python3's zipfile.
// TWizardUnderTest owns the window and replaces its job runner, folder opener and choosers with
// lambdas that record their calls and hand back the fields files, folder and depthFolders. Those
// fields must therefore be set before the button that uses them is clicked. RunJob calls the job
// body at once with headless services, and when cancelAtStart is set, a TCancelAtStart sink
// cancels the shared token at the first archive or entry. Tests step pages with Next, Back and
// Start, then check PageIndex, Outcome, the shown labels, the problems list and the files on disk.
void Write(const fs::path& file, const std::string& text) {
    // Parent folders are made first, so nested paths such as tree/b/y/z/deeper.txt can be written
    // in one call.
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next step reads it.
    std::ofstream(file, std::ios::binary) << text;
}

// The names in an archive as Python's zipfile reads them, after it tested every entry; empty
// when it cannot read the archive.
QStringList ZipNames(const fs::path& archive) {
    QProcess python;
    // The script prints the sorted names one per line. A failed testzip assertion or an unreadable
    // archive makes it exit nonzero.
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "print('\\n'.join(sorted(z.namelist())))\n",
                             QString::fromStdString(archive.string())});
    // Waits up to 30 seconds for python3 to finish.
    python.waitForFinished(30000);
    // Any nonzero exit gives an empty list, which then fails the caller's comparison.
    if (python.exitCode() != 0) return {};
    // Empty lines are dropped, so an archive with no entries also gives an empty list.
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// An archive made by Python's zipfile with the named files.
void MakeZip(const fs::path& archive, const QStringList& names) {
    fs::create_directories(archive.parent_path());
    QStringList args = {"-c",
                        "import sys, zipfile\n"
                        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                        "    for n in sys.argv[2:]: z.writestr(n, 'text of ' + n)\n",
                        QString::fromStdString(archive.string())};
    // Each name becomes an entry whose text is "text of " plus the name.
    args << names;
    // execute blocks until python3 ends, and exit code 0 means the archive was written.
    QCOMPARE(QProcess::execute("python3", args), 0);
}

// Cancels the job as soon as it starts on an archive or an entry, as the Cancel button of the
// progress window would.
class TCancelAtStart : public TJobProgressSink {
  public:
    explicit TCancelAtStart(TCancelToken& cancel) : cancel_(cancel) {}
    // The sink cancels on whichever callback the job reports first, an archive start or an entry
    // start.
    void ArchiveStarted(const std::string&, int, int) override { cancel_.Cancel(); }
    void EntryStarted(const std::string&, const std::string&) override { cancel_.Cancel(); }

  private:
    // This holds a reference to the wizard's token, so the sink must not outlive the
    // TWizardUnderTest that owns it.
    TCancelToken& cancel_;
};

// A wizard whose runs go through headless services (no progress window, no prompts) and whose
// pickers give what the test says.
struct TWizardUnderTest {
    explicit TWizardUnderTest(TWizardMode mode) : window(mode) {
        // The lambdas capture this, so the struct must stay where it is for as long as the window
        // can call them.
        window.Runner().RunJob = [this](QWidget* owner, bool compressing,
                                        const std::function<void(const TJobServices&)>& body) {
            // Records true for a compressing run and false for an extracting one.
            runs.push_back(compressing);
            // Fails the test if the runner is reached while the owner window is still enabled.
            QVERIFY(!owner->isEnabled());  // disabled for the run
            TJobServices services;
            services.Cancel = &cancel;
            TCancelAtStart sink(cancel);
            // The sink is made on every run but wired in only when cancelAtStart is set.
            if (cancelAtStart) services.Progress = &sink;
            // The body runs synchronously, so Start returns only after the job has ended.
            body(services);
        };
        window.Runner().OpenFolder = [this](const std::string& folder) {
            opened.push_back(folder);
        };
        window.Choosers().Files = [this](QWidget*, const std::string& filter, const std::string&) {
            // Each filter asked for is kept, so tests can check "*.*" for compression and "*.zip"
            // for extraction.
            filters.push_back(filter);
            return files;
        };
        window.Choosers().Folder = [this](QWidget*, const std::string&) { return folder; };
        window.Choosers().DepthFolders = [this](QWidget*) { return depthFolders; };
    }

    template <typename W>
    W* Get(const char* page, const char* name) {
        // The page is looked up first, so a widget name used on more than one page, such as
        // ChkAllSubFolders, resolves to the one on that page.
        return window.findChild<QWidget*>(page)->findChild<W*>(name);
    }
    QPushButton* Button(const char* name) { return Child<QPushButton>(window, name); }
    void Next() { Button("NextButton")->click(); }
    void Back() { Button("BackButton")->click(); }
    void Start() {
        // Start must be visible here, so calling it on a page without Start fails before the
        // click.
        QVERIFY(!Button("StartButton")->isHidden());
        Button("StartButton")->click();
    }
    void ChooseMode(TWizardProcessMode mode) {
        // The enum's value is used as the radio group's item index.
        Child<TRadioGroup>(window, "RadioGroupProcessMod")->SetItemIndex(int(mode));
    }
    void AddFiles(std::vector<std::string> chosen) {
        // The field is set before the click, because the file chooser lambda reads it when it
        // runs.
        files = std::move(chosen);
        Button("ButtonAddFile")->click();
    }
    QStringList Problems() {
        QStringList lines;
        auto* list = Child<QListWidget>(window, "ListProblems");
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    // isHidden is used rather than isVisible, so the check also works on windows that are never
    // shown.
    bool Shown(const char* name) { return !Child<QWidget>(window, name)->isHidden(); }

    TfrmBatchWizardDLG window;
    TCancelToken cancel;
    bool cancelAtStart = false;
    std::vector<bool> runs;
    std::vector<std::string> opened, filters, files;
    std::string folder;
    std::optional<std::vector<std::string>> depthFolders;
};

}  // namespace

class BatchWizardTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        home_ = std::make_unique<test::UiTestHome>();
        root_ = fs::path(home_->root()) / "work";
        fs::create_directories(root_);
        // Relative paths resolve under this test's work folder. Setting it in every init undoes
        // whatever folder a previous wizard left current.
        QDir::setCurrent(QString::fromStdString(root_.string()));  // the wizard moves it
    }
    void cleanup() { home_.reset(); }

    // Files into one archive: the source page, the zip options, Start in place of Next (the
    // target page skipped both ways), the archive, then Next starts over with an empty list.
    void filesIntoOneArchiveAndStartOver() {
        Write(root_ / "src/a.txt", "alpha");
        Write(root_ / "src/b.txt", "beta");
        TWizardUnderTest w(TWizardMode::Compression);
        // The window is shown so that page changes and button states act as on screen.
        w.window.show();
        QCOMPARE(w.window.PageIndex(), int(wpProcessMode));
        QVERIFY(!w.Button("BackButton")->isEnabled());
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpAddFiles));
        // Next and List stay disabled until a source is added.
        QVERIFY(!w.Button("NextButton")->isEnabled());
        QVERIFY(!w.Button("ListButton")->isEnabled());
        w.AddFiles({(root_ / "src/a.txt").string(), (root_ / "src/b.txt").string()});
        QCOMPARE(w.filters, std::vector<std::string>{"*.*"});
        QCOMPARE(Child<QListWidget>(w.window, "ListBoxDirSRCzip")->count(), 2);
        QVERIFY(w.Button("NextButton")->isEnabled());
        // Unticked entries are processed too.
        Child<QListWidget>(w.window, "ListBoxDirSRCzip")->item(1)->setCheckState(Qt::Unchecked);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpZipOptions));
        auto* archive = w.window.ZipPages().findChild<QComboBox*>("ComboAddToArchive");
        // The default archive is placed in the first source's folder and named after that folder,
        // so src/a.txt gives src/src.zip.
        QCOMPARE(archive->currentText().toStdString(), (root_ / "src/src.zip").string());
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpStartNow));
        QVERIFY(w.Button("NextButton")->isHidden());
        QVERIFY(!w.Button("StartButton")->isHidden());
        // Back from the start page returns to the zip options and hides Start again.
        w.Back();
        QCOMPARE(w.window.PageIndex(), int(wpZipOptions));
        QVERIFY(w.Button("StartButton")->isHidden());
        w.Next();
        w.Start();
        QCOMPARE(w.window.PageIndex(), int(wpComplete));
        // The window is enabled again after the run, which RunJob saw disabled.
        QVERIFY(w.window.isEnabled());
        QCOMPARE(w.runs, std::vector<bool>{true});
        // b.txt is in the archive although it was unticked.
        QCOMPARE(ZipNames(root_ / "src/src.zip"), (QStringList{"a.txt", "b.txt"}));
        QVERIFY(w.Shown("LbCompleteTitle"));
        QVERIFY(!w.Shown("LbProblemsTitle"));
        QVERIFY(!w.Shown("ListProblems"));
        // The completion page shows Next again, and Next starts over on the first page with an
        // empty list.
        QVERIFY(!w.Button("NextButton")->isHidden());
        QVERIFY(w.Button("StartButton")->isHidden());
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpProcessMode));
        QCOMPARE(Child<QListWidget>(w.window, "ListBoxDirSRCzip")->count(), 0);
        QVERIFY(!w.Button("BackButton")->isEnabled());
    }

    // "Process folders" at depth 2: one archive inside each folder found, named after it.
    void foldersAtDepthTwoEachIntoItsOwnArchive() {
        Write(root_ / "tree/a/x/deep.txt", "a deep");
        Write(root_ / "tree/a/top.txt", "a top");
        Write(root_ / "tree/b/y/z/deeper.txt", "b deeper");
        // loose.txt lies directly in tree, outside either folder, and must end up in no archive.
        Write(root_ / "tree/loose.txt", "not in a folder at depth 2");
        TWizardUnderTest w(TWizardMode::Compression);
        w.ChooseMode(TWizardProcessMode::Folders);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpAddFiles));
        QVERIFY(w.Shown("LbAddFolders"));
        QVERIFY(w.Get<QWidget>("TabAddFiles", "ButtonAddFile")->isHidden());
        // FoldersAtDepth finds tree/a and tree/b at depth 2, and they become the depth chooser's
        // answer.
        w.depthFolders = FoldersAtDepth((root_ / "tree").string(), 2, nullptr).Folders;
        w.Button("ButtonAddFolder")->click();
        QCOMPARE(Child<QListWidget>(w.window, "ListBoxDirSRCzip")->count(), 2);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpZipOptions));
        // In folders mode the process-mode combo and the archive-name group are hidden, and the
        // depth combo is shown.
        QVERIFY(w.window.ZipPages().findChild<QWidget*>("ComboZipProcessMod")->isHidden());
        QVERIFY(w.window.ZipPages().findChild<QWidget*>("GroupAddToArchive")->isHidden());
        QVERIFY(!w.window.ZipPages().findChild<QWidget*>("ComboProcessFolderByDepth")->isHidden());
        // The pages' own "Store file path:" stays; only the source page's heading changes.
        QVERIFY(!w.window.ZipPages().findChild<QWidget*>("Label3")->isHidden());
        QVERIFY(w.window.ZipPages().findChild<QWidget*>("ComboFilePath")->isEnabled());
        w.Next();
        // Folders mode visits the target page, which files mode skipped.
        QCOMPARE(w.window.PageIndex(), int(wpTargetPath));
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpStartNow));
        w.Start();
        QCOMPARE(w.window.Outcome().Result, TWizardResult::Complete);
        // Each archive is written inside its folder and named after it, so tree/a gives
        // tree/a/a.zip.
        const QStringList a = ZipNames(root_ / "tree/a/a.zip");
        const QStringList b = ZipNames(root_ / "tree/b/b.zip");
        QVERIFY2(a.filter("deep.txt").size() == 1 && a.filter("top.txt").size() == 1,
                 qPrintable(a.join(',')));
        QVERIFY2(b.filter("deeper.txt").size() == 1, qPrintable(b.join(',')));
        // a.zip does not contain itself, and loose.txt went into neither archive.
        QVERIFY(a.filter(".zip").isEmpty() && b.filter("loose").isEmpty());
        QVERIFY(!fs::exists(root_ / "tree/tree.zip"));
    }

    // Three archives into one appointed folder; the folder is shown afterwards.
    void extractionOfThreeArchivesIntoOneFolder() {
        for (const char* name : {"one", "two", "three"})
            MakeZip(root_ / "in" / (std::string(name) + ".zip"),
                    {QString(name) + "/readme.txt", QString(name) + ".txt"});
        const fs::path out = root_ / "out";
        TWizardUnderTest w(TWizardMode::Extraction);
        // The third process mode is hidden in extraction mode.
        QVERIFY(Child<TRadioGroup>(w.window, "RadioGroupProcessMod")->Item(2)->isHidden());
        w.Next();
        w.AddFiles({(root_ / "in/one.zip").string(), (root_ / "in/two.zip").string(),
                    (root_ / "in/three.zip").string()});
        QCOMPARE(w.filters, std::vector<std::string>{"*.zip"});
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpExtractOptions));
        // With no folder made per archive, one.txt lands directly in out and one/readme.txt in
        // out/one.
        Child<QCheckBox>(w.window, "chkMakeFolderWhenUnz")->setChecked(false);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpTargetPath));
        auto* combo = w.Get<QComboBox>("TabTargetPath", "ComboExtractPath");
        QVERIFY(!combo->isEnabled());
        // The folder is set first, because choosing the appointed path while it is empty opens the
        // chooser at once.
        w.folder = out.string();  // the chooser opens on choosing an empty appointed path
        w.Get<QRadioButton>("TabTargetPath", "RDapponitedPath")->click();
        QCOMPARE(combo->currentText().toStdString(), out.string());
        QVERIFY(combo->isEnabled());
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpStartNow));
        w.Back();
        QCOMPARE(w.window.PageIndex(), int(wpTargetPath));
        w.Next();
        w.Start();
        // A single run, and it was an extraction.
        QCOMPARE(w.runs, std::vector<bool>{false});
        QCOMPARE(w.window.Outcome().Result, TWizardResult::Complete);
        for (const char* name : {"one", "two", "three"}) {
            QVERIFY(fs::exists(out / name / "readme.txt"));
            QVERIFY(fs::exists(out / (std::string(name) + ".txt")));
        }
        // The target folder is opened once after the run.
        QCOMPARE(w.opened, std::vector<std::string>{out.string()});
    }

    // Sources that are no archives: the completion page says so and names them, also the one
    // the extraction job passes over without a word.
    void completionPageNamesAFailedItem() {
        MakeZip(root_ / "in/good.zip", {"good.txt"});
        // broken.zip has the right extension but holds only text, while notes.txt has no .zip
        // extension at all.
        Write(root_ / "in/broken.zip", "this is not an archive");
        Write(root_ / "in/notes.txt", "a text");
        TWizardUnderTest w(TWizardMode::Extraction);
        w.Next();
        w.AddFiles({(root_ / "in/good.zip").string(), (root_ / "in/broken.zip").string(),
                    (root_ / "in/notes.txt").string()});
        // These steps pass the extract options and the target path to reach the start page.
        w.Next();
        w.Next();
        w.Next();
        w.Start();
        QCOMPARE(w.window.Outcome().Result, TWizardResult::Problems);
        QVERIFY(!w.Shown("LbCompleteTitle"));
        QVERIFY(w.Shown("LbProblemsTitle"));
        QVERIFY(w.Shown("ListProblems"));
        const QStringList problems = w.Problems();
        // Only the two bad sources are named; good.zip is extracted to in/good, with the
        // make-folder box as it starts.
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems.filter("broken.zip").size() == 1, qPrintable(problems.join('|')));
        QVERIFY2(problems.filter("notes.txt: not a .zip archive").size() == 1,
                 qPrintable(problems.join('|')));
        QVERIFY(fs::exists(root_ / "in/good/good.txt"));
    }

    // Cancel during the first folder: the later folders are not touched, and the completion
    // page says the run was cancelled.
    void cancelledRunLeavesLaterFoldersUntouched() {
        for (const char* name : {"a", "b", "c"}) Write(root_ / "tree" / name / "f.txt", name);
        TWizardUnderTest w(TWizardMode::Compression);
        // The sink cancels at the first archive the job starts.
        w.cancelAtStart = true;
        w.ChooseMode(TWizardProcessMode::Folders);
        w.Next();
        w.depthFolders = FoldersAtDepth((root_ / "tree").string(), 2, nullptr).Folders;
        w.Button("ButtonAddFolder")->click();
        w.Next();
        w.Next();
        w.Next();
        w.Start();
        QCOMPARE(w.window.Outcome().Result, TWizardResult::Cancelled);
        QVERIFY(w.Shown("LbCancelledTitle"));
        QVERIFY(!w.Shown("LbCompleteTitle"));
        // The folders after the first are left without archives.
        QVERIFY(!fs::exists(root_ / "tree/b/b.zip"));
        QVERIFY(!fs::exists(root_ / "tree/c/c.zip"));
        // Even after a cancelled run, the window is enabled again.
        QVERIFY(w.window.isEnabled());
    }

    // Extraction cancelled at the first archive: the other two are not extracted.
    void cancelledExtractionLeavesLaterArchivesAlone() {
        for (const char* name : {"one", "two", "three"})
            MakeZip(root_ / "in" / (std::string(name) + ".zip"), {"x.txt"});
        TWizardUnderTest w(TWizardMode::Extraction);
        w.cancelAtStart = true;
        w.Next();
        w.AddFiles({(root_ / "in/one.zip").string(), (root_ / "in/two.zip").string(),
                    (root_ / "in/three.zip").string()});
        w.Next();
        w.Next();
        w.Next();
        w.Start();
        QCOMPARE(w.window.Outcome().Result, TWizardResult::Cancelled);
        // Extracting would have made the folders in/two and in/three.
        QVERIFY(!fs::exists(root_ / "in/two"));
        QVERIFY(!fs::exists(root_ / "in/three"));
    }

    // "Process one folder": the start folder page wants an existing folder.
    void oneFolderNeedsAnExistingStartFolder() {
        Write(root_ / "one/a.txt", "a");
        Write(root_ / "one/sub/b.txt", "b");
        TWizardUnderTest w(TWizardMode::Compression);
        w.ChooseMode(TWizardProcessMode::OneFolder);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpStartPath));
        // Next stays disabled until a start folder is chosen.
        QVERIFY(!w.Button("NextButton")->isEnabled());
        w.folder = (root_ / "one").string();
        w.Button("BtnSelTargetPath")->click();
        QVERIFY(w.Button("NextButton")->isEnabled());
        // This is the start-path page's own subfolder box, found through its page.
        w.Get<QCheckBox>("TabAddStartPath", "ChkAllSubFolders")->setChecked(true);
        w.Next();
        QCOMPARE(w.window.PageIndex(), int(wpZipOptions));
        auto* archive = w.window.ZipPages().findChild<QComboBox*>("ComboAddToArchive");
        // The archive is named after the chosen folder and placed in its parent, so one gives
        // one.zip.
        QCOMPARE(archive->currentText().toStdString(), (root_ / "one.zip").string());
        w.Back();
        QCOMPARE(w.window.PageIndex(), int(wpStartPath));
        w.Next();
        w.Next();
        w.Start();
        const QStringList names = ZipNames(root_ / "one.zip");
        // b.txt from the sub folder is included because subfolders are on.
        QVERIFY2(names.filter("a.txt").size() == 1 && names.filter("b.txt").size() == 1,
                 qPrintable(names.join(',')));
    }

    // The depth window: OK needs a root, the depth stays in its bounds, the walk finds the
    // folders at the depth, and Cancel during the walk ends it with nothing.
    void depthWindow() {
        Write(root_ / "r/a/a1/f", "");
        Write(root_ / "r/a/a2/f", "");
        Write(root_ / "r/b/b1/f", "");
        // The three folders a1, a2 and b1, each holding f, are what a depth of 3 finds under r.
        TformAddFolderByDepthDlg window;
        auto* ok = Child<QPushButton>(window, "OKBtn");
        auto* depth = Child<QSpinBox>(window, "SpinEditDepth");
        // OK stays disabled until a root folder is set.
        QVERIFY(!ok->isEnabled());
        QCOMPARE(depth->value(), 2);
        QCOMPARE(depth->minimum(), 2);
        QCOMPARE(depth->maximum(), 999999999);
        // A value below the minimum of 2 is clamped back to 2.
        depth->setValue(1);
        QCOMPARE(depth->value(), 2);
        window.SetFolderChooser(
            [&](QWidget*, const std::string&) { return (root_ / "r").string(); });
        Child<QPushButton>(window, "BtnBrowse")->click();
        QVERIFY(ok->isEnabled());
        depth->setValue(3);
        // accept runs the walk and, when it ends normally, leaves the result Accepted.
        window.accept();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Folders().size(), size_t(3));
        for (const std::string& folder : window.Folders())
            QVERIFY2(fs::exists(fs::path(folder) / "f"), folder.c_str());

        TformAddFolderByDepthDlg cancelled;
        cancelled.SetRootPath((root_ / "r").string());
        // At the first walk step the callback presses Cancel, so the walk stops there.
        cancelled.SetOnWalkStep(
            [&cancelled] { Child<QPushButton>(cancelled, "CancelBtn")->click(); });
        cancelled.accept();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(cancelled.Folders().empty());
        // Walking is false again once the cancelled walk has ended.
        QVERIFY(!cancelled.Walking());
    }

    // The list menu: ticks, removal of the selected entries and clearing, with Next following.
    void listMenuEntries() {
        TWizardUnderTest w(TWizardMode::Compression);
        w.Next();
        w.AddFiles({"/d/a", "/d/b", "/d/c"});
        auto* list = Child<QListWidget>(w.window, "ListBoxDirSRCzip");
        auto* menu = Child<QMenu>(w.window, "PopupMenuList");
        // Triggers the menu action with this object name; an unknown name triggers nothing.
        const auto trigger = [menu](const char* name) {
            for (QAction* action : menu->actions())
                if (action->objectName() == name) action->trigger();
        };
        // Unticking every entry disables Next.
        trigger("DeselectAll1");
        QVERIFY(!w.Button("NextButton")->isEnabled());
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
        trigger("SelectAll1");
        QVERIFY(w.Button("NextButton")->isEnabled());
        // This selects /d/b, the middle entry.
        list->item(1)->setSelected(true);
        trigger("Removeselected1");
        QCOMPARE(list->count(), 2);
        // With /d/b gone, /d/c moves up to index 1.
        QCOMPARE(list->item(1)->text(), QString("/d/c"));
        trigger("Clear1");
        QCOMPARE(list->count(), 0);
        QVERIFY(!w.Button("NextButton")->isEnabled());
        // An empty list disables both Next and List.
        QVERIFY(!w.Button("ListButton")->isEnabled());
    }

    // The menu's entries come from the language file as the widgets' texts do.
    void listMenuIsTranslated() {
        // The language is chosen before the window is built, so the window takes its texts from
        // that language file.
        SetCurrentLanguage("Simplified Chinese");
        TfrmBatchWizardDLG window(TWizardMode::Compression);
        QStringList texts;
        for (QAction* action : Child<QMenu>(window, "PopupMenuList")->actions())
            if (!action->isSeparator()) texts << action->text();
        QCOMPARE(texts, (QStringList{"全选", "全不选", "移除选中项", "清空"}));
        QCOMPARE(Child<QPushButton>(window, "NextButton")->text(), QString("下一步(&N) >"));
    }

    // The Batch menu's two commands, also on the tool bar, open the wizard in their mode.
    void mainWindowOpensTheWizard() {
        TForm1 form;
        const std::pair<const char*, TWizardMode> commands[] = {
            {"Batchzip1", TWizardMode::Compression}, {"BatchExtract1", TWizardMode::Extraction}};
        for (const auto& [name, mode] : commands) {
            auto* action = form.findChild<QAction*>(name);
            QVERIFY(action && action->isEnabled());
            QVERIFY(Child<QToolBar>(form, "ToolBar1")->actions().contains(action));
            QString shown;
            // trigger blocks while the modal wizard runs. The 300 ms timer then records the
            // dialog's object name and title and rejects it, so trigger can return.
            QTimer::singleShot(300, [&shown] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    shown = dialog->objectName() + ' ' + dialog->windowTitle();
                    dialog->reject();
                }
            });
            action->trigger();
            // The window is the batch wizard, titled for this action's mode.
            QCOMPARE(shown, "frmBatchWizardDLG " + BatchWizardCaption(mode));
        }
    }

    // The caption names the job.
    void captionNamesTheJob() {
        TfrmBatchWizardDLG zip(TWizardMode::Compression);
        TfrmBatchWizardDLG unzip(TWizardMode::Extraction);
        // Both captions share a prefix, but the two modes differ in the rest.
        QVERIFY(zip.windowTitle().startsWith("Brindlex: "));
        QVERIFY(zip.windowTitle() != unzip.windowTitle());
    }

  private:
    std::unique_ptr<test::UiTestHome> home_;
    fs::path root_;
};

}  // namespace brx

BRX_QTEST(brx::BatchWizardTest, "batch_wizard_qtest");
#include "batch_wizard_qtest.moc"
