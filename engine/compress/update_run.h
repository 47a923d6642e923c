#pragma once

// The state of one update run of TqvCompress and the steps that work on it. Private to the
// writer: one file per step (expanding the file list, the existing entries, adding a file,
// split output and the central directory).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/compress/archive_output.h"
#include "engine/compress/qv_compress.h"
#include "engine/compress/replacement_file.h"
#include "engine/compress/source_prefetch.h"
#include "engine/compress/stored_path.h"
#include "engine/crypto/crc32.h"
#include "engine/crypto/zip_cipher.h"
#include "engine/deflate/deflate.h"

namespace brx {

class TVolumeProvider;

// One name of the expanded file list.
struct TSourceItem {
    std::string Name;    // clean native path; a folder entry ends in "/"
    std::string Stored;  // its full stored name under the path rule
    uint64_t Size = 0;
    bool Done = false;  // handled while the old entries were processed
};

// Where an entry's bytes are read from: the open file, or the bytes the prefetch worker read.
struct TEntrySource {
    File* FileSource = nullptr;
    std::span<const uint8_t> Memory;
    size_t MemoryPos = 0;
    size_t Read(uint8_t* buffer, size_t count);
    void Rewind();
};

// Thrown inside AddOneFile when a source file changed between its two reads; the entry is
// taken back and reported like a file that cannot be read.
struct TSourceChanged {};

// One run: built by TqvCompress, configured for a repair where it is one, then Run. Its state
// is its own; the steps below work on it.
class TUpdateRun {
  public:
    // FreshArchive: ZipFiles with CreateNew.
    TUpdateRun(TqvCompress& Owner, bool DeleteMode, bool FreshArchive = false);
    ~TUpdateRun();

    // A repair run: the old archive may be damaged and the result goes to output.
    void SetRepairOutput(const std::string& output, bool overwrite);
    // Returns the files added or replaced, plus deletions. Throws the writer's errors
    // (errors.h); the archive is then as it was.
    int Run();
    // What a repair run kept and dropped, once Run returned.
    std::vector<TRepairedEntry> TakeRepairLog();

  private:
    TqvCompress& Z;
    const bool DeleteMode;
    const bool Split;
    const int Level;
    const bool Fresh;  // CreateNew in a ZipFiles run: the old entries are not kept
    TPathRule PathRule;
    std::string ArchiveName;  // ZipName at the start
    bool RewritesExisting = false;
    FileStamp ReadStamp;  // the old archive as it was read; it must stay so until replaced

    bool Repair = false;
    bool OverwriteOutput = false;
    std::string OutputName;  // where the archive is written; ArchiveName but for a repair
    std::vector<TRepairedEntry> RepairLog;

    // FilesList, expanded (or the delete patterns in memory form)
    std::vector<TSourceItem> Files;
    std::unordered_multimap<std::string, size_t> FilesByStored;
    int64_t TotalBytes = 0;
    int64_t BytesDone = 0;
    int64_t FileBytesDone = 0;
    // Byte progress over the whole run: old entries copied or dropped, then files added.
    TProgressMeter Meter;
    int64_t CurrentFileSize = 0;

    // the new archive
    std::unique_ptr<TReplacementFile> Replacement;
    TArchiveOutput Out;
    std::unique_ptr<TSortedZip> NewEntries;
    std::unordered_set<std::string> NameIndex;
    std::vector<uint8_t> CopyBuffer;  // kept entries' data passes through it
    std::map<const TZipHeaderInfo*, std::vector<uint8_t>> CentralExtra;
    TEndCentral NewEnd;
    std::vector<std::string> DisposeList;
    int Written = 0;  // files added or replaced, plus deletions
    std::unique_ptr<DeflateBuffers> Deflate;
    std::vector<uint8_t> CipherScratch;
    CipherKeys Keys;

    // split output
    int Volume = 0;          // 0-based number of the volume being written
    int64_t VolumeRoom = 0;  // what the current volume may still take, from its start
    // Every volume made: its final name, and the file written under a temporary name beside
    // it, renamed only when the whole set is complete.
    std::vector<std::string> VolumeFiles;
    std::vector<std::unique_ptr<TReplacementFile>> VolumeTemps;
    TVolumeProvider* Provider = nullptr;
    std::unique_ptr<TVolumeProvider> OwnProvider;
    int64_t ClosedVolumeBytes = 0;  // bytes in the volumes already finished
    int64_t WrittenSoFar() { return ClosedVolumeBytes + Out.Position(); }

    void OpenSources();
    void AddRemainingFiles();
    void DisposeSources();
    // Writes the new archive and puts it in place; false when it would change nothing (then
    // the old archive stays as it is).
    bool WriteArchive(bool commentChanged, const std::string& changedComment);
    // Whether the run leaves the archive's content as it was: then it is not rewritten.
    bool ChangesNothing(bool commentChanged) const;
    // A deletion that matches no entry, known before anything is written.
    bool NothingToDelete() const;
    // A name that leads to a split set (its base name or a volume) is never written in place.
    void RefuseSplitSet() const;
    // The engine's directory becomes the new archive's.
    void AdoptNewArchive();
    void Cleanup(bool savedKeepOpen);

    // expand_files.cpp
    void ExpandFilesList();
    void PrepareDeletePatterns();
    bool Excluded(const std::string& cleanName) const;
    bool IsArchiveItself(const std::string& cleanName) const;
    struct {
        std::string clean;
        bool exists = false;
        uint64_t device = 0, inode = 0;
    } ArchiveIdentity;  // taken once: a walk may meet many files
    void AppendSource(const std::string& cleanName, uint64_t size);

