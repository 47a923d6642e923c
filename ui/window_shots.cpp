// Renders every window in the current language into PNG files, for looking at them:
//   brx_window_shots OUTPUT_FOLDER LANGUAGE
// Each window is shown with sample content as a job would fill it, then grabbed.
//   brx_window_shots --sections LANGUAGE
// prints the windows' language sections (a "; path" line, then key=text as the window shows it
// in that language) for writing a language file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "app/dialogs/tip_choice.h"
#include "app/lang/lang.h"
#include "app/lang/translation_key.h"
#include "ui/dialogs/all_windows.h"
#include "ui/dialogs/comment_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/overwrite_dlg.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/dialogs/splash_art.h"
#include "ui/dialogs/tips_dlg.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/stored_paths.h"
#include "ui/viewer/fast_file_edit.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace {

// A folder of a few files for the file choosers to show.
QString SampleFolder() {
    const QString folder = QDir::homePath() + "/Documents";
    QDir().mkpath(folder + "/Photos 2025");
    for (const char* name : {"annual-report.odt", "budget.ods", "notes.txt", "readme.txt",
                             "backup-2025-11.zip", "holiday.jpg"}) {
        QFile file(folder + '/' + name);
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1234, 'x'));
    }
    return folder;
}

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
    if (auto* progress = dynamic_cast<TDecompressDLG*>(&window))
        progress->ShowEntry("photos/2025/summer holiday/beach and mountains/DSC_0042.jpg",
                            "/home/user/Pictures/extracted archives/holiday photos/2025/summer");
}

// The window with a title strip above it, so the translated title is looked at as well.
QPixmap WithTitle(QWidget& window) {
    const QPixmap body = window.grab();
    const int strip = window.fontMetrics().height() + 10;
    QPixmap shot(body.width(), body.height() + strip);
    shot.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&shot);
    painter.setFont(window.font());
    painter.drawText(QRect(8, 0, body.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft,
                     window.windowTitle());
    painter.drawPixmap(0, strip, body);
    return shot;
}

void PrintSections() {
    for (const auto& maker : brx::AllWindows()) {
        auto window = maker.Make();
        std::printf("[%s]\r\n", maker.Name.c_str());
        for (const std::string& path : brx::StoredPropertyPaths(maker.Name)) {
            const auto text = brx::ReadPropertyPath(*window, path);
            std::printf("; %s\r\n%s=%s\r\n", path.c_str(), brx::MakeTranslationKey(path).c_str(),
                        text ? qPrintable(*text) : "");
        }
        std::printf("\r\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: brx_window_shots OUTPUT_FOLDER LANGUAGE\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    brx::SetCurrentLanguage(argv[2]);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(brx::BrindlexIcon());
    if (folder == "--sections") {
        PrintSections();
        return 0;
    }
    QDir().mkpath(folder);
    for (const auto& maker : brx::AllWindows()) {
        auto window = maker.Make();
        FillSample(*window);
        window->show();
        for (int i = 0; i < 5; ++i) app.processEvents();
        const QString file = folder + '/' + QString::fromStdString(maker.Name) + ".png";
        if (!WithTitle(*window).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        window->hide();
    }
    return 0;
}
