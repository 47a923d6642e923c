// Checks of a directory once it is read: whether the end record describes the records found
// (a count of 0 must not hide the entries), and whether entries overlap each other or the
// central directory, which is how a non-recursive zip bomb reuses one stream for many entries.
#include "engine/common/byte_order.h"
#include "engine/decompress/decompress.h"
#include "engine/stream/buffer_stream.h"

namespace brx {
namespace {

constexpr uint32_t kDigitalSignatureSignature = 0x05054B50;
constexpr int64_t kReadAheadLimit = 16384;

// Count bytes at At. Close ahead the stream reads on, since a seek drops its buffer: the local
// headers of small entries follow each other within a few bytes.
bool ReadAt(TStream& stream, int64_t at, uint8_t* bytes, size_t count) {
    int64_t ahead = at - stream.Position();
    if (ahead < 0 || ahead > kReadAheadLimit) {
        stream.Seek(at, soBeginning);
    } else if (ahead > 0) {
        uint8_t scratch[kReadAheadLimit];
        if (stream.Read(scratch, size_t(ahead)) != size_t(ahead)) return false;
    }
    return stream.Read(bytes, count) == count;
}

// The end record's 16-bit count fits when it is exact, or saturated or wrapped past 65,535.
bool CountFits(uint64_t recorded, int64_t count) {
    if (recorded == uint64_t(count)) return true;
    return count > 0xFFFF && (recorded == 0xFFFF || recorded == uint16_t(count));
}

std::string Quoted(const TZipHeaderInfo& entry) {
    std::string quoted = WithSlashes(entry.FullName());
    quoted.insert(quoted.begin(), '"');
    return quoted + '"';
}

// Where the entry's local header, data and data descriptor end. Without its local header (on
// another volume, or unreadable) the local extra field counts as empty; a descriptor counts 16
// bytes with its signature, else 12. The end is never overstated, so entries made by real
// tools never look overlapped.
int64_t EntryEnd(TStream* stream, const TZipHeaderInfo& entry) {
    int64_t dataStart = entry.LocalHeaderOffset + kLocalHeaderFixedSize + entry.FileNameLength;
    uint16_t flags = entry.Flags;
    uint8_t h[kLocalHeaderFixedSize];
    if (stream && ReadAt(*stream, entry.LocalHeaderOffset, h, sizeof h) &&
        LoadLE32(h) == kLocalHeaderSignature) {
        dataStart =
            entry.LocalHeaderOffset + kLocalHeaderFixedSize + LoadLE16(h + 26) + LoadLE16(h + 28);
        flags = LoadLE16(h + 6);
    }
    int64_t end = dataStart + entry.CompressedSize;
    if (!(flags & kFlagDataDescriptor)) return end;
    uint8_t sig[4];
    bool signed_ =
        stream && ReadAt(*stream, end, sig, 4) && LoadLE32(sig) == kDataDescriptorSignature;
    return end + (signed_ ? 16 : 12);
}

}  // namespace

bool TqvDeCompress::DirectoryCutShort(TStream& Stream, bool NoRecords) const {
    int64_t stop = Stream.Position();  // the first byte no record was read from
    int64_t endRecord = EndCentral.DirectoryEnd();
    if (stop >= endRecord) return false;
    uint8_t bytes[4];
    if (ReadAt(Stream, stop, bytes, 4) && LoadLE32(bytes) == kDigitalSignatureSignature)
        return false;
    // The recorded size says more records follow than could be read.
    if (stop < EndCentral.CentralDirOffset + EndCentral.CentralDirSize) return true;
    // No record where the end record says, in a file that starts with an entry.
    return NoRecords && ReadAt(Stream, 0, bytes, 4) && LoadLE32(bytes) == kLocalHeaderSignature;
}

void TqvDeCompress::CheckAgainstEndRecord(int64_t Count, int64_t Bytes, bool useZfc) {
    const TEndCentral& e = EndCentral;
    std::string holds = ", but the central directory holds " + std::to_string(Count);
    if (!CountFits(e.TotalEntries, Count)) {
        MarkDamaged("the end record counts " + std::to_string(e.TotalEntries) + " entries" + holds);
    } else if (!useZfc && MultiMode() == mmNone && !CountFits(e.EntriesOnDisk, Count)) {
        MarkDamaged("the end record counts " + std::to_string(e.EntriesOnDisk) +
                    " entries on its disk" + holds);
    }
    if (Bytes != e.CentralDirSize)
        MarkDamaged("the end record gives the central directory " +
                    std::to_string(e.CentralDirSize) + " bytes, but its records take " +
                    std::to_string(Bytes));
}

void TqvDeCompress::FindOverlappingEntries() {
    overlaps_.clear();
    if (!Entries) return;
    // Local headers are read only from a single file: a split set would ask for its volumes.
    TStream* stream = MultiMode() == mmNone ? ZipStream.get() : nullptr;
    std::string first;
    auto note = [&](const TZipHeaderInfo& entry, const std::string& detail,
                    const std::string& archiveWhy) {
        overlaps_.try_emplace(&entry, "entries overlap: " + detail);
        if (first.empty()) first = archiveWhy;
    };
    const TZipHeaderInfo* reaching = nullptr;  // the entry reaching furthest on its disk so far
    int64_t reach = 0;
    for (TPersistent* item : *Entries) {
        const auto& entry = static_cast<const TZipHeaderInfo&>(*item);
        if (reaching && reaching->DiskNumberStart != entry.DiskNumberStart) reaching = nullptr;
        if (reaching && reach > entry.LocalHeaderOffset) {
            bool shared = reaching->LocalHeaderOffset == entry.LocalHeaderOffset;
            std::string why =
                shared ? Quoted(entry) + " and " + Quoted(*reaching) + " share one local header"
                       : Quoted(entry) + " starts inside the data of " + Quoted(*reaching);
            if (shared) {
                note(*reaching, "it shares its local header with " + Quoted(entry), why);
                note(entry, "it shares its local header with " + Quoted(*reaching), why);
            } else {
                note(*reaching, "its data cover the entry " + Quoted(entry), why);
                note(entry, "it starts inside the data of " + Quoted(*reaching), why);
            }
        }
        int64_t end = EntryEnd(stream, entry);
        if (!reaching || end > reach) {
            reaching = &entry;
            reach = end;
        }
        // A rebuilt archive has no directory of its own to run into.
        if (!RebuiltFromLocal && entry.DiskNumberStart == EndCentral.CentralDirDisk &&
            end > EndCentral.CentralDirOffset) {
            note(entry, "its data run into the central directory",
                 Quoted(entry) + " runs into the central directory");
        }
    }
    if (overlaps_.empty()) return;
    if (overlaps_.size() > 2) first += " (" + std::to_string(overlaps_.size()) + " entries)";
    MarkDamaged("entries overlap: " + first);
}

}  // namespace brx
