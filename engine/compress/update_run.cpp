#include "engine/compress/update_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/compress/compress_errors.h"
#include "engine/compress/volume_names.h"
#include "engine/decompress/volume_provider.h"

namespace brx {
namespace {

bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

TUpdateRun::TUpdateRun(TqvCompress& Owner, bool deleteMode)
    : Z(Owner),
      DeleteMode(deleteMode),
      Split(Owner.MultiMode() != mmNone),
      Level(Owner.PackLevel),
      ArchiveName(Owner.ZipName()) {
    PathRule.StorePaths = Z.StorePaths();
    PathRule.RelativePaths = Z.RelativePaths();
    PathRule.RootDir = NativeRootDir(Z.RootDir());
}

TUpdateRun::~TUpdateRun() = default;

int TUpdateRun::Run() {
    const TZipSortMode savedSort = Z.SortMode();
    const bool savedKeepOpen = Z.KeepZipOpen;
    const bool commentChanged = Z.EndCentral.Modified;
    const std::string changedComment = commentChanged ? Z.ZipComment() : std::string();
    Z.Busy = true;
    Z.KeepZipOpen = true;
    Z.SetSortModeProperty(ByNone);
    if (Z.Entries) Z.SetSortMode(ByNone);
    try {
        if (Level < 0 || Level > 9) throw EBrxError("the compression level must be 0 to 9");
        if (DeleteMode) PrepareDeletePatterns();
        bool exists = FileExists(ArchiveName);
        if (Split) {
            // Volumes of a spanned set go to the provider's disks, never to ZipName itself.
            if (exists && Z.MultiMode() == mmBlocks)
                throw EUpdateRefused("\"" + ArchiveName +
                                     "\" exists; a split archive is always written as a new one");
            if (Z.MultiMode() == mmBlocks) RefuseLeftoverVolumes(ArchiveName);
        } else if (exists) {
            OpenOldArchive();
        } else if (DeleteMode) {
            throw EFileError("cannot delete entries of", ArchiveName, ENOENT);
        }
        if (!DeleteMode) ExpandFilesList();

        if (commentChanged)
            NewEnd.SetComment(changedComment);
        else if (RewritesExisting)
            NewEnd.SetComment(Z.ZipComment());
        OpenOutput();
        if (Level > 0 && !DeleteMode) Deflate = std::make_unique<DeflateBuffers>();

        if (RewritesExisting) ProcessExistingEntries();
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
        for (size_t i : remaining) {
            auto rec = std::make_unique<TZipHeaderInfo>();
            rec->OEMConvert = Z.OEMConvert;
            if (AddOneFile(Files[i].Name, *rec)) {
                Register(std::move(rec), Files[i].Name);
                ++Written;
            }
        }
        WriteCentralDirectory();
        Deflate.reset();
        FinishOutput();
    } catch (...) {
        Deflate.reset();
        FailOutput();
        Z.SetSortModeProperty(savedSort);
        if (Z.Entries) Z.SetSortMode(savedSort);
        Z.KeepZipOpen = savedKeepOpen;
        Z.CloseArchive();
        Z.Busy = false;
        Z.FilesList().clear();
        throw;
    }

    // The engine's directory becomes the new archive's.
    if (RewritesExisting) {
        Z.ResetArchive();
        Z.zipName_ = ArchiveName;
    }
    if (Z.Dispose) {
        for (const std::string& name : DisposeList) {
            bool skip = false;
            if (Z.OnDisposeFile) Z.OnDisposeFile(Z, name, skip);
            if (!skip) ::unlink(name.c_str());
        }
    }
    Z.ReleaseEntries();
    Z.EndCentral.Assign(NewEnd);
    Z.Entries = std::move(NewEntries);
    Z.SortedEntries = Z.Entries.get();
    try {
        Z.ZipFileStamp = StatFile(Z.zipName_);
    } catch (const EFileError&) {
        Z.ZipFileStamp = {};
    }
    Z.status_ = TArchiveStatus::Ok;
    Z.statusMessage_.clear();
    Z.RebuiltFromLocal = false;
    Z.VolumeCount = Volume + 1;
    Z.SetSortModeProperty(savedSort);
    Z.SetSortMode(savedSort);
    if (Z.OnTotalPercentDone) Z.OnTotalPercentDone(Z, 100);
    if (Split && Z.MultiZipInfo.SaveZipInfoOnFirstDisk && Volume > 0) WriteConfigFile();
    Z.KeepZipOpen = savedKeepOpen;
    Z.CloseArchive();
    Z.Busy = false;
    Z.FilesList().clear();
    return Written;
}

void TUpdateRun::Progress(int64_t fileBytes, int64_t totalDelta) {
    FileBytesDone += fileBytes;
    BytesDone += totalDelta;
    if (Z.OnFilePercentDone && fileBytes) {
        int percent = Percent(CurrentFileSize, FileBytesDone);
        Z.OnFilePercentDone(Z, Split ? percent / 2 : percent);
    }
    if (Z.OnTotalPercentDone && totalDelta) {
        int percent = TotalBytes <= 0 ? 0 : Percent(TotalBytes, BytesDone);
        Z.OnTotalPercentDone(Z, percent);
    }
}

}  // namespace brx
