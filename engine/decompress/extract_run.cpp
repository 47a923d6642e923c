/*
 * Extracts or tests the selected entries one at a time on the caller's thread. For each entry it
 * cleans the stored name into a place in the target folder, reads the local header, and checks the
 * password and whether an existing file may be replaced. It then expands the data into a temporary
 * file, and only when the size and CRC agree does it give that file its name and mode. Small
 * stored or deflated entries may come already expanded from a TExpandAhead worker, which the loop
 * keeps filled ahead of the current index. CurrentEntry, the cached target folder and the folders
 * made are shared across entries, and folder times are set only after everything is written.
 */
#include "engine/decompress/extract_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/common/byte_order.h"
#include "engine/common/prompter.h"
#include "engine/crypto/crc32.h"
#include "engine/decompress/extended_time.h"
#include "engine/decompress/link_entry.h"
#include "engine/decompress/overwrite_rule.h"
#include "engine/stream/buffer_stream.h"
#include "engine/stream/wildcard.h"
#include "platform/attributes.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/tempfile.h"
#include "platform/unique_name.h"

namespace brx {
namespace {

// The Deflate method number. With 0 (stored), these are the only methods expanded ahead, and
// Deflate is the only method that goes on past a cut archive.
constexpr uint16_t kMethodDeflated = 8;

// The stored name as the user knows it: "/" between components.
std::string SlashName(const TZipHeaderInfo& entry) {
    std::string name = entry.FullName();
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// A folder entry with data: written so by some tools, or made to hide the data from a listing.
bool HoldsData(const TZipHeaderInfo& entry) {
    return entry.UncompressedSize > 0;
}

// Feeds Expand from the archive, continuing on the next volume of a split set.
class TArchiveSource : public ExpandSource {
  public:
    // stream is held by reference to the caller's pointer, which the nextVolume callback repoints
    // at the next volume, so reads continue there.
    explicit TArchiveSource(TqvDeCompress& engine, TStream*& stream,
                            std::function<bool()> nextVolume)
        : engine_(engine), stream_(stream), nextVolume_(std::move(nextVolume)) {}

    size_t Read(uint8_t* buffer, size_t count) override {
        if (engine_.DoProcessMessages) ProcessMessages();
        CheckCancelled(engine_.CancelToken);
        size_t got = stream_->Read(buffer, count);
        while (got < count && nextVolume_()) got += stream_->Read(buffer + got, count - got);
        return got;
    }

    void Refilled(uint8_t* buffer, size_t& count) override {
        if (engine_.OnGetNextBuffer) engine_.OnGetNextBuffer(engine_, buffer, count);
    }

    // A decrypt handler replaces the built-in cipher entirely, and keys are then left untouched.
    void Decrypt(CipherKeys& keys, uint8_t* buffer, size_t count) override {
        if (engine_.OnDecrypt)
            engine_.OnDecrypt(engine_, buffer, count, engine_.Password);
        else
            keys.DecryptBuffer(buffer, count);
    }

  private:
    TqvDeCompress& engine_;
    TStream*& stream_;
    std::function<bool()> nextVolume_;
};

// Takes Expand's output: size guard, the temporary file (none when testing), CRC and progress.
class TEntrySink : public ExpandSink {
  public:
    TEntrySink(TExtractRun& run, const TZipHeaderInfo& entry, TTempTarget* temp,
               const std::string& targetName, std::string* linkText)
        : run_(run), entry_(entry), temp_(temp), targetName_(targetName), linkText_(linkText) {}

    void Write(const uint8_t* data, size_t count) override {
        // Checked before the block is written: with a recorded size of 100 and 96 bytes written, a
        // block of 8 throws, so the file never holds more than the recorded size.
        if (written_ + int64_t(count) > entry_.UncompressedSize)
            throw EBiggerThanUncompressed("The entry expands to more bytes than its recorded size",
                                          TErrorPlace{SlashName(entry_), 0, targetName_});
        if (temp_ && !temp_->Write(data, count))
            throw ECantWriteUCF("Cannot write " + targetName_ + ": " + std::strerror(errno),
                                TErrorPlace{SlashName(entry_), 0, targetName_});
        // A link entry is given no temporary file; its data is only gathered here as the link
        // text.
        if (linkText_) linkText_->append(reinterpret_cast<const char*>(data), count);
        crc_.Update(data, count);
        written_ += int64_t(count);
        run_.Meter().Advance(int64_t(count), int64_t(count));
    }

    uint32_t Crc() const { return crc_.Value(); }
    int64_t Written() const { return written_; }

  private:
    TExtractRun& run_;
    const TZipHeaderInfo& entry_;
    TTempTarget* temp_;
    const std::string& targetName_;
    std::string* linkText_;  // a link entry's data: the link text
    RunningCRC crc_;
    int64_t written_ = 0;
};

}  // namespace

TExtractRun::TExtractRun(TqvDeCompress& engine, bool testOnly)
    : engine_(engine), testOnly_(testOnly), meter_(engine.NewProgressMeter()) {}

int TExtractRun::Run() {
    // KeepZipOpen is forced on so the archive stays open across entries. finish puts it back on
    // both the normal and the exception path, and it also empties FilesList, so the patterns hold
    // for one run only.
    bool savedKeepOpen = engine_.KeepZipOpen;
    engine_.KeepZipOpen = true;
    TZipSortMode savedSort = engine_.SortMode();
    // Only a multi-volume archive with a sort order is switched to archive order; a single file is
    // read in whatever order it is sorted.
    bool switchView = engine_.MultiMode() != mmNone && savedSort != ByNone;
    auto finish = [&] {
        engine_.FilesList().clear();
        if (switchView) engine_.SetSortMode(savedSort);
        engine_.KeepZipOpen = savedKeepOpen;
        if (engine_.OnUnZipComplete) engine_.OnUnZipComplete(engine_, count_);
    };
    try {
        // Volumes are visited in order, so a split set is read front to back.
        if (switchView) engine_.SetSortMode(ByNone);
        if (!testOnly_) {
            // A test run makes no target_: folder entries are then either not selected or skipped
            // without MakeEntryFolder, LocateTarget is never called and folderTimes_ stays empty,
            // so target_ is never used.
            target_.emplace(engine_.DestDir(), engine_.LinkFreeDestFolders);
            umask_ = CurrentUmask();
            // With a umask of 022, files made without stored bits get 0644.
            createdMode_ = 0666 & ~umask_;
        }
        ProcessLoop();
        // Reached only when the loop ends normally; after an exception, folder times stay as the
        // writing left them.
        RestoreFolderTimes();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return count_;
}

int TExtractRun::SelectEntries() {
    int selected = 0;
    for (int i = 0; i < engine_.Count(); ++i) {
        TZipHeaderInfo& entry = *engine_.SortedEntries->Entry(i);
        // A folder entry holding data is always chosen, so that its skipped data is reported.
        bool folderOut = entry.IsDirectory() && !HoldsData(entry) &&
                         (testOnly_ || !engine_.RecreateDirs || NamesTargetFolderItself(entry));
        // DoAll takes every entry that is not left out as a folder; the patterns can add the rest,
        // but never a left-out folder.
        bool pick = engine_.DoAll && !folderOut;
        if (!folderOut) {
            std::string name = entry.FullName();
            for (const std::string& pattern : engine_.FilesList()) {
                // ExactNames compares the whole stored name; otherwise the pattern is matched as a
                // wildcard against it.
                if (engine_.ExactNames ? pattern == name : MatchWildcard(pattern, name)) {
                    pick = true;
                    break;
                }
            }
        }
        entry.Selected = pick;
        if (pick) {
            ++selected;
            total_ += entry.UncompressedSize;
        }
    }
    return selected;
}

void TExtractRun::ProcessLoop() {
    if (!engine_.SortedEntries) return;
    int selected = SelectEntries();
    bool stop = false;
    if (engine_.OnStartUnZipInfo) engine_.OnStartUnZipInfo(engine_, selected, total_, stop);
    if (selected == 0 || stop) return;
    meter_.Start(total_);
    // Handlers that see the raw data, and sets of volumes, keep every entry on this thread.
    if (!testOnly_ && engine_.MultiMode() == mmNone && !engine_.OnGetNextBuffer &&
        !engine_.OnDecrypt && std::thread::hardware_concurrency() > 1)
        ahead_ = std::make_unique<TExpandAhead>();
    for (int i = 0; i < engine_.Count(); ++i) {
        const TZipHeaderInfo& entry = *engine_.SortedEntries->Entry(i);
        if (!entry.Selected) continue;
        // Queued before the entry itself is extracted, so its own job may be among those just read
        // ahead.
        if (ahead_) QueueAhead(i);
        // Each selected entry accounts for its size, whatever becomes of it.
        meter_.BeginEntry(entry.UncompressedSize, entry.UncompressedSize);
        while (ExtractEntry(i) == TStep::Retry) meter_.RestartEntry();
        meter_.EndEntry();
    }
    // The worker is stopped, and jobs not taken are dropped before the meter finishes.
    ahead_.reset();
    meter_.Finish();
}

void TExtractRun::QueueAhead(int index) {
    // nextAhead_ is the next index to read ahead and is kept across calls. Once it is past index,
    // more entries are read only when the queue runs low, so the worker wakes for a batch.
    if (nextAhead_ > index && !ahead_->RunningLow()) return;
    // Starts from index at the least, so entries the run has already reached are never read ahead.
    for (nextAhead_ = std::max(nextAhead_, index);
         nextAhead_ < engine_.Count() && ahead_->HasRoom(); ++nextAhead_) {
        const TZipHeaderInfo& entry = *engine_.SortedEntries->Entry(nextAhead_);
        // Encrypted, link, folder and large entries, methods other than stored and Deflate, and
        // overlapping entries are left for the run to expand itself, streaming.
        if (!entry.Selected || entry.IsDirectory() || entry.Encrypted() || IsLinkEntry(entry) ||
            (entry.Method != 0 && entry.Method != kMethodDeflated) ||
            uint64_t(entry.CompressedSize) > TExpandAhead::kMaxEntrySize ||
            uint64_t(entry.UncompressedSize) > TExpandAhead::kMaxEntrySize ||
            engine_.overlaps_.contains(&entry))
            continue;
        // ReadAhead moves the archive stream, but every read of the run seeks to its own offset
        // first, so the position carries nothing from one step to the next.
        if (auto job = ReadAhead(entry, nextAhead_)) {
            PlanOutput(entry, *job);
            ahead_->Submit(std::move(job));
        }
    }
    ahead_->Start();
}

void TExtractRun::PlanOutput(const TZipHeaderInfo& entry, TAheadJob& job) const {
    // A pending file is planned only in the folder that LocateTarget last opened; the shared
    // pointer keeps that folder open for the worker even after the cache moves on.
    if (!cachedFolder_) return;
    TEntryTarget target = BuildEntryTarget(entry.Directory(), entry.FileName(),
                                           engine_.RecreateDirs, engine_.RootDir());
    if (!target.Ok() || target.Folders != cachedFolders_) return;
    job.Folder = cachedFolder_;
    job.ExpectedCrc = entry.CRC32;
    job.NewFilePerms = NewFileMode(entry);
    // The time is worked out here, on the run's thread, for the worker to set.
    job.Mtime = EntryMtime(entry, job.ExtendedMtime);
}

std::unique_ptr<TAheadJob> TExtractRun::ReadAhead(const TZipHeaderInfo& entry, int index) {
    auto job = std::make_unique<TAheadJob>();
    std::string error;
    if (!ReadLocalHeader(entry, job->DataOffset, job->LocalDosTime, job->ExtendedMtime, error))
        return nullptr;  // the run meets the damage itself
    job->Index = index;
    job->Entry = {entry.Method, entry.Flags, uint64_t(entry.CompressedSize),
                  uint64_t(entry.UncompressedSize)};
    // At most kMaxEntrySize bytes, as QueueAhead passes over larger entries.
    job->Packed.resize(size_t(entry.CompressedSize));
    engine_.ZipStream->Seek(job->DataOffset, soBeginning);
    // A short read gives no job; the run then reads the entry itself and reports the cut.
    if (engine_.ZipStream->Read(job->Packed.data(), job->Packed.size()) != job->Packed.size())
        return nullptr;  // cut short: the run reports it as it comes
    return job;
}

void TExtractRun::Skip(TSkipReason reason, const std::string& name, int index,
                       const std::string& detail, int64_t /*size*/) {
    // The handler's retry answer is not used, so a skipped entry is never retried from here.
    bool retry = false;
    if (engine_.OnSkippingFile) engine_.OnSkippingFile(engine_, reason, name, index, detail, retry);
}

bool TExtractRun::NamesTargetFolderItself(const TZipHeaderInfo& entry) const {
    if (entry.StoredName().empty()) return false;  // no name at all: skipped with a reason
    // Built with recreated folders whatever the setting: an entry such as "./", or RootDir itself,
    // cleans to no folders and so names the target folder.
    TEntryTarget target =
        BuildEntryTarget(entry.Directory(), entry.FileName(), true, engine_.RootDir());
    return target.Ok() && target.Folders.empty();
}

void TExtractRun::RestoreFolderTimes() {
    // Last, as writing into a folder changes its time.
    for (const auto& [folders, mtime] : folderTimes_) {
        std::string error;
        // A folder that cannot be opened is passed over, and so is a failure to set its time.
        auto folder = target_->OpenFolder(folders, false, error);
        try {
            if (folder) folder->setMtimeNs(mtime * 1'000'000'000);
        } catch (const EFileError&) {
            // the folder and its contents are there; only its time is not
        }
    }
    folderTimes_.clear();
}

std::optional<int64_t> TExtractRun::EntryMtime(const TZipHeaderInfo& entry,
                                               std::optional<int64_t> extended) const {
    if (extended) return extended;
    // Without an extended time, the DOS time of the central record is used; a DOS time that does
    // not convert gives no time.
    std::optional<std::time_t> dos = DosDateTimeToTime(entry.DosDateTime);
    return dos ? std::optional<int64_t>(*dos) : std::nullopt;
}

bool TExtractRun::MakeEntryFolder(int index) {
    const TZipHeaderInfo& entry = engine_.CurrentEntry;
    if (entry.StoredName().empty()) {
        Skip(srUnsafeName, entry.FullName(), index, "the entry has no name",
             entry.UncompressedSize);
        return false;
    }
    // Without recreated folders a folder entry makes nothing, yet it still returns true and is
    // counted.
    if (engine_.RecreateDirs) {
        TEntryTarget target =
            BuildEntryTarget(entry.Directory(), entry.FileName(), true, engine_.RootDir());
        if (!target.Ok()) {
            Skip(srUnsafeName, entry.FullName(), index, target.SkipReason, 0);
            return false;
        }
        std::string error;
        if (!OpenTargetFolder(target.Folders, error)) {
            Skip(srCreateError, JoinTargetName(engine_.DestDir(), target.RelativePath()), index,
                 error, 0);
            return false;
        }
        int64_t dataOffset = 0;
        uint32_t localDosTime = 0;
        std::optional<int64_t> extended;
        // Read only for the time: a missing local header leaves extended empty, and the DOS time
        // is used instead.
        ReadLocalHeader(entry, dataOffset, localDosTime, extended, error);
        // Collected for RestoreFolderTimes, since writing files into the folder later would change
        // its time again.
        if (auto mtime = EntryMtime(entry, extended))
            folderTimes_.emplace_back(target.Folders, *mtime);
    }
    return true;
}

void TExtractRun::SkipFolderData(int index) {
    const TZipHeaderInfo& entry = engine_.CurrentEntry;
    // A test run makes no folder, and a folder entry that names the target folder itself has none
    // to make.
    bool makeFolder = !testOnly_ && engine_.RecreateDirs && !NamesTargetFolderItself(entry);
    // If making the folder fails, that failure was already reported as the entry's skip.
    if (makeFolder && !MakeEntryFolder(index)) return;
    Skip(srFolderData, entry.FullName(), index,
         "the name ends in \"/\" (a folder) but the entry holds " +
             std::to_string(entry.UncompressedSize) +
             (entry.UncompressedSize == 1 ? " byte" : " bytes") + " of data; the data was skipped",
         entry.UncompressedSize);
}

void TExtractRun::SwitchToVolume(int disk) {
    // CurrentDisk counts from 0 and OpenVolume from 1, as in ExpandData, where the volume after
    // CurrentDisk is CurrentDisk + 2.
    if (engine_.MultiMode() != mmNone && disk != engine_.CurrentDisk) engine_.OpenVolume(disk + 1);
}

bool TExtractRun::ReadLocalHeader(const TZipHeaderInfo& entry, int64_t& dataOffset,
                                  uint32_t& localDosTime, std::optional<int64_t>& extendedMtime,
                                  std::string& error) {
    SwitchToVolume(entry.DiskNumberStart);
    TStream& stream = *engine_.ZipStream;
    uint8_t header[kLocalHeaderFixedSize];
    stream.Seek(entry.LocalHeaderOffset, soBeginning);
    if (stream.Read(header, sizeof header) != sizeof header ||
        LoadLE32(header) != kLocalHeaderSignature) {
        error = "its local header is missing or damaged";
        return false;
    }
    // Offset 10 holds the time and then the date, read as one 32-bit value.
    localDosTime = LoadLE32(header + 10);
    // The data lies past the fixed header, the name (length at 26) and the extra field (length at
    // 28): with lengths 8 and 9, it starts 17 bytes after the fixed part.
    dataOffset = entry.LocalHeaderOffset + kLocalHeaderFixedSize + LoadLE16(header + 26) +
                 LoadLE16(header + 28);
    std::vector<uint8_t> extra(LoadLE16(header + 28));
    // Skips the name to reach the extra field.
    stream.Seek(LoadLE16(header + 26), soCurrent);
    // Shrunk to what was read, so at a cut archive ExtendedMtime sees only the bytes present.
    extra.resize(stream.Read(extra.data(), extra.size()));
    extendedMtime = ExtendedMtime(extra);
    return true;
}

bool TExtractRun::LocateTarget(const TEntryTarget& target, const std::string& targetName,
                               bool renamed, TLocation& location, std::string& error) {
    if (!renamed) {
        // The folder opened for the previous entry is reused while the folder components match, so
        // a run of files in one folder opens it once.
        if (!cachedFolder_ || cachedFolders_ != target.Folders) {
            // Reset first, so that if opening fails no folder stays cached; the empty pointer then
            // forces a new open next time.
            cachedFolder_.reset();
            auto folder = OpenTargetFolder(target.Folders, error);
            if (!folder) return false;
            cachedFolder_ = std::make_shared<const File>(std::move(*folder));
            cachedFolders_ = target.Folders;
            // cachedFresh_ marks a folder this run made; OpenOutput skips the overwrite question
            // for files in it.
            cachedFresh_ = madeFolders_.contains(target.Folders);
        }
        location.Shared = cachedFolder_.get();
        location.Owned.reset();
        location.Leaf = target.FileName;
        location.Fresh = cachedFresh_;
        return true;
    }
    // A handler chose another name. Inside the target folder the stored-name rules still hold;
    // elsewhere it is the caller's own choice.
    std::string base = engine_.DestDir();
    std::string_view rest = targetName;
    // Inside the target folder means under DestDir + "/", or any relative name when DestDir is
    // empty. For DestDir "/out", "/out/a/b.txt" leaves "a/b.txt", which gives folder a and leaf
    // b.txt.
    bool inside = base.empty() ? !targetName.starts_with('/') : targetName.starts_with(base + "/");
    if (inside) {
        if (!base.empty()) rest.remove_prefix(base.size() + 1);
        TEntryTarget cleaned = SplitTargetPath(rest);
        if (!cleaned.Ok()) {
            error = cleaned.SkipReason;
            return false;
        }
        // From here on it is handled as a stored name, through the cache.
        return LocateTarget(cleaned, targetName, false, location, error);
    }
    std::filesystem::path path(targetName);
    std::string leaf = path.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") {
        error = "the name chosen for the target names no file";
        return false;
    }
    // Outside the target folder, the parent is opened as named and the location owns it; Fresh is
    // not set on this path.
    auto folder = OpenTrustedFolder(path.parent_path().string(), true, error);
    if (!folder) return false;
    location.Owned = std::move(folder);
    location.Leaf = leaf;
    return true;
}

std::optional<File> TExtractRun::OpenTargetFolder(const std::vector<std::string>& folders,
                                                  std::string& error) {
    bool made = false;
    auto folder = target_->OpenFolder(folders, true, error, &made);
    // Folders this run created are remembered, and LocateTarget uses them to mark a folder fresh.
    if (made) madeFolders_.insert(folders);
    return folder;
}

bool TExtractRun::PasswordAccepted(int index, const TZipHeaderInfo& entry, uint32_t localDosTime,
                                   const std::array<uint8_t, kEncryptionHeaderSize>& header,
                                   CipherKeys& keys) {
    // The writer of a bit-3 entry only knew the time of its local header when it encrypted.
    uint32_t checkTime = entry.HasDataDescriptor() ? localDosTime : entry.DosDateTime;
    // The check byte is compared with what the password yields from the encryption header; each
    // new password is checked against the same header.
    uint8_t expected = CheckByte(entry.CRC32, entry.Flags, checkTime);
    // Loops until the byte matches or OfferNewPassword has no new password to give.
    while (CheckPassword(engine_.Password, header, keys) != expected) {
        if (!OfferNewPassword(index, entry)) {
            Skip(srBadPassword, entry.FullName(), index, "wrong password", entry.UncompressedSize);
            return false;
        }
    }
    return true;
}

bool TExtractRun::OfferNewPassword(int index, const TZipHeaderInfo& entry) {
    // The answer starts as the current password, and only a different one counts. A handler that
    // leaves it unchanged, or a prompt answered with an empty password, ends the asking.
    std::string answer = engine_.Password;
    if (engine_.OnBadPassword) {
        engine_.OnBadPassword(engine_, index, answer);
    } else {
        if (skipAllPasswords_) return false;
        TPasswordQuestion question;
        question.EntryName = SlashName(entry);
        question.PreviousWrong = !engine_.Password.empty();
        TPasswordReply reply = engine_.ThePrompter().AskPassword(question);
        switch (reply.Answer) {
            case TPasswordAnswer::Ok:
                if (!reply.Password.empty()) answer = reply.Password;
                break;
            case TPasswordAnswer::SkipAll:
                skipAllPasswords_ = true;
                return false;
            case TPasswordAnswer::Cancel:
                throw EUserCanceled("Extraction cancelled at the password of " + question.EntryName,
                                    TErrorPlace{question.EntryName, 0, engine_.ZipName()});
            case TPasswordAnswer::Skip:
                return false;
        }
    }
    if (answer == engine_.Password) return false;
    engine_.Password = answer;
    return true;
}

bool TExtractRun::MayOverwrite(int index, const TZipHeaderInfo& entry, TLocation& location,
                               std::string& targetName, bool& absent) {
    // absent reports that nothing was there; CreateTarget then skips the blocked check and gives
    // the new file its final bits.
    auto existing = StatAt(location.Folder(), location.Leaf);
    absent = !existing;
    if (!existing || engine_.OverwriteMode == Always) return true;
    std::string reason;
    bool replace = false;
    if (engine_.OverwriteMode == Prompt && !engine_.OnPromptForOverwrite) {
        replace = AnswerOverwrite(entry, *existing, location, targetName, reason);
    } else if (engine_.OverwriteMode == Prompt) {
        std::string answerName = targetName;
        engine_.OnPromptForOverwrite(engine_, replace, index, answerName);
        // A handler may answer with another name; the location then moves there, possibly into
        // another folder, and targetName follows.
        if (replace && answerName != targetName) {
            std::string error;
            TLocation moved;
            if (!LocateTarget({}, answerName, true, moved, error)) {
                Skip(srCreateError, answerName, index, error, entry.UncompressedSize);
                return false;
            }
            location = std::move(moved);
            targetName = answerName;
        }
        if (!replace) reason = "the target exists and is not to be replaced";
    } else {
        // The remaining modes decide by ShouldOverwrite's rules, comparing the entry's DOS time
        // with the existing file's time.
        replace =
            ShouldOverwrite(engine_.OverwriteMode, entry.DosDateTime, existing->mtimeNs, reason);
    }
    if (!replace) Skip(srNoOverwrite, targetName, index, reason, entry.UncompressedSize);
    return replace;
}

bool TExtractRun::AnswerOverwrite(const TZipHeaderInfo& entry, const FileStamp& existing,
                                  TLocation& location, std::string& targetName,
                                  std::string& reason) {
    TOverwriteAnswer answer;
    // An answer "to all", once given, is reused for every later question of the run without
    // asking.
    if (overwriteForAll_) {
        answer = *overwriteForAll_;
    } else {
        TOverwriteQuestion question;
        question.EntryName = SlashName(entry);
        question.TargetPath = targetName;
        question.ExistingSize = int64_t(existing.size);
        question.ExistingTime = std::time_t(existing.mtimeNs / 1'000'000'000);
        question.EntrySize = entry.UncompressedSize;
        question.EntryTime = DosDateTimeToTime(entry.DosDateTime);
        answer = engine_.ThePrompter().AskOverwrite(question);
        if (answer == TOverwriteAnswer::YesToAll || answer == TOverwriteAnswer::RenameToAll ||
            answer == TOverwriteAnswer::NoToAll)
            overwriteForAll_ = answer;
    }
    switch (answer) {
        case TOverwriteAnswer::Yes:
        case TOverwriteAnswer::YesToAll:
            return true;
        case TOverwriteAnswer::Rename:
        case TOverwriteAnswer::RenameToAll:
            RenameTarget(location, targetName);
            return true;
        case TOverwriteAnswer::Cancel:
            throw EUserCanceled("Extraction cancelled at the overwrite question for " + targetName,
                                TErrorPlace{SlashName(entry), 0, targetName});
        case TOverwriteAnswer::NoToAll:
            reason = "the target exists (not overwritten: answered no to all)";
            return false;
        case TOverwriteAnswer::No:
            break;
    }
    reason = "the target exists (not overwritten: answered no)";
    return false;
}

void TExtractRun::RenameTarget(TLocation& location, std::string& targetName) {
    std::string leaf;
    // Tries n = 2, 3 and on until NumberedFileName gives a leaf that nothing in the folder has.
    for (int n = 2;; ++n) {
        leaf = NumberedFileName(location.Leaf, n);
        if (!StatAt(location.Folder(), leaf)) break;
    }
    // The shown name has its last part replaced when it ends with the old leaf; otherwise it
    // becomes the bare new leaf.
    if (targetName.ends_with(location.Leaf))
        targetName = targetName.substr(0, targetName.size() - location.Leaf.size()) + leaf;
    else
        targetName = leaf;
    location.Leaf = leaf;
}

std::string TExtractRun::TargetBlocked(const TLocation& location) const {
    auto existing = StatAt(location.Folder(), location.Leaf);
    if (!existing) return {};
    if (existing->isFolder()) return "a folder of that name is in the way";
    // 0200 is the owner's write bit; without it, and without ReplaceReadOnly, the file is left
    // alone.
    if (existing->isRegular() && !(existing->permissions() & 0200) && !engine_.ReplaceReadOnly)
        return "the existing file is read-only";
    return {};
}

std::optional<TTempTarget> TExtractRun::CreateTarget(int index, const TZipHeaderInfo& entry,
                                                     const TLocation& location,
                                                     const std::string& targetName, bool absent,
                                                     TAheadJob* ahead) {
    // A target found absent blocks nothing; the new file gets its final bits at once.
    std::string error = absent ? std::string() : TargetBlocked(location);
    std::optional<TTempTarget> temp;
    // The worker's pending file is taken only for an absent target, and only when it lies in the
    // very folder object this location uses, which is the cached one PlanOutput handed over.
    if (absent && ahead && ahead->Output && ahead->Folder.get() == &location.Folder()) {
        temp = std::move(ahead->Output);
        ahead->Output.reset();
        // Marks that the data is already in the file, so TakeExpanded does not write it again.
        ahead->OutputTaken = true;
    } else if (error.empty()) {
        // For a target that exists, no mode is given here; Verified gives one when the file is
        // placed.
        temp = TTempTarget::Create(location.Folder(), error,
                                   absent ? std::optional(NewFileMode(entry)) : std::nullopt);
    }
    if (!temp) Skip(srCreateError, targetName, index, error, entry.UncompressedSize);
    return temp;
}

uint32_t TExtractRun::NewFileMode(const TZipHeaderInfo& entry) const {
    // Before the umask (or the folder's default ACL), which the system applies; nothing becomes
    // writable by everyone from stored bits.
    if (!engine_.RetainAttributes) return 0666;
    return RestoredMode(entry.VersionMadeBy, entry.ExternalAttributes, 0666) & ~uint32_t(0002);
}

bool TExtractRun::EntryWanted(int index, TEntryTarget& target, std::string& targetName,
                              bool& renamed) {
    const TZipHeaderInfo& entry = engine_.CurrentEntry;
    // Data shared with another entry would be expanded once for each (a zip bomb).
    auto overlap = engine_.overlaps_.find(engine_.SortedEntries->Entry(index));
    if (overlap != engine_.overlaps_.end()) {
        Skip(srDamaged, entry.FullName(), index, overlap->second, entry.UncompressedSize);
        return false;
    }
    // A folder entry with data is reported as such, after its folder is made.
    if (entry.IsDirectory() && HoldsData(entry)) {
        SkipFolderData(index);
        return false;
    }
    if (entry.IsDirectory()) {
        // A folder entry counts as extracted when it is made, or when nothing needs making.
        if (MakeEntryFolder(index)) ++count_;
        return false;
    }
    // A test run keeps the stored name, with "/" separators, as the reported name; only extraction
    // cleans it.
    targetName = SlashName(entry);
    if (!testOnly_) {
        target = BuildEntryTarget(entry.Directory(), entry.FileName(), engine_.RecreateDirs,
                                  engine_.RootDir());
        if (!target.Ok()) {
            Skip(srUnsafeName, entry.FullName(), index, target.SkipReason, entry.UncompressedSize);
            return false;
        }
        targetName = JoinTargetName(engine_.DestDir(), target.RelativePath());
    }
    if (engine_.OnStartUnZip) {
        std::string answerName = targetName;
        bool skip = false;
        engine_.OnStartUnZip(engine_, index, answerName, skip);
        if (skip) return false;
        // Any change of the name by the handler sends LocateTarget down its renamed path.
        renamed = answerName != targetName;
        targetName = answerName;
    }
    return MethodSupported(index, entry);
}

bool TExtractRun::MethodSupported(int index, const TZipHeaderInfo& entry) {
    if (IsSupportedMethod(entry.Method)) return true;
    // The prompter is told only when no skip handler is set, since Skip then reaches that handler
    // instead.
    if (!engine_.OnSkippingFile) {
        TNotice notice;
        notice.Message = TEngineMessage::UnsupportedMethod;
        notice.EntryName = SlashName(entry);
        notice.Method = entry.Method;
        notice.MethodName = MethodName(entry.Method);
        engine_.ThePrompter().Notify(notice);
    }
    Skip(srUnsupportedMethod, entry.FullName(), index, UnsupportedMethodReason(entry.Method),
         entry.UncompressedSize);
    return false;
}

bool TExtractRun::ReadEncryptionHeader(int index, const TZipHeaderInfo& entry,
                                       uint32_t localDosTime, int64_t& dataOffset,
                                       int64_t& dataSize, CipherKeys& keys) {
    std::array<uint8_t, kEncryptionHeaderSize> header;
    engine_.ZipStream->Seek(dataOffset, soBeginning);
    // A data size too small to hold the header counts as missing, before anything is read.
    if (dataSize < int64_t(header.size()) ||
        engine_.ZipStream->Read(header.data(), header.size()) != header.size()) {
        Skip(srDamaged, entry.FullName(), index, "its encryption header is missing",
             entry.UncompressedSize);
        return false;
    }
    if (!PasswordAccepted(index, entry, localDosTime, header, keys)) return false;
    dataSize -= int64_t(header.size());
    dataOffset += int64_t(header.size());
    return true;
}

TExtractRun::TStep TExtractRun::ExtractEntry(int index) {
    // Copied into CurrentEntry, which the helpers below read.
    engine_.CurrentEntry.Assign(*engine_.SortedEntries->Entry(index));
    const TZipHeaderInfo& entry = engine_.CurrentEntry;
    TEntryTarget target;
    std::string targetName;
    bool renamed = false;
    if (!EntryWanted(index, target, targetName, renamed)) return TStep::Done;

    // In a test run a link's data is checked like a file's.
    const bool link = !testOnly_ && IsLinkEntry(entry);
    // Checked before anything is read, as the whole link text is held in memory.
    if (link && entry.UncompressedSize > kMaxLinkText) {
        Skip(srUnsafeName, entry.FullName(), index, "the link target is too long",
             entry.UncompressedSize);
        return TStep::Done;
    }
    int64_t dataOffset = 0;
    uint32_t localDosTime = 0;
    std::optional<int64_t> extendedMtime;
    std::string error;
    // Take waits while the worker still holds this entry, and gives null when the entry was never
    // read ahead.
    std::unique_ptr<TAheadJob> ahead = ahead_ ? ahead_->Take(index) : nullptr;
    if (ahead) {
        dataOffset = ahead->DataOffset;
        localDosTime = ahead->LocalDosTime;
        extendedMtime = ahead->ExtendedMtime;
    } else if (!ReadLocalHeader(entry, dataOffset, localDosTime, extendedMtime, error)) {
        Skip(srDamaged, entry.FullName(), index, error, entry.UncompressedSize);
        return TStep::Done;
    }
    TLocation location;
    // The place is found before the password is asked, so no password is asked for an entry that
    // cannot be written.
    if (!testOnly_ && !LocateTarget(target, targetName, renamed, location, error)) {
        Skip(srCreateError, targetName, index, error, entry.UncompressedSize);
        return TStep::Done;
    }
    CipherKeys keys;
    int64_t dataSize = entry.CompressedSize;
    if (entry.Encrypted() &&
        !ReadEncryptionHeader(index, entry, localDosTime, dataOffset, dataSize, keys))
        return TStep::Done;

    std::optional<TTempTarget> temp;
    if (!testOnly_ && !OpenOutput(index, entry, link, location, targetName, temp, ahead.get()))
        return TStep::Done;

    std::string linkText;
    TExpanded expanded =
        ahead ? TakeExpanded(entry, *ahead, temp ? &*temp : nullptr, targetName)
              : ExpandData(entry, dataOffset, dataSize, entry.Encrypted() ? &keys : nullptr,
                           temp ? &*temp : nullptr, targetName, link ? &linkText : nullptr);
    // A link is placed only from good data; a bad link goes to Verified with no temporary file,
    // like a bad file.
    if (expanded.Good && link)
        return PlaceLink(index, entry, target.Folders, location, targetName, linkText);
    // Testing places no file; the time conversion costs a system call (the zone file's stat).
    if (!testOnly_) currentMtime_ = EntryMtime(entry, extendedMtime);
    return Verified(index, entry, temp, location, targetName, expanded.Crc, expanded.Good,
                    expanded.Damage);
}

bool TExtractRun::OpenOutput(int index, const TZipHeaderInfo& entry, bool link, TLocation& location,
                             std::string& targetName, std::optional<TTempTarget>& temp,
                             TAheadJob* ahead) {
    // In a folder this run made there is nothing to check or ask about; a name taken there
    // meanwhile shows when the file is put in place.
    bool absent = true;
    // Links always go through the overwrite rules, and so does every file outside a folder this
    // run made; absent stays true when the question is skipped.
    if ((link || !location.Fresh) && !MayOverwrite(index, entry, location, targetName, absent))
        return false;
    if (!link) {
        temp = CreateTarget(index, entry, location, targetName, absent, ahead);
        return temp.has_value();
    }
    // A link gets no temporary file; only a folder or a read-only file in its way stops it here.
    std::string blocked = TargetBlocked(location);
    if (!blocked.empty()) Skip(srCreateError, targetName, index, blocked, entry.UncompressedSize);
    return blocked.empty();
}

TExtractRun::TExpanded TExtractRun::ExpandData(const TZipHeaderInfo& entry, int64_t dataOffset,
                                               int64_t dataSize, CipherKeys* keys,
                                               TTempTarget* temp, const std::string& targetName,
                                               std::string* linkText) {
    engine_.ZipStream->Seek(dataOffset, soBeginning);
    TStream* stream = engine_.ZipStream.get();
    // The callback repoints stream, which source holds by reference, at the next volume, opened by
    // its one-based number CurrentDisk + 2. It gives up on a single file or after the last volume.
    TArchiveSource source(engine_, stream, [&] {
        if (engine_.MultiMode() == mmNone || engine_.CurrentDisk + 1 >= engine_.VolumeCount)
            return false;
        engine_.OpenVolume(engine_.CurrentDisk + 2);
        stream = engine_.ZipStream.get();
        return true;
    });
    TEntrySink sink(*this, entry, temp, targetName, linkText);
    // dataSize has already lost the encryption header, if there is one.
    ExpandEntry expandEntry{entry.Method, entry.Flags, uint64_t(dataSize),
                            uint64_t(entry.UncompressedSize)};
    std::string damage;
    bool failed = false;
    try {
        ExpandResult result = expander_.Expand(expandEntry, source, sink, keys);
        // The error names the volume counting from 1, or 0 for a single file.
        if (result.Status == ExpandStatus::PrematureEnd) {
            // Only Deflate keeps going past a cut archive; the others end the run.
            if (entry.Method != kMethodDeflated)
                throw EFatalUnzipError(
                    "Premature end of file reached",
                    TErrorPlace{SlashName(entry),
                                engine_.MultiMode() == mmNone ? 0 : engine_.CurrentDisk + 1,
                                engine_.ZipName()});
            failed = true;
            damage = "the archive ends inside the entry's data";
        } else if (result.Status == ExpandStatus::Damaged) {
            // Judged by what it yields: data of the recorded size and CRC is good.
            damage = "the compressed data is damaged";
        }
    } catch (const EBiggerThanUncompressed& e) {
        // Only the size guard is caught here; a write failure, or any other exception, leaves the
        // run through Run's rethrow.
        failed = true;
        damage = e.what();
    }
    return Judge(entry, failed, sink.Crc(), sink.Written(), damage);
}

TExtractRun::TExpanded TExtractRun::Judge(const TZipHeaderInfo& entry, bool failed, uint32_t crc,
                                          int64_t written, std::string damage) {
    // Damage text alone does not fail an entry; the recorded size and the CRC decide. For a
    // recorded 100 bytes, 90 written gives "fewer bytes", and 100 written with another CRC gives
    // "CRC mismatch".
    bool good = !failed && crc == entry.CRC32 && written == entry.UncompressedSize;
    if (!good && damage.empty())
        damage = written == entry.UncompressedSize
                     ? "CRC mismatch"
                     : "the data expands to fewer bytes than recorded";
    return {good, crc, damage};
}

TExtractRun::TExpanded TExtractRun::TakeExpanded(const TZipHeaderInfo& entry, TAheadJob& job,
                                                 TTempTarget* temp, const std::string& targetName) {
    CheckCancelled(engine_.CancelToken);
    if (engine_.DoProcessMessages) ProcessMessages();
    TExpanded expanded = Judge(entry, !job.Good, job.Crc, int64_t(job.Data.size()), job.Damage);
    // Only checked data is written: a bad entry's file is discarded anyway.
    if (!expanded.Good) return expanded;
    // In the blocks a streamed entry comes in, so progress reads the same.
    for (size_t at = 0; at < job.Data.size(); at += kExpandBlockSize) {
        size_t count = std::min(kExpandBlockSize, job.Data.size() - at);
        // The data is written only when the worker did not already put it in the pending file;
        // progress advances either way.
        if (temp && !job.OutputTaken && !temp->Write(job.Data.data() + at, count))
            throw ECantWriteUCF("Cannot write " + targetName + ": " + std::strerror(errno),
                                TErrorPlace{SlashName(entry), 0, targetName});
        meter_.Advance(int64_t(count), int64_t(count));
    }
    return expanded;
}

TExtractRun::TStep TExtractRun::PlaceLink(int index, const TZipHeaderInfo& entry,
                                          const std::vector<std::string>& folders,
                                          const TLocation& location, const std::string& targetName,
                                          const std::string& linkText) {
    // The link text is checked against the folders it lands in, before any link is made.
    std::string problem = LinkTargetProblem(folders, linkText);
    if (!problem.empty()) {
        Skip(srUnsafeName, entry.FullName(), index, problem, 0);
        return TStep::Done;
    }
    try {
        PlaceSymlinkAt(location.Folder().fd(), ".", location.Leaf, linkText);
    } catch (const EFileError& e) {
        Skip(srCreateError, targetName, index, std::strerror(e.error()), 0);
        return TStep::Done;
    }
    if (engine_.OnEndUnZip) engine_.OnEndUnZip(engine_, index, targetName);
    ++count_;
    return TStep::Done;
}

bool TExtractRun::PlaceFile(int index, const TZipHeaderInfo& entry, TTempTarget& temp,
                            TLocation& location, std::string& targetName, uint32_t mode) {
    std::string error;
    const bool flush = engine_.FlushFilesOnClose;
    // Up to three attempts: each time the name turns out to be taken, the overwrite rules are
    // asked again and the commit is retried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto placed = temp.Commit(location.Leaf, currentMtime_, mode, flush, error);
        if (placed == TTempTarget::TPlaced::Placed) return true;
        // Failed ends the attempts at once; any other result means the name was taken.
        if (placed == TTempTarget::TPlaced::Failed) break;
        // Taken since it was found free (or, in a folder this run made, taken as free: by
        // another party, or by an entry of the same name): an existing target like any other.
        const File* folder = &location.Folder();
        bool absent = false;
        if (!MayOverwrite(index, entry, location, targetName, absent)) {
            temp.Discard();
            return false;
        }
        // The temporary file lives in the first folder, so a name a handler chose elsewhere cannot
        // be used.
        if (&location.Folder() != folder) {
            error = "the name chosen for the target lies in another folder";
            break;
        }
        if (absent) continue;
        error = TargetBlocked(location);
        if (!error.empty()) break;
        // Replacing is allowed only after the rules agreed and nothing blocks it.
        temp.AllowReplace();
    }
    temp.Discard();
    Skip(srCreateError, targetName, index, error.empty() ? "the target keeps changing" : error, 0);
    return false;
}

TExtractRun::TStep TExtractRun::Verified(int index, const TZipHeaderInfo& entry,
                                         std::optional<TTempTarget>& temp, TLocation& location,
                                         std::string& targetName, uint32_t crc, bool good,
                                         const std::string& damage) {
    if (good) {
        if (temp) {
            // Nothing becomes writable by everyone from stored bits.
            uint32_t mode =
                engine_.RetainAttributes
                    ? RestoredMode(entry.VersionMadeBy, entry.ExternalAttributes, createdMode_) &
                          ~(umask_ | 0002)
                    : createdMode_;
            // RetainAttributes takes the stored bits with the run's umask removed, where
            // NewFileMode leaves the umask to the system; otherwise the mode is createdMode_.
            if (!PlaceFile(index, entry, *temp, location, targetName, mode)) return TStep::Done;
        }
        if (engine_.OnEndUnZip) engine_.OnEndUnZip(engine_, index, targetName);
        ++count_;
        return TStep::Done;
    }
    if (temp) temp->Discard();
    if (entry.Encrypted()) {
        // An encrypted entry with bad data is offered a new password; a different one makes
        // ProcessLoop run the entry again from the start.
        if (OfferNewPassword(index, entry)) return TStep::Retry;
        Skip(srBadPassword, entry.FullName(), index,
             "wrong password or damaged data (" + damage + ")", 0);
        return TStep::Done;
    }
    // Here only OnBadCRC hears of damage to an unencrypted entry, and the damage text comes with
    // it.
    if (engine_.OnBadCRC) engine_.OnBadCRC(engine_, crc, entry.CRC32, index, damage);
    return TStep::Done;
}

}  // namespace brx
