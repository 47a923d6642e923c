// Adding one file or folder entry: the local header, the encryption header, the data (stored
// or deflated) and the local header again with the final sizes and CRC.
#include <ctime>
#include <functional>
#include <optional>

#include "engine/compress/size_limits.h"
#include "engine/compress/update_run.h"
#include "engine/stream/wildcard.h"
#include "platform/attributes.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/secure_random.h"
#include "platform/tempfile.h"

namespace brx {
namespace {

constexpr size_t kStoredBlock = 32 * 1024;
constexpr size_t kCrcPassBlock = 64 * 1024;

std::string WithoutTrailingSlash(const std::string& name) {
    return name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

// A file opened without blocking on a pipe or device; only regular files are read.
bool OpenRegular(const std::string& name, File& file, FileStamp& st, std::string& error) {
    try {
        file = File(name, FileMode::ReadNonBlocking);
        st = file.stamp();
    } catch (const EFileError& e) {
        error = e.what();
        return false;
    }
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

bool TUpdateRun::NoCompress(const std::string& fileName) const {
    for (const std::string& pattern : Z.NoCompressList)
        if (MatchWildcard(pattern, fileName)) return true;
    return false;
}

size_t TUpdateRun::ReadSourceBlock(File& source, uint8_t* buffer, size_t count, RunningCRC* crc) {
    size_t n = source.read(buffer, count);
    if (n == 0) return 0;
    if (crc) crc->Update(buffer, n);
    Progress(int64_t(n), int64_t(n));
    CheckSourceSize(source.path(), uint64_t(FileBytesDone));  // a file that grows while read
    return n;
}

void TUpdateRun::WriteArchiveBlock(TStream& to, const uint8_t* data, size_t count) {
    try {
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
    if (Z.DoProcessMessages) ProcessMessages();
}

void TUpdateRun::Register(std::unique_ptr<TZipHeaderInfo> rec, const std::string& name) {
    NameIndex.insert(rec->FullName());
    bool folder = rec->IsDirectory();
    NewEntries->Add(rec.release());
    if (Z.Dispose && !folder) DisposeList.push_back(name);
}

bool TUpdateRun::MayAdd(const std::string& name, TZipHeaderInfo& rec, int64_t size) {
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
    CheckEntryCount(uint64_t(NewEntries->Count()) + 1);
    return true;
}

bool TUpdateRun::AddFolderEntry(const std::string& name, TZipHeaderInfo& rec) {
    rec.SetDirectory(StoredDirectoryOf(name, PathRule));
    if (rec.FullName().empty()) return false;  // no path stored: nothing would name it
    std::optional<FileStamp> st = TryStatFile(WithoutTrailingSlash(name));
    bool exists = st.has_value();
    rec.DosDateTime = exists ? NsToDosDateTime(st->mtimeNs) : TimeToDosDateTime(std::time(nullptr));
    rec.VersionMadeBy = kVersionMadeByUnix;
    rec.CRC32 = 0;
    rec.CompressedSize = rec.UncompressedSize = 0;
    rec.Method = 0;
    rec.InternalAttributes = 0;
    if (exists) rec.ExternalAttributes = ExternalAttributesFromMode(st->mode);
    if (!MayAdd(name, rec, 0)) return false;
    if (Split) EnsureRoom(rec.LocalHeaderSize(), false);
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    if (Z.OnEndZip) Z.OnEndZip(Z, name, 0, 0, 0);
    return true;
}

bool TUpdateRun::OpenSource(const std::string& name, File& source, FileStamp& st) {
    std::optional<FileStamp> found = TryStatFile(name);
    if (!found) return false;  // vanished: skipped without an event
    st = *found;
    std::string error;
    while (!OpenRegular(name, source, st, error)) {
        bool retry = false;
        if (Z.OnSkippingFile) Z.OnSkippingFile(Z, srOpenError, name, -1, error, retry);
        if (!retry) {
            TotalBytes -= int64_t(st.size);
            return false;
        }
    }
    CheckSourceSize(name, uint64_t(st.size));
    return true;
}

void TUpdateRun::DescribeSource(const std::string& name, const FileStamp& st,
                                TZipHeaderInfo& rec) const {
    rec.VersionMadeBy = kVersionMadeByUnix;
    rec.ExternalAttributes = ExternalAttributesFromMode(st.mode);
    rec.DosDateTime = NsToDosDateTime(st.mtimeNs);
    rec.UncompressedSize = int64_t(st.size);
    rec.SetFileName(SourceNamePart(name));
    rec.SetDirectory(StoredDirectoryOf(name, PathRule));
    rec.InternalAttributes = 2;
}

bool TUpdateRun::AddOneFile(const std::string& name, TZipHeaderInfo& rec) {
    FileBytesDone = 0;
    if (name.back() == '/') return AddFolderEntry(name, rec);
    File source;
    FileStamp st;
    if (!OpenSource(name, source, st)) return false;
    CurrentFileSize = int64_t(st.size);
    DescribeSource(name, st, rec);
    if (!MayAdd(name, rec, CurrentFileSize)) return false;

    const bool store = Level == 0 || NoCompress(rec.FileName());
    rec.Method = store ? 0 : 8;
    if (!store) rec.Flags |= DeflateFlagBits(Level);
    if (!Z.Password.empty()) rec.Flags |= kFlagEncrypted;
    rec.DiskNumberStart = uint16_t(Volume);
    const int64_t startOfEntry = Out.Position();
    if (!Split) rec.WriteLocalHeader(Out);

    TEntryData temp;
    if (Split) {
        temp.pending.emplace(PendingFile::Create(ResolveTempFolder(Z.TempPath)));
        temp.stream = std::make_unique<TLFNFileStream>(temp.pending->duplicate(), 64 * 1024, false);
    }
    try {
        WriteEntryData(name, source, Split ? *temp.stream : static_cast<TStream&>(Out), store, rec);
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

uint32_t TUpdateRun::WriteEncryptionHeader(const std::string& name, File& source, TStream& to,
                                           uint64_t& size) {
    // An encrypted entry needs its CRC before its data: the file is read twice.
    RunningCRC crc;
    std::vector<uint8_t> buf(kCrcPassBlock);
    while (size_t n = source.read(buf.data(), buf.size())) {
        CheckCancelled(Z.CancelToken);
        crc.Update(buf.data(), n);
        size += n;
        CheckSourceSize(name, size);
    }
    source.seek(0);
    std::array<uint8_t, 10> random{};
    FillSecureRandom(random.data(), random.size());
    auto header = MakeEncryptionHeader(Z.Password, random, crc.Value(), Keys);
    to.WriteBuffer(header.data(), header.size());
    return crc.Value();
}

void TUpdateRun::WriteEntryData(const std::string& name, File& source, TStream& to, bool store,
                                TZipHeaderInfo& rec) {
    const bool encrypt = !Z.Password.empty();
    uint32_t passCrc = 0;
    uint64_t passSize = 0;
    if (encrypt) passCrc = WriteEncryptionHeader(name, source, to, passSize);
    uint32_t crc32 = 0;
    uint64_t size = 0, packed = 0;
    if (store) {
        RunningCRC crc;
        std::vector<uint8_t> buf(kStoredBlock);
        while (size_t n = ReadSourceBlock(source, buf.data(), buf.size(), &crc)) {
            WriteArchiveBlock(to, buf.data(), n);
            size += n;
        }
        crc32 = crc.Value();
        packed = size;
        rec.InternalAttributes = 0;
    } else {
        TSourceAdapter input([&](uint8_t* buffer, size_t count) {
            return ReadSourceBlock(source, buffer, count, nullptr);
        });
        TSinkAdapter output(
            [&](const uint8_t* data, size_t count) { WriteArchiveBlock(to, data, count); });
        DeflateResult r = DeflateEntry(*Deflate, Level, input, output);
        crc32 = r.Crc32;
        size = r.UncompressedSize;
        packed = r.CompressedSize;
        rec.Method = r.Method;
        rec.Flags |= r.Flags;
        rec.InternalAttributes = r.InternalAttributes;
    }
    if (encrypt && (crc32 != passCrc || size != passSize)) throw TSourceChanged{};
    rec.CRC32 = crc32;
    rec.UncompressedSize = int64_t(size);
    rec.CompressedSize = int64_t(packed) + (encrypt ? int64_t(kEncryptionHeaderSize) : 0);
    CheckSourceSize(name, uint64_t(rec.CompressedSize));
}

bool TUpdateRun::RetryChangedSource(const std::string& name, TZipHeaderInfo& rec,
                                    int64_t startOfEntry) {
    if (!Split) {
        Out.Seek(startOfEntry, soBeginning);
        Out.TruncateHere();
    }
    bool retry = false;
    if (Z.OnSkippingFile)
        Z.OnSkippingFile(Z, srOpenError, name, -1, "it changed while it was being read", retry);
    TotalBytes -= CurrentFileSize;
    if (!retry) return false;
    TZipHeaderInfo fresh;
    fresh.OEMConvert = rec.OEMConvert;
    rec.Assign(fresh);
    Meter.RestartEntry();
    return AddOneFile(name, rec);
}

void TUpdateRun::RewriteLocalHeader(TZipHeaderInfo& rec) {
    int64_t end = Out.Position();
    Out.Seek(rec.LocalHeaderOffset, soBeginning);
    rec.WriteLocalHeader(Out);
    Out.Seek(end, soBeginning);
}

void TUpdateRun::PlaceSplitEntry(TZipHeaderInfo& rec, TLFNFileStream& data) {
    int64_t dataSize = data.Position();
    try {
        data.Flush();
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
    EnsureRoom(rec.LocalHeaderSize(), false);
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    TotalBytes -= CurrentFileSize - dataSize;
    CopyIntoVolumes(data, dataSize);
}

}  // namespace brx
