#pragma once

// TqvDeCompress: the archive engine component. The reading side names an archive, finds its
// end record, reads the central directory (from one file, a split set or a ".zfc" file), can
// rebuild a damaged directory from the local headers, and answers questions about the entries
// by index. The extraction side (UnZip and its events) works on what was read. The writer
// derives from this class.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/common/cancel.h"
#include "engine/common/errors.h"
#include "engine/common/progress.h"
#include "engine/common/prompter.h"
#include "engine/records/zip_records.h"
#include "platform/file.h"

namespace brx {

class TLFNFileStream;
class TVolumeProvider;

enum TIncompleteZipMode : uint8_t { izAssumeMulti = 0, izAssumeBad = 1, izAssumeNotAZip = 2 };
enum TMultiMode : uint8_t { mmNone = 0, mmSpan = 1, mmBlocks = 2 };
enum TUZOverwriteMode : uint8_t { Prompt = 0, Always = 1, Never = 2, ifNewer = 3, ifOlder = 4 };
enum TSkipReason : uint8_t {
    srBadPassword = 0,
    srNoOverwrite = 1,
    srOpenError = 2,
    srCreateError = 3,
    // Extraction also reports these, the event's Detail saying why in words.
    srUnsafeName = 4,         // the stored name would lead out of the target folder
    srUnsupportedMethod = 5,  // a compression method this engine cannot expand
    srDamaged = 6,     // the entry's local header or data cannot be read, or overlap another's
    srFolderData = 7,  // a folder entry (its name ends in "/") holding data: the data is skipped
};

// What the last read found. A NotAnArchive file is never to be overwritten by an update.
enum class TArchiveStatus : uint8_t {
    NotRead,       // nothing read yet
    Ok,            // end record and central directory read as stated
    Damaged,       // read with repairs or doubts (rebuilt from local headers, counts that
                   // disagree with the directory, overlapping entries, truncated comment, ...)
    NotAnArchive,  // no usable end record and nothing rebuilt: never overwrite this file
};

class TqvDeCompress : public TPersistent {
  public:
    static constexpr int kThisVersion = 112;
    static constexpr int kStreamBufferSize = 8192;

    TqvDeCompress();
    ~TqvDeCompress() override;
    const char* ClassName() const override { return "TqvDeCompress"; }

    // ---- properties ----
    int ThisVersion() const { return kThisVersion; }
    void SetThisVersion(int) {}

    const std::string& ZipName() const { return zipName_; }
    // A name ending in "?" asks the prompter for a file (EUserCanceled when none is chosen).
    // Forgets the directory read before, unless the name is the same.
    virtual void SetZipName(const std::string& Value);

    const std::string& DestDir() const { return destDir_; }
    // "?" asks the prompter for a folder (EUserCanceled when none is chosen).
    void SetDestDir(const std::string& Value);
    const std::string& RootDir() const { return rootDir_; }
    void SetRootDir(const std::string& Value);

    TZipSortMode SortMode() const { return sortMode_; }
    // Stores the mode only; the view follows at the next read (SetSortMode rebuilds now).
    void SetSortModeProperty(TZipSortMode Mode) { sortMode_ = Mode; }

    const std::vector<std::string>& FilesList() const { return filesList_; }
    std::vector<std::string>& FilesList() { return filesList_; }
    void SetFilesList(const std::vector<std::string>& Lines) { filesList_ = Lines; }

    bool RecreateDirs = false;
    // How many of DestDir's last folders the caller names itself (a folder named after the
    // archive, say) rather than the user: they are opened and made without following a
    // symbolic link, so a link planted where one is to be made sends nothing elsewhere.
    int LinkFreeDestFolders = 0;
    TUZOverwriteMode OverwriteMode = Prompt;
    bool DoAll = false;
    TIncompleteZipMode IncompleteZipMode = izAssumeMulti;
    bool KeepZipOpen = false;
    bool DoProcessMessages = true;
    bool RetainAttributes = true;
    bool ReplaceReadOnly = false;
    bool FlushFilesOnClose = false;
    bool OEMConvert = true;
    // FilesList holds whole names compared exactly, letter case counting (an entry named
    // "*.txt" selects only itself), not wildcard patterns: for extraction and for the writer's
    // DeleteMatchingEntries.
    bool ExactNames = false;

    // Password for encrypted entries; OnBadPassword may replace it.
    std::string Password;

