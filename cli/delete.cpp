// brx delete: removes the entries matching names or wildcards from an archive.
#include <signal.h>

#include <cstdio>
#include <string>

#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "cli/commands.h"
#include "cli/write_options.h"
#include "engine/compress/qv_compress.h"

namespace brx::cli {
namespace {

void PrintDeleteUsage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: brx delete ARCHIVE PATTERN...\n"
        "  Deletes the entries of ARCHIVE whose stored name is PATTERN (folders\n"
        "  separated by \"/\"); a wildcard without \"/\" matches the name part, with \"/\"\n"
        "  the whole stored name (\"*\", \"?\", \"<a-z>\"; letter case ignored).\n"
        "  A damaged archive is refused (see brx repair); nothing matched leaves it as it was.\n"
        "  Exit status: 0 deleted, 1 failure or nothing matched, 2 wrong usage,\n"
        "  130 cancelled by Ctrl-C (the archive is left as it was).\n");
}

}  // namespace

int RunDelete(std::span<char*> args) {
    DeleteOptions o;
    if (auto status = ParseDeleteOptions(args, o, PrintDeleteUsage)) return *status;
    ::signal(SIGXFSZ, SIG_IGN);
    TInterruptGuard interrupt;
    try {
        TqvCompress z;
        z.CancelToken = &interrupt.Token();
        z.SetZipName(o.archive);
        z.DoProcessMessages = false;
        z.IncompleteZipMode = izAssumeBad;  // a damaged archive is refused as damaged
        // The patterns go to the engine as its file list; DeleteMatchingEntries returns how many
        // entries it removed.
        z.FilesList() = o.patterns;
        int deleted = z.DeleteMatchingEntries();
        // No match counts as a failure and exits with 1, with a message saying the archive is
        // unchanged.
        if (deleted == 0) {
            std::fprintf(stderr, "brx delete: no entry matches; %s is unchanged\n",
                         Printable(o.archive).c_str());
            return 1;
        }
    } catch (const EUserCanceled& e) {
        return ReportCancelled("delete", e, interrupt.Interrupted());
    } catch (const std::exception& e) {
        // Any other error is printed through PrintWriteError and gives exit status 1.
        PrintWriteError("delete", e);
        return 1;
    }
    return 0;
}

}  // namespace brx::cli
