// Rewriting an archive: every old entry, in physical order, is kept (copied as it is), replaced
// by its file, or deleted.
#include <sys/stat.h>

#include <algorithm>

#include "engine/compress/compress_errors.h"
#include "engine/compress/size_limits.h"
#include "engine/compress/update_run.h"
#include "engine/stream/wildcard.h"
#include "platform/dostime.h"

namespace brx {
namespace {

constexpr size_t kCopyBlock = 64 * 1024;

uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16;
}
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The file's modification time as a DOS date-time, the entry's unit of comparison.
uint32_t SourceDosTime(const std::string& name) {
    struct stat st {};
    std::string path =
        name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return NsToDosDateTime(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

// The CRC-32 and size of a file as it is now; nothing when it cannot be read.
bool FileCrcAndSize(const std::string& name, uint32_t& crc, uint64_t& size,
                    const TCancelToken* cancel) {
    try {
        File f(name, FileMode::Read);
        RunningCRC running;
        std::vector<uint8_t> buf(kCopyBlock);
        size = 0;
        while (size_t n = f.read(buf.data(), buf.size())) {
            CheckCancelled(cancel);
            running.Update(buf.data(), n);
            size += n;
        }
        crc = running.Value();
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

}  // namespace

void TUpdateRun::OpenOldArchive() {
    Z.OpenArchive();
    if (Z.ArchiveStatus() == TArchiveStatus::NotAnArchive)
        throw EUpdateRefused("\"" + ArchiveName + "\" is not a readable archive (" +
                             Z.StatusMessage() + "); it is left as it is");
    if (Z.VolumeCount > 1 || Z.EndCentral.DiskNumber != 0 || Z.MultiMode() != mmNone)
        throw EUpdateRefused("\"" + ArchiveName +
                             "\" is part of a split archive, which cannot be updated");
    File& handle = Z.ZipStream->Handle();
    if (!handle.tryLock(LockKind::Exclusive))
        throw EUpdateRefused("\"" + ArchiveName + "\" is in use by another program");
    // Another writer may have replaced the file between our opening and locking it.
    struct stat open {
    }, named{};
    if (::fstat(handle.fd(), &open) != 0 || ::stat(ArchiveName.c_str(), &named) != 0 ||
        open.st_ino != named.st_ino || open.st_dev != named.st_dev)
        throw EUpdateRefused("\"" + ArchiveName + "\" was replaced while it was being opened");
    RewritesExisting = true;
}

std::optional<size_t> TUpdateRun::MatchEntry(const TZipHeaderInfo& entry) const {
    std::string full = entry.FullName();
    std::optional<size_t> best;
    auto [from, to] = FilesByStored.equal_range(full);
    for (auto it = from; it != to; ++it)
        if (!Files[it->second].Done && (!best || it->second < *best)) best = it->second;
    if (!DeleteMode) return best;
    for (size_t i = 0; i < Files.size() && (!best || i < *best); ++i) {
        const std::string& pattern = Files[i].Stored;
        if (Files[i].Done || !HasWildcards(pattern)) continue;
        bool whole = pattern.find('\\') != std::string::npos;
        if (MatchWildcard(pattern, whole ? full : entry.FileName())) return i;
    }
    return best;
}

void TUpdateRun::ProcessExistingEntries() {
    int count = Z.Entries ? Z.Entries->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TZipHeaderInfo* old = Z.Entries->Entry(i);
        if (old->HasComment() && !old->Comment()) Z.FileComment(i);
        auto rec = std::make_unique<TZipHeaderInfo>();
        rec->OEMConvert = Z.OEMConvert;
        rec->Assign(*old);
        std::optional<size_t> match = MatchEntry(*rec);
        if (match) {
            TSourceItem& file = Files[*match];
            if (DeleteMode) {
                bool skip = false;
                if (Z.OnDeleteEntry) Z.OnDeleteEntry(Z, rec->FullName(), skip);
                if (skip || !HasWildcards(file.Stored)) file.Done = true;
                if (!skip) {
                    ++Written;
                    Meter.Skip(rec->CompressedSize);
                    continue;
                }
            } else {
                file.Done = true;
                bool asNew =
                    Z.ZipAction != zaReplace && rec->DosDateTime >= SourceDosTime(file.Name);
                if (asNew) {
                    Meter.Skip(FileShare(file));
                    ConsiderDisposingKept(file, *rec);
                } else {
                    if (Z.OnUpdate) Z.OnUpdate(Z, uaReplacing, i);
                    auto added = std::make_unique<TZipHeaderInfo>();
                    added->OEMConvert = Z.OEMConvert;
                    if (AddSource(*match, *added)) {
                        Register(std::move(added), file.Name);
                        ++Written;
                        Meter.Skip(rec->CompressedSize);
                        continue;
                    }
                    // Not added (skipped, unreadable, a duplicate): the old entry stays.
                }
            }
            if (Z.OnUpdate) Z.OnUpdate(Z, uaKeeping, i);
        }
        KeepEntry(std::move(rec));
    }
}

void TUpdateRun::ConsiderDisposingKept(const TSourceItem& file, const TZipHeaderInfo& entry) {
    if (!Z.Dispose || file.Name.back() == '/') return;
    uint32_t crc = 0;
    uint64_t size = 0;
    // Only a file whose content is in the archive may go.
    if (FileCrcAndSize(file.Name, crc, size, Z.CancelToken) && crc == entry.CRC32 &&
        size == uint64_t(entry.UncompressedSize))
        DisposeList.push_back(file.Name);
}

void TUpdateRun::KeepEntry(std::unique_ptr<TZipHeaderInfo> rec) {
    CheckEntryCount(uint64_t(NewEntries->Count()) + 1);
    if (!NameIndex.insert(rec->FullName()).second)
        throw EBrxError("the archive holds two entries named \"" + rec->FullName() + "\"");
    CopyKeptEntry(*rec);
    NewEntries->Add(rec.release());
}

void TUpdateRun::CopyKeptEntry(TZipHeaderInfo& rec) {
    TStream& in = *Z.ZipStream;
    auto damaged = [&](const char* what) {
        return EFatalUnzipError("\"" + ArchiveName + "\" is damaged (" + what + " of \"" +
                                rec.FullName() + "\"); it is left as it is");
    };
    std::vector<uint8_t> extra(rec.ExtraFieldLength);
    if (!extra.empty()) {
        if (rec.CentralHeaderOffset == 0 && Z.RebuiltFromLocal) {
            rec.ExtraFieldLength = 0;  // no central record to take it from
            extra.clear();
        } else {
            in.Seek(rec.CentralHeaderOffset + 46 + rec.FileNameLength, soBeginning);
            if (in.Read(extra.data(), extra.size()) != extra.size())
                throw damaged("central extra field");
        }
    }
    uint8_t header[30];
    in.Seek(rec.LocalHeaderOffset, soBeginning);
    if (in.Read(header, 30) != 30 || Le32(header) != kLocalHeaderSignature)
        throw damaged("no local header");
    in.Seek(Le16(header + 26), soCurrent);
    rec.LocalExtraFieldLength = Le16(header + 28);
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    Meter.BeginEntry(rec.CompressedSize, rec.CompressedSize);
    std::vector<uint8_t> buf(kCopyBlock);
    int64_t extraLeft = rec.LocalExtraFieldLength;  // copied too, but not entry data
    for (int64_t left = rec.CompressedSize + rec.LocalExtraFieldLength; left > 0;) {
        size_t n = in.Read(buf.data(), size_t(std::min<int64_t>(left, int64_t(buf.size()))));
        if (n == 0) throw damaged("data ends early");
        Out.WriteBuffer(buf.data(), n);
        left -= int64_t(n);
        int64_t extra = std::min<int64_t>(extraLeft, int64_t(n));
        extraLeft -= extra;
        if (Z.DoProcessMessages) ProcessMessages();
        Meter.Advance(int64_t(n) - extra, int64_t(n) - extra);
    }
    Meter.EndEntry();
    // The old descriptor may lack its signature or hold nothing useful: write a whole one.
    if (rec.HasDataDescriptor()) {
        uint8_t descriptor[16];
        PutLe32(descriptor, kDataDescriptorSignature);
        PutLe32(descriptor + 4, rec.CRC32);
        PutLe32(descriptor + 8, uint32_t(rec.CompressedSize));
        PutLe32(descriptor + 12, uint32_t(rec.UncompressedSize));
        Out.WriteBuffer(descriptor, sizeof descriptor);
    }
    if (!extra.empty()) CentralExtra[&rec] = std::move(extra);
}

}  // namespace brx
