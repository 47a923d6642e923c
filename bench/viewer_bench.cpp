// Opens a text file in the viewer window, shows its first screen, jumps to its end and shows
// that, then prints the line count: the work a user waits for when viewing a large entry.
#include <QApplication>
#include <cstdio>

#include "ui/viewer/fast_file_edit.h"
#include "ui/viewer/text_viewer_dlg.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_viewer FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    brx::TTextViewerDLG window;
    window.FileName = argv[1];
    window.SetAppCation(window.FileName);
    window.show();
    window.OpenFile();
    brx::FastFileEdit& edit = *window.FastFileEdit1;
    edit.viewport()->grab();
    edit.Model().KeyDown(brx::TEditKey::End, false, true);
    edit.viewport()->grab();
    std::printf("%lld lines, top line %lld\n", static_cast<long long>(edit.Lines().Count()),
                static_cast<long long>(edit.Model().TopLine()));
    return edit.Lines().Count() > 0 ? 0 : 1;
}
