#pragma once

// TqvCompress: the writing half of the archive engine. One operation, the update run, writes a
// whole archive in one pass: a new archive, or a rewritten copy of an existing one in which
// entries are replaced, kept or deleted and new files are appended. ZipFiles,
// DeleteMatchingEntries and SaveChangedArchive are built on it.
//
// An existing archive is never changed in place: the new one is written to a temporary file
// beside it, synced, and renamed over it only when the run succeeded. The format is 32-bit
// without ZIP64; what it cannot hold is refused with ESizeLimitError.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/decompress/decompress.h"

namespace brx {

class TUpdateRun;

enum TZipAction : uint8_t { zaUpdate = 0, zaReplace = 1, zaFreshen = 2 };
enum TUpdateAction : uint8_t { uaReplacing = 0, uaKeeping = 1 };

// What a repair did with one entry of the damaged archive.
struct TRepairedEntry {
    std::string Name;  // the stored name, "\\" between folders
    bool Kept = true;
    std::string Note;  // why it was dropped, or what of it could not be recovered
};

// Split output.
struct TMultiZipInfo {
    int64_t BlockSize = 1457600;
    int64_t FirstBlockSize = 1457600;
    int64_t SaveOnFirstDisk = 0;  // bytes to keep free on the first volume
    bool SaveZipInfoOnFirstDisk = false;
    TMultiMode MultiMode = mmNone;
    bool CheckDiskLabels = true;
    bool WriteDiskLabels = true;
};

class TqvCompress : public TqvDeCompress {
  public:
    TqvCompress();
    ~TqvCompress() override;
    const char* ClassName() const override { return "TqvCompress"; }

    // ---- properties ----
    int PackLevel = 6;  // 0 stores every file; 1 to 9 is the Deflate level
    bool Recurse = false;
    bool Dispose = false;  // delete the source files whose content is in the new archive
    TZipAction ZipAction = zaUpdate;
    TMultiZipInfo MultiZipInfo;
    bool Store83Names = false;            // no short names here: has no effect
    std::string TempPath;                 // for the temporary data of split output
    bool SkipIfArchiveBitNotSet = false;  // the archive bit counts as set: no effect
    bool ResetArchiveBitOnZip = false;    // no archive bit to reset: no effect
    std::vector<std::string> ExcludeList;
    std::vector<std::string> NoCompressList;
    bool AddDirEntriesOnRecurse = false;
    // ZipFiles makes a new archive: the entries of an existing ZipName are left out, and it is
    // replaced only when the new archive is complete and holds a file written by this run (a
    // run that writes none, fails or is cancelled leaves it as it was). A file that is no
    // readable archive is refused as by any update.
    bool CreateNew = false;
    // ExactNames (of the reader) also holds for DeleteMatchingEntries: FilesList then holds
    // whole stored names ("/" or "\\" between folders) compared exactly.

    bool StorePaths() const { return storePaths_; }
    bool RelativePaths() const { return relativePaths_; }
    bool StoreVolumes() const { return storeVolumes_; }
    void SetStorePaths(bool Value);     // false also clears StoreVolumes and RelativePaths
    void SetRelativePaths(bool Value);  // true also sets StorePaths and Recurse
    void SetStoreVolumes(bool Value);   // true also sets StorePaths; no drives here

    void SetZipName(const std::string& Value) override;
    bool CheckVolumeLabel() const override { return MultiZipInfo.CheckDiskLabels; }
    void SetCheckVolumeLabel(bool Value) override;
    TMultiMode MultiMode() const override { return MultiZipInfo.MultiMode; }
    void SetMultiMode(TMultiMode Value) override;

    // ---- events (sender first; reference parameters are answers) ----
    std::function<void(TqvCompress& Sender, const std::string& FName)> OnRecursingFile;
    std::function<void(TqvCompress& Sender, const std::string& FName)> OnNoSuchFile;
    std::function<void(TqvCompress& Sender, TUpdateAction UDAction, int FileIndex)> OnUpdate;
    std::function<void(TqvCompress& Sender, const std::string& FName, bool& Skip)> OnDeleteEntry;
    std::function<void(TqvCompress& Sender, int NumFiles, int64_t TotalBytes,
                       TEndCentral& EndCentralRecord, bool& StopNow)>
        OnStartZipInfo;
    std::function<void(TqvCompress& Sender, const std::string& FName, TZipHeaderInfo& ZipHeader,
                       bool& Skip)>
        OnStartZip;
    std::function<void(TqvCompress& Sender, const std::string& FName, int64_t UncompressedSize,
                       int64_t CompressedSize, int64_t CurrentZipSize)>
        OnEndZip;
    // Replaces the built-in encryption of written data (in place, Length bytes).
    std::function<void(TqvCompress& Sender, uint8_t* Buffer, size_t Length,
                       const std::string& Password)>
        OnEncrypt;
    std::function<void(TqvCompress& Sender, int DiskNum)> OnPrepareNextDisk;
    std::function<void(TqvCompress& Sender, const std::string& FName, bool& Skip)> OnDisposeFile;
    std::function<void(TqvCompress& Sender, int FileCount)> OnZipComplete;

    // ---- operations ----
    // The three calls below leave an existing archive byte for byte as it was, with no
    // temporary file left, when they throw (errors.h): EUserCanceled when cancelled
    // (CancelToken, StopNow of OnStartZipInfo, a handler throwing it, a disk request answered
    // with Cancel), EUpdateRefused (not an archive, damaged, a split set, in use, two entries of
    // one name), ESizeLimitError (what the format cannot hold), ENotEnoughRoom, EInvalidSetting
    // (the level), EFileError and EStreamError (the archive or a volume cannot be read or
    // written). A source file that cannot be read is skipped through OnSkippingFile, not thrown.

    // Adds, replaces, freshens or updates the files named in FilesList; returns the number of
    // files written (added or replaced) and fires OnZipComplete with it.
    int ZipFiles();
    // FilesList holds name patterns; rewrites the archive without the matching entries and
    // returns how many were deleted.
    int DeleteMatchingEntries();
    // Rewrites the archive when a comment was changed; otherwise does nothing.
    void SaveChangedArchive();
    // Writes what can be read of ZipName, damaged or not, as a new archive Output: the entries
    // rebuilt from the local headers where the central directory cannot be read, completed by
    // every central record that still parses; entries overlapping another's data are dropped.
    // Output must not exist unless Overwrite (it may then be ZipName itself, replaced only when
    // complete). ZipName is never changed otherwise. Returns what became of each entry.
    std::vector<TRepairedEntry> RepairArchive(const std::string& Output, bool Overwrite);
    // Another writer's settings and the handlers of its writing events (not its archive).
    void Assign(const TPersistent& Source) override;
    void AssignWriter(const TqvCompress& Source);

  private:
    friend class TUpdateRun;
    int RunUpdate(bool deleteMode, bool fresh = false);

    bool storePaths_ = false;
    bool relativePaths_ = false;
    bool storeVolumes_ = false;
};

}  // namespace brx
