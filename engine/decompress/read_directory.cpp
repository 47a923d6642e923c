// Reading an archive's directory: the end record, the central records (from one file, a split
// set or a ".zfc" file), volume switching, and the fall-back to a local-header scan.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/common/byte_order.h"
#include "engine/decompress/decompress.h"
#include "engine/decompress/volume_provider.h"
#include "engine/decompress/volume_set.h"
#include "engine/records/zip64.h"
#include "engine/stream/buffer_stream.h"

namespace brx {

namespace fs = std::filesystem;

namespace {

// Skips forward by reading while the bytes are likely in the buffer; a seek would drop it.
void SkipBytes(TStream& stream, int64_t count) {
    if (count <= 0) return;
    if (count > 16384) {
        stream.Seek(count, soCurrent);
        return;
    }
    uint8_t scratch[16384];
    stream.Read(scratch, size_t(count));
}

bool SameFile(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.mtimeNs == b.mtimeNs && a.inode == b.inode && a.device == b.device;
}

std::string VolumeName(TVolumeNaming naming, const std::string& lastVolume, int number,
                       int volumes) {
    return naming == TVolumeNaming::Numbered ? NumberedVolumeName(lastVolume, number)
                                             : ZipStyleVolumeName(lastVolume, number, volumes);
}

uint32_t Le32At(TStream& stream, int64_t at, int64_t plus = 0) {
    uint8_t b[4];
    if (at + plus < 0) return 0;
    stream.Seek(at + plus, soBeginning);
    if (stream.Read(b, 4) != 4) return 0;
    return LoadLE32(b);
}

// The bytes put in front of an archive without adjusting its offsets (a self-extractor stub
// prepended by hand): its directory then ends right before the end record instead of lying
// where the end record says, and its first record's local header lies as far behind.
int64_t PrependedBytes(TStream& stream, const TEndCentral& end) {
    if (end.DiskNumber != 0 || end.CentralDirSize == 0) return 0;
    int64_t at = end.DirectoryEnd() - end.CentralDirSize;
    if (at <= end.CentralDirOffset ||
        Le32At(stream, end.CentralDirOffset) == kCentralHeaderSignature ||
        Le32At(stream, at) != kCentralHeaderSignature)
        return 0;
    int64_t shift = at - end.CentralDirOffset;
    return Le32At(stream, Le32At(stream, at, 42), shift) == kLocalHeaderSignature ? shift : 0;
}

// Moves the stream to the next central record signature after its position; false at the end.
bool SeekNextCentralRecord(TStream& stream) {
    int64_t from = stream.Position() + 1;
    uint8_t block[4096];
    for (;;) {
        stream.Seek(from, soBeginning);
        size_t n = stream.Read(block, sizeof block);
        if (n < 4) return false;
        for (size_t i = 0; i + 4 <= n; ++i) {
            if (block[i] == 'P' && block[i + 1] == 'K' && block[i + 2] == 1 && block[i + 3] == 2) {
                stream.Seek(from + int64_t(i), soBeginning);
                return true;
            }
        }
        from += int64_t(n) - 3;
    }
}

}  // namespace

void TqvDeCompress::OpenArchive() {
    if (!ZipStream) {
        // A split or spanned set opens by any of its names: its directory is on its last volume.
        if (!Entries) {
            std::string spanned = SpannedSetOf(zipName_);
            zipName_ = spanned.empty() ? LastVolumeOfSet(zipName_) : spanned;
        }
        std::error_code ec;
        // A FIFO or a device would block or never end: only regular files are opened.
        if (fs::exists(zipName_, ec) && !fs::is_regular_file(zipName_, ec))
            throw EFileError("not a regular file, so not read as an archive:", zipName_,
                             fs::is_directory(zipName_, ec) ? EISDIR : EINVAL);
        ZipStream = std::make_unique<TLFNFileStream>(zipName_, size_t(StreamBufferSize), false,
                                                     fmOpenReadDenyWrite);
    }
    if (Entries && SameFile(StatFile(zipName_), ZipFileStamp)) return;
    ReadDirectory(*ZipStream);
}

void TqvDeCompress::CloseArchive() {
    if (!KeepZipOpen) ZipStream.reset();
}

void TqvDeCompress::ResetArchive() {
    ZipStream.reset();
    ReleaseEntries();
    EndCentral.Clear();
    RebuiltFromLocal = false;
    ZipFileStamp = {};
    VolumeCount = 1;
    SetMultiMode(mmNone);
    zipName_.clear();
}

void TqvDeCompress::ReadZip() {
    try {
        OpenArchive();
    } catch (...) {
        std::string name = archiveName_;
        ResetArchive();
        status_ = TArchiveStatus::NotRead;
        archiveName_ = name;
        throw;
    }
    CloseArchive();
}

bool TqvDeCompress::EndRecordAcceptable(TStream& Stream, std::string& Why) const {
    const TEndCentral& e = EndCentral;
    if (e.DiskNumber > 999 || e.CentralDirDisk > 999 || e.DiskNumber < e.CentralDirDisk) {
        Why = "the end record names impossible disk numbers";
        return false;
    }
    if (e.CentralDirDisk == e.DiskNumber && e.CentralDirOffset > Stream.Size()) {
        Why = "the central directory offset lies beyond the end of the file";
        return false;
    }
    return true;
}

void TqvDeCompress::ReadDirectory(TStream& Stream) {
    TStream* stream = &Stream;
    lastVolume_ = zipName_;  // the end record is on the last volume
    ZipFileStamp = StatFile(zipName_);
    ReleaseEntries();
    EndCentral.Clear();
    RebuiltFromLocal = false;
    scannedLocal_ = false;
    prependedBytes_ = 0;
    status_ = TArchiveStatus::Ok;
    statusMessage_.clear();

    std::string why = "no end of central directory record was found";
    std::unique_ptr<TLFNFileStream> zfc;
    if (FindEndRecord(*stream, zfc, why))
        SeekDirectory(stream, zfc.get());
    else if (!RebuildFromLocalHeaders(stream, why))
        return;

    if (!Entries) {
        // Records sharing a local header are kept: they are reported as overlapping.
        Entries = std::make_unique<TSortedZip>(dmAccept);
        SortedEntries = Entries.get();
    }
    if (!ReadCentralRecords(stream, zfc != nullptr)) {
        GiveUpReading("the central directory cannot be read");
        return;
    }
    FinishDirectory(zfc.get());
}

bool TqvDeCompress::FindEndRecord(TStream& Stream, std::unique_ptr<TLFNFileStream>& Zfc,
                                  std::string& Why) {
    bool found = EndCentral.Find(Stream);
    if (found && EndCentral.ReadZip64(Stream) == TEndCentral::TZip64::Damaged) {
        Why = "the end record claims ZIP64 values that no ZIP64 end record gives";
        found = false;
    } else if (found) {
        found = EndRecordAcceptable(Stream, Why);
    }
    if (found) return true;
    EndCentral.Clear();
    // A split archive written with its directory saved beside it.
    std::string zfcName = fs::path(zipName_).replace_extension(".zfc").string();
    std::error_code ec;
    if (!fs::is_regular_file(zfcName, ec)) return false;
    Zfc = std::make_unique<TLFNFileStream>(zfcName, size_t(StreamBufferSize), false, fmOpenRead);
    if (EndCentral.Find(*Zfc) && EndCentral.ReadZip64(*Zfc) != TEndCentral::TZip64::Damaged &&
        EndCentral.DiskNumber <= 999 && EndCentral.CentralDirDisk <= EndCentral.DiskNumber)
        return true;
    Zfc.reset();
    EndCentral.Clear();
    return false;
}

void TqvDeCompress::SeekDirectory(TStream*& stream, TLFNFileStream* zfc) {
    CurrentDisk = zfc ? 0 : EndCentral.DiskNumber;
    if (EndCentral.DiskNumber == 0) {
        SetMultiMode(mmNone);
    } else {
        // The file read is the last volume, or the first one beside its ".zfc" file.
        const int disk = zfc ? 1 : EndCentral.DiskNumber + 1;
        SetMultiMode(ReadsSpannedVolume(disk) ? mmSpan : mmBlocks);
        if (CheckVolumeLabel()) CheckDiskLabel(disk, zipName_);
    }
    // The directory is read where the end record puts it whatever its entry count says:
    // a count of 0 may be a damaged or a wrapped one.
    if (zfc) {
        stream = zfc;
        stream->Seek(0, soBeginning);
        return;
    }
    if (MultiMode() != mmNone && EndCentral.CentralDirDisk != CurrentDisk) {
        OpenVolume(EndCentral.CentralDirDisk + 1);
        stream = ZipStream.get();
    }
    prependedBytes_ = PrependedBytes(*stream, EndCentral);
    EndCentral.CentralDirOffset += prependedBytes_;
    stream->Seek(EndCentral.CentralDirOffset, soBeginning);
}

bool TqvDeCompress::RebuildFromLocalHeaders(TStream*& stream, const std::string& why) {
    if (OnInCompleteZip) OnInCompleteZip(*this, IncompleteZipMode);
    if (IncompleteZipMode != izAssumeBad) {
        status_ = TArchiveStatus::NotAnArchive;
        statusMessage_ = why;
        return false;
    }
    if (!ScanLocalHeaders()) {
        GiveUpReading(why + ", and no entry could be rebuilt from local headers");
        return false;
    }
    stream = ZipStream.get();
    statusMessage_ = why + "; the entries were rebuilt from the local headers";
    return true;
}

void TqvDeCompress::GiveUpReading(const std::string& why) {
    std::string name = archiveName_;
    ResetArchive();
    archiveName_ = name;
    status_ = TArchiveStatus::NotAnArchive;
    statusMessage_ = why;
}

void TqvDeCompress::FinishDirectory(TLFNFileStream* zfc) {
    FindOverlappingEntries();
    if (EndCentral.DiskNumber != 0 && EndCentral.CommentLength != 0) {
        if (!zfc && CurrentDisk != EndCentral.DiskNumber) OpenVolume(EndCentral.DiskNumber + 1);
        LoadArchiveComment(zfc ? *zfc : *ZipStream);
    }
    if (EndCentral.CommentTruncated() && !RebuiltFromLocal)
        MarkDamaged("the archive comment runs past the end of the file");
    if (RebuiltFromLocal) status_ = TArchiveStatus::Damaged;

    VolumeCount = EndCentral.DiskNumber + 1;
    CurrentDisk = zfc ? 0 : EndCentral.DiskNumber;
    SetSortMode(sortMode_);
}

void TqvDeCompress::MarkDamaged(const std::string& Why) {
    status_ = TArchiveStatus::Damaged;
    if (statusMessage_.empty())
        statusMessage_ = Why;
    else if (statusMessage_.find(Why) == std::string::npos)
        statusMessage_ += "; " + Why;
}

// Reads the central records into Entries (or, after a rebuild, merges them into the entries
// found). Returns false when nothing readable is left; the caller then resets.
bool TqvDeCompress::ReadCentralRecords(TStream*& stream, bool useZfc) {
    for (;;) {
        const int64_t total = RebuiltFromLocal
                                  ? Entries->Count()
                                  : int64_t(std::min<uint64_t>(EndCentral.TotalEntries, INT64_MAX));
        std::vector<std::unique_ptr<TZipHeaderInfo>> records;
        records.reserve(size_t(std::clamp<int64_t>(total, 0, 0xFFFF)));  // counts may lie
        TZipHeaderInfo* previous = nullptr;
        bool unreadable = false;
        int64_t bytes = 0;  // taken by the records read

        TNextVolume next;
        if (MultiMode() != mmNone && !RebuiltFromLocal && !useZfc) {
            next = [this](TStream*& s) {
                OpenVolume(CurrentDisk + 2);
                s = ZipStream.get();
                return true;
            };
        }
        for (int64_t i = 0;; ++i) {
            auto rec = std::make_unique<TZipHeaderInfo>();
            rec->OEMConvert = OEMConvert;
            bool ok;
            if (i >= total) {
                // The 16-bit count saturates (or wraps) past 65,535 entries, or is damaged:
                // records that follow the counted ones belong to the directory as well.
                bool sizeSaysMore = bytes < EndCentral.CentralDirSize;
                ok = rec->ReadCentralHeader(stream, sizeSaysMore ? next : TNextVolume());
                if (!ok && !RebuiltFromLocal) break;
            } else {
                ok = rec->ReadCentralHeader(stream, next);
            }
            if (!ok && previous && previous->ExtraFieldLength != 0) {
                // The previous record may have announced an extra field it does not have.
                const int64_t announced = previous->ExtraFieldLength;
                stream->Seek(-announced, soCurrent);
                ok = rec->ReadCentralHeader(stream, next);
                if (ok) {
                    previous->ExtraFieldLength = 0;
                    MarkDamaged("a central record announces a wrong extra field length");
                } else {
                    stream->Seek(announced, soCurrent);
                }
            }
            if (!ok && RebuiltFromLocal && SeekNextCentralRecord(*stream)) {
                // After a rebuild every record that still reads completes its entry.
                previous = nullptr;
                continue;
            }
            if (!ok) {
                unreadable = true;
                break;
            }
            ReadRecordTail(*stream, *rec);
            bytes += rec->CentralHeaderSize();
            if (RebuiltFromLocal) {
                previous = MergeRebuiltEntry(*rec);
                // A record misread from a damaged length may hide the next one: look again.
                if (!previous) stream->Seek(rec->CentralHeaderOffset, soBeginning);
                if (!previous && !SeekNextCentralRecord(*stream)) break;
            } else {
                previous = rec.get();
                records.push_back(std::move(rec));
            }
        }

        if (RebuiltFromLocal) return true;  // unmatched or unreadable records change nothing
        if (!unreadable && !useZfc && MultiMode() == mmNone)
            unreadable = DirectoryCutShort(*stream, records.empty());
        if (!unreadable) {
            int64_t count = int64_t(records.size());
            for (auto& r : records) r->LocalHeaderOffset += prependedBytes_;
            AddRecords(records);
            CheckAgainstEndRecord(count, bytes, useZfc);
            return true;
        }
        // An unreadable record: rebuild a single-file archive.
        if (MultiMode() != mmNone || !ScanLocalHeaders()) return false;
        stream = ZipStream.get();
        statusMessage_ =
            "the central directory is damaged; the entries were rebuilt from the "
            "local headers";
    }
}

void TqvDeCompress::ReadRecordTail(TStream& stream, TZipHeaderInfo& rec) {
    if (HasSaturatedFields(rec, true)) {
        std::vector<uint8_t> extra(rec.ExtraFieldLength);
        extra.resize(stream.Read(extra.data(), extra.size()));
        if (!ApplyZip64Field(rec, extra, true))
            MarkDamaged("a central record claims ZIP64 values that its extra field does not give");
    } else {
        SkipBytes(stream, rec.ExtraFieldLength);
    }
    if (EndCentral.DiskNumber != 0 && rec.CommentLength != 0) {
        // Other volumes may be in the drive later: take the comment now.
        std::string text(rec.CommentLength, '\0');
        text.resize(stream.Read(text.data(), text.size()));
        rec.SetComment(text);
    } else {
        SkipBytes(stream, rec.CommentLength);
    }
}

// Moves the records into Entries, in physical order.
void TqvDeCompress::AddRecords(std::vector<std::unique_ptr<TZipHeaderInfo>>& Records) {
    std::vector<TPersistent*> items;
    items.reserve(Records.size());
    for (auto& r : Records) items.push_back(r.get());
    Entries->AddAll(items);
    for (auto& r : Records) r.release();
}

// After a rebuild, a central record completes the entry found at its local header offset.
TZipHeaderInfo* TqvDeCompress::MergeRebuiltEntry(const TZipHeaderInfo& Record) {
    int32_t pos;
    if (!Entries->Search(&Record, pos)) return nullptr;
    TZipHeaderInfo* entry = Entries->Entry(pos);
    // A record damaged in its name or lengths is not the entry's.
    if (entry->StoredName() != Record.StoredName() || entry->CentralHeaderOffset != 0)
        return nullptr;
    int64_t own = entry->LocalHeaderOffset;
    entry->Assign(Record);
    entry->LocalHeaderOffset = own;
    return entry;
}

void TqvDeCompress::OpenVolume(int N) {
    ZipStream.reset();
    std::string name = zipName_;
    std::string missing;
    for (;;) {
        if (OnGetNextDisk)
            OnGetNextDisk(*this, N, name);
        else
            DefaultGetNextDisk(*this, N, name);
        if (name.empty()) throw EUserCanceled("User canceled loading new disk.");
        std::error_code ec;
        bool present = fs::is_regular_file(name, ec);
        bool labelled = !present || !CheckVolumeLabel() || VolumeLabelMatches(N);
        if (present && labelled) break;
        // The same answer twice will not change: stop instead of asking forever.
        if (name == missing) {
            if (!labelled) CheckDiskLabel(N, name);
            throw EMissingVolume(
                "Volume " + std::to_string(N) + " of the archive is missing: " + name, name, N);
        }
        missing = name;
    }
    ZipStream = std::make_unique<TLFNFileStream>(name, size_t(StreamBufferSize), false, fmOpenRead);
    CurrentDisk = N - 1;
    ZipFileStamp = StatFile(name);
    zipName_ = name;
}

// Only the disks of a spanned set carry labels.
bool TqvDeCompress::VolumeLabelMatches(int N) {
    if (MultiMode() != mmSpan) return true;
    TVolumeProvider* provider = SpanProvider();
    return !provider || SpanLabelMatches(provider->ReadLabel(N), N);
}

void TqvDeCompress::CheckDiskLabel(int N, const std::string& volume) {
    if (VolumeLabelMatches(N)) return;
    std::string found = SpanProvider()->ReadLabel(N);
    std::string wanted = SpanDiskLabel(N);
    throw EWrongVolumeLabel("Disk " + std::to_string(N) + " of the archive is labelled " +
                                (found.empty() ? "nothing" : "\"" + found + "\"") +
                                " instead of \"" + wanted + "\": " + volume,
                            volume, wanted, found, N);
}

TVolumeProvider* TqvDeCompress::SpanProvider() {
    if (VolumeProvider) return VolumeProvider;
    // A set written with another provider, read on without one: the disks beside its volume.
    if (!folderProvider_)
        folderProvider_ = FolderProviderOf(lastVolume_, EndCentral.DiskNumber + 1);
    return folderProvider_.get();
}

std::string TqvDeCompress::SpannedSetOf(const std::string& name) {
    if (VolumeProvider) return LastSpannedVolume(*VolumeProvider, name);
    // The set's own name ROOT/NAME, or one of its volumes ROOT/diskN/NAME.
    fs::path folder = fs::path(name).parent_path();
    std::vector<fs::path> roots{folder};
    if (folder.filename().string().rfind("disk", 0) == 0) roots.push_back(folder.parent_path());
    for (const fs::path& root : roots) {
        TFolderVolumeProvider disks(root.empty() ? "." : root.string());
        std::string last = LastSpannedVolume(disks, name);
        if (!last.empty()) return last;
    }
    return {};
}

bool TqvDeCompress::ReadsSpannedVolume(int disk) {
    if (!VolumeProvider) {
        folderProvider_ = FolderProviderOf(zipName_, disk);
        return folderProvider_ != nullptr;
    }
    std::string path = VolumeProvider->VolumePath(disk, zipName_);
    std::error_code ec;
    return path == zipName_ || fs::equivalent(path, zipName_, ec);
}

std::string TqvDeCompress::AlternativeVolumeName(int NextDisk) const {
    const std::string& last = lastVolume_.empty() ? zipName_ : lastVolume_;
    bool numbered = VolumeNamingOf(last) == TVolumeNaming::Numbered;
    return VolumeName(numbered ? TVolumeNaming::ZipStyle : TVolumeNaming::Numbered, last, NextDisk,
                      EndCentral.DiskNumber + 1);
}

void TqvDeCompress::DefaultGetNextDisk(TqvDeCompress& Sender, int NextDisk, std::string& FName) {
    (void)Sender;
    if (MultiMode() == mmSpan) {
        // The provider asks for the disk and says where its volume is; without one the user
        // is asked to put the disk where the current volume is.
        if (TVolumeProvider* provider = SpanProvider()) {
            if (provider->PromptForDisk(NextDisk, TDiskUse::Read))
                FName = provider->VolumePath(NextDisk, FName);
            else
                FName.clear();
            return;
        }
        TVolumeQuestion question;
        question.Volume = NextDisk;
        question.SetName = archiveName_;
        question.File = FName;
        TVolumeReply reply = ThePrompter().AskVolume(question);
        if (!reply.Ok)
            FName.clear();
        else if (reply.File)
            FName = *reply.File;
        return;
    }
    // The set's own naming first, so that a missing volume is named as the set names it.
    const std::string& last = lastVolume_.empty() ? FName : lastVolume_;
    std::string own = VolumeName(VolumeNamingOf(last), last, NextDisk, EndCentral.DiskNumber + 1);
    std::error_code ec;
    if (!fs::is_regular_file(own, ec)) {
        // A set renamed by hand may mix the namings.
        std::string other = AlternativeVolumeName(NextDisk);
        if (fs::is_regular_file(other, ec)) {
            FName = other;
            return;
        }
    }
    FName = own;
}

}  // namespace brx
