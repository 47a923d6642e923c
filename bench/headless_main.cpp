// brindlex as it starts without a display, without the windows linked in.
#include "app/start/program_start.h"

int main(int argc, char** argv) {
    return brx::RunWithoutDisplay(argc, argv);
}
