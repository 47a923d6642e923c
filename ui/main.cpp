// brindlex: the Brindlex program. Until the main window and the command-line modes arrive it
// only tells how it will be started.
#include <cstdio>

namespace {

constexpr const char* kUsage =
    "Usage: brindlex MODE -- ITEM...\n"
    "  --extract-ask, --extract-to-root, --extract-here, --extract-to-folders,\n"
    "  --extract-to-root-recursive, --extract-here-recursive, --extract-to-folders-recursive,\n"
    "  --about, --help, --version\n";

}  // namespace

int main() {
    std::fputs(kUsage, stderr);
    return 2;
}
