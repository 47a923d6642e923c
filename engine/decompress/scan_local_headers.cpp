// Rebuilding a damaged archive's entry list from its local headers.
//
// The scan looks for "PK\3\4" followed by a version whose high byte is below 10, reads the
// header there, and works out where the entry's data ends: from the compressed size in the
// header, or, for an entry written as a stream (flag bit 3, sizes 0), by finding its data
// descriptor: "PK\7\8" with a compressed size equal to its distance from the data, or the 12
// bytes in front of the next header signature when the descriptor has no signature. The search
// for a descriptor stops at the first header signature, so every byte is looked at a bounded
// number of times. A header whose entry cannot be delimited is passed over and the byte scan
// resumes right after its signature.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/common/byte_order.h"
#include "engine/decompress/decompress.h"
#include "engine/records/zip64.h"
#include "engine/stream/buffer_stream.h"

namespace brx {

namespace {

constexpr int64_t kSelfExtractorStubSize = 14000;
constexpr int64_t kMessageInterval = 10240;

enum class Wanted { LocalHeader, AnySignature };

bool Matches(const uint8_t* p, Wanted wanted) {
    if (p[0] != 'P' || p[1] != 'K') return false;
    if (wanted == Wanted::LocalHeader) return p[2] == 3 && p[3] == 4 && p[5] < 10;
    return (p[2] == 3 && p[3] == 4) || (p[2] == 1 && p[3] == 2) || (p[2] == 5 && p[3] == 6) ||
           (p[2] == 7 && p[3] == 8);
}

// The bytes of one block of the file, kept between searches so that many short searches in
// the same region (signatures close together) read it once.
struct ScanWindow {
    static constexpr size_t kBlock = size_t(kMessageInterval);
    static constexpr size_t kLook = 6;  // bytes a match needs
    int64_t start = -1;
    size_t size = 0;
    uint8_t bytes[kBlock + kLook];

