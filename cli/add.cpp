// brx add: adds, updates, replaces or freshens files in an archive (a new one when it does not
// exist yet), optionally encrypted, split into volumes, or moving the files into it. A terminal
// front end over the archive write of the job drivers.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/jobs/add_run.h"
#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "app/term/terminal.h"
#include "cli/commands.h"
#include "cli/password_file.h"
#include "cli/write_options.h"
#include "engine/common/errors.h"
#include "engine/compress/qv_compress.h"
#include "engine/stream/wildcard.h"

namespace brx::cli {
namespace {

namespace fs = std::filesystem;

// Writes the usage text to out; the parser chooses between stdout and stderr.
void PrintAddUsage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: brx add ARCHIVE PATH... [-r] [--level 0-9] [--action update|replace|freshen]\n"
        "               [--paths none|full|relative] [--root DIR] [--exclude PATTERN]...\n"
        "               [--store PATTERN]... [--password-file FILE] [--split SIZE] [--move]\n"
        "  Adds files, folders (-r: with their contents) and wildcards to ARCHIVE.\n"
        "  --action   update (default): files newer than their entries and new files;\n"
        "             replace: every file; freshen: only files newer than their entries\n"
        "  --paths    relative (default, to --root or the current folder), full, none\n"
        "  --exclude  never add files matching PATTERN; --store: store them uncompressed\n"
        "  --password-file  encrypt with the first line of FILE\n"
        "  --split    write a new archive in volumes of SIZE bytes (k, m, g suffixes)\n"
        "  --move     delete each file once its content is in the archive\n"
        "  Exit status: 0 success, 1 failure, 2 wrong usage,\n"
        "  130 cancelled by Ctrl-C (the archive is left as it was).\n");
}

std::string PasswordFromFile(const std::string& path) {
    std::string password, error;
    // A failed read becomes EInvalidSetting with the reader's message; RunAdd catches it as a
    // std::exception and exits with 1.
    if (!ReadPasswordFile(path, password, error)) throw EInvalidSetting(error);
    return password;
}

// PATHs as the engine's file list: absolute, a folder as a folder entry (and its contents
// with -r), a wildcard searched in subfolders with -r.
std::vector<std::string> FileListOf(const AddOptions& o) {
    std::vector<std::string> list;
    for (const std::string& path : o.paths) {
        std::string absolute = fs::absolute(path).string();
        // The error_code keeps is_directory from throwing; on an error the path is added as a
        // plain entry.
        std::error_code ec;
        if (HasWildcards(path)) {
            list.push_back((o.recurse ? ">" : "|") + absolute);
        } else if (fs::is_directory(absolute, ec)) {
            // The trailing "/" is what makes the entry a folder entry.
            if (absolute.back() != '/') absolute += '/';
            list.push_back(absolute);
            if (o.recurse) list.push_back(">" + absolute + "*");
        } else {
            list.push_back(absolute);
        }
    }
    return list;
}

void Configure(TqvCompress& z, const AddOptions& o) {
    z.SetZipName(o.archive);
    z.PackLevel = o.level;
    // Any action other than Replace or Freshen maps to zaUpdate.
    z.ZipAction = o.action == AddAction::Replace   ? zaReplace
                  : o.action == AddAction::Freshen ? zaFreshen
                                                   : zaUpdate;
    // In relative mode the root is --root, or the current folder, made absolute and normalized.
    // Otherwise Full stores paths and None does not.
    if (o.pathMode == PathMode::Relative) {
        z.SetRelativePaths(true);
        z.SetRootDir(fs::absolute(o.root.empty() ? "." : o.root).lexically_normal().string());
    } else {
        z.SetStorePaths(o.pathMode == PathMode::Full);
    }
    z.Recurse = o.recurse;
    z.AddDirEntriesOnRecurse = true;
    // A pattern with a folder is matched against whole paths: a relative one starts here.
    for (const std::string& pattern : o.exclude) {
        bool relativeFolder =
            pattern.find('/') != std::string::npos && pattern[0] != '/' && pattern[0] != '*';
        z.ExcludeList.push_back(relativeFolder ? fs::absolute(pattern).string() : pattern);
    }
    z.NoCompressList = o.store;
    z.Dispose = o.move;
    z.DoProcessMessages = false;
    z.IncompleteZipMode = izAssumeBad;  // a damaged archive is refused as damaged, not unknown
    if (!o.passwordFile.empty()) z.Password = PasswordFromFile(o.passwordFile);
    // A nonzero split size makes every volume, the first included, that many bytes.
    if (o.splitSize) {
        z.SetMultiMode(mmBlocks);
        z.MultiZipInfo.FirstBlockSize = z.MultiZipInfo.BlockSize = int64_t(o.splitSize);
    }
    // The file list is set last, after every option has been applied to z.
    z.FilesList() = FileListOf(o);
}

}  // namespace

int RunAdd(std::span<char*> args) {
    AddOptions o;
    // A returned status means the parser already handled a usage request or an error.
    if (auto status = ParseAddOptions(args, o, PrintAddUsage)) return *status;
    ::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a write error, not the end
    TProgressLine line;
    TTerminalProgress sink(line);
    TThrottledProgress progress(&sink);
    TInterruptGuard interrupt;
    TJobServices services;
    services.Progress = &sink;
    services.Cancel = &interrupt.Token();
    std::error_code ec;
    // The check runs before the write so the final message can say "unchanged" or "not created";
    // the error_code keeps exists from throwing.
    const bool existed = fs::exists(o.archive, ec);
    TAddOutcome outcome;
    try {
        TqvCompress z;
        Configure(z, o);
        TArchiveWrite run(services, progress);
        // Clearing the progress line first keeps each report from being printed into it.
        run.OnReport = [&line](const TAddReport& report) {
            line.Clear();
            std::string shown = Printable(report.Name);
            const char* name = shown.c_str();
            switch (report.Kind) {
                case TAddReport::NoSuchFile:
                    std::fprintf(stderr, "brx add: no such file: %s\n", name);
                    return;
                case TAddReport::Duplicate:
                    std::fprintf(stderr,
                                 "brx add: %s: an entry of that name was just added; skipped\n",
                                 name);
                    return;
                case TAddReport::Unreadable:
                    std::fprintf(stderr, "brx add: cannot read %s; skipped\n", name);
                    return;
            }
        };
        // JobStarted and JobFinished bracket the run; a thrown error skips JobFinished and goes to
        // the handlers below.
        progress.JobStarted(TJobKind::Compress);
        outcome = run.Run(z);
        progress.JobFinished();
    } catch (const EUserCanceled& e) {
        line.Clear();
        return ReportCancelled("add", e, interrupt.Interrupted());
    } catch (const std::exception& e) {
        line.Clear();
        PrintWriteError("add", e);
        return 1;
    }
    // Any name that could not be added makes the exit status 1, even when other files were
    // written.
    if (outcome.Problems) {
        std::fprintf(stderr, "brx add: %d name%s could not be added\n", outcome.Problems,
                     outcome.Problems == 1 ? "" : "s");
        return 1;
    }
    // Writing nothing still exits with 0.
    if (outcome.Written == 0)
        std::printf("brx add: nothing to do; %s %s\n", Printable(o.archive).c_str(),
                    existed ? "is unchanged" : "was not created");
    return 0;
}

}  // namespace brx::cli
