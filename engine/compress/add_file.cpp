// Adding one file or folder entry: the local header, the encryption header, the data (stored
// or deflated) and the local header again with the final sizes and CRC.
#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>

#include "engine/compress/size_limits.h"
#include "engine/compress/update_run.h"
#include "engine/records/zip64.h"
#include "engine/stream/wildcard.h"
#include "platform/attributes.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/secure_random.h"
#include "platform/tempfile.h"

namespace brx {
namespace {

// Block size for reading and writing stored data; each block is one Progress call and one
// WriteArchiveBlock.
constexpr size_t kStoredBlock = 32 * 1024;
// Block size of the first pass that computes an encrypted entry's CRC before any of its data is
// written.
constexpr size_t kCrcPassBlock = 64 * 1024;

// Drops one trailing slash so that a folder's name can be stat'ed; a lone "/" is left as it is.
std::string WithoutTrailingSlash(const std::string& name) {
    return name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

// A file opened without blocking on a pipe or device; only regular files are read.
bool OpenRegular(const std::string& name, File& file, FileStamp& st, std::string& error) {
    // Opening and reading the stamp may both throw; either failure returns false, with the message
    // in error for the skip event.
    try {
        file = File(name, FileMode::ReadNonBlocking);
        st = file.stamp();
    } catch (const EFileError& e) {
        error = e.what();
        return false;
    }
    // A name that opened but now refers to a directory, pipe or device is refused.
    if (st.isRegular()) return true;
    error = "it is no longer a regular file";
    return false;
}

// The temporary file that holds one entry's data for split output; removed when done.
// An entry's data on its way into the volumes of a split set: a temporary file without a name
// where the file system allows, so that it goes with a killed process too. The stream is
// closed first, then the file is discarded.
struct TEntryData {
    std::optional<PendingFile> pending;
    // Declared after pending, so it is destroyed first: the stream closes before the pending file
    // is discarded.
    std::unique_ptr<TLFNFileStream> stream;
};

// Deflate's input and output through the run's reading and writing of blocks.
class TSourceAdapter : public DeflateSource {
  public:
    explicit TSourceAdapter(std::function<size_t(uint8_t*, size_t)> read)
        : read_(std::move(read)) {}
    size_t Read(uint8_t* buffer, size_t count) override { return read_(buffer, count); }

  private:
    std::function<size_t(uint8_t*, size_t)> read_;
};

class TSinkAdapter : public DeflateSink {
  public:
    explicit TSinkAdapter(std::function<void(const uint8_t*, size_t)> write)
        : write_(std::move(write)) {}
    void Write(const uint8_t* data, size_t count) override { write_(data, count); }

  private:
    std::function<void(const uint8_t*, size_t)> write_;
};

}  // namespace

// A file is stored when any pattern of NoCompressList matches its bare name; an empty list stores
// nothing on this account.
bool TUpdateRun::NoCompress(const std::string& fileName) const {
    for (const std::string& pattern : Z.NoCompressList)
        if (MatchWildcard(pattern, fileName)) return true;
    return false;
}

size_t TEntrySource::Read(uint8_t* buffer, size_t count) {
    // Without a file, the bytes come from Memory. MemoryPos advances so that the next read
    // continues, and a read at the end returns 0.
    if (FileSource) return FileSource->read(buffer, count);
    size_t n = std::min(count, Memory.size() - MemoryPos);
    std::copy_n(Memory.data() + MemoryPos, n, buffer);
    MemoryPos += n;
    return n;
}

// Rewinding lets WriteEncryptionHeader read the same source a second time.
void TEntrySource::Rewind() {
    if (FileSource)
        FileSource->seek(0);
    else
        MemoryPos = 0;
}

size_t TUpdateRun::ReadSourceBlock(TEntrySource& source, uint8_t* buffer, size_t count,
                                   RunningCRC* crc) {
    // A zero-byte read ends the callers' loops without reporting progress. Each nonzero block
    // counts once for the entry and once for the run.
    size_t n = source.Read(buffer, count);
    if (n == 0) return 0;
    if (crc) crc->Update(buffer, n);
    Progress(int64_t(n), int64_t(n));
    return n;
}

void TUpdateRun::WriteArchiveBlock(TStream& to, const uint8_t* data, size_t count) {
    try {
        // With a password, each block is copied into CipherScratch and encrypted there. This uses
        // OnEncrypt when a handler is set, otherwise Keys as MakeEncryptionHeader left them.
        if (!Z.Password.empty()) {
            CipherScratch.assign(data, data + count);  // the caller's bytes stay as they are
            if (Z.OnEncrypt)
                Z.OnEncrypt(Z, CipherScratch.data(), count, Z.Password);
            else
                Keys.EncryptBuffer(CipherScratch.data(), count);
            to.WriteBuffer(CipherScratch.data(), count);
        } else {
            to.WriteBuffer(data, count);
        }
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
    // Pending UI events are handled after every block while the option is on.
    if (Z.DoProcessMessages) ProcessMessages();
}

void TUpdateRun::Register(std::unique_ptr<TZipHeaderInfo> rec, const std::string& name) {
    // The name enters NameIndex before ownership passes to NewEntries, so a later file with the
    // same full name is refused by MayAdd. Folders never go on the dispose list.
    NameIndex.insert(rec->FullName());
    bool folder = rec->IsDirectory();
    NewEntries->Add(rec.release());
    if (Z.Dispose && !folder) DisposeList.push_back(name);
}

bool TUpdateRun::MayAdd(const std::string& name, TZipHeaderInfo& rec, int64_t size) {
    // A taken name raises srNoOverwrite, takes the file's size off TotalBytes and refuses; the
    // handler's retry flag is not consulted. The name is checked both before and after OnStartZip.
    auto duplicate = [&] {
        bool retry = false;
        if (Z.OnSkippingFile)
            Z.OnSkippingFile(Z, srNoOverwrite, name, -1,
                             "an entry of that name is already in the archive", retry);
        TotalBytes -= size;
        return false;
    };
    if (NameIndex.count(rec.FullName())) return duplicate();
    bool skip = false;
    if (Z.OnStartZip) Z.OnStartZip(Z, name, rec, skip);
    if (skip) {
        TotalBytes -= size;
        return false;
    }
    if (NameIndex.count(rec.FullName())) return duplicate();  // renamed by the handler
    return true;
}

bool TUpdateRun::AddFolderEntry(const std::string& name, TZipHeaderInfo& rec) {
    // A folder entry stores only the directory part. Under a path rule that stores none, the name
    // is empty and nothing is added.
    rec.SetDirectory(StoredDirectoryOf(name, PathRule));
    if (rec.FullName().empty()) return false;  // no path stored: nothing would name it
    std::optional<FileStamp> st = TryStatFile(WithoutTrailingSlash(name));
    bool exists = st.has_value();
    // Uses the folder's own modification time when it can be stat'ed, otherwise the current time.
    // The attributes of a vanished folder are left as the record had them.
    rec.DosDateTime = exists ? NsToDosDateTime(st->mtimeNs) : TimeToDosDateTime(std::time(nullptr));
    rec.VersionMadeBy = kVersionMadeByUnix;
    rec.CRC32 = 0;
    rec.CompressedSize = rec.UncompressedSize = 0;
    rec.Method = 0;
    rec.InternalAttributes = 0;
    if (exists) rec.ExternalAttributes = ExternalAttributesFromMode(st->mode);
    if (!MayAdd(name, rec, 0)) return false;
    // In split output the header must fit whole in the current volume. EnsureRoom may move to the
    // next volume, so Volume is read only afterwards.
    if (Split) EnsureRoom(rec.LocalHeaderSize(), false);
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    if (Z.OnEndZip) Z.OnEndZip(Z, name, 0, 0, 0);
    return true;
}

// Whether a file of this size may give an entry of 4 GiB or more: stored blocks and the
// encryption header add a little to incompressible data.
bool TUpdateRun::MayPassClassic(uint64_t size) {
    // Adds a 1/1024 share plus 1024 bytes. For example, a file of 4,292,000,000 bytes is judged as
    // 4,292,000,000 + 4,191,406 + 1,024 = 4,296,192,430, just over 2^32.
    return PastClassic(int64_t(size + size / 1024 + 1024));
}

bool TUpdateRun::OpenSource(const std::string& name, File& source, FileStamp& st) {
    std::optional<FileStamp> found = TryStatFile(name);
    if (!found) return false;  // vanished: skipped without an event
    st = *found;
    std::string error;
    // Each failed open raises srOpenError. The handler may ask to retry any number of times;
    // otherwise the stat size leaves TotalBytes.
    while (!OpenRegular(name, source, st, error)) {
        bool retry = false;
        if (Z.OnSkippingFile) Z.OnSkippingFile(Z, srOpenError, name, -1, error, retry);
        if (!retry) {
            TotalBytes -= int64_t(st.size);
            return false;
        }
    }
    return true;
}

void TUpdateRun::DescribeSource(const std::string& name, const FileStamp& st,
                                TZipHeaderInfo& rec) const {
    // InternalAttributes 2 is provisional: FinishEntryRecord sets 0 for a stored entry or
    // Deflate's value for a compressed one.
    rec.VersionMadeBy = kVersionMadeByUnix;
    rec.ExternalAttributes = ExternalAttributesFromMode(st.mode);
    rec.DosDateTime = NsToDosDateTime(st.mtimeNs);
    rec.UncompressedSize = int64_t(st.size);
    rec.SetFileName(SourceNamePart(name));
    rec.SetDirectory(StoredDirectoryOf(name, PathRule));
    rec.InternalAttributes = 2;
}

bool TUpdateRun::AddOneFile(const std::string& name, TZipHeaderInfo& rec,
                            const TPreparedSource* prepared) {
    // Reset for every entry, including the second attempt started from RetryChangedSource.
    FileBytesDone = 0;
    // A trailing slash marks a folder entry, which has no data to write.
    if (name.back() == '/') return AddFolderEntry(name, rec);
    File source;
    FileStamp st;
    // A prefetched source comes with its stamp and bytes, so the file itself is not opened.
    if (prepared)
        st = prepared->Stamp;
    else if (!OpenSource(name, source, st))
        return false;
    CurrentFileSize = int64_t(st.size);
    DescribeSource(name, st, rec);
    if (!MayAdd(name, rec, CurrentFileSize)) return false;

    // Level 0 or a no-compress match stores the file; otherwise it uses method 8 (deflate), with
    // flag bits taken from the level.
    const bool store = Level == 0 || NoCompress(rec.FileName());
    rec.Method = store ? 0 : 8;
    if (!store) rec.Flags |= DeflateFlagBits(Level);
    if (!Z.Password.empty()) rec.Flags |= kFlagEncrypted;
    rec.DiskNumberStart = uint16_t(Volume);
    // Decided from the size before reading, because the local header must reserve the ZIP64 field
    // before the data follows it.
    if (MayPassClassic(st.size)) {
        rec.LocalZip64 = true;
        rec.LocalExtraFieldLength = kZip64LocalFieldSize;
    }
    // Remembered so that a source that changed can be cut off here and tried again.
    const int64_t startOfEntry = Out.Position();
    // Prefetched bytes go straight to the output only without split; split output always goes
    // through the temporary file.
    if (prepared && !Split) {
        try {
            PlacePrepared(rec, *prepared, store);
        } catch (const TSourceChanged&) {
            return RetryChangedSource(name, rec, startOfEntry);
        }
        if (Z.OnEndZip)
            Z.OnEndZip(Z, name, rec.UncompressedSize, rec.CompressedSize, WrittenSoFar());
        return true;
    }
    // Without split, the header goes out now with provisional values and is rewritten after the
    // data. With split, it is written once, in PlaceSplitEntry, when the data's size is known.
    if (!Split) WriteNewLocalHeader(rec);

    TEntryData temp;
    if (Split) {
        temp.pending.emplace(PendingFile::Create(ResolveTempFolder(Z.TempPath)));
        temp.stream = std::make_unique<TLFNFileStream>(temp.pending->duplicate(), 64 * 1024, false);
    }
    TEntrySource input;
    if (prepared)
        input.Memory = prepared->Raw;
    else
        input.FileSource = &source;
    try {
        // TSourceChanged comes from the data pass when the CRC or size differs from the first
        // encrypted pass, or when the file outgrew a classic header; the entry is then undone and
        // offered for retry.
        WriteEntryData(input, Split ? *temp.stream : static_cast<TStream&>(Out), store, rec);
    } catch (const TSourceChanged&) {
        return RetryChangedSource(name, rec, startOfEntry);
    }
    if (Split)
        PlaceSplitEntry(rec, *temp.stream);
    else
        RewriteLocalHeader(rec);
    if (Z.OnEndZip) Z.OnEndZip(Z, name, rec.UncompressedSize, rec.CompressedSize, WrittenSoFar());
    return true;
}

uint32_t TUpdateRun::WriteEncryptionHeader(TEntrySource& source, TStream& to, uint64_t& size) {
    // An encrypted entry needs its CRC before its data: the file is read twice.
    RunningCRC crc;
    std::vector<uint8_t> buf(kCrcPassBlock);
    // Cancellation is checked on every block, since this pass makes no progress calls.
    while (size_t n = source.Read(buf.data(), buf.size())) {
        CheckCancelled(Z.CancelToken);
        crc.Update(buf.data(), n);
        size += n;
    }
    // The data pass then reads the source from its beginning again.
    source.Rewind();
    std::array<uint8_t, 10> random{};
    // Ten random bytes and the CRC just computed go into the header; Keys are passed along for the
    // data that follows.
    FillSecureRandom(random.data(), random.size());
    auto header = MakeEncryptionHeader(Z.Password, random, crc.Value(), Keys);
    to.WriteBuffer(header.data(), header.size());
    return crc.Value();
}

void TUpdateRun::WriteEntryData(TEntrySource& source, TStream& to, bool store,
                                TZipHeaderInfo& rec) {
    const bool encrypt = !Z.Password.empty();
    uint32_t passCrc = 0;
    uint64_t passSize = 0;
    // Without a password, passCrc and passSize stay 0; FinishEntryRecord compares them only when
    // encrypting.
    if (encrypt) passCrc = WriteEncryptionHeader(source, to, passSize);
    DeflateResult r;
    if (store) {
        RunningCRC crc;
        std::vector<uint8_t> buf(kStoredBlock);
        while (size_t n = ReadSourceBlock(source, buf.data(), buf.size(), &crc)) {
            WriteArchiveBlock(to, buf.data(), n);
            r.UncompressedSize += n;
        }
        r.Crc32 = crc.Value();
        r.CompressedSize = r.UncompressedSize;
    } else {
        // Deflate reports the CRC and sizes itself, so these reads compute no CRC.
        TSourceAdapter input([&](uint8_t* buffer, size_t count) {
            return ReadSourceBlock(source, buffer, count, nullptr);
        });
        TSinkAdapter output(
            [&](const uint8_t* data, size_t count) { WriteArchiveBlock(to, data, count); });
        r = DeflateEntry(*Deflate, Level, input, output);
    }
    FinishEntryRecord(rec, store, r, passCrc, passSize);
}

void TUpdateRun::FinishEntryRecord(TZipHeaderInfo& rec, bool store, const DeflateResult& r,
                                   uint32_t passCrc, uint64_t passSize) const {
    const bool encrypt = !Z.Password.empty();
    if (store) {
        rec.InternalAttributes = 0;
    } else {
        rec.Method = r.Method;
        rec.Flags |= r.Flags;
        rec.InternalAttributes = r.InternalAttributes;
    }
    // The bytes of the data pass must match the first pass that the header's CRC came from;
    // otherwise the entry is retried.
    if (encrypt && (r.Crc32 != passCrc || r.UncompressedSize != passSize)) throw TSourceChanged{};
    rec.CRC32 = r.Crc32;
    rec.UncompressedSize = int64_t(r.UncompressedSize);
    // The compressed size counts the encryption header as well as the data.
    rec.CompressedSize = int64_t(r.CompressedSize) + (encrypt ? int64_t(kEncryptionHeaderSize) : 0);
    // A file that grew past what its local header can say is read again as a ZIP64 entry.
    if (!rec.LocalZip64 && (PastClassic(rec.CompressedSize) || PastClassic(rec.UncompressedSize)))
        throw TSourceChanged{};
}

bool TUpdateRun::RetryChangedSource(const std::string& name, TZipHeaderInfo& rec,
                                    int64_t startOfEntry) {
    // Without split, the partial entry is cut off at its start. With split, its data went only to
    // the temporary file.
    if (!Split) {
        Out.Seek(startOfEntry, soBeginning);
        Out.TruncateHere();
    }
    bool retry = false;
    if (Z.OnSkippingFile)
        Z.OnSkippingFile(Z, srOpenError, name, -1, "it changed while it was being read", retry);
    // The file's size leaves TotalBytes whether or not the file is retried.
    TotalBytes -= CurrentFileSize;
    if (!retry) return false;
    // The record goes back to defaults except OEMConvert, so nothing from the failed attempt
    // carries over.
    TZipHeaderInfo fresh;
    fresh.OEMConvert = rec.OEMConvert;
    rec.Assign(fresh);
    Meter.RestartEntry();
    // Called without prepared bytes, so the retry opens and reads the file itself.
    return AddOneFile(name, rec);
}

std::unique_ptr<TSourcePrefetch> TUpdateRun::StartPrefetch(
    const std::vector<size_t>& remaining) const {
    // Split output and encryption read each file their own way; one file gains nothing.
    if (Split || !Z.Password.empty() || remaining.size() < 2) return nullptr;
    std::vector<TSourcePrefetch::TJob> jobs;
    jobs.reserve(remaining.size());
    for (size_t i : remaining) {
        const TSourceItem& file = Files[i];
        TSourcePrefetch::TJob job;
        job.Name = file.Name;
        // Folders and files above kMaxFileSize are listed but not taken, so the jobs stay in the
        // same order as remaining.
        job.Take = file.Name.back() != '/' && file.Size <= TSourcePrefetch::kMaxFileSize;
        // A guess from the current name; PlacePrepared compares it with the decision made after
        // the handlers ran.
        job.Store = Level == 0 || NoCompress(SourceNamePart(file.Name));
        jobs.push_back(std::move(job));
    }
    return std::make_unique<TSourcePrefetch>(std::move(jobs), Level);
}

void TUpdateRun::PlacePrepared(TZipHeaderInfo& rec, const TPreparedSource& prepared, bool store) {
    if (store != prepared.Store) {
        // A handler renamed the entry onto the other side of the no-compress list: the
        // worker's bytes are made into the entry here, as they would be from the file.
        WriteNewLocalHeader(rec);
        TEntrySource input;
        input.Memory = prepared.Raw;
        WriteEntryData(input, Out, store, rec);
        RewriteLocalHeader(rec);
        return;
    }
    // The worker's reads are reported here block by block, as if the file were being read now.
    for (uint32_t n : prepared.Reads) Progress(int64_t(n), int64_t(n));
    // Passing 0 for both skips the encryption check; prefetch is never started with a password.
    FinishEntryRecord(rec, store, prepared.Result, 0, 0);
    // The header goes out once with its final values, so the output needs no seek back.
    WriteNewLocalHeader(rec);
    // A stored entry writes the raw bytes, a compressed one the worker's deflate output, cut into
    // the sizes of its recorded writes.
    const uint8_t* data = store ? prepared.Raw.data() : prepared.Data.data();
    for (uint32_t n : prepared.Writes) {
        WriteArchiveBlock(Out, data, n);
        data += n;
    }
}

// The ZIP64 field follows the fixed header directly; its length was set in LocalExtraFieldLength
// beforehand.
void TUpdateRun::WriteNewLocalHeader(TZipHeaderInfo& rec) {
    rec.WriteLocalHeader(Out);
    if (!rec.LocalZip64) return;
    std::vector<uint8_t> field = LocalZip64Field(rec);
    Out.WriteBuffer(field.data(), field.size());
}

void TUpdateRun::RewriteLocalHeader(TZipHeaderInfo& rec) {
    // Returns to the end afterwards so that the next entry follows this one's data.
    int64_t end = Out.Position();
    Out.Seek(rec.LocalHeaderOffset, soBeginning);
    WriteNewLocalHeader(rec);
    Out.Seek(end, soBeginning);
}

void TUpdateRun::PlaceSplitEntry(TZipHeaderInfo& rec, TLFNFileStream& data) {
    // The temporary stream's position is the whole size of the entry's data.
    int64_t dataSize = data.Position();
    try {
        data.Flush();
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
    EnsureRoom(rec.LocalHeaderSize(), false);
    rec.DiskNumberStart = uint16_t(Volume);
    WriteNewLocalHeader(rec);
    // TotalBytes changes from the file's size to the bytes actually copied. For example, a
    // 10,000-byte file that deflates to 4,000 takes 6,000 off.
    TotalBytes -= CurrentFileSize - dataSize;
    CopyIntoVolumes(data, dataSize);
}

}  // namespace brx
