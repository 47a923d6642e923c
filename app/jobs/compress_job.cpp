/*
 * Every public entry point runs its work inside Job. Job resets the cancel token, starts progress,
 * the attached files and the password list, runs the body only if the job is not stopped, and then
 * always finishes the list and totals. The loops turn items into archives, and each archive goes
 * through ZipListToArchive. It configures a writer from the settings, takes the next password and
 * the comment, writes, deletes a new archive that got nothing, records the password and adds the
 * attached files. Guarded hands each item to RunJobItem together with the totals.
 */
#include "app/jobs/compress_job.h"

#include <exception>
#include <filesystem>

#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"
#include "app/fileutil/search_files.h"
#include "app/jobs/attached_files.h"
#include "app/jobs/compress_mode.h"
#include "app/jobs/compress_options.h"
#include "engine/common/errors.h"
#include "engine/passwords/pass_list.h"
#include "engine/passwords/random_password.h"
#include "platform/xdg_folders.h"

namespace brx {

namespace {

namespace fs = std::filesystem;

// Only spaces and tabs count, so an empty string is blank too.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == text.npos;
}

// Example: " ab\t" gives first 1 and last 2, so substr(1, 2) is "ab"; an all-blank text gives an
// empty string.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symbolic link counts as existing; an
    // error gives a status that exists rejects.
    return fs::exists(fs::symlink_status(path, ec));
}

// Items as absolute, normalised paths without a trailing "/", so that names derived from them
// have a folder to be named after.
std::vector<std::string> AbsoluteItems(const std::vector<std::string>& items) {
    std::vector<std::string> result;
    for (const std::string& item : items) {
        std::error_code ec;
        std::string path = fs::absolute(item, ec).lexically_normal().string();
        // When absolute fails, the item is kept as given; for example "docs/" in /home/u becomes
        // "/home/u/docs".
        if (ec) path = item;
        result.push_back(RemoveTrailingDelimiter(path));
    }
    return result;
}

