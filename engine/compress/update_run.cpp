/*
 * Carries out one add, delete or repair run over an archive. The constructor captures the owner's
 * settings. Run opens the sources, writes a new archive or volume set through WriteArchive, and
 * then either adopts the result into the owner or leaves the old archive untouched. The owner's
 * sort mode and keep-open setting are saved and restored whether the run succeeds or fails, and a
 * failure abandons all partial output before rethrowing. Source files that were not handled while
 * existing entries were rewritten are added afterwards, and a prefetch worker may prepare them
 * ahead.
 */
#include "engine/compress/update_run.h"

#include <filesystem>

#include "engine/common/errors.h"
#include "engine/compress/volume_names.h"
#include "engine/decompress/volume_provider.h"
#include "engine/decompress/volume_set.h"
#include "platform/file.h"

namespace brx {
namespace {

bool FileExists(const std::string& name) {
    return TryStatFile(name).has_value();
}

}  // namespace

// Fresh is cleared for deletes, which always work on the existing entries.
TUpdateRun::TUpdateRun(TqvCompress& Owner, bool deleteMode, bool freshArchive)
    : Z(Owner),
      DeleteMode(deleteMode),
      Split(Owner.MultiMode() != mmNone),
      Level(Owner.PackLevel),
      Fresh(freshArchive && !deleteMode),
      ArchiveName(Owner.ZipName()),
      OutputName(Owner.ZipName()),
      Meter(Owner.NewProgressMeter()) {
    PathRule.StorePaths = Z.StorePaths();
    PathRule.RelativePaths = Z.RelativePaths();
    // Gives RootDir the form with a trailing "/" that StoredDirectoryOf compares folders against.
    PathRule.RootDir = NativeRootDir(Z.RootDir());
}

TUpdateRun::~TUpdateRun() = default;

void TUpdateRun::SetRepairOutput(const std::string& output, bool overwrite) {
    Repair = true;
    OutputName = output;
    OverwriteOutput = overwrite;
}

std::vector<TRepairedEntry> TUpdateRun::TakeRepairLog() {
    return std::move(RepairLog);
}

int TUpdateRun::Run() {
    const TZipSortMode savedSort = Z.SortMode();
    const bool savedKeepOpen = Z.KeepZipOpen;
    // A pending comment change is captured here and written into the new end record.
    const bool commentChanged = Z.EndCentral.Modified;
    const std::string changedComment = commentChanged ? Z.ZipComment() : std::string();
    Z.Busy = true;
    Z.KeepZipOpen = true;
    // Entries stay unsorted for the whole run; both the success and the failure paths restore the
    // saved mode.
    Z.SetSortModeProperty(ByNone);
    if (Z.Entries) Z.SetSortMode(ByNone);
    bool unchanged = false;
    try {
        OpenSources();
        // Not even a copy is written for nothing: on a full disk that would fail first.
        unchanged = NothingToDelete() || !WriteArchive(commentChanged, changedComment);
    } catch (...) {
        // On any failure, partial output is abandoned and the owner's settings are restored before
        // the exception continues.
        Deflate.reset();
        FailOutput();
        Z.SetSortModeProperty(savedSort);
        if (Z.Entries) Z.SetSortMode(savedSort);
        Cleanup(savedKeepOpen);
        throw;
    }
    DisposeSources();
    if (!unchanged) AdoptNewArchive();
    Z.SetSortModeProperty(savedSort);
    if (Z.Entries) Z.SetSortMode(savedSort);
    Meter.Finish();
    // The configuration file is written only for a split set that was actually written and has at
    // least two volumes.
    if (!unchanged && Split && Z.MultiZipInfo.SaveZipInfoOnFirstDisk && Volume > 0)
        WriteConfigFile();
    Cleanup(savedKeepOpen);
    return Written;
}

bool TUpdateRun::WriteArchive(bool commentChanged, const std::string& changedComment) {
    if (commentChanged)
        NewEnd.SetComment(changedComment);
    else if (RewritesExisting && !Fresh)
        NewEnd.SetComment(Z.ZipComment());
    OpenOutput();
    // Deflate buffers are needed only when compressing; a delete only keeps or drops existing
    // entries.
    if (Level > 0 && !DeleteMode) Deflate = std::make_unique<DeflateBuffers>();
    Meter.Start(ProgressTotal());
    if (RewritesExisting && !Fresh) ProcessExistingEntries();
    AddRemainingFiles();
    WriteCentralDirectory();
    Deflate.reset();
    CheckCancelled(Z.CancelToken);  // the last moment the old archive can still stay
    if (ChangesNothing(commentChanged)) {
        FailOutput();  // the old archive stays, inode, bytes and time
        return false;
    }
    FinishOutput();
    return true;
}

bool TUpdateRun::NothingToDelete() const {
    // Only a delete from an existing archive can be skipped this way; it returns true when no
    // entry matches, so Run writes nothing.
    if (!DeleteMode || !RewritesExisting || !Z.Entries) return false;
    for (int i = 0; i < Z.Entries->Count(); ++i)
        if (MatchEntry(*Z.Entries->Entry(i))) return false;
    return true;
}

void TUpdateRun::OpenSources() {
    if (Level < 0 || Level > 9) throw EInvalidSetting("the compression level must be 0 to 9");
    if (DeleteMode) PrepareDeletePatterns();
    // A single-file write refuses a name that belongs to a split set.
    if (!Split) RefuseSplitSet();
    if (Repair && FileExists(OutputName) && !OverwriteOutput)
        throw EUpdateRefused("\"" + OutputName + "\" exists; it is left as it is");
    bool exists = FileExists(ArchiveName);
    if (Split) {
        // Volumes of a spanned set go to the provider's disks, never to ZipName itself.
        if (exists && Z.MultiMode() == mmBlocks)
            throw EUpdateRefused("\"" + ArchiveName +
                                 "\" exists; a split archive is always written as a new one");
        if (Z.MultiMode() == mmBlocks) RefuseLeftoverVolumes(ArchiveName);
    } else if (exists) {
        OpenOldArchive();
    } else if (DeleteMode || Repair) {
        throw EFileError(DeleteMode ? "cannot delete entries of" : "cannot repair", ArchiveName,
                         ENOENT);
    }
    // Only an add expands the list of source files.
    if (!DeleteMode && !Repair) ExpandFilesList();
}

void TUpdateRun::AddRemainingFiles() {
    std::vector<size_t> remaining;
    if (!DeleteMode)
        for (size_t i = 0; i < Files.size(); ++i)
            if (!Files[i].Done) remaining.push_back(i);
    if (!remaining.empty() && Z.OnStartZipInfo) {
        bool stopNow = false;
        Z.OnStartZipInfo(Z, int(remaining.size()), TotalBytes, NewEnd, stopNow);
        if (stopNow) throw EUserCanceled("Adding files was cancelled.");
    }
    if (Split) TotalBytes *= 2;
    std::unique_ptr<TSourcePrefetch> prefetch = StartPrefetch(remaining);
    for (size_t k = 0; k < remaining.size(); ++k) {
        const size_t i = remaining[k];
        // Take must be called with increasing indexes, and k meets that; null means AddSource
        // reads the file itself.
        std::unique_ptr<TPreparedSource> prepared = prefetch ? prefetch->Take(k) : nullptr;
        auto rec = std::make_unique<TZipHeaderInfo>();
        rec->OEMConvert = Z.OEMConvert;
        // A source that cannot be added registers nothing and does not count in Written.
        if (AddSource(i, *rec, prepared.get())) {
            Register(std::move(rec), Files[i].Name);
            ++Written;
        }
    }
}

void TUpdateRun::DisposeSources() {
    if (!Z.Dispose) return;
    for (const std::string& name : DisposeList) {
        bool skip = false;
        if (Z.OnDisposeFile) Z.OnDisposeFile(Z, name, skip);
        std::error_code ignored;
        // Removal errors are ignored; a file the callback marks to skip stays where it is.
        if (!skip) std::filesystem::remove(name, ignored);
    }
}

bool TUpdateRun::ChangesNothing(bool commentChanged) const {
    if (Fresh && Written == 0) return true;  // an old archive is not replaced by nothing
    // A new archive with no entry is not made either: nothing could be added to it.
    if (Split || Repair || commentChanged || Written != 0) return false;
    // Reaching here means no file was added and the comment is unchanged. An existing archive is
    // then left as it is, and a new one is not made when it would hold no entry.
    return RewritesExisting || NewEntries->Count() == 0;
}

void TUpdateRun::RefuseSplitSet() const {
    auto refuse = [&](const std::string& why) {
        return EUpdateRefused("\"" + ArchiveName + "\" " + why +
                              "; a split archive is never updated in place");
    };
    std::string last;
    try {
        last = LastVolumeOfSet(ArchiveName);
    } catch (const EMissingVolume& e) {
        throw refuse("names a split archive whose last volume is missing (" + e.Volume() + ")");
    }
    // Any last volume other than ArchiveName itself means ArchiveName is one volume of a larger
    // set.
    if (last != ArchiveName)
        throw refuse("names a split archive (its last volume is " + last + ")");
}

void TUpdateRun::AdoptNewArchive() {
    if (RewritesExisting) {
        Z.ResetArchive();
        // For a repair, the output file becomes the owner's archive from here on.
        Z.zipName_ = OutputName;
    }
    Z.ReleaseEntries();
    Z.EndCentral.Assign(NewEnd);
    Z.Entries = std::move(NewEntries);
    Z.SortedEntries = Z.Entries.get();
    try {
        // If the stamp cannot be read, an empty stamp is kept instead of failing a run whose
        // archive is already in place.
        Z.ZipFileStamp = StatFile(Z.zipName_);
    } catch (const EFileError&) {
        Z.ZipFileStamp = {};
    }
    Z.status_ = TArchiveStatus::Ok;
    Z.statusMessage_.clear();
    Z.RebuiltFromLocal = false;
    Z.VolumeCount = Volume + 1;
}

void TUpdateRun::Cleanup(bool savedKeepOpen) {
    // Runs on both success and failure: the archive is closed and the owner's pending file list is
    // cleared in either case.
    Z.KeepZipOpen = savedKeepOpen;
    Z.CloseArchive();
    Z.Busy = false;
    Z.FilesList().clear();
}

int64_t TUpdateRun::ProgressTotal() const {
    int64_t total = 0;
    // Kept entries count toward progress by their compressed size.
    if (RewritesExisting && !Fresh && Z.Entries)
        for (int i = 0; i < Z.Entries->Count(); ++i) total += Z.Entries->Entry(i)->CompressedSize;
    for (const TSourceItem& file : Files) total += FileShare(file);
    return total;
}

bool TUpdateRun::AddSource(size_t index, TZipHeaderInfo& rec, const TPreparedSource* prepared) {
    const TSourceItem& file = Files[index];
    Meter.BeginEntry(int64_t(file.Size), FileShare(file));
    bool added = AddOneFile(file.Name, rec, prepared);
    Meter.EndEntry();
    return added;
}

// fileBytes advances the current entry and totalDelta advances the whole run.
void TUpdateRun::Progress(int64_t fileBytes, int64_t totalDelta) {
    FileBytesDone += fileBytes;
    BytesDone += totalDelta;
    Meter.Advance(fileBytes, totalDelta);
}

}  // namespace brx
