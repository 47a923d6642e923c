// brindlex: the Brindlex program. What needs no window (help, version, wrong usage, and every
// batch mode when there is no display) runs before any Qt object exists; the rest runs with the
// windows.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/open_each.h"
#include "app/start/program_start.h"
#include "ui/dialogs/app_icon.h"
#include "ui/start/window_start.h"

int main(int argc, char** argv) {
    if (const auto status = brx::RunWithoutWindows(argc, argv)) return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brindlex");
    QApplication::setWindowIcon(brx::ApplicationIcon());
    const std::vector<std::string> args(argv, argv + argc);
    for (const std::string& failure : brx::OpenFurtherArchives(args))
        std::fprintf(stderr, "brindlex: %s\n", failure.c_str());
    return brx::RunStartInWindows(brx::PlanStart(args), args);
}