    virtual bool CheckVolumeLabel() const { return checkVolumeLabel_; }
    virtual void SetCheckVolumeLabel(bool Value) { checkVolumeLabel_ = Value; }
    virtual TMultiMode MultiMode() const { return multiMode_; }
    virtual void SetMultiMode(TMultiMode Value) { multiMode_ = Value; }

    // Questions the engine asks itself; nullptr means the process-wide default.
    TEnginePrompter* Prompter = nullptr;

    // Cancels the run in progress once set, from any thread or a signal handler (not owned;
    // null: no token). Checked before each entry and at every block read, expanded,
    // compressed or copied; the run then ends with EUserCanceled("Cancelled"). UnZip, TestZip,
    // ZipFiles, DeleteMatchingEntries and SaveChangedArchive can end so; the caller resets it.
    TCancelToken* CancelToken = nullptr;
    // The clock that throttles OnProgress; null: std::chrono::steady_clock.
    TProgressClock ProgressClock;
    // Where the disks of a spanned set are, for writing and reading. Null: disk N is the
    // folder "diskN" beside the archive, and a set is read as spanned when the file read lies
    // in such a folder (ROOT/diskN/NAME beside ROOT/disk1/NAME) or names the set itself
    // (ROOT/NAME, with no file of its own). A spanned set is read through the provider, each
    // disk's label checked when CheckVolumeLabel is set (EWrongVolumeLabel when it is wrong).
    TVolumeProvider* VolumeProvider = nullptr;

    // ---- events (sender first; reference parameters are answers) ----
    std::function<void(TqvDeCompress& Sender, int NumFiles, int64_t TotalBytes, bool& StopNow)>
        OnStartUnZipInfo;
    // Bytes done and to do, of the entry and of the whole run, for UnZip, TestZip and every
    // writing run (kept entries copied count too). At most one every 50 ms, and always a last
    // one with Done == Total when the run completes. A handler may throw EUserCanceled or set
    // the cancel token to end the run.
    std::function<void(TqvDeCompress& Sender, const TByteProgress& Progress)> OnProgress;
    // The same reports in whole percent, fired with each OnProgress.
    std::function<void(TqvDeCompress& Sender, int Percent)> OnFilePercentDone;
    std::function<void(TqvDeCompress& Sender, int Percent)> OnTotalPercentDone;
    std::function<void(TqvDeCompress& Sender, int FileIndex, std::string& FName, bool& Skip)>
        OnStartUnZip;
    std::function<void(TqvDeCompress& Sender, int FileIndex, const std::string& FName)> OnEndUnZip;
    // Under Prompt, an existing target: OverWriteIt comes in false; FName may be changed. Without
    // it the prompter's overwrite question decides.
    std::function<void(TqvDeCompress& Sender, bool& OverWriteIt, int FileIndex, std::string& FName)>
        OnPromptForOverwrite;
    // Detail says why in words (the skip reason's particulars: the error, the answer given).
    std::function<void(TqvDeCompress& Sender, TSkipReason Reason, const std::string& FName,
                       int FileIndex, const std::string& Detail, bool& Retry)>
        OnSkippingFile;
    // NewPassword comes in as Password; a different answer is tried. Without it the prompter's
    // password question decides.
    std::function<void(TqvDeCompress& Sender, int FileIndex, std::string& NewPassword)>
        OnBadPassword;
    // Detail says in words what was wrong with the data ("CRC mismatch", "the compressed data
    // is damaged", ...).
    std::function<void(TqvDeCompress& Sender, uint32_t CalcCRC, uint32_t StoredCRC, int FileIndex,
                       const std::string& Detail)>
        OnBadCRC;
    std::function<void(TqvDeCompress& Sender, TIncompleteZipMode& IncompleteMode)> OnInCompleteZip;
    // Asks for volume NextDisk (1-based). FName comes in as ZipName; empty cancels. The
    // constructor installs DefaultGetNextDisk.
    std::function<void(TqvDeCompress& Sender, int NextDisk, std::string& FName)> OnGetNextDisk;
    std::function<void(TqvDeCompress& Sender, int FileCount)> OnUnZipComplete;
    // Sees each block of an entry's data as read from the archive, before it is decrypted
    // (test and extract); may shorten it by lowering Count, which ends the entry's data there.
    std::function<void(TqvDeCompress& Sender, uint8_t* Buffer, size_t& Count)> OnGetNextBuffer;
    // Takes over the built-in cipher: decrypts each block of an encrypted entry's data in
    // place, once the entry's encryption header accepted the password.
    std::function<void(TqvDeCompress& Sender, uint8_t* Buffer, size_t Length,
                       const std::string& Password)>
        OnDecrypt;

