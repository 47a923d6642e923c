#pragma once

// The ZIP records as the engine sees them: the entry record (filled from a central record or a
// local header and written back as both), the end-of-central-directory record and the entry
// list with its sort orders. Sizes, offsets and counts are 64-bit here; on disk those past the
// classic 32 (16) bits go into the ZIP64 records (zip64.h), written only where they are needed.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/containers/object_list.h"

namespace brx {

class TStream;

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr uint32_t kEndCentralSignature = 0x06054B50;
inline constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
inline constexpr int kLocalHeaderFixedSize = 30;
inline constexpr int kCentralHeaderFixedSize = 46;
inline constexpr int kEndCentralFixedSize = 22;
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagUtf8Name = 0x0800;
inline constexpr uint64_t kMaxFormatSize = 0xFFFFFFFF;

// Keeps valid parts of a DOS date-time and clamps each invalid one on its own.
uint32_t NormalizeDosDateTime(uint32_t Dos);
// Part as a percentage of Whole, rounded half to even, at most 100; 0 when Whole <= 0.
int Percent(int64_t Whole, int64_t Part);

// An in-memory name ("\\" between components) with "/" instead, as stored and as people know it.
std::string WithSlashes(std::string name);

// Replaces the stream by the next volume's; returns false when there is none.
using TNextVolume = std::function<bool(TStream*& Stream)>;

class TZipHeaderInfo : public TPersistent {
  public:
    TZipHeaderInfo() = default;
    const char* ClassName() const override { return "TZipHeaderInfo"; }

    uint16_t VersionMadeBy = 20;
    uint16_t VersionNeeded = 20;
    uint16_t Flags = 0;
    uint16_t Method = 8;
    uint32_t DosDateTime = 0;
    uint32_t CRC32 = 0xFFFFFFFF;
    int64_t CompressedSize = 0;  // includes the 12-byte encryption header
    int64_t UncompressedSize = 0;
    uint16_t FileNameLength = 0;  // byte length of the stored name
    uint16_t ExtraFieldLength = 0;
    uint16_t LocalExtraFieldLength = 0;
    uint16_t CommentLength = 0;
    uint16_t DiskNumberStart = 0;
    uint16_t InternalAttributes = 1;
    uint32_t ExternalAttributes = 0x20;
    int64_t LocalHeaderOffset = 0;
    int64_t CentralHeaderOffset = 0;
    uint8_t Selected = 0;
    uint8_t Reserved1 = 0;
    uint8_t Reserved2 = 0;
    // Decode stored names (UTF-8 flag, CP437 for DOS-like hosts); false takes the bytes as they
    // are.
    bool OEMConvert = false;
    // The local header carries a ZIP64 field: its fixed part holds 0xFFFFFFFF for both sizes.
    bool LocalZip64 = false;

    // UTF-8, "\" between components. Directory is empty or ends in "\" (or ":").
    const std::string& FileName() const { return fileName_; }
    const std::string& Directory() const { return directory_; }
    std::string FullName() const { return directory_ + fileName_; }
    void SetFileName(const std::string& S);
    void SetDirectory(std::string S);
    // Splits a full in-memory name at its last "\" or ":".
    void SetFullName(const std::string& S);

    // The name bytes as stored on disk, "/" between components. An entry read from an archive
    // keeps its stored bytes; a renamed one is stored as UTF-8 (flag bit 11 when not ASCII).
    std::string StoredName() const;

    // The stored comment bytes, or nullptr when not loaded; CommentLength is valid either way.
    const std::string* Comment() const { return comment_.get(); }
    // Empty text means no comment. Raises ESizeLimitError past 65,535 bytes.
    void SetComment(std::string_view Text);

    void Assign(const TPersistent& Source) override;
    void AssignTo(TPersistent& Dest) const override;

    // Read and fill the record; on a short read or a wrong signature the stream is put back and
    // the result is false. The stream is left just after the name.
    bool ReadCentralHeader(TStream*& Stream, const TNextVolume& NextVolume = {});
    bool ReadLocalHeader(TStream& Stream);
    // Write the record; Extra is the central extra field (ExtraFieldLength bytes), which must
    // hold the ZIP64 field (CentralExtraFor) when a size or the offset is past 32 bits.
    void WriteCentralHeader(TStream& Stream, std::span<const uint8_t> Extra = {}) const;
    // Writes the fixed part and the name; the caller writes the LocalExtraFieldLength bytes of
    // the extra field after it (LocalZip64Field first with LocalZip64).
    void WriteLocalHeader(TStream& Stream);

