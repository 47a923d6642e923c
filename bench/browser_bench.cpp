// The main window opening an archive: the directory read, the list's records built and the
// first screen painted; with "--sort COLUMN" also the time of one column sort, printed in
// seconds. Settings go to the XDG folders of the environment (the script gives it scratch ones).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/browser/archive_view.h"
#include "ui/browser/form1.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--sort")) {
        std::fprintf(stderr, "usage: bench_browser ARCHIVE [--sort COLUMN]\n");
        return 2;
    }
    QApplication app(argc, argv);
    brx::TForm1 form;
    form.show();
    if (!form.OpenArchive(argv[1])) return 1;
    form.ListView()->viewport()->grab();
    if (argc == 4) {
        const auto start = std::chrono::steady_clock::now();
        form.ListView1ColumnClick(std::atoi(argv[3]));
        form.ListView()->viewport()->grab();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%.6f\n", took.count());
    }
    return form.Table().RowCount() > 0 ? 0 : 1;
}