    // ---- reading ----
    // Reads the directory of ZipName. Leaves the file open only with KeepZipOpen. A damaged
    // directory is not thrown: ArchiveStatus says so. Throws (errors.h) EFileError when the
    // file cannot be opened or is no regular file, EMissingVolume (EWrongVolumeLabel) for a
    // volume of a set that cannot be found, EUserCanceled when a disk request is declined,
    // EStreamError when reading fails.
    void ReadZip();
    int Count() const;

    // Indexed reads, counted in SortedEntries; they throw EListError outside 0..Count-1.
    const TZipHeaderInfo& Entry(int Index) const;
    std::string FileName(int Index) const;
    std::string Directory(int Index) const;
    std::time_t DateTime(int Index) const;  // now, when the DOS value is no calendar date
    uint32_t CRC32(int Index) const;
    int64_t CompressedSize(int Index) const;
    int64_t UncompressedSize(int Index) const;
    uint32_t ExternalAttributes(int Index) const;
    bool Encrypted(int Index) const;

    // Comments as stored bytes; loaded on first use.
    std::string FileComment(int Index);
    void SetFileComment(int Index, const std::string& Text);
    std::string ZipComment();
    void SetZipComment(const std::string& Text);
    bool HasZipComment() const { return EndCentral.CommentLength != 0; }

    void SetSortMode(TZipSortMode Mode);

    // What the last read found, and why in words (empty when Ok).
    TArchiveStatus ArchiveStatus() const { return status_; }
    const std::string& StatusMessage() const { return statusMessage_; }
    bool IsRebuiltFromLocal() const { return RebuiltFromLocal; }
    // Why the entry's local header or data overlap another entry's or the central directory;
    // empty when they do not. Such entries are listed but never extracted.
    std::string EntryOverlap(int Index) const;
    int Volumes() const { return VolumeCount; }
    const TEndCentral& EndRecord() const { return EndCentral; }

    // The default answer of OnGetNextDisk: volume NextDisk in the naming of the set's last
    // volume (NAME.NNN, or NAME.zNN with the last one NAME.zip), the other naming when only that
    // file exists; for a spanned set, an OK/Cancel request through the prompter.
    void DefaultGetNextDisk(TqvDeCompress& Sender, int NextDisk, std::string& FName);

    // ---- extraction ----
    // Extracts the entries selected by FilesList/DoAll; returns the number extracted with a
    // matching CRC plus the folder entries visited; StopNow of OnStartUnZipInfo returns 0 at
    // once. An entry that cannot be extracted (wrong password, CRC mismatch, damaged data,
    // unsupported method, unsafe name, target kept or not writable) is reported through
    // OnSkippingFile or OnBadCRC and the run goes on. Throws (errors.h) what ReadZip throws, and
    // EUserCanceled when cancelled through CancelToken, a question or a handler throwing it (the
    // files finished stay, the one in work is removed), EFatalUnzipError (the archive ends
    // inside an entry stored or packed other than by Deflate), ECantWriteUCF (a target cannot be
    // written; with the entry and the path), EMissingVolume, EFileError (the target folder
    // cannot be made).
    int UnZip();
    // Expands the entries selected by FilesList/DoAll and checks their CRCs without writing
    // anything; fires the extraction events with FName the stored name ("/" separated).
    // Returns the number of entries that passed. Throws as UnZip does, without the target errors.
    int TestZip();

    // ---- building blocks (the writer and extraction call them) ----
    void OpenArchive();
    void CloseArchive();
    void ResetArchive();
    void ReadDirectory(TStream& Stream);
    bool ScanLocalHeaders();
    // Opens volume N (1-based) through OnGetNextDisk; EUserCanceled when the answer is empty,
    // EMissingVolume (with the file and N) when the same missing file is answered twice,
    // EWrongVolumeLabel when a spanned disk carries another label.
    void OpenVolume(int N);