    int64_t LocalHeaderSize() const { return 30 + FileNameLength + LocalExtraFieldLength; }
    int64_t CentralHeaderSize() const {
        return 46 + FileNameLength + ExtraFieldLength + CommentLength;
    }
    bool Encrypted() const { return Flags & kFlagEncrypted; }
    bool HasDataDescriptor() const { return Flags & kFlagDataDescriptor; }
    bool HasComment() const { return CommentLength != 0; }
    bool IsDirectory() const { return fileName_.empty(); }
    uint8_t HostSystem() const { return uint8_t(VersionMadeBy >> 8); }

    // Fills names from stored bytes as a central record (HostSystem known) or local header.
    void SetStoredName(std::string_view Stored, bool FromCentral);

  private:
    void NamesChanged();

    std::string fileName_;
    std::string directory_;
    std::unique_ptr<std::string> storedName_;  // only when it differs from the encoded name
    std::unique_ptr<std::string> comment_;
};

class TEndCentral : public TPersistent {
  public:
    TEndCentral() = default;
    const char* ClassName() const override { return "TEndCentral"; }

    uint32_t Signature = kEndCentralSignature;
    uint16_t DiskNumber = 0;
    uint16_t CentralDirDisk = 0;
    uint64_t EntriesOnDisk = 0;
    uint64_t TotalEntries = 0;
    int64_t CentralDirSize = 0;
    int64_t CentralDirOffset = 0;
    uint16_t CommentLength = 0;
    int64_t CommentOffset = 0;    // where the archive comment begins in the file
    int64_t Zip64EndOffset = -1;  // where the ZIP64 end record was read; -1 when none was
    bool Modified = false;

    const std::string* Comment() const { return comment_.get(); }
    void SetComment(std::string_view S);
    bool HasComment() const { return CommentLength != 0; }
    // With the ZIP64 end record and locator when the values need them.
    int64_t Size() const;
    // Whether a count, the directory's size or its offset is past the classic record.
    bool NeedsZip64() const;
    // Where the central directory should end: at the ZIP64 end record, else the end record.
    int64_t DirectoryEnd() const;

    void Clear();
    // Finds the end record in the stream's last 65,557 bytes; see the .cpp for the choice.
    bool Find(TStream& Stream);
    // Whether the comment announced by the record found by Find runs past the end of the file.
    bool CommentTruncated() const { return commentTruncated_; }
    // After Find: reads the ZIP64 end record named by a locator right in front of the end
    // record, taking its counts, size, offset and disk numbers. None without a locator;
    // Damaged when the locator names no ZIP64 end record, or the end record holds saturated
    // values that no ZIP64 record gives.
    enum class TZip64 { None, Read, Damaged };
    TZip64 ReadZip64(TStream& Stream);
    // The ZIP64 end record and locator where NeedsZip64, then the end record.
    void Write(TStream& Stream) const;

    void Assign(const TPersistent& Source) override;
    void AssignTo(TPersistent& Dest) const override;

  private:
    std::unique_ptr<std::string> comment_;
    bool commentTruncated_ = false;
};

enum TZipSortMode : uint8_t {
    ByName = 0,
    ByFileName = 1,
    ByDirectoryName = 2,
    ByDate = 3,
    ByCompressedSize = 4,
    ByUnCompressedSize = 5,
    ByRate = 6,
    ByNone = 7,
};

// The entry list. The key of an entry is the entry itself; SortMode picks the order.
class TSortedZip : public TSortedObjectList {
  public:
    explicit TSortedZip(TDuplicateMode Duplicates) : TSortedObjectList(Duplicates) {}
    const char* ClassName() const override { return "TSortedZip"; }

    TZipSortMode SortMode = ByNone;

    TZipHeaderInfo* Entry(int32_t Index) const {
        return static_cast<TZipHeaderInfo*>(Items(Index));
    }
    int Compare(TKey Key1, TKey Key2) const override;
};

// Compressed size as a percentage of the uncompressed size.
inline int EntryRate(const TZipHeaderInfo& E) {
    return Percent(E.UncompressedSize, E.CompressedSize);
}

// Letters a-z folded to upper case, other bytes by value; a prefix sorts first.
int CompareTextAscii(std::string_view A, std::string_view B);
// The same on the concatenations A1+A2 and B1+B2, without building them.
int CompareTextAscii(std::string_view A1, std::string_view A2, std::string_view B1,
                     std::string_view B2);

}  // namespace brx
