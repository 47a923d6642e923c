/*
 * Extracts or tests one archive with TqvDeCompress. Run configures the engine from the options and
 * settings, and Connect routes its callbacks to progress, per-entry reports and the error log. Run
 * then calls ReadZip, followed by UnZip or TestZip. Questions go through a TJobAnswers built over
 * the settings and the prompter. The callbacks hold references to outcome and options, which live
 * only during Run. The password the engine ends with is written back to the settings.
 */
#include "app/jobs/archive_run.h"

#include "app/fileutil/paths.h"
#include "app/jobs/job_answers.h"
#include "app/lang/lang.h"

namespace brx {

namespace {

// Patterns name folders with "/"; the engine keeps stored names with "\".
std::vector<std::string> EnginePatterns(const std::vector<std::string>& patterns) {
    std::vector<std::string> lines;
    // For example "docs/a.txt" becomes "docs\a.txt".
    for (std::string pattern : patterns) {
        for (char& c : pattern)
            if (c == '/') c = '\\';
        lines.push_back(std::move(pattern));
    }
    return lines;
}

// Every file entry was chosen (folders may be left out: they carry no data).
bool AllFilesSelected(const TqvDeCompress& engine) {
    // Folder entries never make this false.
    for (int i = 0; i < engine.Count(); ++i) {
        const TZipHeaderInfo& entry = engine.Entry(i);
        if (!entry.IsDirectory() && !entry.Selected) return false;
    }
    return true;
}

}  // namespace

std::string SkipReasonText(TSkipReason reason, int fileIndex) {
    switch (reason) {
        case srBadPassword:
            return LangText("Message", 46);
        case srNoOverwrite:
            // Index -1 picks message 47; any other index picks 48.
            return LangText("Message", fileIndex == -1 ? 47 : 48);
        default:
            return LangText("Message", 45);
    }
}

TArchiveRun::TArchiveRun(TDecompressSettings& settings, const TJobServices& services,
                         TThrottledProgress& progress)
    : settings_(settings), services_(services), progress_(progress) {}

void TArchiveRun::Report(const TEntryReport& report) {
    if (OnEntryReport) OnEntryReport(report);
}

void TArchiveRun::LogSkip(const std::string& name, TSkipReason reason, int index,
                          const std::string& detail) {
    // The line has the form "name  <message 49> [ reason: detail ]", with ": detail" left out when
    // there is no detail.
    std::string line = name + "  " + LangText("Message", 49) + " [ " +
                       SkipReasonText(reason, index) + (detail.empty() ? "" : ": " + detail) + " ]";
    // A local log is built on each call and used only when the services provide none.
    TFileErrorLog userLog;
    (services_.ErrorLog ? *services_.ErrorLog : userLog).Append(line);
}

void TArchiveRun::Connect(TqvDeCompress& engine, const TArchiveOptions& options,
                          TArchiveOutcome& outcome) {
    bool testing = options.TestOnly;
    engine.OnStartUnZipInfo = [&outcome](TqvDeCompress&, int numFiles, int64_t, bool&) {
        // The engine's count of files about to be processed is stored as Selected.
        outcome.Selected = numFiles;
    };
    engine.OnStartUnZip = [this, testing](TqvDeCompress& e, int index, std::string& name, bool&) {
        // Progress gets the stored name with slashes and the folder of the target; when testing
        // there is no target, so the folder is empty.
        progress_.EntryStarted(WithSlashes(e.Entry(index).FullName()),
                               testing ? std::string() : FolderOf(name));
    };
    engine.OnProgress = [this](TqvDeCompress&, const TByteProgress& p) { progress_.BytesDone(p); };
    engine.OnEndUnZip = [this, testing](TqvDeCompress& e, int index, const std::string& name) {
        TEntryReport report;
        // When testing, the name the engine passes is reported; when extracting, the stored name
        // with slashes.
        report.Name = testing ? name : WithSlashes(e.Entry(index).FullName());
        Report(report);
    };
    engine.OnBadCRC = [this, &outcome](TqvDeCompress& e, uint32_t crc, uint32_t stored, int index,
                                       const std::string& detail) {
        // A CRC mismatch counts as skipped and is logged as srDamaged, with the computed and
        // stored CRC in the report.
        ++outcome.Skipped;
        TEntryReport report{TEntryReport::BadData,
                            srDamaged,
                            WithSlashes(e.Entry(index).FullName()),
                            false,
                            detail,
                            crc,
                            stored};
        LogSkip(report.Name, srDamaged, index, detail);
        Report(report);
    };
    engine.OnSkippingFile = [this, &outcome](TqvDeCompress&, TSkipReason reason,
                                             const std::string& name, int index,
                                             const std::string& detail, bool&) {
        ++outcome.Skipped;
        // Targets that could not be written or replaced are named by their path.
        bool target = reason == srNoOverwrite || reason == srCreateError;
        // Every other reason is about a stored name, which gets slashes for display.
        TEntryReport report{TEntryReport::Skipped, reason, target ? name : WithSlashes(name),
                            target, detail};
        LogSkip(report.Name, reason, index, detail);
        Report(report);
    };
    // With IgnoreError no handler is set, and the engine keeps the izAssumeBad mode chosen in Run.
    if (!options.IgnoreError) {
        engine.OnInCompleteZip = [this, &options](TqvDeCompress&, TIncompleteZipMode& mode) {
            // Treated as not an archive, and the prompter, when there is one, is shown the error.
            mode = izAssumeNotAZip;
            if (services_.Prompter)
                services_.Prompter->ShowError({TJobMessage::NotAnArchive, options.Archive, {}});
        };
    }
}

TArchiveOutcome TArchiveRun::Run(const TArchiveOptions& options) {
    TArchiveOutcome outcome;
    TqvDeCompress engine;
    // The answers object lives on this stack for the whole run; the engine holds only a pointer to
    // it.
    TJobAnswers answers(settings_, services_.Prompter, options.Archive);
    engine.Prompter = &answers;
    engine.CancelToken = services_.Cancel;
    engine.IncompleteZipMode = options.IgnoreError ? izAssumeBad : izAssumeNotAZip;
    engine.SetZipName(options.Archive);
    engine.Password = settings_.Password;
    std::vector<std::string> patterns = EnginePatterns(options.Patterns);
    engine.SetFilesList(patterns);
    // All entries are processed only when there are no patterns and exact names are not asked for.
    engine.DoAll = patterns.empty() && !options.ExactNames;
    engine.ExactNames = options.ExactNames;
    engine.RecreateDirs = options.RecreateDirs;
    engine.SetRootDir(options.RootDir);
    engine.OverwriteMode = options.OverwriteMode;
    // Read-only targets are always replaced and attributes always kept.
    engine.ReplaceReadOnly = true;
    engine.RetainAttributes = true;
    // A destination is set only when extracting.
    if (!options.TestOnly) engine.SetDestDir(options.DestDir);
    engine.LinkFreeDestFolders = options.LinkFreeFolders;
    // Connected before ReadZip, so callbacks fired while reading the archive are already routed.
    Connect(engine, options, outcome);

    engine.ReadZip();
    outcome.Status = engine.ArchiveStatus();
    outcome.StatusMessage = engine.StatusMessage();
    // Returning here leaves Entries, Done and EveryFileChosen unfilled.
    if (outcome.Status == TArchiveStatus::NotAnArchive) return outcome;
    outcome.Entries = engine.Count();
    outcome.Done = options.TestOnly ? engine.TestZip() : engine.UnZip();
    // A password that opened entries here is offered first in the job's next archive.
    settings_.Password = engine.Password;
    // Checked after the run, on the entries' Selected flags as the engine left them.
    outcome.EveryFileChosen = AllFilesSelected(engine);
    return outcome;
}

}  // namespace brx
