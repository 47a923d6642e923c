/*
 * Reads and writes the ZIP64 extensions of the header records. It finds, strips and builds entries
 * in an extra field, and replaces saturated 32- and 16-bit record values with their 64-bit ones.
 * It also reads and writes the ZIP64 end record and its locator, which sit in front of the classic
 * end record. Extra fields are walked as little-endian id, length and data triples. Every 64-bit
 * size or offset read is refused or capped above 2^62, so later sums of sizes and offsets cannot
 * overflow.
 */
#include "engine/records/zip64.h"

#include <algorithm>

#include "engine/common/byte_order.h"
#include "engine/common/errors.h"
#include "engine/stream/stream.h"

namespace brx {

namespace {

// No file is that large; the limit keeps sums of sizes and offsets from overflowing.
constexpr uint64_t kLargestValue = uint64_t(1) << 62;

}  // namespace

std::optional<std::span<const uint8_t>> FindExtraField(std::span<const uint8_t> extra,
                                                       uint16_t id) {
    size_t pos = 0;
    // Fewer than four remaining bytes cannot hold a field header and end the walk. A field whose
    // length runs past the end stops the search with no result, even when a later id would match.
    // For example, six bytes holding id 1 with length 8 give nullopt.
    while (pos + 4 <= extra.size()) {
        uint16_t fieldId = LoadLE16(&extra[pos]);
        size_t size = LoadLE16(&extra[pos + 2]);
        if (pos + 4 + size > extra.size()) return std::nullopt;
        if (fieldId == id) return extra.subspan(pos + 4, size);
        pos += 4 + size;
    }
    return std::nullopt;
}

std::vector<uint8_t> WithoutExtraField(std::span<const uint8_t> extra, uint16_t id) {
    std::vector<uint8_t> kept;
    size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        size_t size = LoadLE16(&extra[pos + 2]);
        // A last field whose length overruns is cut at the end of the data. It is kept in that
        // shortened form unless its id is the one removed.
        size_t end = std::min(extra.size(), pos + 4 + size);
        if (LoadLE16(&extra[pos]) != id) kept.insert(kept.end(), &extra[pos], extra.data() + end);
        pos = end;
    }
    // Bytes after the last whole header (at most three) are copied unchanged.
    kept.insert(kept.end(), extra.data() + pos, extra.data() + extra.size());  // a stray tail
    return kept;
}

bool HasSaturatedFields(const TZipHeaderInfo& rec, bool central) {
    bool sizes = rec.UncompressedSize == kSaturated32 || rec.CompressedSize == kSaturated32;
    if (!central) return sizes;
    return sizes || rec.LocalHeaderOffset == kSaturated32 || rec.DiskNumberStart == kSaturated16;
}

bool ApplyZip64Field(TZipHeaderInfo& rec, std::span<const uint8_t> extra, bool central) {
    auto field = FindExtraField(extra, kZip64ExtraId);
    // With no ZIP64 field the record is accepted only if none of its values claims to be in one.
    if (!field) return !HasSaturatedFields(rec, central);
    std::span<const uint8_t> data = *field;
    // A local header's field holds both sizes; a central one only the saturated values.
    const bool both = !central && data.size() >= 16;
    size_t at = 0;
    // Reads the next 8-byte slot when the value is saturated, or when the field holds both sizes.
    // A slot read for a value that is not saturated is skipped without being applied. Example: a
    // central record with the compressed size and offset saturated and a 16-byte field takes bytes
    // 0-7 as the compressed size and 8-15 as the offset.
    auto take64 = [&](int64_t& value, bool saturated) {
        if (!saturated && !both) return true;
        if (at + 8 > data.size()) return false;
        uint64_t v = LoadLE64(data.data() + at);
        at += 8;
        if (!saturated) return true;
        // Values above 2^62 are refused, which makes the whole record fail.
        if (v > kLargestValue) return false;
        value = int64_t(v);
        return true;
    };
    if (!take64(rec.UncompressedSize, rec.UncompressedSize == kSaturated32)) return false;
    if (!take64(rec.CompressedSize, rec.CompressedSize == kSaturated32)) return false;
    if (!central) return true;
    if (!take64(rec.LocalHeaderOffset, rec.LocalHeaderOffset == kSaturated32)) return false;
    if (rec.DiskNumberStart == kSaturated16) {
        if (at + 4 > data.size()) return false;
        uint32_t disk = LoadLE32(data.data() + at);
        // The field holds a 32-bit disk number. It is clamped to 0xFFFE, so the record never again
        // reads as saturated.
        rec.DiskNumberStart = uint16_t(std::min<uint32_t>(disk, kSaturated16 - 1));
    }
    return true;
}

