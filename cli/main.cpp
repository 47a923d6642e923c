// brx: the scriptable command-line front end.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "app/term/printable.h"
#include "cli/commands.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(std::span<char*> args);
    std::string_view summary;
};

// The dispatch table that main searches in order; PrintUsage lists the same entries. Entries with
// a null run are neither listed nor dispatched.
constexpr Command kCommands[] = {
    // Commands register here: {"list", brx::cli::RunList, "..."},
    {"list", brx::cli::RunList, "list the entries of an archive"},
    {"test", brx::cli::RunTest, "expand the selected entries and check their CRCs"},
    {"extract", brx::cli::RunExtract, "extract the selected entries"},
    {"add", brx::cli::RunAdd, "add, update or move files into an archive"},
    {"delete", brx::cli::RunDelete, "delete entries from an archive"},
    {"comment", brx::cli::RunComment, "show or set the comment of an archive or entry"},
    {"repair", brx::cli::RunRepair, "write a repaired copy of a damaged archive"},
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: brx COMMAND ARCHIVE [options]\n\ncommands:\n");
    for (const Command& c : kCommands) {
        if (c.run)
            std::fprintf(out, "  %-8.*s %.*s\n", int(c.name.size()), c.name.data(),
                         int(c.summary.size()), c.summary.data());
    }
    std::fprintf(out, "\n  brx COMMAND --help   options of one command\n  brx --version\n");
}

}  // namespace

// Exits 2 for no command or an unknown one. Otherwise the command gets the arguments after its own
// name, and its result becomes the exit status.
int main(int argc, char** argv) {
    // A file-size limit then fails the write (EFBIG) and the usual cleanup runs.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string_view first = argv[1];
    // Help that is asked for explicitly goes to stdout with exit 0, unlike the usage printed after
    // an error.
    if (first == "--help" || first == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("brx (Brindlex) %s\n", BRX_VERSION);
        return 0;
    }
    for (const Command& c : kCommands) {
        // Example: 'brx list a.zip --json' calls RunList with the two arguments a.zip and --json.
        if (c.run && c.name == first) return c.run(std::span<char*>(argv + 2, argc - 2));
    }
    std::fprintf(stderr, "brx: unknown command '%s'\n", brx::Printable(argv[1]).c_str());
    PrintUsage(stderr);
    return 2;
}
