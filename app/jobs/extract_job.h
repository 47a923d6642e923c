#pragma once

// The extraction job driver: one archive, a list of archives, or every archive found in
// folders, extracted with the options of the extraction settings record. The progress window,
// the headless brindlex and brx all run their extractions through it.
//
// Each entry point is one job: the cancel token is reset when it starts, and once it is set
// no further archive is touched. An error of one item (an exception, a file that is no
// archive) is counted, written to the error log and reported once at the end; the job goes on
// with the next item. The source archive is deleted (DeleteSourceFileWhenDone) only when every
// one of its entries was extracted and verified.

#include <functional>
#include <string>
#include <vector>

#include "app/jobs/archive_run.h"
#include "app/jobs/job_outcome.h"
#include "app/jobs/job_services.h"
#include "app/settings/job_settings.h"

namespace brx {

struct TJobTotals : TJobOutcome {
    int Archives = 0;   // archives opened
    int Extracted = 0;  // entries extracted (or tested) and verified
    int Skipped = 0;    // entries skipped or failing verification
};

// 0 done, 1 an entry skipped or an item failed, 130 cancelled.
int JobExitStatus(const TJobTotals& totals);

// What the extract dialog is shown with before a job of mode 12.
struct TExtractAskRequest {
    bool SingleArchive = false;  // the single extract dialog; else the batch one
    std::string Archive;         // the single archive
    std::string ProposedTarget;  // the single archive's folder
};

class TExtractionJob {
  public:
    TExtractionJob(TDecompressSettings& settings, const TJobServices& services);

    // Shows the extract dialog, which writes its choices into the settings record; false
    // (or unset) ends the job before anything is extracted.
    std::function<bool(const TExtractAskRequest& Request)> OnAskFirst;
    // Every entry of every archive, as it is verified or skipped.
    std::function<void(const TEntryReport& Report)> OnEntryReport;
    // After each archive that was read.
    std::function<void(const std::string& Archive, const TArchiveOutcome& Outcome)> OnArchiveDone;

    // The job of a command-line mode (12 to 15, 17 to 19) over the items.
    TJobTotals RunCommandLineExtraction(int mode, bool askFirst,
                                        const std::vector<std::string>& items);
    // Folders are searched for archives (with subfolders when IncludeAllSubFolders).
    TJobTotals ExtractItems(const std::vector<std::string>& items);
    TJobTotals ExtractArchive(const std::string& archive);
    // The named entries (stored names, "/" between folders) of one archive, each name
    // selecting exactly the entry of that name (never a pattern); none named, none extracted.
    TJobTotals ExtractEntries(const std::string& archive, const std::vector<std::string>& names);
    // One archive with options of its own (brx extract and brx test); the remembered answers
    // still come from the settings record.
    TJobTotals RunArchive(const TArchiveOptions& options);

    // The folder an archive is extracted into, with a trailing "/" (the extraction creates it
    // when missing).
    std::string BaseTargetPath(const std::string& archive) const;

  private:
    struct TTarget {
        std::string Folder;
        int OwnFolders = 0;  // its last folders, named by the job and not by the user
    };
    // searched: the folder the archive was found in by a search, or empty.
    TTarget TargetOf(const std::string& archive, const std::string& searched) const;

    void BeginJob(TJobKind kind);
    TJobTotals EndJob();
    bool Stopped() const;
    void Failed(const std::string& item, const std::string& why);
    template <typename F>
    void Guarded(const std::string& item, F&& work);

    void ExtractItem(const std::string& item);
    void ExtractFolder(const std::string& folder, bool includeSubfolders);
    void ExtractOne(const std::string& archive, const std::vector<std::string>* names,
                    const std::string& searched = {});
    void RunOne(const TArchiveOptions& options);
    void FillRootTarget(const std::vector<std::string>& items);

    TDecompressSettings& settings_;
    TJobServices services_;
    TThrottledProgress progress_;
    TJobTotals totals_;
    int archiveIndex_ = 0;
    int archiveCount_ = 0;
};

}  // namespace brx
