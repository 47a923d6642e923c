// brx test and brx extract: the engine's extraction run with terminal answers and reports.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/extract_options.h"
#include "cli/interrupt.h"
#include "cli/password_file.h"
#include "cli/printable.h"
#include "cli/terminal.h"
#include "engine/decompress/decompress.h"
#include "engine/records/zip_records.h"

namespace brx::cli {
namespace {

constexpr const char* kTestUsage = "usage: brx test ARCHIVE [PATTERN...] [--password-file FILE]\n";
constexpr const char* kExtractUsage =
    "usage: brx extract ARCHIVE [PATTERN...] [-d DIR] [--junk-paths] [--root PREFIX]\n"
    "                   [--overwrite ask|always|never|newer|older] [--password-file FILE]\n";

// What --help adds to the synopsis.
constexpr const char* kSelectionHelp =
    "  PATTERN    select the entries whose full stored name matches (\"docs/*.txt\";\n"
    "             letter case ignored); without one, every entry\n"
    "  --password-file  the first line of FILE is the password of encrypted entries;\n"
    "             without it brx asks on the terminal, or skips them without one\n";
constexpr const char* kTestHelp =
    "  Expands the selected entries and checks their CRCs without writing anything:\n"
    "  one line per entry (OK or FAILED with the reason) and a summary.\n";
constexpr const char* kExtractHelp =
    "  Writes the selected entries below DIR, each under a temporary name that replaces\n"
    "  the target only once its CRC matches; names leading outside DIR are skipped.\n"
    "  -d DIR       the target folder (default: the current folder)\n"
    "  --junk-paths write every file straight into DIR, without its stored folders\n"
    "  --root PREFIX  drop this leading stored folder from the names\n"
    "  --overwrite  what to do with an existing file: ask (default; without a terminal\n"
    "             the file is kept), always, never, newer (replace an older file),\n"
    "             older (replace a newer file)\n";
constexpr const char* kExitHelp =
    "  Exit status: 0 success, 1 an entry was skipped or failed (or no archive),\n"
    "  2 wrong usage.\n";

TUZOverwriteMode ToOverwriteMode(TOverwriteChoice choice) {
    switch (choice) {
        case TOverwriteChoice::Always:
            return Always;
        case TOverwriteChoice::Never:
            return Never;
        case TOverwriteChoice::Newer:
            return ifNewer;
        case TOverwriteChoice::Older:
            return ifOlder;
        case TOverwriteChoice::Ask:
            break;
    }
    return Prompt;
}

// Stored names are kept with "\" in memory; people know them with "/".
std::string Shown(const std::string& name) {
    return Printable(WithSlashes(name));
}

class TExtractSession {
  public:
    TExtractSession(const TExtractOptions& options, bool extracting)
        : options_(options), extracting_(extracting), terminal_(TTerminal::Open()) {
        engine_.CancelToken = &interrupt_.Token();
    }

    int Run();

  private:
    bool Prepare();
    void Connect();
    void Fail(const std::string& name, const std::string& why);
    void Say(const char* format, const std::string& a, const std::string& b = {});
    // Asks whether to replace name; the reason it is kept when the answer is no.
    std::string AskOverwrite(const std::string& name, bool& overwrite);