    bool Holds(int64_t at) const {
        return start >= 0 && at >= start && at < start + int64_t(kBlock);
    }
    void Load(TStream& stream, int64_t at) {
        stream.Seek(at, soBeginning);
        size = stream.Read(bytes, sizeof bytes);
        std::memset(bytes + size, 0, sizeof bytes - size);
        start = at;
    }
};

// The first position at or after From where the wanted signature starts, or -1.
int64_t FindSignature(TStream& stream, ScanWindow& window, int64_t from, int64_t fileSize,
                      Wanted wanted, bool processMessages) {
    for (int64_t at = from; at + 4 <= fileSize;) {
        if (!window.Holds(at)) {
            window.Load(stream, at);
            if (processMessages) ProcessMessages();
        }
        size_t n = window.size;
        size_t limit = std::min(n, ScanWindow::kBlock);
        for (size_t i = size_t(at - window.start); i < limit; ++i) {
            const void* hit = std::memchr(window.bytes + i, 'P', limit - i);
            if (!hit) break;
            i = size_t(static_cast<const uint8_t*>(hit) - window.bytes);
            if (i + 4 <= n && Matches(window.bytes + i, wanted)) return window.start + int64_t(i);
        }
        if (n < 4) return -1;
        at = window.start + int64_t(ScanWindow::kBlock);
    }
    return -1;
}

// Count bytes at At, from the window when it holds them (a seek would drop the stream's buffer).
bool ReadAt(TStream& stream, const ScanWindow& window, int64_t at, uint8_t* bytes, size_t count) {
    if (window.start >= 0 && at >= window.start &&
        at + int64_t(count) <= window.start + int64_t(window.size)) {
        std::memcpy(bytes, window.bytes + (at - window.start), count);
        return true;
    }
    stream.Seek(at, soBeginning);
    return stream.Read(bytes, count) == count;
}

// A data descriptor: CRC and two sizes of 4 bytes, or of 8 after a ZIP64 local header; with
// or without its signature in front.
struct TDescriptor {
    explicit TDescriptor(bool zip64) : sizeBytes(zip64 ? 8 : 4) {}
    int sizeBytes;
    int Size(bool signed_) const { return (signed_ ? 8 : 4) + 2 * sizeBytes; }
    uint64_t Load(const uint8_t* p) const { return sizeBytes == 8 ? LoadLE64(p) : LoadLE32(p); }
    // Fills the entry from the descriptor's fields at p (after any signature) when its
    // compressed size is `expected`.
    bool Take(const uint8_t* p, uint64_t expected, TZipHeaderInfo& entry) const {
        uint64_t packed = Load(p + 4), size = Load(p + 4 + sizeBytes);
        if (packed != expected || size > uint64_t(INT64_MAX)) return false;
        entry.CRC32 = LoadLE32(p);
        entry.CompressedSize = int64_t(packed);
        entry.UncompressedSize = int64_t(size);
        return true;
    }
};

// Where the data of an entry found by the scan ends (descriptor included), filling sizes and CRC
// from its data descriptor; -1 when that cannot be told.
int64_t LocalEntryEnd(TStream& Stream, ScanWindow& Window, TZipHeaderInfo& Entry, int64_t DataStart,
                      int64_t FileSize, bool ProcessMessages) {
    const TDescriptor descriptor(Entry.LocalZip64);
    uint8_t d[24];
    if (!Entry.HasDataDescriptor() || Entry.CompressedSize != 0) {
        int64_t end = DataStart + Entry.CompressedSize;
        if (!Entry.HasDataDescriptor()) return end;
        bool signed_ = ReadAt(Stream, Window, end, d, 4) && LoadLE32(d) == kDataDescriptorSignature;
        return end + descriptor.Size(signed_);
    }
    for (int64_t from = DataStart;;) {
        int64_t at =
            FindSignature(Stream, Window, from, FileSize, Wanted::AnySignature, ProcessMessages);
        if (at < 0) return -1;
        const size_t withSignature = size_t(descriptor.Size(true));
        if (ReadAt(Stream, Window, at, d, withSignature) &&
            LoadLE32(d) == kDataDescriptorSignature) {
            if (descriptor.Take(d + 4, uint64_t(at - DataStart), Entry))
                return at + int64_t(withSignature);
            from = at + 1;  // the bytes happen to occur inside the data
            continue;
        }
        const int64_t bare = descriptor.Size(false);
        if (at - bare >= DataStart && ReadAt(Stream, Window, at - bare, d, size_t(bare)) &&
            descriptor.Take(d, uint64_t(at - bare - DataStart), Entry))
            return at;
        return -1;
    }
}

// Reads the local extra field after the name; the sizes come from its ZIP64 field where the
// header is saturated. False when they do not.
bool ReadLocalZip64(TStream& stream, TZipHeaderInfo& entry) {
    std::vector<uint8_t> extra(entry.LocalExtraFieldLength);
    extra.resize(stream.Read(extra.data(), extra.size()));
    entry.LocalZip64 = FindExtraField(extra, kZip64ExtraId).has_value();
    return ApplyZip64Field(entry, extra, false);
}

}  // namespace

bool TqvDeCompress::ScanLocalHeaders() {
    if (scannedLocal_ || !ZipStream) return false;
    scannedLocal_ = true;
    RebuiltFromLocal = true;
    ReleaseEntries();

    TStream& stream = *ZipStream;
    const int64_t size = stream.Size();
    std::string ext = std::filesystem::path(zipName_).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    int64_t pos = ext == ".EXE" ? kSelfExtractorStubSize : 0;

    auto window = std::make_unique<ScanWindow>();
    std::vector<std::unique_ptr<TZipHeaderInfo>> found;
    int64_t end = pos;
    for (;;) {
        int64_t at =
            FindSignature(stream, *window, pos, size, Wanted::LocalHeader, DoProcessMessages);
        if (at < 0) break;
        auto entry = std::make_unique<TZipHeaderInfo>();
        entry->OEMConvert = OEMConvert;
        stream.Seek(at, soBeginning);
        if (!entry->ReadLocalHeader(stream) || !ReadLocalZip64(stream, *entry)) {
            pos = at + 1;
            continue;
        }
        int64_t dataStart = at + entry->LocalHeaderSize();
        int64_t next = LocalEntryEnd(stream, *window, *entry, dataStart, size, DoProcessMessages);
        if (next < 0) {
            pos = at + 1;
            continue;
        }
        // An entry cut off by the end of the file is listed; nothing after its header is
        // taken on trust, so the scan goes on right behind the header.
        pos = next <= size ? next : dataStart;
        end = std::min(next, size);
        found.push_back(std::move(entry));
    }
    if (found.empty()) return false;

    Entries = std::make_unique<TSortedZip>(dmError);
    SortedEntries = Entries.get();
    std::vector<TPersistent*> items;
    for (auto& e : found) items.push_back(e.get());
    Entries->AddAll(items);
    for (auto& e : found) e.release();

    EndCentral.DiskNumber = 0;
    EndCentral.CentralDirOffset = end;
    EndCentral.TotalEntries = uint64_t(Entries->Count());
    CurrentDisk = 0;
    VolumeCount = 1;
    stream.Seek(end, soBeginning);
    return true;
}

}  // namespace brx
