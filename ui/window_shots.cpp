// Renders every window in the current language into PNG files, for looking at them:
//   brx_window_shots OUTPUT_FOLDER LANGUAGE
// Each window is shown with sample content as a job would fill it, then grabbed.
//   brx_window_shots --sections LANGUAGE
// prints the windows' language sections (a "; path" line, then key=text as the window shows it
// in that language) for writing a language file.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/dialogs/tip_choice.h"
#include "app/lang/lang.h"
#include "app/lang/translation_key.h"
#include "engine/compress/qv_compress.h"
#include "ui/browser/archive_view.h"
#include "ui/browser/form1.h"
#include "ui/dialogs/add_to_archive_dlg.h"
#include "ui/dialogs/all_windows.h"
#include "ui/dialogs/app_icon.h"
#include "ui/dialogs/batch_wizard_dlg.h"
#include "ui/dialogs/comment_dlg.h"
#include "ui/dialogs/compress_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/overwrite_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/dialogs/tips_dlg.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/stored_paths.h"
#include "ui/viewer/fast_file_edit.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace {

// A folder of a few files for the file choosers to show.
QString SampleFolder() {
    // The folder is under the real home folder and is kept after the run; each call creates the
    // "Photos 2025" subfolder and rewrites the six files with 1234 bytes of 'x', so every chooser
    // shot shows the same names and sizes.
    const QString folder = QDir::homePath() + "/Documents";
    QDir().mkpath(folder + "/Photos 2025");
    for (const char* name : {"annual-report.odt", "budget.ods", "notes.txt", "readme.txt",
                             "backup-2025-11.zip", "holiday.jpg"}) {
        QFile file(folder + '/' + name);
        // A file that cannot be opened is skipped without a message and the folder is still
        // returned.
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1234, 'x'));
    }
    return folder;
}

