/*
 * Drives extraction jobs. Each public entry point opens with BeginJob, runs its items through
 * Guarded so that one failing item is recorded and the loop goes on, sends each archive through
 * RunOne, and closes with EndJob, which returns the totals. Folders are searched for .zip files.
 * TargetOf gives each archive's destination and how many of its last folders the job named itself.
 * The settings record is shared by reference, and the command-line entry point writes into it.
 */
#include "app/jobs/extract_job.h"

#include <algorithm>
#include <exception>

#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"
#include "app/fileutil/search_files.h"
#include "app/jobs/extract_mode.h"
#include "app/settings/target_folder.h"

namespace brx {

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

int JobExitStatus(const TJobTotals& totals) {
    // Cancellation wins: a cancelled job with failures still gives 130.
    if (totals.Cancelled) return 130;
    return totals.Skipped > 0 || !totals.Failures.empty() ? 1 : 0;
}

TExtractionJob::TExtractionJob(TDecompressSettings& settings, const TJobServices& services)
    : settings_(settings), services_(services), progress_(services.Progress) {}

void TExtractionJob::BeginJob(TJobKind kind) {
    // The token is reset and the totals zeroed for each job, so neither a cancel nor the counts of
    // an earlier job carry over.
    if (services_.Cancel) services_.Cancel->Reset();
    totals_ = {};
    archiveIndex_ = archiveCount_ = 0;
    progress_.JobStarted(kind);
    progress_.StageChanged(TJobStage::Preparing);
}

TJobTotals TExtractionJob::EndJob() {
    FinishJobOutcome(totals_, services_);
    progress_.JobFinished();
    return totals_;
}

bool TExtractionJob::Stopped() const {
    return JobStopped(totals_, services_);
}

void TExtractionJob::Failed(const std::string& item, const std::string& why) {
    JobItemFailed(totals_, services_, item, why);
}

template <typename F>
void TExtractionJob::Guarded(const std::string& item, F&& work) {
    RunJobItem(totals_, services_, progress_, item, std::forward<F>(work));
}

std::string TExtractionJob::BaseTargetPath(const std::string& archive) const {
    return TargetOf(archive, {}).Folder;
}

// The folders the job names itself are the one named after the archive and, beside an archive
// found by a search, those between the searched folder and the archive: none of them may be a
// link planted to send the files elsewhere. The rest of the path is the user's own.
TExtractionJob::TTarget TExtractionJob::TargetOf(const std::string& archive,
                                                 const std::string& searched) const {
    TTarget target;
    try {
        std::string root = ComputeRootDir(settings_.FirstItem, settings_.SourceListOption, true);
        std::string targetPath = Trim(settings_.TargetPath);
        TTargetFolderRequest request;
        request.RootDir = root;
        request.TargetPath = targetPath;
        request.Item = archive;
        request.Option = settings_.TargetOption;
        request.MakeDirByFileName = settings_.MakeDirByFileName;
        request.WithTrailingDelimiter = true;
        target.Folder = ComputeTargetFolder(request);
    } catch (const std::exception&) {
        // A failing computation falls back to the typed TargetPath, with no folders counted as the
        // job's own.
        return {AddTrailingDelimiter(settings_.TargetPath), 0};
    }
    if (Trim(target.Folder).empty()) return {AddTrailingDelimiter(FolderOf(archive)), 0};
    if (settings_.MakeDirByFileName) ++target.OwnFolders;
    // Counted only for BesideItem: each "/" of the folder between the search root and the archive
    // counts one job-named folder, so "x/y/" adds 2.
    if (settings_.TargetOption == TTargetOption::BesideItem && !searched.empty())
        target.OwnFolders += int(std::ranges::count(RelativeFolder(searched, archive), '/'));
    return target;
}

void TExtractionJob::RunOne(const TArchiveOptions& options) {
    if (Stopped()) return;
    // The index is raised first, so the first archive is 1; a count of 0 means the total is not
    // known in advance.
    progress_.ArchiveStarted(options.Archive, ++archiveIndex_, archiveCount_);
    progress_.StageChanged(TJobStage::Working);
    TArchiveRun run(settings_, services_, progress_);
    run.OnEntryReport = OnEntryReport;
    TArchiveOutcome outcome = run.Run(options);
    ++totals_.Archives;
    totals_.Extracted += outcome.Done;
    totals_.Skipped += outcome.Skipped;
    if (OnArchiveDone) OnArchiveDone(options.Archive, outcome);
    // A file that is no archive, or a damaged one, is also recorded as a failure of the item, on
    // top of the counts.
    if (outcome.Status == TArchiveStatus::NotAnArchive)
        Failed(options.Archive, "not a readable ZIP archive: " + outcome.StatusMessage);
    else if (outcome.Status == TArchiveStatus::Damaged)
        Failed(options.Archive, "the archive is damaged: " + outcome.StatusMessage);
    // The source stays after a test run, after an incomplete outcome, or after a stop during the
    // run.
    if (!options.TestOnly && settings_.DeleteSourceFileWhenDone && outcome.Complete() && !Stopped())
        DeleteFileForced(options.Archive);
}

void TExtractionJob::ExtractOne(const std::string& archive, const std::vector<std::string>* names,
                                const std::string& searched) {
    if (!HasZipExtension(archive) || Stopped()) return;  // not ours to open, or too late
    TArchiveOptions options;
    options.Archive = archive;
    TTarget target = TargetOf(archive, searched);
    options.DestDir = RemoveTrailingDelimiter(target.Folder);
    options.LinkFreeFolders = target.OwnFolders;
    // Explicit names are taken as they are and matched exactly; otherwise the pattern text of the
    // settings is split.
    options.Patterns = names ? *names : ExtractionPatterns(settings_.ExtractFileTypeList);
    options.ExactNames = names != nullptr;
    options.RecreateDirs = settings_.RecreateDirsWhenExtract;
    options.IgnoreError = settings_.IgnoreError;
    RunOne(options);
}

void TExtractionJob::ExtractFolder(const std::string& folder, bool includeSubfolders) {
    bool stop = false;
    std::vector<std::string> archives;
    // The pump handles pending messages and copies the job's stopped state into stop, the flag
    // handed to SearchFiles.
    auto pump = [this, &stop] {
        ProcessMessages();
        stop = Stopped();
    };
    SearchFiles(stop, archives, folder, "*.zip", includeSubfolders, pump, skFiles, false, 0);
    for (const std::string& archive : archives) {
        if (Stopped()) return;
        // The searched folder lets TargetOf count the folders between it and the archive.
        Guarded(archive, [&] { ExtractOne(archive, nullptr, folder); });
        ProcessMessages();
    }
}

void TExtractionJob::ExtractItem(const std::string& item) {
    if (IsFolder(item))
        ExtractFolder(item, settings_.IncludeAllSubFolders);
    else
        ExtractOne(item, nullptr);
}

TJobTotals TExtractionJob::ExtractItems(const std::vector<std::string>& items) {
    BeginJob(TJobKind::Extract);
    bool allFiles =
        std::none_of(items.begin(), items.end(), [](const std::string& i) { return IsFolder(i); });
    // The count is known beforehand only when every item is a file; the archives inside a folder
    // are found during the job.
    archiveCount_ = allFiles ? int(items.size()) : 0;
    for (const std::string& item : items) {
        // A stop ends the loop, but EndJob still runs, so the totals and the finish report go out.
        if (Stopped()) break;
        Guarded(item, [&] { ExtractItem(item); });
        ProcessMessages();
    }
    return EndJob();
}

TJobTotals TExtractionJob::ExtractArchive(const std::string& archive) {
    BeginJob(TJobKind::Extract);
    archiveCount_ = 1;
    Guarded(archive, [&] { ExtractOne(archive, nullptr); });
    return EndJob();
}

TJobTotals TExtractionJob::ExtractEntries(const std::string& archive,
                                          const std::vector<std::string>& names) {
    // The names go to the engine one by one and compared exactly, so a name with "," or ";"
    // stays whole and one named "*.txt" selects only itself.
    BeginJob(TJobKind::Extract);
    archiveCount_ = 1;
    Guarded(archive, [&] { ExtractOne(archive, &names); });
    return EndJob();
}

TJobTotals TExtractionJob::RunArchive(const TArchiveOptions& options) {
    // Skips ExtractOne: there is no ".zip" check and no target computation, and the caller's
    // options are used as given.
    BeginJob(options.TestOnly ? TJobKind::Test : TJobKind::Extract);
    archiveCount_ = 1;
    Guarded(options.Archive, [&] { RunOne(options); });
    return EndJob();
}

void TExtractionJob::FillRootTarget(const std::vector<std::string>& items) {
    // Filled only when no path was typed, the target is the root folder and there are items; a
    // single file keeps the blank path.
    if (!Trim(settings_.TargetPath).empty() ||
        settings_.TargetOption != TTargetOption::RootFolder || items.empty())
        return;
    const std::string& first = items.front();
    // With several items the root is the folder holding the first item; a single folder is its own
    // root.
    if (items.size() > 1)
        settings_.TargetPath = IsFolder(first) ? ParentFolder(first, true) : FolderOf(first);
    else if (IsFolder(first))
        settings_.TargetPath = first;
}

TJobTotals TExtractionJob::RunCommandLineExtraction(int mode, bool askFirst,
                                                    const std::vector<std::string>& items) {
    // An unknown mode returns false and changes nothing; the result is unchecked, so the job runs
    // with the settings as they were.
    ApplyExtractionMode(mode, settings_);
    if (items.size() == 1)
        settings_.SourceListOption =
            IsFolder(items[0]) ? TSourceListOption::Folder : TSourceListOption::File;
    if (askFirst) {
        TExtractAskRequest request;
        request.SingleArchive = items.size() == 1 && !IsFolder(items[0]);
        if (request.SingleArchive) {
            request.Archive = items[0];
            request.ProposedTarget = FolderOf(items[0]);
        }
        // Without a handler the job counts as cancelled. This return comes before BeginJob, so no
        // progress is reported and the cancel token is not reset.
        if (!OnAskFirst || !OnAskFirst(request)) {
            TJobTotals none;
            none.Cancelled = true;
            return none;
        }
    }
    // This runs after the dialog, so a TargetPath the dialog wrote is kept: FillRootTarget fills
    // only a blank one.
    settings_.FirstItem = items.empty() ? std::string() : items.front();
    FillRootTarget(items);
    return ExtractItems(items);
}

}  // namespace brx
