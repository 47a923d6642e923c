/*
 * Defines the writer's setters and operations. The three path setters keep StorePaths,
 * RelativePaths and StoreVolumes consistent with one another. ZipFiles, DeleteMatchingEntries and
 * SaveChangedArchive each go through RunUpdate, which builds a TUpdateRun and runs it once.
 * RepairArchive builds its run directly, with a repair output and IncompleteZipMode temporarily
 * forced to izAssumeBad. Assign copies writer settings only when the source is itself a writer.
 */
#include "engine/compress/qv_compress.h"

#include "engine/compress/update_run.h"

namespace brx {

TqvCompress::TqvCompress() = default;
TqvCompress::~TqvCompress() = default;

void TqvCompress::SetStorePaths(bool Value) {
    if (Value == storePaths_) return;
    storePaths_ = Value;
    // Turning StorePaths off clears both dependants; turning it on leaves them as they are.
    if (!Value) storeVolumes_ = relativePaths_ = false;
}

void TqvCompress::SetRelativePaths(bool Value) {
    if (Value == relativePaths_) return;
    relativePaths_ = Value;
    // Turning RelativePaths off leaves StorePaths and Recurse set.
    if (Value) storePaths_ = Recurse = true;
}

void TqvCompress::SetStoreVolumes(bool Value) {
    if (Value == storeVolumes_) return;
    storeVolumes_ = Value;
    if (Value) storePaths_ = true;
}

void TqvCompress::SetZipName(const std::string& Value) {
    if (Value == ZipName()) return;
    TqvDeCompress::SetZipName(Value);
}

void TqvCompress::SetCheckVolumeLabel(bool Value) {
    // The setting is stored in MultiZipInfo as well, which the getter reads and AssignWriter
    // copies.
    MultiZipInfo.CheckDiskLabels = Value;
    TqvDeCompress::SetCheckVolumeLabel(Value);
}

void TqvCompress::SetMultiMode(TMultiMode Value) {
    MultiZipInfo.MultiMode = Value;
    TqvDeCompress::SetMultiMode(Value);
}

int TqvCompress::RunUpdate(bool deleteMode, bool fresh) {
    // find_first_not_of gives npos for an empty name as well as for spaces and tabs only. In
    // either case nothing is written, FilesList is cleared and 0 is returned.
    if (ZipName().find_first_not_of(" \t") == std::string::npos) {
        FilesList().clear();
        return 0;
    }
    TUpdateRun run(*this, deleteMode, fresh);
    return run.Run();
}

int TqvCompress::ZipFiles() {
    int count = RunUpdate(false, CreateNew);
    if (OnZipComplete) OnZipComplete(*this, count);
    return count;
}

int TqvCompress::DeleteMatchingEntries() {
    return RunUpdate(true);
}

void TqvCompress::SaveChangedArchive() {
    // FilesList is cleared so the run only rewrites existing entries. Modified is reset, and the
    // archive reread, only when RunUpdate returns without throwing.
    if (!EndCentral.Modified) return;
    FilesList().clear();
    RunUpdate(false);
    EndCentral.Modified = false;
    ReadZip();
}

std::vector<TRepairedEntry> TqvCompress::RepairArchive(const std::string& Output, bool Overwrite) {
    // Read afresh, rebuilding from the local headers when no end record is found.
    ResetArchive();
    SetZipName(archiveName_);
    const TIncompleteZipMode savedMode = IncompleteZipMode;
    // The mode is restored on both paths, and the exception is rethrown unchanged.
    IncompleteZipMode = izAssumeBad;
    FilesList().clear();
    TUpdateRun run(*this, false);
    run.SetRepairOutput(Output, Overwrite);
    try {
        run.Run();
    } catch (...) {
        IncompleteZipMode = savedMode;
        throw;
    }
    IncompleteZipMode = savedMode;
    archiveName_ = zipName_;
    return run.TakeRepairLog();
}

void TqvCompress::Assign(const TPersistent& Source) {
    // A writer source goes only to AssignWriter, so its reader settings are not copied. The fields
    // are assigned directly, bypassing the setters, so the path flags arrive exactly as the source
    // holds them and Recurse is not forced.
    if (auto* writer = dynamic_cast<const TqvCompress*>(&Source)) return AssignWriter(*writer);
    TqvDeCompress::Assign(Source);
}

void TqvCompress::AssignWriter(const TqvCompress& Source) {
    PackLevel = Source.PackLevel;
    Recurse = Source.Recurse;
    Dispose = Source.Dispose;
    storePaths_ = Source.storePaths_;
    relativePaths_ = Source.relativePaths_;
    storeVolumes_ = Source.storeVolumes_;
    ZipAction = Source.ZipAction;
    MultiZipInfo = Source.MultiZipInfo;
    Store83Names = Source.Store83Names;
    TempPath = Source.TempPath;
    SkipIfArchiveBitNotSet = Source.SkipIfArchiveBitNotSet;
    ResetArchiveBitOnZip = Source.ResetArchiveBitOnZip;
    ExcludeList = Source.ExcludeList;
    NoCompressList = Source.NoCompressList;
    AddDirEntriesOnRecurse = Source.AddDirEntriesOnRecurse;
    CreateNew = Source.CreateNew;
    ExactNames = Source.ExactNames;
    OnStartZip = Source.OnStartZip;
    OnStartZipInfo = Source.OnStartZipInfo;
    OnEndZip = Source.OnEndZip;
    OnDisposeFile = Source.OnDisposeFile;
    OnDeleteEntry = Source.OnDeleteEntry;
    OnNoSuchFile = Source.OnNoSuchFile;
    OnZipComplete = Source.OnZipComplete;
    OnUpdate = Source.OnUpdate;
}

}  // namespace brx
