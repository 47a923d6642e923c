#pragma once

// One archive extracted or tested through the job services: the loop that the windows, the
// headless brindlex and brx share. It opens the engine on the archive, answers the engine's
// questions from the job's remembered answers (the settings record's OverwriteAction and
// PasswordOption, which carry over to the next archive) or through the job prompter, reports
// progress, writes a line per skipped entry to the error log, and counts what became of the
// entries.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/jobs/job_services.h"
#include "app/settings/job_settings.h"
#include "engine/decompress/decompress.h"

namespace brx {

struct TArchiveOptions {
    std::string Archive;
    std::string DestDir;  // not used when testing; empty is the current folder
    // DestDir's last folders that the job names itself (see TqvDeCompress::LinkFreeDestFolders).
    int LinkFreeFolders = 0;
    // Wildcards of stored names ("/" or "\" between folders, letter case ignored); empty
    // selects every entry, names without a dot included.
    std::vector<std::string> Patterns;
    // Patterns are whole stored names, each selecting only the entry of exactly that name.
    bool ExactNames = false;
    bool TestOnly = false;
    bool RecreateDirs = true;
    std::string RootDir;  // a leading stored folder to drop
    // Prompt asks (the remembered answer or the prompter); the others decide alone.
    TUZOverwriteMode OverwriteMode = Prompt;
    // False: a file without a usable end record gets no entries and the prompter's
    // NotAnArchive error. True: its entries are rebuilt from the local headers where possible.
    bool IgnoreError = false;
};

// What happened to one entry, for front ends that list them.
struct TEntryReport {
    enum TKind : uint8_t { Verified, Skipped, BadData };
    TKind Kind = Verified;
    TSkipReason Reason = srOpenError;  // Skipped
    std::string Name;                  // stored name ("/"), or the target path when NameIsTarget
    bool NameIsTarget = false;
    std::string Detail;               // why, in words
    uint32_t Crc = 0, StoredCrc = 0;  // BadData
};

struct TArchiveOutcome {
    TArchiveStatus Status = TArchiveStatus::NotRead;
    std::string StatusMessage;
    int Entries = 0;               // in the archive
    int Selected = 0;              // chosen by the patterns
    int Done = 0;                  // extracted (or tested) and verified, folders included
    int Skipped = 0;               // skipped, or failed verification
    bool EveryFileChosen = false;  // no file entry was left out by the patterns
    // Every entry of the archive was extracted and verified.
    bool Complete() const {
        return Status == TArchiveStatus::Ok && EveryFileChosen && Selected > 0 &&
               Done == Selected && Skipped == 0;
    }
};

class TArchiveRun {
  public:
    // settings keeps the remembered answers and the password; services.Cancel (when set) is
    // given to the engine as it is: the job resets it, not the run.
    TArchiveRun(TDecompressSettings& settings, const TJobServices& services,
                TThrottledProgress& progress);

    std::function<void(const TEntryReport&)> OnEntryReport;

    // Extracts or tests one archive. Throws what the engine throws (errors.h), EUserCanceled
    // when cancelled; the entries finished stay.
    TArchiveOutcome Run(const TArchiveOptions& options);

  private:
    void Connect(TqvDeCompress& engine, const TArchiveOptions& options, TArchiveOutcome& outcome);
    void LogSkip(const std::string& name, TSkipReason reason, int index, const std::string& detail);
    void Report(const TEntryReport& report);

    TDecompressSettings& settings_;
    TJobServices services_;
    TThrottledProgress& progress_;
};

// The error log's reason text of a skipped entry ("Password is incorrect", ...).
std::string SkipReasonText(TSkipReason reason, int fileIndex);

}  // namespace brx