// The comment of an existing archive; nothing when it cannot be read. Read by a reader of its
// own: the writer reads the archive afresh and refuses one that is none.
std::string ExistingComment(const std::string& archive) {
    try {
        TqvDeCompress reader;
        reader.SetZipName(archive);
        // A fresh reader, so the caller's writer is left unconfigured; any std::exception while
        // reading yields an empty comment.
        reader.IncompleteZipMode = izAssumeBad;
        reader.ReadZip();
        return reader.ZipComment();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

int CompressExitStatus(const TCompressTotals& totals) {
    // Cancellation outranks failures: a cancelled job with problems still returns 130.
    if (totals.Cancelled) return 130;
    return totals.Problems > 0 || !totals.Failures.empty() ? 1 : 0;
}

// services_ holds a copy of the services, and progress_ is a throttled wrapper built from
// services.Progress; every stage and byte report of the job goes through it.
TCompressionJob::TCompressionJob(TCompressSettings& settings, const TJobServices& services)
    : PasswordFolder(BrindlexPasswordFolder()),
      settings_(settings),
      services_(services),
      progress_(services.Progress),
      targets_(settings) {}

TCompressionJob::~TCompressionJob() = default;

// ---- the job frame ----

template <typename F>
TCompressTotals TCompressionJob::Job(F&& body) {
    BeginJob();
    // EndJob follows whether the body ran or not, so the password footer and the attached-files
    // folder are finished in either case.
    if (!Stopped()) body();
    return EndJob();
}

void TCompressionJob::BeginJob() {
    // The token is reset at the start, not at the end, so a cancellation is still set when the job
    // returns to the caller.
    if (services_.Cancel) services_.Cancel->Reset();
    totals_ = {};
    progress_.JobStarted(TJobKind::Compress);
    progress_.StageChanged(TJobStage::Preparing);
    // A new TAttachedFiles per job: copies are made at most once per job, and attached_.reset in
    // EndJob deletes their folder.
    attached_ = std::make_unique<TAttachedFiles>(settings_.AttachedFileCount);
    try {
        StartPasswordList();
    } catch (const std::exception& e) {
        // No archive gets a password nobody could read back.
        Failed("password report", e.what());
        totals_.Cancelled = true;
    }
}

TCompressTotals TCompressionJob::EndJob() {
    try {
        // This runs even when the body failed; a footer error is recorded as a failure, and the
        // totals are still returned.
        FinishPasswordList();
    } catch (const std::exception& e) {
        Failed("password report", e.what());
    }
    attached_.reset();
    FinishJobOutcome(totals_, services_);
    progress_.JobFinished();
    return totals_;
}

bool TCompressionJob::Stopped() const {
    return JobStopped(totals_, services_);
}

void TCompressionJob::Failed(const std::string& item, const std::string& why) {
    JobItemFailed(totals_, services_, item, why);
}

template <typename F>
void TCompressionJob::Guarded(const std::string& item, F&& work) {
    RunJobItem(totals_, services_, progress_, item, std::forward<F>(work));
}

// ---- passwords ----

void TCompressionJob::StartPasswordList() {
    passwords_.reset();
    // Only the random-per-archive option keeps a list; any list from an earlier job is dropped
    // first.
    if (settings_.PasswordOption != TPasswordOption::RandomPerArchive) return;
    passwords_ = std::make_unique<TxrPassList>(PasswordFolder);
    // A folder made before, or by someone else's umask, is made private too.
    std::error_code ec;
    // Only a real directory is changed, because symlink_status sees a link as a link; owner_all
    // with replace gives 0700, and errors are ignored.
    if (fs::is_directory(fs::symlink_status(PasswordFolder, ec)))
        fs::permissions(PasswordFolder, fs::perms::owner_all, fs::perm_options::replace, ec);
}

void TCompressionJob::FinishPasswordList() {
    if (!passwords_) return;
    // Moving the list out first leaves passwords_ empty even if WriteFooter throws, so a later
    // call returns at once.
    std::unique_ptr<TxrPassList> list = std::move(passwords_);
    list->WriteFooter();
    totals_.PasswordReport = list->FileName();
    // The report is opened only after its footer is written and its name is stored; without a
    // shell it is only named in the totals.
    if (services_.Shell) services_.Shell->OpenFile(list->FileName());
}

std::string TCompressionJob::NextPassword() {
    // RandomPerArchive makes a new password for each archive; None gives an empty one, which
    // leaves no report line; any other option uses the typed password trimmed of spaces and tabs.
    if (settings_.PasswordOption == TPasswordOption::RandomPerArchive) return NewArchivePassword();
    if (settings_.PasswordOption == TPasswordOption::None) return {};
    return Trim(settings_.Password);
}

// ---- jobs ----

TCompressTotals TCompressionJob::ZipAllFilesToOne(const std::vector<std::string>& items,
                                                  const std::string& target) {
    // The target also serves as the item name under which an error of this job is recorded.
    return Job([&] { Guarded(target, [&] { AllToOne(items, target); }); });
}

TCompressTotals TCompressionJob::EachFolderOneZip(const std::string& folder,
                                                  const std::string& target) {
    return Job([&] { Guarded(folder, [&] { FolderToZip(folder, target); }); });
}

TCompressTotals TCompressionJob::ProcessFileOneByOne(const std::vector<std::string>& items) {
    return Job([&] {
        for (const std::string& item : items) {
            // Stopped is checked before each item, so a cancel during one file ends the loop at
            // the next.
            if (Stopped()) break;
            Guarded(item, [&] { ZipAFile(item); });
            ProcessMessages();
        }
    });
}

TCompressTotals TCompressionJob::ProcessFoldersOneByOne(const std::vector<std::string>& items,
                                                        bool folderMode) {
    return Job([&] { OneByOne(items, folderMode); });
}

TCompressTotals TCompressionJob::RunBatchCompression(const std::vector<std::string>& items) {
    return Job([&] {
        switch (settings_.ProcessMod) {
            case TProcessMode::AllInOne:
                // The error item is named after the first item (empty when there is none), and the
                // blank target makes AllToOne name the archive. A ProcessMod outside the three
                // cases runs nothing.
                Guarded(items.empty() ? std::string() : items.front(),
                        [&] { AllToOne(items, {}); });
                return;
            case TProcessMode::OnePerFile:
                // Folders are searched for their files; a file item is its own list.
                OneByOne(items, false);
                return;
            case TProcessMode::OnePerFolder:
                OneByOne(items, true);
                return;
        }
    });
}

TCompressTotals TCompressionJob::RunCommandLineCompression(int mode,
                                                           const std::vector<std::string>& raw) {
    std::vector<std::string> items = AbsoluteItems(raw);
    // Returns default totals without starting a job, so the cancel token and the progress are not
    // touched.
    if (items.empty() || !IsCompressionMode(mode)) return {};
    const bool mails = CompressionModeMails(mode);
    // The mail archive goes into a private folder, never under a guessable name in a shared one.
    std::string mailFolder = mails ? UniqueTempFolder("brxmail") : std::string();
    settings_.FirstItem = items.front();
    // settings_ is the caller's record, so the mode's choices and the FirstItem stay in it after
    // the job.
    ApplyCompressionMode(mode, settings_, mailFolder);
    // A single item overrides the row's source-list option with what it is: one folder gives
    // Folder, one file gives File.
    if (items.size() == 1)
        settings_.SourceListOption =
            IsFolder(items[0]) ? TSourceListOption::Folder : TSourceListOption::File;
    if (CompressionModeAsksFirst(mode)) {
        // The dialog is offered the all-in-one name of the first item, flagged single when there
        // is exactly one item; it may change the settings before the job reads them.
        TCompressAskRequest request{
            mode, targets_.GetAllToOneZipDesFullName(items[0], items.size() == 1)};
        if (OnAskFirst && !OnAskFirst(request)) {
            TCompressTotals none;
            none.Cancelled = true;
            return none;
        }
    }
    // Checked after the dialog, so a declined ask reports Cancelled rather than this failure; a
    // mail job without its folder writes nothing.
    if (mails && mailFolder.empty()) {
        TCompressTotals failed;
        failed.Failures.push_back("no private temporary folder for the mail archive");
        return failed;
    }
    return Job([&] { CommandLineItems(items, mails, mailFolder); });
}

void TCompressionJob::CommandLineItems(const std::vector<std::string>& items, bool mails,
                                       const std::string& mailFolder) {
    // Outside AllInOne, each item is handled on its own: a folder is searched with the settings'
    // subfolder choice, and a file gets its own archive.
    if (settings_.ProcessMod != TProcessMode::AllInOne) {
        const bool folderMode = settings_.ProcessMod == TProcessMode::OnePerFolder;
        for (const std::string& item : items) {
            if (Stopped()) break;
            Guarded(item, [&] {
                if (IsFolder(item))
                    ProcessOneFolder(item, folderMode, settings_.IncludeAllSubFolders);
                else
                    ZipAFile(item);
            });
            ProcessMessages();
        }
        return;
    }
    std::vector<std::string> list;
    for (const std::string& item : items) {
        if (IsFolder(item)) {
            list.push_back(AddTrailingDelimiter(item) + "*.*");
            settings_.IncludeAllSubFolders = true;
        } else {
            list.push_back(item);
        }
    }
    // Only the mail modes set a target here; otherwise the blank target lets AllToOne name the
    // archive.
    std::string target = mails ? AddTrailingDelimiter(mailFolder) + MailArchiveName(list) : "";
    Guarded(items.front(), [&] { AllToOne(list, target); });
    // MailArchive sends lastTarget_, the archive that ZipListToArchive last took.
    if (mails) MailArchive(mailFolder);
}

int TCompressionJob::DeleteArchiveEntries(const std::string& archive,
                                          const std::vector<std::string>& names, TNameMatch match) {
    TqvCompress writer;
    writer.SetZipName(archive);
    // FilesList carries the names, and ExactNames decides whether they are whole stored names or
    // patterns. This runs outside Job, so the token is not reset and no totals are kept.
    writer.ExactNames = match == TNameMatch::Exact;
    writer.FilesList() = names;
    writer.CancelToken = services_.Cancel;
    if (services_.Prompter) writer.Prompter = services_.Prompter;
    writer.IncompleteZipMode = izAssumeBad;
    writer.OnProgress = [this](TqvDeCompress&, const TByteProgress& p) { progress_.BytesDone(p); };
    return writer.DeleteMatchingEntries();
}

// ---- the loops ----

void TCompressionJob::OneByOne(const std::vector<std::string>& items, bool folderMode) {
    for (const std::string& item : items) {
        if (Stopped()) break;
        Guarded(item, [&] { ProcessOneFolder(item, folderMode, settings_.IncludeAllSubFolders); });
        ProcessMessages();
    }
}

void TCompressionJob::ProcessOneFolder(const std::string& item, bool folderMode, bool subfolders) {
    std::vector<std::string> paths;
    if (IsFolder(item)) {
        bool stop = false;
        // pump is handed to SearchFiles and turns stop on once the job is stopped, which ends the
        // search early.
        auto pump = [this, &stop] {
            ProcessMessages();
            stop = Stopped();
        };
        // Each folder is listed once, so each gets one archive.
        SearchFiles(stop, paths, item, "*", subfolders, pump, folderMode ? skFolders : skFiles,
                    true, 0);
    } else {
        paths.push_back(item);
    }
    for (const std::string& path : paths) {
        if (Stopped()) return;
        Guarded(path, [&] {
            if (!folderMode)
                ZipAFile(path);
            else if (IsFolderEmpty(path, true) == 0)
                FolderToZip(path, {});
        });
        ProcessMessages();
    }
}

void TCompressionJob::AllToOne(const std::vector<std::string>& items, std::string target) {
    if (items.empty()) return;
    // The flag tells TCompressTargets whether the first item is the only one.
    if (IsBlank(target)) target = targets_.GetAllToOneZipDesFullName(items[0], items.size() < 2);
    ZipListToArchive(items, target);
}

void TCompressionJob::FolderToZip(const std::string& folder, std::string target) {
    if (IsBlank(target)) target = targets_.FolderArchiveName(folder);
    // Only the folder's "*.*" is listed; its subfolders follow only when Configure turns Recurse
    // on, which needs AllInOne.
    ZipListToArchive({AddTrailingDelimiter(folder) + "*.*"}, target);
}

void TCompressionJob::ZipAFile(const std::string& file) {
    std::string target = targets_.GetzipTargetFullFname(file);
    if (target == file) return;  // an archive is never packed into itself
    ZipListToArchive({file}, target);
}

// ---- one archive ----

void TCompressionJob::Configure(TqvCompress& writer, const std::vector<std::string>& items,
                                const std::string& target) {
    writer.SetZipName(target);
    writer.OnDisposeFile = [](TqvCompress& sender, const std::string& name, bool& skip) {
        if (name == sender.ZipName()) skip = true;  // never deleted as one of its own sources
    };
    std::vector<std::string> types = TextSplit2List(settings_.ProcessFileTypeList, true);
    if (types.empty())
        for (const std::string& pattern : TextSplit2List(settings_.ExclusionList, false))
            if (!IsBlank(pattern)) writer.ExcludeList.push_back(pattern);
    for (const std::string& item : items) {
        std::string entry = IsFolder(item) ? AddTrailingDelimiter(item) + "*.*" : item;
        bool allOfFolder = FileNameOf(entry) == "*.*";
        if (types.empty())
            writer.FilesList().push_back(entry);
        else if (allOfFolder)  // the folder's files of each type
            for (const std::string& type : types)
                writer.FilesList().push_back(AddTrailingDelimiter(FolderOf(entry)) + type);
        else if (IsInProcessThisFileTypeList(types, entry))
            writer.FilesList().push_back(entry);
    }
    writer.PackLevel = CompressionLevel(settings_.CompressRate);
    writer.Store83Names = settings_.Store83;
    writer.ZipAction = ZipActionOf(settings_.ZipAction);
    writer.Dispose = settings_.DeleteSourceFileWhenDone;
    writer.SetStorePaths(settings_.PathStore == TPathStore::Full);
    // Only all-in-one jobs recurse, because the other modes have already listed each file or
    // folder themselves.
    writer.Recurse =
        settings_.ProcessMod == TProcessMode::AllInOne && settings_.IncludeAllSubFolders;
    writer.AddDirEntriesOnRecurse = writer.Recurse;
    if (writer.Recurse) {
        writer.SetRelativePaths(settings_.PathStore == TPathStore::Relative);
        writer.SetRootDir(targets_.GetRootDir());
    }
    writer.CreateNew = settings_.IsForcedCreateNewZip;
    writer.IncompleteZipMode = izAssumeBad;  // a damaged archive is refused as damaged
}

TAddOutcome TCompressionJob::Write(TqvCompress& writer) {
    progress_.StageChanged(TJobStage::Working);
    TArchiveWrite run(services_, progress_);
    run.OnReport = OnReport;
    return run.Run(writer);
}

void TCompressionJob::ZipListToArchive(const std::vector<std::string>& items,
                                       const std::string& target) {
    if (Stopped()) return;
    lastTarget_ = target;
    totals_.Targets.push_back(target);
    // Whether the target existed is needed twice: to read its current comment, and to decide
    // whether an archive that got nothing may be deleted.
    const bool existed = Exists(target);
    TqvCompress writer;
    Configure(writer, items, target);
    const std::string password = NextPassword();
    writer.Password = password;
    const std::string current = existed ? ExistingComment(target) : std::string();
    const std::string comment = existed && KeepArchiveComment ? current : ArchiveComment(settings_);
    // The comment is set for a new archive, and for an old one only when it differs, so an
    // unchanged comment is not rewritten.
    if (!existed || current != comment) writer.SetZipComment(comment);
    TAddOutcome outcome = Write(writer);
    totals_.Files += outcome.Written;
    totals_.Problems += outcome.Problems;
    // Written 0 counts as no archive: Archives is not raised and no password is recorded, even for
    // an existing archive that kept its entries.
    if (outcome.Written == 0) {
        // A new archive that got no file is not left behind.
        if (!existed) DeleteFileForced(target);
        return;
    }
    ++totals_.Archives;
    if (passwords_ && !IsBlank(password)) passwords_->Add(target, password);
    // Attachments go in a second pass with the same password and comment, so they are encrypted
    // alike and the comment stays.
    AddAttachedFilesToZip(target, password, comment);
}

void TCompressionJob::AddAttachedFilesToZip(const std::string& target, const std::string& password,
                                            const std::string& comment) {
    // Nothing is attached to a missing archive; Copies makes the copies the first time any archive
    // of the job needs them.
    if (Stopped() || !attached_ || !Exists(target)) return;
    const std::vector<std::string>& copies = attached_->Copies();
    if (copies.empty()) return;
    TqvCompress writer;
    writer.SetZipName(target);
    writer.PackLevel = CompressionLevel(settings_.CompressRate);
    writer.ZipAction = zaUpdate;
    // With the temporary folder as root and relative paths, each copy is stored at the top level
    // under its own name; zaUpdate adds to the archive just written.
    writer.SetRelativePaths(true);
    writer.SetRootDir(attached_->Folder());
    writer.AddDirEntriesOnRecurse = true;
    writer.Password = password;  // as encrypted as the archive
    if (ExistingComment(target) != comment) writer.SetZipComment(comment);
    writer.FilesList() = copies;
    writer.IncompleteZipMode = izAssumeBad;
    // Only Files grows here: the archive was already counted, and problems of this pass are not
    // added.
    totals_.Files += Write(writer).Written;
}

std::string TCompressionJob::MailArchiveName(const std::vector<std::string>& items) const {
    std::string typed = targets_.GetUserDefinedTargetFFname();
    // A typed target name wins. Otherwise the name is computed on a copy with the target beside
    // the items, since the real settings point to the mail folder.
    if (!typed.empty()) return FileNameOf(typed);
    TCompressSettings beside = settings_;
    beside.TargetOption = TTargetOption::BesideItem;
    std::string name =
        TCompressTargets(beside).GetAllToOneZipDesFullName(items[0], items.size() < 2);
    return FileNameOf(name);
}

void TCompressionJob::MailArchive(const std::string& mailFolder) {
    const std::string archive = lastTarget_;
    // When the job stopped or the archive was never written, only the private folder is removed.
    if (Stopped() || archive.empty() || !Exists(archive)) {
        DeleteFolderTree(mailFolder);
        return;
    }
    if (services_.Shell && services_.Shell->MailFile(archive)) {
        DeleteFileForced(archive);
        DeleteFolderTree(mailFolder);
        return;
    }
    // When the mail program fails, the archive and its folder are both kept and the failure is
    // recorded.
    Failed(archive, "the mail program could not take the archive; it is kept");
}

}  // namespace brx
