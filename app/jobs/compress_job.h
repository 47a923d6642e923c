#pragma once

// The compression job driver: turns the compression settings into archives. It groups the
// items of a job (all into one archive, one archive per file, one per folder), names each
// archive (TCompressTargets), gives it its level, password, comment, file-type filter and
// attached files, and runs the writer for it (ZipListToArchive, the one place a writer is
// created). The progress window, the headless brindlex and the batch wizard all run their
// compression through it.
//
// Each public entry point is one job: the cancel token is reset when it starts, and once it is
// set no further archive is touched. With IsForcedCreateNewZip a new archive is built beside
// the old one and replaces it only when complete. An error of one item is counted, written to
// the error log and reported once at the end; the job goes on with the next item. A job with
// random passwords (PasswordOption RandomPerArchive) lists every archive written with its
// password in a private report (folder 0700, file 0600), handed to the shell once complete.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/jobs/add_run.h"
#include "app/jobs/compress_targets.h"
#include "app/jobs/job_outcome.h"
#include "app/jobs/job_services.h"
#include "app/settings/job_settings.h"

namespace brx {

class TAttachedFiles;
class TxrPassList;

struct TCompressTotals : TJobOutcome {
    int Archives = 0;                  // archives made or changed
    int Files = 0;                     // files written into them
    int Problems = 0;                  // files named but missing or unreadable
    std::vector<std::string> Targets;  // every archive handed to the writer, in order
    std::string PasswordReport;        // the report of a job with random passwords
};

// 0 done, 1 a file not added or an item failed, 130 cancelled.
int CompressExitStatus(const TCompressTotals& totals);

// What the batch add dialog is shown with before a job of mode 1, 6 or 9.
struct TCompressAskRequest {
    int Mode = 0;
    std::string DefaultName;  // the archive all items would go into
};

class TCompressionJob {
  public:
    TCompressionJob(TCompressSettings& settings, const TJobServices& services);
    ~TCompressionJob();

    // Shows the batch add dialog, which writes its choices into the settings record; false
    // ends the job before anything is written. Unset: the job runs with the settings as they are.
    std::function<bool(const TCompressAskRequest& Request)> OnAskFirst;
    // Every file named but not added.
    std::function<void(const TAddReport& Report)> OnReport;
    // Where password reports go (default: BrindlexPasswordFolder()).
    std::string PasswordFolder;
    // Adding to an archive that exists keeps its comment (the archive browser's add and drop:
    // adding a file must not wipe the comment the user gave the archive).
    bool KeepArchiveComment = false;

    // The job of a command-line mode (1 to 11) over the items (files and folders). The mail
    // modes write the archive into a private temporary folder, hand it to the shell's mail
    // program and delete it once the mail program has taken it; otherwise it is kept.
    TCompressTotals RunCommandLineCompression(int mode, const std::vector<std::string>& items);
    // The batch wizard's job over its items, by ProcessMod.
    TCompressTotals RunBatchCompression(const std::vector<std::string>& items);
    // All items into one archive (a blank target: named after the items).
    TCompressTotals ZipAllFilesToOne(const std::vector<std::string>& items,
                                     const std::string& target);
    // The files directly in a folder into one archive (a blank target: named after it).
    TCompressTotals EachFolderOneZip(const std::string& folder, const std::string& target);
    // One archive per file.
    TCompressTotals ProcessFileOneByOne(const std::vector<std::string>& items);
    // One archive per file of each folder (folderMode false) or per folder holding files
    // (true), with subfolders when IncludeAllSubFolders.
    TCompressTotals ProcessFoldersOneByOne(const std::vector<std::string>& items, bool folderMode);

    // Deletes the entries of the given stored names ("/" or "\" between folders), compared
    // exactly, or the entries matching the given patterns; returns how many went. Throws what
    // the writer throws; the archive then stays.
    enum class TNameMatch { Exact, Patterns };
    int DeleteArchiveEntries(const std::string& archive, const std::vector<std::string>& names,
                             TNameMatch match = TNameMatch::Exact);

    const TCompressTargets& Targets() const { return targets_; }
    // The archive most recently handed to the writer.
    const std::string& LastTargetArchive() const { return lastTarget_; }

  private:
    template <typename F>
    TCompressTotals Job(F&& body);
    void BeginJob();
    TCompressTotals EndJob();
    bool Stopped() const;
    void Failed(const std::string& item, const std::string& why);
    template <typename F>
    void Guarded(const std::string& item, F&& work);

    void StartPasswordList();
    void FinishPasswordList();
    std::string NextPassword();

    void AllToOne(const std::vector<std::string>& items, std::string target);
    void CommandLineItems(const std::vector<std::string>& items, bool mails,
                          const std::string& mailFolder);
    void OneByOne(const std::vector<std::string>& items, bool folderMode);
    void ProcessOneFolder(const std::string& item, bool folderMode, bool subfolders);
    void FolderToZip(const std::string& folder, std::string target);
    void ZipAFile(const std::string& file);
    void ZipListToArchive(const std::vector<std::string>& items, const std::string& target);
    void Configure(TqvCompress& writer, const std::vector<std::string>& items,
                   const std::string& target);
    TAddOutcome Write(TqvCompress& writer);
    void AddAttachedFilesToZip(const std::string& target, const std::string& password,
                               const std::string& comment);
    // The mail archive is named as it would be beside the items.
    std::string MailArchiveName(const std::vector<std::string>& items) const;
    void MailArchive(const std::string& mailFolder);

    TCompressSettings& settings_;
    TJobServices services_;
    TThrottledProgress progress_;
    TCompressTargets targets_;
    TCompressTotals totals_;
    std::string lastTarget_;
    std::unique_ptr<TAttachedFiles> attached_;
    std::unique_ptr<TxrPassList> passwords_;
};

}  // namespace brx
