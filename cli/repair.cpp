// brx repair: writes what can be read of a damaged archive as a new archive.
#include <signal.h>

#include <cstdio>
#include <string>

#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "cli/commands.h"
#include "cli/write_options.h"
#include "engine/compress/qv_compress.h"
#include "engine/decompress/volume_set.h"

namespace brx::cli {
namespace {

void PrintRepairUsage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: brx repair ARCHIVE [-o OUT]\n"
        "  Writes a repaired copy of ARCHIVE, which is left as it is. Where the central\n"
        "  directory cannot be read, the entries are rebuilt from the headers in front of\n"
        "  their data, keeping names, extra fields (Unicode path, times, owner), method,\n"
        "  times and CRC; every central record that still reads adds its mode, attributes\n"
        "  and comment. An entry without one gets mode 0644 (folders 0755). Entries whose\n"
        "  data overlap another's are dropped. Each entry is listed as kept or dropped.\n"
        "  The writing commands (add, delete, comment) refuse damaged archives.\n"
        "  -o OUT   write to OUT, replacing it when it exists (ARCHIVE itself too);\n"
        "           by default NAME.repaired.zip beside ARCHIVE, which must not exist\n"
        "  Exit status: 0 written, 1 failure, 2 wrong usage,\n"
        "  130 cancelled by Ctrl-C (nothing is written).\n");
}

// Turns every backslash into a slash for display, so "dir\a.txt" is listed as "dir/a.txt".
std::string Shown(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// Adding the bool Kept counts the kept entries. The note appears in parentheses only when it is
// non-empty. The summary uses the singular only for exactly one: 1 gives "1 entry kept", 3 gives
// "3 entries kept", and the dropped count is the log size minus that.
void PrintLog(const std::vector<TRepairedEntry>& log, const std::string& output) {
    int kept = 0;
    for (const TRepairedEntry& e : log) {
        kept += e.Kept;
        std::printf("%s %s%s%s%s\n", e.Kept ? "kept   " : "dropped",
                    Printable(Shown(e.Name)).c_str(), e.Note.empty() ? "" : " (",
                    Printable(e.Note).c_str(), e.Note.empty() ? "" : ")");
    }
    std::printf("%d entr%s kept, %d dropped; written to %s\n", kept, kept == 1 ? "y" : "ies",
                int(log.size()) - kept, Printable(output).c_str());
}

}  // namespace

// Exits with the parser's status after --help or wrong usage. Ignoring SIGXFSZ makes a write past
// the process file-size limit fail with an error, reported below, instead of killing the process.
int RunRepair(std::span<char*> args) {
    RepairOptions o;
    if (auto status = ParseRepairOptions(args, o, PrintRepairUsage)) return *status;
    ::signal(SIGXFSZ, SIG_IGN);
    // Whether -o was given is passed to RepairArchive. Per the usage text, an explicit output may
    // replace an existing file, while the default NAME.repaired.zip must not exist yet.
    const bool explicitOutput = !o.output.empty();
    std::string output =
        explicitOutput ? o.output : WithVolumeExtension(o.archive, ".repaired.zip");
    TInterruptGuard interrupt;
    try {
        TqvCompress z;
        // The engine checks this token while it works, so Ctrl-C, caught by the guard, ends the
        // run with EUserCanceled.
        z.CancelToken = &interrupt.Token();
        z.SetZipName(o.archive);
        z.DoProcessMessages = false;
        // Set before ReadZip, which reads the archive under these settings.
        z.IncompleteZipMode = izAssumeBad;
        z.ReadZip();
        // A damaged status is only reported; the repair goes on either way.
        if (z.ArchiveStatus() == TArchiveStatus::Damaged)
            std::printf("%s is damaged: %s\n", Printable(o.archive).c_str(),
                        Printable(z.StatusMessage()).c_str());
        PrintLog(z.RepairArchive(output, explicitOutput), output);
    } catch (const EUserCanceled& e) {
        return ReportCancelled("repair", e, interrupt.Interrupted());
    } catch (const std::exception& e) {
        // Because the command is "repair", no "run brx repair" hint is added.
        PrintWriteError("repair", e);
        return 1;
    }
    return 0;
}

}  // namespace brx::cli