// Each check is a dynamic_cast, so a window of none of these types is left as its maker built it;
// the compress dialog branch returns early and the later checks never run for it.
void FillSample(QWidget& window) {
    using namespace brx;
    if (auto* chooser = dynamic_cast<QFileDialog*>(&window)) chooser->setDirectory(SampleFolder());
    if (auto* tips = dynamic_cast<TqvTipForm*>(&window))
        tips->SetTips(LoadTips(CurrentTipsFile()), false, 2);  // one of the longer tips
    if (auto* overwrite = dynamic_cast<TOverwriteDLG*>(&window))
        overwrite->SetFiles({"docs/reports/annual-summary-2025.txt",
                             "/home/user/Documents/docs/reports/annual-summary-2025.txt",
                             "2025-03-14 09:26", 1234567, "2025-11-02 17:45", 1240001});
    if (auto* password = dynamic_cast<TPasswordDLG*>(&window))
        password->SetEntryName("private/passwords-and-keys.txt");
    if (auto* comment = dynamic_cast<TCommentDLG*>(&window))
        comment->SetComment("Release files of the spring build.\nMade by the build server.");
    if (auto* single = dynamic_cast<TSingleExtractToDlg*>(&window))
        single->PrepareForCommandLine(true, "/home/user/Downloads");
    if (auto* viewer = dynamic_cast<TTextViewerDLG*>(&window)) {
        viewer->SetAppCation("/tmp/view/release-notes.txt");
        viewer->FastFileEdit1->Lines().SetText(
            "Release notes\n\tTabs keep their four cells.\n"
            "中文文本：压缩包里的说明文件。\n繁體中文：壓縮檔裡的說明檔案。\n"
            "Binary parts show as dots: PK..........payload..\n");
        viewer->FastFileEdit1->Model().MoveCaret({3, 2}, true);
        viewer->FastFileEdit1->Model().MoveCaret({6, 3}, false);
    }
    if (auto* adding = dynamic_cast<TCompressDlg*>(&window)) {
        adding->ShowEntry(
            "/home/user/Pictures/2025/summer holiday/beach and mountains/DSC_0042.jpg",
            "/home/user/Pictures/2025/summer holiday/beach and mountains.zip");
        // Returning here keeps the compress dialog from also going through the add-to-archive and
        // progress checks below.
        return;
    }
    if (auto* add = dynamic_cast<TAddToArchiveDlg*>(&window)) {
        add->Prepare(9, "/home/user/Documents/reports/annual-summary-2025.zip");
        // The attached-file list and the memo are reached by object name, so this relies on the
        // dialog having children named "chklADfiles" and "Memo1"; the items are made checkable and
        // ticked so the list shows its check boxes.
        auto* attached = add->findChild<QListWidget*>("chklADfiles");
        for (const char* file :
             {"/home/user/Documents/licence.txt", "/home/user/readme-first.md"}) {
            auto* item = new QListWidgetItem(file, attached);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        add->findChild<QPlainTextEdit*>("Memo1")->setPlainText(
            "Reports of the year, packed by the office server.");
    }
    if (auto* progress = dynamic_cast<TDecompressDLG*>(&window))
        progress->ShowEntry("photos/2025/summer holiday/beach and mountains/DSC_0042.jpg",
                            "/home/user/Pictures/extracted archives/holiday photos/2025/summer");
}

// A sample archive for the main window: names in the three languages, a folder, an encrypted
// entry.
std::string SampleArchive() {
    // Static, so the temporary folder and the archive last until the program exits; the check
    // below returns the archive already built on later calls instead of zipping again.
    static QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    const std::string archive = root + "/holiday-photos.zip";
    if (std::ifstream(archive)) return archive;
    const std::pair<const char*, int> files[] = {
        {"README.txt", 2400},
        {"photos/beach.jpg", 180000},
        {"photos/mountains.jpg", 240000},
        {"notes/旅行计划.txt", 3100},
        {"notes/旅遊筆記.txt", 2800},
        {"budget.csv", 900},
    };
    brx::TqvCompress z;
    z.SetZipName(archive);
    z.SetRelativePaths(true);
    z.SetRootDir(root + "/in");
    for (auto [name, size] : files) {
        const std::string path = root + "/in/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path);
        // Byte i is 'a' + (i*7 + i/13) % 26: i=0 gives 'a', i=1 gives 'h', i=13 gives (91+1)%26 =
        // 14, 'o'; the text is fixed from run to run but not one repeated letter.
        for (int i = 0; i < size; ++i) out << char('a' + (i * 7 + i / 13) % 26);
        z.FilesList().push_back(path);
    }
    z.ZipFiles();
    // A second compressor with the same archive name and its own Password, so only keys.txt is
    // zipped with the password while the earlier entries are not.
    brx::TqvCompress locked;
    locked.SetZipName(archive);
    locked.Password = "secret";
    const std::string secret = root + "/in/private/keys.txt";
    std::filesystem::create_directories(root + "/in/private");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before ZipFiles reads it.
    std::ofstream(secret) << "not for everyone";
    locked.SetRelativePaths(true);
    locked.SetRootDir(root + "/in");
    locked.FilesList().push_back(secret);
    locked.ZipFiles();
    return archive;
}

// Every window of the program: the dialogs and the main window with the sample archive open.
std::vector<brx::TWindowMaker> ShotWindows() {
    std::vector<brx::TWindowMaker> windows = brx::AllWindows();
    // The main window is added only to the shot list, not to AllWindows, so PrintSections prints
    // no section for it.
    windows.push_back({"Form1", [] {
                           auto form = std::make_unique<brx::TForm1>();
                           form->OpenArchive(SampleArchive());
                           // Row 1 is the second row, selected so the shot shows how a selected
                           // entry looks.
                           form->ListView()->selectRow(1);
                           return std::unique_ptr<QWidget>(form.release());
                       }});
    return windows;
}

// The window with a title strip above it, so the translated title is looked at as well.
QPixmap WithTitle(QWidget& window) {
    const QPixmap body = window.grab();
    // The strip is the font height plus 10 pixels, e.g. 26 for a 16-pixel font; the title box is
    // indented 8 pixels on each side, hence width minus 16.
    const int strip = window.fontMetrics().height() + 10;
    QPixmap shot(body.width(), body.height() + strip);
    shot.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&shot);
    painter.setFont(window.font());
    painter.drawText(QRect(8, 0, body.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft,
                     window.windowTitle());
    // The grabbed body is drawn under the strip, covering all of the filled area except the strip.
    painter.drawPixmap(0, strip, body);
    return shot;
}

bool Shoot(QWidget& window, const QString& file) {
    // The image format is taken from the ".png" ending of the file name.
    if (WithTitle(window).save(file)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

void Settle() {
    // Five rounds of event processing let the layout and paint work queued by show, clicks and
    // page changes run before a grab; it is a fixed count, not a wait for idle.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void Click(QWidget& window, const char* button) {
    // The button is looked up by object name and clicked synchronously, then events are settled so
    // the next shot sees the new page.
    window.findChild<QPushButton*>(button)->click();
    Settle();
}

// The wizard walked through its pages as a user would, with sample sources, and shot on each:
// "frmBatchWizardDLG-<mode>-<page>.png". The run on the last page finds none of the sample
// files, so the completion page shows how it names the items it could not process.
bool ShootWizard(const QString& folder) {
    using namespace brx;
    const QString documents = SampleFolder();
    const std::vector<std::string> files = {
        (documents + "/annual-report.odt").toStdString(), (documents + "/budget.ods").toStdString(),
        "/home/user/Pictures/2025/summer holiday/beach and mountains/DSC_0042.jpg"};
    const auto prepare = [&](TfrmBatchWizardDLG& wizard) {
        // The chooser hooks are replaced by lambdas that return fixed lists, so the add-file,
        // add-folder and target-path buttons fill the wizard without opening a real dialog.
        wizard.Choosers().Files = [files](QWidget*, const std::string&, const std::string&) {
            return files;
        };
        wizard.Choosers().Folder = [documents](QWidget*, const std::string&) {
            return documents.toStdString();
        };
        wizard.Choosers().DepthFolders = [documents](QWidget*) {
            return std::optional<std::vector<std::string>>(
                {(documents + "/Photos 2025").toStdString(), "/home/user/Music/Live recordings"});
        };
        wizard.show();
        Settle();
    };
    const auto shoot = [&](TfrmBatchWizardDLG& wizard, const QString& name) {
        // The file name takes the object name of the current page of the wizard's first stacked
        // widget, so each step gets its own file.
        const QString page = wizard.findChild<QStackedWidget*>()->currentWidget()->objectName();
        return Shoot(wizard, folder + "/frmBatchWizardDLG-" + name + '-' + page + ".png");
    };
    // Compression runs first, then extraction; each wizard is destroyed at the end of its pass.
    for (const bool zip : {true, false}) {
        const QString mode = zip ? "zip" : "unzip";
        TfrmBatchWizardDLG wizard(zip ? TWizardMode::Compression : TWizardMode::Extraction);
        prepare(wizard);
        bool ok = shoot(wizard, mode);
        // Next reaches the source page, and the add-file button then uses the Files hook above
        // before the shot.
        Click(wizard, "NextButton");
        Click(wizard, "ButtonAddFile");
        ok = ok && shoot(wizard, mode);
        Click(wizard, "NextButton");
        if (zip) {
            auto* tabs = wizard.findChild<QTabWidget*>("PageControlZipOptions");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                Settle();
                ok = ok && shoot(wizard, mode + '-' + tabs->widget(tab)->objectName());
            }
            // The options go back to the first tab and the process-mode combo to its second entry
            // before moving on.
            tabs->setCurrentIndex(0);
            wizard.findChild<QComboBox*>("ComboZipProcessMod")->setCurrentIndex(1);
        } else {
            ok = ok && shoot(wizard, mode);
        }
        Click(wizard, "NextButton");
        ok = ok && shoot(wizard, mode);
        Click(wizard, "NextButton");
        ok = ok && shoot(wizard, mode);
        // Start runs the job, so the shot after it is the completion page.
        Click(wizard, "StartButton");
        ok = ok && shoot(wizard, mode);
        // Because of the && chains, the shots after a failed save are skipped while the clicks
        // still go on; the first failure ends the function.
        if (!ok) return false;
    }
    TfrmBatchWizardDLG folders(TWizardMode::Compression);
    prepare(folders);
    // The third process-mode option, after which the add-folder button fills the list through the
    // DepthFolders hook.
    folders.findChild<TRadioGroup*>("RadioGroupProcessMod")->SetItemIndex(2);
    Click(folders, "NextButton");
    Click(folders, "ButtonAddFolder");
    bool ok = shoot(folders, "folders");
    Click(folders, "NextButton");
    ok = ok && shoot(folders, "folders");
    TfrmBatchWizardDLG one(TWizardMode::Compression);
    prepare(one);
    // The second process-mode option; the target-path button then takes the folder from the Folder
    // hook.
    one.findChild<TRadioGroup*>("RadioGroupProcessMod")->SetItemIndex(1);
    Click(one, "NextButton");
    Click(one, "BtnSelTargetPath");
    return ok && shoot(one, "onefolder");
}

void PrintSections() {
    for (const auto& maker : brx::AllWindows()) {
        auto window = maker.Make();
        // Lines end in "\r\n" explicitly; each window gives a "[name]" header followed by its
        // stored property paths.
        std::printf("[%s]\r\n", maker.Name.c_str());
        for (const std::string& path : brx::StoredPropertyPaths(maker.Name)) {
            // A path that yields no text still prints its key with an empty value, so every stored
            // path appears in the section.
            const auto text = brx::ReadPropertyPath(*window, path);
            std::printf("; %s\r\n%s=%s\r\n", path.c_str(), brx::MakeTranslationKey(path).c_str(),
                        text ? qPrintable(*text) : "");
        }
        std::printf("\r\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // "--sections LANGUAGE" also makes three arguments, so both modes pass this check.
    if (argc != 3) {
        std::fputs("usage: brx_window_shots OUTPUT_FOLDER LANGUAGE\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The language is set before any window is built, so every window made afterwards shows it.
    brx::SetCurrentLanguage(argv[2]);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(brx::ApplicationIcon());
    // This check comes after the QApplication is made, because building the windows for their
    // sections needs one.
    if (folder == "--sections") {
        PrintSections();
        return 0;
    }
    QDir().mkpath(folder);
    for (const auto& maker : ShotWindows()) {
        if (maker.Name == "frmBatchWizardDLG") continue;  // shot page by page below
        auto window = maker.Make();
        FillSample(*window);
        window->show();
        // A window with pages is shot once per page: "<window>.png", "<window>-<page>.png".
        auto* pages = window->findChild<QTabWidget*>();
        const int count = pages ? pages->count() : 1;
        for (int page = 0; page < count; ++page) {
            QString name = QString::fromStdString(maker.Name);
            if (pages) pages->setCurrentIndex(page);
            // Page 0 keeps the plain window name, so a window with three tabs gives "<window>.png"
            // and two "-<page>" files.
            if (page > 0) name += '-' + pages->widget(page)->objectName();
            for (int i = 0; i < 5; ++i) app.processEvents();
            // The first file that cannot be written ends the run with exit code 1, and the
            // remaining windows are not shot.
            if (!Shoot(*window, folder + '/' + name + ".png")) return 1;
        }
        // Hidden before the next window is shown; the window is destroyed when its unique_ptr
        // leaves scope.
        window->hide();
    }
    // The wizard is shot last, and its result decides the exit code: 0 when every shot was saved.
    return ShootWizard(folder) ? 0 : 1;
}
