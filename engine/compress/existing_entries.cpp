// Rewriting an archive: every old entry, in physical order, is kept (copied as it is), replaced
// by its file, or deleted.
#include <algorithm>
#include <unordered_map>

#include "engine/common/byte_order.h"
#include "engine/common/errors.h"
#include "engine/compress/size_limits.h"
#include "engine/compress/update_run.h"
#include "engine/records/zip64.h"
#include "engine/stream/wildcard.h"
#include "platform/attributes.h"
#include "platform/dostime.h"
#include "platform/file.h"

namespace brx {
namespace {

constexpr size_t kCopyBlock = 64 * 1024;

// The file's modification time as a DOS date-time, the entry's unit of comparison.
uint32_t SourceDosTime(const std::string& name) {
    std::string path =
        name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
    std::optional<FileStamp> st = TryStatFile(path);
    return st ? NsToDosDateTime(st->mtimeNs) : 0;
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
    if (Z.ArchiveStatus() == TArchiveStatus::Damaged && !Repair)
        throw EArchiveDamaged(ArchiveName, Z.StatusMessage());
    File& handle = Z.ZipStream->Handle();
    if (!handle.tryLock(LockKind::Exclusive))
        throw EUpdateRefused("\"" + ArchiveName + "\" is in use by another program");
    // Another writer may have replaced the file between our opening and locking it.
    FileStamp open = handle.stamp();
    std::optional<FileStamp> named = TryStatFile(ArchiveName);
    if (!named || open.inode != named->inode || open.device != named->device)
        throw EUpdateRefused("\"" + ArchiveName + "\" was replaced while it was being opened");
    // Or changed it in place since its directory was read.
    const FileStamp& read = Z.ZipFileStamp;
    if (open.size != read.size || open.mtimeNs != read.mtimeNs || open.inode != read.inode)
        throw EArchiveChanged(ArchiveName);
    ReadStamp = open;
    RewritesExisting = true;
}

std::optional<size_t> TUpdateRun::MatchEntry(const TZipHeaderInfo& entry) const {
    if (Files.empty()) return std::nullopt;
    std::string full = entry.FullName();
    if (DeleteMode && Z.ExactNames) {
        auto [from, to] = FilesByStored.equal_range(full);
        if (from != to) return from->second;
        return std::nullopt;
    }
    if (DeleteMode) {
        // A plain name is the whole stored name, letter case ignored as in a wildcard.
        for (size_t i = 0; i < Files.size(); ++i) {
            const std::string& pattern = Files[i].Stored;
            if (Files[i].Done) continue;
            bool whole = !HasWildcards(pattern) || pattern.find('\\') != std::string::npos;
            if (MatchWildcard(pattern, whole ? full : entry.FileName())) return i;
        }
        return std::nullopt;
    }
    std::optional<size_t> best;
    auto [from, to] = FilesByStored.equal_range(full);
    for (auto it = from; it != to; ++it)
        if (!Files[it->second].Done && (!best || it->second < *best)) best = it->second;
    return best;
}

void TUpdateRun::ProcessExistingEntries() {
    int count = Z.Entries ? Z.Entries->Count() : 0;
    // An archive made elsewhere may hold one name twice. A file of that name replaces only the
    // last of them (the one most readers take); the earlier ones are kept as they are.
    std::unordered_map<std::string, int> lastOfName;
    if (NamesMatter()) {
        lastOfName.reserve(size_t(count));
        NameIndex.reserve(size_t(count) + Files.size());
        for (int i = 0; i < count; ++i) lastOfName[Z.Entries->Entry(i)->FullName()] = i;
    }
    for (int i = 0; i < count; ++i) {
        TZipHeaderInfo* old = Z.Entries->Entry(i);
        if (old->HasComment() && !old->Comment()) Z.FileComment(i);
        auto rec = std::make_unique<TZipHeaderInfo>();
        rec->OEMConvert = Z.OEMConvert;
        rec->Assign(*old);
        if (Repair) {
            if (RepairKeeps(i, *rec)) KeepEntry(std::move(rec));
            continue;
        }
        const bool earlierTwin = !DeleteMode && NamesMatter() && lastOfName[rec->FullName()] != i;
        std::optional<size_t> match = earlierTwin ? std::nullopt : MatchEntry(*rec);
        if (match) {
            TSourceItem& file = Files[*match];
            if (DeleteMode) {
                bool skip = false;
                if (Z.OnDeleteEntry) Z.OnDeleteEntry(Z, rec->FullName(), skip);
                if (skip) file.Done = true;  // a skipped match ends its pattern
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
                    // The earlier twins of this name are kept; the new entry takes the place
                    // of the last one, so it is no duplicate of them.
                    const bool twins = NameIndex.erase(rec->FullName()) > 0;
                    const bool replaced = AddSource(*match, *added);
                    if (twins) NameIndex.insert(rec->FullName());
                    if (replaced) {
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
    if (NamesMatter()) NameIndex.insert(rec->FullName());  // a name held twice is kept twice
    CopyKeptEntry(*rec);
    NewEntries->Add(rec.release());
}

bool TUpdateRun::ReadOldLocalHeader(const TZipHeaderInfo& rec, uint8_t (&header)[30]) {
    TStream& in = *Z.ZipStream;
    in.Seek(rec.LocalHeaderOffset, soBeginning);
    return in.Read(header, 30) == 30 && LoadLE32(header) == kLocalHeaderSignature;
}

bool TUpdateRun::RepairKeeps(int index, TZipHeaderInfo& rec) {
    auto note = [&](bool kept, const std::string& why) {
        RepairLog.push_back({rec.FullName(), kept, why});
        return kept;
    };
    std::string overlap = Z.EntryOverlap(index);
    if (!overlap.empty()) return note(false, overlap);
    if (NameIndex.count(rec.FullName())) return note(false, "a second entry of that name");
    uint8_t header[30];
    if (!ReadOldLocalHeader(rec, header)) return note(false, "no local header at its offset");
    std::string lost;
    const bool descriptor = (LoadLE16(header + 6) | rec.Flags) & kFlagDataDescriptor;
    const bool zip64 = LoadLE32(header + 18) == kSaturated32;  // its sizes are in its extra field
    if (!descriptor && !zip64 && LoadLE32(header + 18) != uint64_t(rec.CompressedSize)) {
        // The header in front of the data tells where the data ends.
        rec.CRC32 = LoadLE32(header + 14);
        rec.CompressedSize = LoadLE32(header + 18);
        rec.UncompressedSize = LoadLE32(header + 22);
        lost = "its sizes were taken from its local header";
    }
    int64_t dataEnd = rec.LocalHeaderOffset + 30 + LoadLE16(header + 26) + LoadLE16(header + 28) +
                      rec.CompressedSize;
    if (dataEnd > Z.ZipStream->Size())
        return note(false, "its data is cut short by the end of the file");
    if (Z.RebuiltFromLocal && rec.CentralHeaderOffset == 0) {
        // No central record is left: its mode, attributes and comment are gone. The local extra
        // field (Unicode path, times, owner) stands in for the central one.
        rec.VersionMadeBy = kVersionMadeByUnix;
        rec.InternalAttributes = 0;
        rec.ExternalAttributes = rec.IsDirectory() ? (040755u << 16 | 0x10) : 0100644u << 16;
        lost =
            std::string("no central record; mode set to ") + (rec.IsDirectory() ? "0755" : "0644");
    }
    return note(true, lost);
}

bool TUpdateRun::LocalSizeAgrees(TZipHeaderInfo& rec, const uint8_t (&header)[30],
                                 std::span<const uint8_t> localExtra) {
    // A saturated header keeps its sizes in its ZIP64 field and is written so again.
    rec.LocalZip64 =
        (LoadLE32(header + 18) == kSaturated32 || LoadLE32(header + 22) == kSaturated32) &&
        FindExtraField(localExtra, kZip64ExtraId).has_value();
    if ((LoadLE16(header + 6) | rec.Flags) & kFlagDataDescriptor) return true;
    TZipHeaderInfo local;
    local.CompressedSize = LoadLE32(header + 18);
    local.UncompressedSize = LoadLE32(header + 22);
    return ApplyZip64Field(local, localExtra, false) && local.CompressedSize == rec.CompressedSize;
}

void TUpdateRun::CopyKeptEntry(TZipHeaderInfo& rec) {
    TStream& in = *Z.ZipStream;
    auto damaged = [&](const std::string& what) {
        return EArchiveDamaged(ArchiveName, what + " of \"" + rec.FullName() + "\"");
    };
    const bool noCentral = rec.CentralHeaderOffset == 0 && Z.RebuiltFromLocal;
    std::vector<uint8_t> extra(noCentral ? 0 : rec.ExtraFieldLength);
    if (!extra.empty()) {
        in.Seek(rec.CentralHeaderOffset + 46 + rec.FileNameLength, soBeginning);
        if (in.Read(extra.data(), extra.size()) != extra.size())
            throw damaged("central extra field cut short");
    }
    uint8_t header[30];
    if (!ReadOldLocalHeader(rec, header)) throw damaged("no local header");
    in.Seek(LoadLE16(header + 26), soCurrent);
    rec.LocalExtraFieldLength = LoadLE16(header + 28);
    std::vector<uint8_t> localExtra(rec.LocalExtraFieldLength);
    if (in.Read(localExtra.data(), localExtra.size()) != localExtra.size())
        throw damaged("local extra field cut short");
    if (!LocalSizeAgrees(rec, header, localExtra))
        throw damaged("local header and central record disagree on the size");
    if (noCentral) {
        extra = localExtra;
        rec.ExtraFieldLength = uint16_t(extra.size());
    }
    rec.DiskNumberStart = uint16_t(Volume);
    rec.WriteLocalHeader(Out);
    Out.WriteBuffer(localExtra.data(), localExtra.size());
    Meter.BeginEntry(rec.CompressedSize, rec.CompressedSize);
    std::vector<uint8_t>& buf = CopyBuffer;
    if (rec.CompressedSize > 0) buf.resize(kCopyBlock);
    for (int64_t left = rec.CompressedSize; left > 0;) {
        size_t n = in.Read(buf.data(), size_t(std::min<int64_t>(left, int64_t(buf.size()))));
        if (n == 0) throw damaged("data ends early");
        Out.WriteBuffer(buf.data(), n);
        left -= int64_t(n);
        if (Z.DoProcessMessages) ProcessMessages();
        Meter.Advance(int64_t(n), int64_t(n));
    }
    Meter.EndEntry();
    // The old descriptor may lack its signature or hold nothing useful: write a whole one,
    // with 8-byte sizes after a ZIP64 local header.
    if (rec.HasDataDescriptor()) {
        uint8_t descriptor[24];
        StoreLE32(descriptor, kDataDescriptorSignature);
        StoreLE32(descriptor + 4, rec.CRC32);
        size_t size = 16;
        if (rec.LocalZip64) {
            StoreLE64(descriptor + 8, uint64_t(rec.CompressedSize));
            StoreLE64(descriptor + 16, uint64_t(rec.UncompressedSize));
            size = 24;
        } else {
            StoreLE32(descriptor + 8, uint32_t(rec.CompressedSize));
            StoreLE32(descriptor + 12, uint32_t(rec.UncompressedSize));
        }
        Out.WriteBuffer(descriptor, size);
    }
    if (!extra.empty()) CentralExtra[&rec] = std::move(extra);
}

}  // namespace brx