  protected:
    TEnginePrompter& ThePrompter() const { return Prompter ? *Prompter : DefaultPrompter(); }
    // A meter for one run, reporting through the progress events and checking CancelToken.
    TProgressMeter NewProgressMeter();
    void CheckIndex(int Index) const;
    void ReleaseEntries();
    bool VolumeLabelMatches(int N);
    // The provider a spanned set is read through: VolumeProvider, or the folder provider found
    // when the set was opened.
    TVolumeProvider* SpanProvider();
    // The last volume of the spanned set named by `name`; empty when it names none.
    std::string SpannedSetOf(const std::string& name);
    // Whether the file read, whose end record is on disk `disk`, is a volume of a spanned set.
    bool ReadsSpannedVolume(int disk);
    // Refuses the disk N when its label is not its own.
    void CheckDiskLabel(int N, const std::string& volume);
    // Reads the archive comment at EndCentral.CommentOffset (what is there of it).
    void LoadArchiveComment(TStream& Stream);
    // Whether the end record found can be used, and why not.
    bool EndRecordAcceptable(TStream& Stream, std::string& Why) const;
    void MarkDamaged(const std::string& Why);
    // The steps of ReadDirectory: the end record (of the file or of its ".zfc" file), the
    // stream put at the directory, the rebuild when no end record is found (false when the
    // archive is given up), and what follows the records.
    bool FindEndRecord(TStream& Stream, std::unique_ptr<TLFNFileStream>& Zfc, std::string& Why);
    void SeekDirectory(TStream*& stream, TLFNFileStream* zfc);
    bool RebuildFromLocalHeaders(TStream*& stream, const std::string& why);
    void FinishDirectory(TLFNFileStream* zfc);
    // Forgets the archive, keeping its name, as one that is not a readable archive.
    void GiveUpReading(const std::string& why);
    bool ReadCentralRecords(TStream*& stream, bool useZfc);
    // After a central record's name: its extra field (the ZIP64 values taken from it where
    // the record is saturated) and its comment.
    void ReadRecordTail(TStream& stream, TZipHeaderInfo& rec);
    void AddRecords(std::vector<std::unique_ptr<TZipHeaderInfo>>& Records);
    // Whether the central records read end before the directory the end record describes.
    bool DirectoryCutShort(TStream& Stream, bool NoRecords) const;
    // Marks the archive damaged when the end record's counts or size disagree with the Count
    // records of Bytes bytes read.
    void CheckAgainstEndRecord(int64_t Count, int64_t Bytes, bool useZfc);
    // Marks entries whose local header and data reach into another entry's or into the
    // central directory (zip bombs) and the archive as damaged.
    void FindOverlappingEntries();
    TZipHeaderInfo* MergeRebuiltEntry(const TZipHeaderInfo& Record);
    // Volume NextDisk in the naming the set does not use (.NNN or .zNN/.zip).
    std::string AlternativeVolumeName(int NextDisk) const;

    std::string zipName_;
    std::string archiveName_;  // the name as set; zipName_ follows the volume open
    std::string lastVolume_;   // the file whose directory was read: a split set's last volume
    std::string destDir_;
    std::string rootDir_;
    TZipSortMode sortMode_ = ByNone;
    std::vector<std::string> filesList_;
    bool checkVolumeLabel_ = true;
    TMultiMode multiMode_ = mmNone;

    int VolumeCount = 1;
    bool Busy = false;
    int StreamBufferSize = kStreamBufferSize;
    TZipHeaderInfo CurrentEntry;
    // Owning list of every entry in physical order (ByNone, dmError); null before a read.
    std::unique_ptr<TSortedZip> Entries;
    // The list indexes refer to: Entries itself for ByNone, else a non-owning view.
    TSortedZip* SortedEntries = nullptr;
    std::unique_ptr<TSortedZip> sortedView_;
    // The archive file when its directory was read: size, mtime (ns) and inode.
    FileStamp ZipFileStamp;
    bool RebuiltFromLocal = false;
    int CurrentDisk = 0;
    std::unique_ptr<TLFNFileStream> ZipStream;
    TEndCentral EndCentral;

    std::unique_ptr<TVolumeProvider> folderProvider_;  // the default disks of a spanned set

    TArchiveStatus status_ = TArchiveStatus::NotRead;
    std::string statusMessage_;

  private:
    friend class TExtractRun;
    bool scannedLocal_ = false;
    int64_t prependedBytes_ = 0;  // in front of an archive whose offsets do not count them
    // The overlapping entries of the last read, with the reason in words.
    std::unordered_map<const TZipHeaderInfo*, std::string> overlaps_;
};

}  // namespace brx