    const TExtractOptions& options_;
    bool extracting_;
    std::unique_ptr<TTerminal> terminal_;
    TProgressLine progress_;
    TInterruptGuard interrupt_;
    TqvDeCompress engine_;
    std::string currentName_;
    bool havePassword_ = false;
    bool overwriteAll_ = false;
    bool overwriteNone_ = false;
    int failures_ = 0;
};

void TExtractSession::Say(const char* format, const std::string& a, const std::string& b) {
    progress_.Clear();
    std::fprintf(stderr, format, Printable(a).c_str(), Printable(b).c_str());
}

void TExtractSession::Fail(const std::string& name, const std::string& why) {
    ++failures_;
    if (extracting_) {
        Say("brx: %s: %s\n", name, why);
    } else {
        progress_.Clear();
        std::printf("FAILED  %s: %s\n", Printable(name).c_str(), Printable(why).c_str());
    }
}

bool TExtractSession::Prepare() {
    if (options_.PasswordFile) {
        std::string error;
        if (!ReadPasswordFile(*options_.PasswordFile, engine_.Password, error)) {
            Say("brx: %s%s\n", error);
            return false;
        }
        havePassword_ = true;
    }
    engine_.SetZipName(options_.Archive);
    engine_.IncompleteZipMode = izAssumeBad;
    engine_.DoProcessMessages = false;
    std::vector<std::string> patterns;
    for (std::string pattern : options_.Patterns) {
        for (char& c : pattern)
            if (c == '/') c = '\\';
        patterns.push_back(pattern);
    }
    // Asked for everything, the engine also walks the folder entries that --junk-paths leaves
    // out and counts them as extracted; selecting every entry by "*" keeps them out.
    if (patterns.empty() && extracting_ && options_.JunkPaths) patterns.push_back("*");
    engine_.SetFilesList(patterns);
    engine_.DoAll = patterns.empty();
    if (extracting_) {
        engine_.SetDestDir(options_.DestDir);
        engine_.RecreateDirs = !options_.JunkPaths;
        engine_.SetRootDir(options_.Root);
        engine_.OverwriteMode = ToOverwriteMode(options_.Overwrite);
    }
    return true;
}

void TExtractSession::Connect() {
    engine_.OnStartUnZip = [this](TqvDeCompress&, int, std::string& name, bool&) {
        currentName_ = name;
        progress_.Show(0, Printable(name));
    };
    engine_.OnTotalPercentDone = [this](TqvDeCompress&, int percent) {
        progress_.Show(percent, Printable(currentName_));
    };
    engine_.OnEndUnZip = [this](TqvDeCompress&, int, const std::string& name) {
        if (extracting_) return;
        progress_.Clear();
        std::printf("OK      %s\n", Printable(name).c_str());
    };
    engine_.OnBadCRC = [this](TqvDeCompress& e, uint32_t calc, uint32_t stored, int index) {
        char crcs[64];
        std::snprintf(crcs, sizeof crcs, " (CRC %08x, recorded %08x)", calc, stored);
        Fail(Shown(e.Entry(index).FullName()), e.SkipDetail + crcs);
    };
    engine_.OnSkippingFile = [this](TqvDeCompress& e, TSkipReason reason, const std::string& name,
                                    int, bool&) {
        std::string why = e.SkipDetail.empty() ? "skipped" : e.SkipDetail;
        if (reason == srBadPassword && !havePassword_ && !terminal_)
            why = "encrypted, and no password given (no --password-file and no terminal)";
        bool storedName = reason != srNoOverwrite && reason != srCreateError;
        Fail(storedName ? Shown(name) : Printable(name), "skipped: " + why);
    };
    if (terminal_ && !havePassword_) {
        engine_.OnBadPassword = [this](TqvDeCompress& e, int index, std::string& password) {
            progress_.Clear();
            auto answer =
                terminal_->ReadPassword("Password for " + Shown(e.Entry(index).FullName()) + ": ");
            if (answer && !answer->empty()) password = *answer;
        };
    }
    engine_.OnPromptForOverwrite = [this](TqvDeCompress& e, bool& overwrite, int,
                                          std::string& name) {
        overwrite = overwriteAll_;
        if (overwriteAll_) return;
        if (overwriteNone_)
            e.SkipDetail = "the target exists (not overwritten: answered None)";
        else if (!terminal_)
            e.SkipDetail = "the target exists (no terminal to ask)";
        else
            e.SkipDetail = AskOverwrite(name, overwrite);
    };
}

std::string TExtractSession::AskOverwrite(const std::string& name, bool& overwrite) {
    progress_.Clear();
    for (;;) {
        auto answer =
            terminal_->Ask("Replace " + Printable(name) + "? [y]es, [n]o, [A]ll, [N]one: ");
        if (!answer) return "the target exists (not overwritten: no answer)";
        if (*answer == "y" || *answer == "yes" || *answer == "A") {
            overwrite = true;
            overwriteAll_ = *answer == "A";
            return {};
        }
        if (*answer == "n" || *answer == "no")
            return "the target exists (not overwritten: answered no)";
        if (*answer == "N") {
            overwriteNone_ = true;
            return "the target exists (not overwritten: answered None)";
        }
    }
}

int TExtractSession::Run() {
    if (!Prepare()) return 1;
    Connect();
    std::string archive = Printable(options_.Archive);
    try {
        engine_.ReadZip();
        if (engine_.ArchiveStatus() == TArchiveStatus::NotAnArchive) {
            Say("brx: %s: not a readable ZIP archive: %s\n", archive, engine_.StatusMessage());
            return 1;
        }
        if (engine_.ArchiveStatus() == TArchiveStatus::Damaged) {
            Say("brx: %s: the archive is damaged: %s\n", archive, engine_.StatusMessage());
            ++failures_;
        }
        int selected = 0;
        engine_.OnStartUnZipInfo = [&](TqvDeCompress&, int numFiles, int64_t, bool&) {
            selected = numFiles;
        };
        int done = extracting_ ? engine_.UnZip() : engine_.TestZip();
        progress_.Clear();
        if (selected == 0 && !options_.Patterns.empty()) {
            Say("brx: %s: no entry matches the patterns given%s\n", archive);
            return 1;
        }
        if (extracting_) {
            std::printf("%d of %d entries extracted to %s\n", done, selected,
                        Printable(options_.DestDir.empty() ? "." : options_.DestDir).c_str());
        } else {
            std::printf("%d entries tested: %d OK, %d failed\n", selected, done, selected - done);
        }
    } catch (const EUserCanceled& e) {
        progress_.Clear();
        Say("brx: %s: %s\n", archive, interrupt_.Interrupted() ? "Cancelled" : e.what());
        return interrupt_.Interrupted() ? kExitCancelled : 1;
    } catch (const std::exception& e) {
        progress_.Clear();
        Say("brx: %s: %s\n", archive, e.what());
        return 1;
    }
    return failures_ == 0 ? 0 : 1;
}

void PrintHelp(std::FILE* out, bool extracting) {
    std::fputs(extracting ? kExtractUsage : kTestUsage, out);
    std::fputs(extracting ? kExtractHelp : kTestHelp, out);
    std::fputs(kSelectionHelp, out);
    std::fputs(kExitHelp, out);
}

int RunSession(std::span<char*> args, bool extracting) {
    TExtractOptions options;
    auto usage = [extracting](std::FILE* out) {
        std::fputs(extracting ? kExtractUsage : kTestUsage, out);
    };
    auto help = [extracting](std::FILE* out) { PrintHelp(out, extracting); };
    if (auto status = ParseExtractOptions(args, extracting, options, usage, help)) return *status;
    return TExtractSession(options, extracting).Run();
}

}  // namespace

int RunTest(std::span<char*> args) {
    return RunSession(args, false);
}

int RunExtract(std::span<char*> args) {
    return RunSession(args, true);
}

}  // namespace brx::cli
