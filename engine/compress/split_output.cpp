// Where the bytes go: one file that replaces the archive when complete, or the volumes of a
// split set (blocks of a fixed size, or disks that a volume provider supplies). Also the
// central directory and the configuration file of a split set.
#include <algorithm>
#include <filesystem>

#include "engine/compress/size_limits.h"
#include "engine/compress/update_run.h"
#include "engine/compress/volume_names.h"
#include "engine/decompress/volume_provider.h"
#include "engine/records/zip64.h"
#include "platform/path_parts.h"

namespace brx {
namespace {

constexpr size_t kVolumeCopyBlock = 16 * 1024;

}  // namespace

void TUpdateRun::OpenOutput() {
    NewEntries = std::make_unique<TSortedZip>(dmError);
    NewEntries->SortMode = ByNone;
    // The list grows by a few slots at a time: room for every kept and new entry at once.
    const int64_t kept = RewritesExisting && !Fresh && Z.Entries ? Z.Entries->Count() : 0;
    NewEntries->SetCapacity(
        int32_t(std::min<int64_t>(kept + int64_t(Files.size()), TSortedZip::MaxListSize)));
    NameIndex.clear();
    if (!Split) {
        Replacement = std::make_unique<TReplacementFile>(OutputName);
        if (RewritesExisting && WritesOverArchive()) Replacement->ExpectTarget(ReadStamp);
        Out.Open(Replacement->TakeFile());
        return;
    }
    StartFirstVolume();
}

bool TUpdateRun::WritesOverArchive() const {
    if (!Repair || OutputName == ArchiveName) return true;
    std::optional<FileStamp> output = TryStatFile(OutputName);
    return output && output->device == ReadStamp.device && output->inode == ReadStamp.inode;
}

int64_t TUpdateRun::FirstDiskReserve() const {
    const TMultiZipInfo& info = Z.MultiZipInfo;
    if (!info.SaveZipInfoOnFirstDisk) return info.SaveOnFirstDisk;
    int64_t perName = PathRule.StorePaths ? 83 : 58;
    return int64_t(Files.size()) * perName + info.SaveOnFirstDisk + NewEnd.CommentLength + 2070;
}

void TUpdateRun::StartFirstVolume() {
    Volume = 0;
    std::string path;
    if (Z.MultiMode() == mmBlocks) {
        path = BlockVolumeName(ArchiveName, 1);
        VolumeRoom = Z.MultiZipInfo.FirstBlockSize;
    } else {
        Provider = Z.VolumeProvider;
        if (!Provider) {
            OwnProvider = std::make_unique<TFolderVolumeProvider>(FolderOf(ArchiveName));
            Provider = OwnProvider.get();
        }
        if (!Provider->PromptForDisk(1, TDiskUse::Write))
            throw EUserCanceled("No disk for the archive.");
        path = Provider->VolumePath(1, ArchiveName);
        VolumeRoom = int64_t(Provider->FreeSpace(1)) - FirstDiskReserve();
    }
    BeginVolume(path);
}

// A volume is written under a temporary name beside its final one: a run that fails or is
// cancelled leaves no partial volume, and a volume of an older set keeps its place until the
// new set is complete.
void TUpdateRun::BeginVolume(const std::string& finalName) {
    VolumeTemps.push_back(std::make_unique<TReplacementFile>(finalName));
    VolumeFiles.push_back(finalName);
    Out.Open(VolumeTemps.back()->TakeFile());
}

void TUpdateRun::CommitVolumes() {
    size_t done = 0;
    try {
        for (; done < VolumeTemps.size(); ++done) VolumeTemps[done]->Commit();
    } catch (...) {
        // A set without all of its volumes is no set: take back those already in place.
        for (size_t i = 0; i < done; ++i) {
            try {
                UnlinkFile(VolumeTemps[i]->Target());
            } catch (const EFileError&) {
                // the first failure is the one to report
            }
        }
        throw;
    }
    VolumeTemps.clear();
}

int64_t TUpdateRun::RoomLeft() {
    return VolumeRoom - Out.Position();
}

void TUpdateRun::NewVolume() {
    const bool span = Z.MultiMode() == mmSpan;
    if (span && Z.MultiZipInfo.WriteDiskLabels)
        Provider->WriteLabel(Volume + 1, SpanDiskLabel(Volume + 1));
    ClosedVolumeBytes += Out.Position();
    Out.Close();
    std::string path;
    if (!span) {
        path = BlockVolumeName(ArchiveName, Volume + 2);
        ++Volume;
        VolumeRoom = Z.MultiZipInfo.BlockSize;
    } else {
        if (!Provider->PromptForDisk(Volume + 2, TDiskUse::Write))
            throw EUserCanceled("No disk " + std::to_string(Volume + 2) + " for the archive.");
        path = Provider->VolumePath(Volume + 2, ArchiveName);
        ++Volume;
        VolumeRoom = int64_t(Provider->FreeSpace(Volume + 1));
    }
    if (Volume > 0xFFFE) throw ESizeLimitError("too many volumes");
    if (Z.OnPrepareNextDisk) Z.OnPrepareNextDisk(Z, Volume + 1);
    BeginVolume(path);
}

void TUpdateRun::EnsureRoom(int64_t bytes, bool strict) {
    auto full = [&] { return strict ? RoomLeft() < bytes : RoomLeft() <= bytes; };
    if (!full()) return;
    NewVolume();
    if (full())
        throw ESizeLimitError("a volume of " + std::to_string(VolumeRoom) +
                              " bytes cannot hold a header of " + std::to_string(bytes) + " bytes");
}

void TUpdateRun::CopyIntoVolumes(TStream& data, int64_t size) {
    data.Seek(0, soBeginning);
    std::vector<uint8_t> buf(kVolumeCopyBlock);
    for (int64_t left = size; left > 0;) {
        if (RoomLeft() <= 0) NewVolume();
        size_t piece = size_t(std::min<int64_t>({left, RoomLeft(), int64_t(buf.size())}));
        data.ReadBuffer(buf.data(), piece);
        Out.WriteBuffer(buf.data(), piece);
        left -= int64_t(piece);
        Progress(0, int64_t(piece));
    }
    if (Z.DoProcessMessages) ProcessMessages();
}

std::vector<uint8_t> TUpdateRun::CentralExtraOf(TZipHeaderInfo& rec) const {
    auto kept = CentralExtra.find(&rec);
    std::vector<uint8_t> extra =
        CentralExtraFor(rec, kept == CentralExtra.end() ? std::span<const uint8_t>()
                                                        : std::span<const uint8_t>(kept->second));
    if (extra.size() > kSaturated16)
        throw ESizeLimitError("the extra field of \"" + WithSlashes(rec.FullName()) +
                              "\" and its ZIP64 field pass 65,535 bytes");
    rec.ExtraFieldLength = uint16_t(extra.size());
    return extra;
}

void TUpdateRun::WriteCentralDirectory() {
    NewEnd.CentralDirOffset = Out.Position();
    NewEnd.CentralDirDisk = uint16_t(Volume);
    int64_t size = 0;
    uint64_t onThisVolume = 0;
    for (int i = 0; i < NewEntries->Count(); ++i) {
        TZipHeaderInfo& rec = *NewEntries->Entry(i);
        std::vector<uint8_t> bytes = CentralExtraOf(rec);
        if (Split && RoomLeft() < rec.CentralHeaderSize()) {
            EnsureRoom(rec.CentralHeaderSize(), true);
            onThisVolume = 0;
            if (i == 0) {
                NewEnd.CentralDirOffset = 0;
                NewEnd.CentralDirDisk = uint16_t(Volume);
            }
        }
        int64_t before = Out.Position();
        rec.CentralHeaderOffset = before;  // where a later run on this engine finds its extra field
        rec.WriteCentralHeader(Out, bytes);
        size += Out.Position() - before;
        ++onThisVolume;
    }
    NewEnd.CentralDirSize = size;
    NewEnd.TotalEntries = uint64_t(NewEntries->Count());
    NewEnd.EntriesOnDisk = onThisVolume;
    if (Split && RoomLeft() < NewEnd.Size()) {
        EnsureRoom(NewEnd.Size(), true);
        onThisVolume = 0;
    }
    NewEnd.DiskNumber = uint16_t(Volume);
    // The format counts the central records on the volume that holds the end record.
    NewEnd.EntriesOnDisk = onThisVolume;
    NewEnd.Write(Out);
    if (Split && Z.MultiMode() == mmSpan && Z.MultiZipInfo.WriteDiskLabels)
        Provider->WriteLabel(Volume + 1, SpanDiskLabel(Volume + 1));
}

void TUpdateRun::FinishOutput() {
    Out.Close();
    if (!Split) {
        Replacement->Commit();
        Replacement.reset();
        return;
    }
    CommitVolumes();
    if (Volume == 0 && Z.MultiMode() == mmBlocks) {
        RenameFile(VolumeFiles[0], ArchiveName);
        VolumeFiles[0] = ArchiveName;
        SyncFolder(FolderOf(ArchiveName));
    }
    Z.zipName_ = VolumeFiles.back();
    Z.lastVolume_ = VolumeFiles.back();  // names the other volumes when the set is read again
    Z.CurrentDisk = Volume;              // ZipName is the last volume from here on
    // The engine goes on reading the set it wrote through the same disks.
    if (Z.MultiMode() == mmSpan) Z.folderProvider_ = std::move(OwnProvider);
    VolumeFiles.clear();
}

void TUpdateRun::FailOutput() {
    Out.Abandon();
    Replacement.reset();
    VolumeTemps.clear();  // removes the temporary files
    VolumeFiles.clear();
}

void TUpdateRun::WriteConfigFile() {
    const bool span = Z.MultiMode() == mmSpan && Provider;
    std::string name = ConfigFileName(span ? Provider->VolumePath(1, ArchiveName) : ArchiveName);
    std::unique_ptr<TLFNFileStream> out;
    try {
        if (span && !Provider->PromptForDisk(1, TDiskUse::Write))
            throw EUserCanceled("No first disk.");
        out = std::make_unique<TLFNFileStream>(name, StreamBufferSize, true, fmCreate);
    } catch (const EBrxError&) {
        TNotice notice;
        notice.Message = TEngineMessage::ConfigFileNotCreated;
        notice.Path = name;
        Z.ThePrompter().Notify(notice);
        return;
    }
    try {
        for (int i = 0; i < Z.Entries->Count(); ++i) Z.Entries->Entry(i)->WriteCentralHeader(*out);
        Z.EndCentral.Write(*out);
        out->Close();
    } catch (const EBrxError&) {
        out.reset();
        std::error_code ignored;
        std::filesystem::remove(name, ignored);
        TNotice notice;
        notice.Message = TEngineMessage::ConfigFileNotSaved;
        notice.Path = name;
        Z.ThePrompter().Notify(notice);
    }
}

}  // namespace brx