namespace {

// Builds a field with id 1, a length of 8 per value, and the values as little-endian 64-bit
// numbers.
std::vector<uint8_t> Field(std::span<const int64_t> values) {
    std::vector<uint8_t> field(4 + 8 * values.size());
    StoreLE16(field.data(), kZip64ExtraId);
    StoreLE16(field.data() + 2, uint16_t(8 * values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        StoreLE64(field.data() + 4 + 8 * i, uint64_t(values[i]));
    return field;
}

}  // namespace

// Only the values past 32 bits are written, in the fixed order uncompressed size, compressed size,
// offset. This is the order ApplyZip64Field reads them in. The disk number is never included.
std::vector<uint8_t> CentralZip64Field(const TZipHeaderInfo& rec) {
    std::vector<int64_t> values;
    for (int64_t v : {rec.UncompressedSize, rec.CompressedSize, rec.LocalHeaderOffset})
        if (PastClassic(v)) values.push_back(v);
    if (values.empty()) return {};
    return Field(values);
}

// Always holds both sizes (kZip64LocalFieldSize bytes), even when they fit in 32 bits.
std::vector<uint8_t> LocalZip64Field(const TZipHeaderInfo& rec) {
    const int64_t sizes[] = {rec.UncompressedSize, rec.CompressedSize};
    return Field(sizes);
}

std::vector<uint8_t> CentralExtraFor(const TZipHeaderInfo& rec, std::span<const uint8_t> kept) {
    std::vector<uint8_t> extra = CentralZip64Field(rec);
    // With nothing kept, the result is the new ZIP64 field alone. That is empty when the record
    // needs none.
    if (kept.empty()) return extra;
    std::vector<uint8_t> rest = WithoutExtraField(kept, kZip64ExtraId);
    extra.insert(extra.end(), rest.begin(), rest.end());
    return extra;
}

}  // namespace brx

// ---- the end records ----

namespace brx {

namespace {

constexpr uint16_t kZip64MadeBy = 0x0300 | kVersionNeededZip64;  // host Unix

// A negative position fails before any seek. A short read also returns false.
bool ReadAt(TStream& stream, int64_t at, uint8_t* bytes, size_t count) {
    if (at < 0) return false;
    stream.Seek(at, soBeginning);
    return stream.Read(bytes, count) == count;
}

// A disk number that does not fit 16 bits becomes the saturated 0xFFFF.
uint16_t Disk16(uint32_t disk) {
    return uint16_t(std::min<uint32_t>(disk, kSaturated16));
}

}  // namespace

// Only the entry counts and the directory's size and offset decide this. The disk numbers are not
// considered.
bool TEndCentral::NeedsZip64() const {
    return TotalEntries > kSaturated16 || EntriesOnDisk > kSaturated16 ||
           PastClassic(CentralDirSize) || PastClassic(CentralDirOffset);
}

int64_t TEndCentral::Size() const {
    return kEndCentralFixedSize + CommentLength +
           (NeedsZip64() ? kZip64EndFixedSize + kZip64LocatorSize : 0);
}

// The central directory ends where the ZIP64 record begins when one was read, otherwise where the
// classic record begins, kEndCentralFixedSize before its comment.
int64_t TEndCentral::DirectoryEnd() const {
    return Zip64EndOffset >= 0 ? Zip64EndOffset : CommentOffset - kEndCentralFixedSize;
}

TEndCentral::TZip64 TEndCentral::ReadZip64(TStream& Stream) {
    Zip64EndOffset = -1;
    // The locator must lie directly in front of the classic record. For a file too short for that,
    // the position is negative and ReadAt fails.
    const int64_t locatorAt = CommentOffset - kEndCentralFixedSize - kZip64LocatorSize;
    uint8_t l[kZip64LocatorSize];
    if (!ReadAt(Stream, locatorAt, l, sizeof l) || LoadLE32(l) != kZip64LocatorSignature) {
        // A saturated count alone is harmless: the records are read until they end.
        bool saturated = CentralDirSize == kSaturated32 || CentralDirOffset == kSaturated32 ||
                         DiskNumber == kSaturated16 || CentralDirDisk == kSaturated16;
        return saturated ? TZip64::Damaged : TZip64::None;
    }
    // The record lies where the locator says, or, in an archive with bytes put in front of it
    // (offsets not adjusted), right in front of the locator.
    uint8_t z[kZip64EndFixedSize];
    // The locator's bytes 8-15 give the record's offset. The offset is capped at 2^62 so the sum
    // in recordAt cannot overflow.
    int64_t at = int64_t(std::min<uint64_t>(LoadLE64(l + 8), kLargestValue));
    auto recordAt = [&](int64_t pos) {
        // A candidate must end at or before the locator and start with the record's signature.
        return pos + kZip64EndFixedSize <= locatorAt && ReadAt(Stream, pos, z, sizeof z) &&
               LoadLE32(z) == kZip64EndSignature;
    };
    if (!recordAt(at)) {
        at = locatorAt - kZip64EndFixedSize;
        // When neither position holds the record, the locator points at nothing and the archive
        // counts as damaged.
        if (!recordAt(at)) return TZip64::Damaged;
    }
    // Bytes 40-47 and 48-55 of the record hold the directory's size and offset. Values past 2^62
    // are refused rather than capped.
    const uint64_t size = LoadLE64(z + 40), offset = LoadLE64(z + 48);
    if (size > kLargestValue || offset > kLargestValue) return TZip64::Damaged;
    DiskNumber = Disk16(LoadLE32(z + 16));
    CentralDirDisk = Disk16(LoadLE32(z + 20));
    // The entry counts are 64-bit in the record and are kept whole.
    EntriesOnDisk = LoadLE64(z + 24);
    TotalEntries = LoadLE64(z + 32);
    CentralDirSize = int64_t(size);
    CentralDirOffset = int64_t(offset);
    // Recording the offset makes DirectoryEnd stop at the ZIP64 record.
    Zip64EndOffset = at;
    return TZip64::Read;
}

void TEndCentral::Write(TStream& Stream) const {
    if (CommentLength != 0 && !comment_) throw EInternalError("Archive comment is not loaded");
    if (NeedsZip64()) {
        uint8_t z[kZip64EndFixedSize + kZip64LocatorSize];
        StoreLE32(z, kZip64EndSignature);
        // The size field counts the record without its own signature and size field, 56 - 12 = 44
        // bytes.
        StoreLE64(z + 4, kZip64EndFixedSize - 12);  // what follows this field
        StoreLE16(z + 12, kZip64MadeBy);
        StoreLE16(z + 14, kVersionNeededZip64);
        StoreLE32(z + 16, DiskNumber);
        StoreLE32(z + 20, CentralDirDisk);
        StoreLE64(z + 24, EntriesOnDisk);
        StoreLE64(z + 32, TotalEntries);
        StoreLE64(z + 40, uint64_t(CentralDirSize));
        StoreLE64(z + 48, uint64_t(CentralDirOffset));
        uint8_t* l = z + kZip64EndFixedSize;
        StoreLE32(l, kZip64LocatorSignature);
        StoreLE32(l + 4, DiskNumber);
        // Position is read before anything is written, so the locator holds the offset of the
        // ZIP64 record that starts here.
        StoreLE64(l + 8, uint64_t(Stream.Position()));
        // The locator's last field is DiskNumber + 1.
        StoreLE32(l + 16, uint32_t(DiskNumber) + 1);
        Stream.WriteBuffer(z, sizeof z);
    }
    // In the classic record, counts over 0xFFFF and sizes or offsets past 32 bits are written
    // saturated, which sends readers to the ZIP64 record written just before.
    auto count16 = [](uint64_t n) { return uint16_t(std::min<uint64_t>(n, kSaturated16)); };
    auto size32 = [](int64_t v) { return PastClassic(v) ? kSaturated32 : uint32_t(v); };
    uint8_t h[kEndCentralFixedSize];
    StoreLE32(h, Signature);
    StoreLE16(h + 4, DiskNumber);
    StoreLE16(h + 6, CentralDirDisk);
    StoreLE16(h + 8, count16(EntriesOnDisk));
    StoreLE16(h + 10, count16(TotalEntries));
    StoreLE32(h + 12, size32(CentralDirSize));
    StoreLE32(h + 16, size32(CentralDirOffset));
    // The length comes from the loaded text, not from CommentLength.
    StoreLE16(h + 20, comment_ ? uint16_t(comment_->size()) : 0);
    Stream.WriteBuffer(h, sizeof h);
    if (comment_) Stream.WriteBuffer(comment_->data(), comment_->size());
}

}  // namespace brx