    // existing_entries.cpp
    void OpenOldArchive();
    void ProcessExistingEntries();
    // Only files to match or add, or a repair dropping second names, look names up; a run that
    // keeps every entry (a comment) builds no index of a million names.
    bool NamesMatter() const { return Repair || !Files.empty(); }
    std::optional<size_t> MatchEntry(const TZipHeaderInfo& entry) const;
    void KeepEntry(std::unique_ptr<TZipHeaderInfo> rec);
    void CopyKeptEntry(TZipHeaderInfo& rec);
    // Whether the old local header gives the central record's compressed size (or leaves it to
    // a data descriptor); notes whether it is a ZIP64 one.
    static bool LocalSizeAgrees(TZipHeaderInfo& rec, const uint8_t (&header)[30],
                                std::span<const uint8_t> localExtra);
    void ConsiderDisposingKept(const TSourceItem& file, const TZipHeaderInfo& entry);
    // For a repair: whether the old entry Index goes into the new archive, noted in RepairLog.
    bool RepairKeeps(int index, TZipHeaderInfo& rec);
    // The local header of rec read at its offset; false when none is there.
    bool ReadOldLocalHeader(const TZipHeaderInfo& rec, uint8_t (&header)[30]);

    // add_file.cpp
    // prepared: the file as the prefetch worker read it, or null to read it here.
    bool AddOneFile(const std::string& name, TZipHeaderInfo& rec,
                    const TPreparedSource* prepared = nullptr);
    // The worker that reads and compresses the next files, where the run allows one.
    std::unique_ptr<TSourcePrefetch> StartPrefetch(const std::vector<size_t>& remaining) const;
    // A prepared entry into the archive: its progress replayed, then its header and data.
    void PlacePrepared(TZipHeaderInfo& rec, const TPreparedSource& prepared, bool store);
    // The checks and the event every new entry passes before anything is written.
    bool MayAdd(const std::string& name, TZipHeaderInfo& rec, int64_t size);
    // Opens a regular file, asking again while OnSkippingFile says retry; false when skipped.
    bool OpenSource(const std::string& name, File& source, FileStamp& st);
    void DescribeSource(const std::string& name, const FileStamp& st, TZipHeaderInfo& rec) const;
    // The entry's data (encrypted, stored or deflated) into `to`, and its sizes and CRC into
    // rec. Throws TSourceChanged when the file changed between the two reads of encryption.
    void WriteEntryData(TEntrySource& source, TStream& to, bool store, TZipHeaderInfo& rec);
    // The record's method, CRC and sizes from a finished entry's data; throws TSourceChanged
    // as WriteEntryData does.
    void FinishEntryRecord(TZipHeaderInfo& rec, bool store, const DeflateResult& r,
                           uint32_t passCrc, uint64_t passSize) const;
    // The first read of an encrypted entry, for its CRC; returns it and the size read.
    uint32_t WriteEncryptionHeader(TEntrySource& source, TStream& to, uint64_t& size);
    // Takes back a changed file's entry and adds it again if OnSkippingFile says retry.
    bool RetryChangedSource(const std::string& name, TZipHeaderInfo& rec, int64_t startOfEntry);
    // The local header of a new entry, with its ZIP64 field where it has one.
    void WriteNewLocalHeader(TZipHeaderInfo& rec);
    void RewriteLocalHeader(TZipHeaderInfo& rec);
    static bool MayPassClassic(uint64_t size);
    // Split output: the local header, then the data from its temporary file, across volumes.
    void PlaceSplitEntry(TZipHeaderInfo& rec, TLFNFileStream& data);
    bool AddFolderEntry(const std::string& name, TZipHeaderInfo& rec);
    void Register(std::unique_ptr<TZipHeaderInfo> rec, const std::string& name);
    size_t ReadSourceBlock(TEntrySource& source, uint8_t* buffer, size_t count, RunningCRC* crc);
    void WriteArchiveBlock(TStream& to, const uint8_t* data, size_t count);
    bool NoCompress(const std::string& fileName) const;

    // split_output.cpp
    void OpenOutput();
    // Whether the output is the old archive itself (always, but for a repair with -o).
    bool WritesOverArchive() const;
    int64_t FirstDiskReserve() const;
    void StartFirstVolume();
    void NewVolume();
    void BeginVolume(const std::string& finalName);
    void CommitVolumes();
    int64_t RoomLeft();
    // Starts a new volume unless `bytes` fit on this one (strictly, or with room to spare).
    void EnsureRoom(int64_t bytes, bool strict);
    void CopyIntoVolumes(TStream& data, int64_t size);
    void WriteCentralDirectory();
    // The central extra field of rec as written now (CentralExtraFor); sets its length.
    std::vector<uint8_t> CentralExtraOf(TZipHeaderInfo& rec) const;
    void WriteConfigFile();
    void FinishOutput();
    void FailOutput();

    // The run total: every old entry's stored bytes and every source file's bytes (twice for
    // split output, which copies each entry's data once more into the volumes).
    int64_t ProgressTotal() const;
    // The part of the run total a source file accounts for.
    int64_t FileShare(const TSourceItem& file) const {
        return int64_t(file.Size) * (Split ? 2 : 1);
    }
    // Adds Files[index] as one progress entry.
    bool AddSource(size_t index, TZipHeaderInfo& rec, const TPreparedSource* prepared = nullptr);
    void Progress(int64_t fileBytes, int64_t totalDelta);
};

}  // namespace brx
