// Adding one file or folder entry: the local header, the encryption header, the data (stored
// or deflated) and the local header again with the final sizes and CRC.
#include <ctime>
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

class TSourceAdapter : public DeflateSource {
  public:
    TSourceAdapter(TUpdateRun& run, File& file) : run_(run), file_(file) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        return run_.ReadSourceBlock(file_, buffer, count, nullptr);
    }

  private:
    TUpdateRun& run_;
    File& file_;
};

class TSinkAdapter : public DeflateSink {
  public:
    TSinkAdapter(TUpdateRun& run, TStream& to) : run_(run), to_(to) {}
    void Write(const uint8_t* data, size_t count) override {
        run_.WriteArchiveBlock(to_, data, count);
    }

  private:
    TUpdateRun& run_;
    TStream& to_;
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

// The checks and the event every new entry passes before anything is written.
static bool MayAdd(TUpdateRun& run, const std::string& name, TZipHeaderInfo& rec, int64_t size) {
    TqvCompress& z = run.Z;
    auto duplicate = [&] {
        bool retry = false;
        if (z.OnSkippingFile)
            z.OnSkippingFile(z, srNoOverwrite, name, -1,
                             "an entry of that name is already in the archive", retry);
        run.TotalBytes -= size;
        return false;
    };
    if (run.NameIndex.count(rec.FullName())) return duplicate();
    bool skip = false;
    if (z.OnStartZip) z.OnStartZip(z, name, rec, skip);
    if (skip) {
        run.TotalBytes -= size;
        return false;
    }
    if (run.NameIndex.count(rec.FullName())) return duplicate();  // renamed by the handler
    CheckEntryCount(uint64_t(run.NewEntries->Count()) + 1);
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
    if (!MayAdd(*this, name, rec, 0)) return false;
    if (Split) EnsureRoom(rec.LocalHeaderSize(), false);
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    if (Z.OnEndZip) Z.OnEndZip(Z, name, 0, 0, 0);
    return true;
}

bool TUpdateRun::AddOneFile(const std::string& name, TZipHeaderInfo& rec) {
    FileBytesDone = 0;
    if (name.back() == '/') return AddFolderEntry(name, rec);
    std::optional<FileStamp> found = TryStatFile(name);
    if (!found) return false;  // vanished: skipped without an event
    FileStamp st = *found;
    File source;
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
    CurrentFileSize = int64_t(st.size);
    rec.VersionMadeBy = kVersionMadeByUnix;
    rec.ExternalAttributes = ExternalAttributesFromMode(st.mode);
    rec.DosDateTime = NsToDosDateTime(st.mtimeNs);
    rec.UncompressedSize = int64_t(st.size);
    rec.SetFileName(SourceNamePart(name));
    rec.SetDirectory(StoredDirectoryOf(name, PathRule));
    rec.InternalAttributes = 2;
    if (!MayAdd(*this, name, rec, CurrentFileSize)) return false;

    const bool store = Level == 0 || NoCompress(rec.FileName());
    const bool encrypt = !Z.Password.empty();
    rec.Method = store ? 0 : 8;
    if (!store) rec.Flags |= DeflateFlagBits(Level);
    if (encrypt) rec.Flags |= kFlagEncrypted;
    rec.DiskNumberStart = uint16_t(Volume);
    const int64_t startOfEntry = Out.Position();
    if (!Split) rec.WriteLocalHeader(Out);

    TEntryData temp;
    if (Split) {
        temp.pending.emplace(PendingFile::Create(ResolveTempFolder(Z.TempPath)));
        temp.stream = std::make_unique<TLFNFileStream>(temp.pending->duplicate(), 64 * 1024, false);
    }
    TStream& to = Split ? static_cast<TStream&>(*temp.stream) : Out;
    try {
        // An encrypted entry needs its CRC before its data: the file is read twice.
        uint32_t passCrc = 0;
        uint64_t passSize = 0;
        if (encrypt) {
            RunningCRC crc;
            std::vector<uint8_t> buf(kCrcPassBlock);
            while (size_t n = source.read(buf.data(), buf.size())) {
                CheckCancelled(Z.CancelToken);
                crc.Update(buf.data(), n);
                passSize += n;
                CheckSourceSize(name, passSize);
            }
            source.seek(0);
            passCrc = crc.Value();
            std::array<uint8_t, 10> random{};
            FillSecureRandom(random.data(), random.size());
            auto header = MakeEncryptionHeader(Z.Password, random, passCrc, Keys);
            to.WriteBuffer(header.data(), header.size());
        }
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
            TSourceAdapter input(*this, source);
            TSinkAdapter output(*this, to);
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
    } catch (const TSourceChanged&) {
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

    if (!Split) {
        int64_t end = Out.Position();
        Out.Seek(rec.LocalHeaderOffset, soBeginning);
        rec.WriteLocalHeader(Out);
        Out.Seek(end, soBeginning);
    } else {
        int64_t dataSize = temp.stream->Position();
        try {
            temp.stream->Flush();
        } catch (const EFileError& e) {
            RethrowWriteError(e);
        }
        EnsureRoom(rec.LocalHeaderSize(), false);
        rec.DiskNumberStart = uint16_t(Volume);
        rec.WriteLocalHeader(Out);
        TotalBytes -= CurrentFileSize - dataSize;
        CopyIntoVolumes(*temp.stream, dataSize);
    }
    if (Z.OnEndZip) Z.OnEndZip(Z, name, rec.UncompressedSize, rec.CompressedSize, WrittenSoFar());
    return true;
}

}  // namespace brx
