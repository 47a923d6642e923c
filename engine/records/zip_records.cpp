/*
 * Holds the header records and the end record and how they are laid out in bytes. TZipHeaderInfo
 * reads and writes central and local headers. It keeps an entry's name split into a
 * backslash-separated directory and a file name. TEndCentral finds the classic end record and also
 * clears and copies it, and TSortedZip orders entries by a chosen sort mode. Reading takes sizes
 * from the 32-bit fields as they are, leaving saturated values for the ZIP64 code to replace.
 * Writing saturates values past 32 bits and requires a matching ZIP64 extra field. Names are
 * decoded on reading and encoded again on writing. The stored bytes are kept only when encoding
 * again would not reproduce them.
 */
#include "engine/records/zip_records.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/common/byte_order.h"
#include "engine/records/zip64.h"
#include "engine/stream/stream.h"
#include "platform/codepage.h"
#include "platform/dostime.h"

namespace brx {

// Stored names use forward slashes. The directory held in memory uses backslashes.
std::string WithSlashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// ---- date and percentage ----

uint32_t NormalizeDosDateTime(uint32_t Dos) {
    // Unpacks the DOS fields: seconds/2 in bits 0-4, minutes 5-10, hours 11-15, day 16-20, month
    // 21-24, and the year offset from 1980 in bits 25-31.
    uint32_t seconds2 = Dos & 0x1F;
    uint32_t minutes = (Dos >> 5) & 0x3F;
    uint32_t hours = (Dos >> 11) & 0x1F;
    uint32_t day = (Dos >> 16) & 0x1F;
    uint32_t month = (Dos >> 21) & 0x0F;
    uint32_t year = (Dos >> 25) & 0x7F;
    // A value whose fields are all in range is returned as it is. The day is only checked to be
    // nonzero, not against the length of its month.
    if (hours <= 23 && minutes <= 59 && seconds2 <= 29 && year <= 119 && day != 0 && month >= 1 &&
        month <= 12)
        return Dos;
    // Otherwise each field is clamped on its own. For example, month 0 becomes 1 and a seconds
    // field of 31 becomes 29.
    seconds2 = std::min(seconds2, 29u);
    minutes = std::min(minutes, 59u);
    hours = std::min(hours, 23u);
    day = std::max(day, 1u);
    month = std::clamp(month, 1u, 12u);
    year = std::min(year, 119u);
    return seconds2 | minutes << 5 | hours << 11 | day << 16 | month << 21 | year << 25;
}

// Whole <= 0 gives 0. A Part larger than Whole is capped at 100. Ties round to even under the
// default rounding mode: 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38.
int Percent(int64_t Whole, int64_t Part) {
    if (Whole <= 0) return 0;
    double value = std::nearbyint(double(Part) * 100.0 / double(Whole));  // halves to even
    return value > 100 ? 100 : int(value);
}

int CompareTextAscii(std::string_view A, std::string_view B) {
    return CompareTextAscii(A, {}, B, {});
}

int CompareTextAscii(std::string_view A1, std::string_view A2, std::string_view B1,
                     std::string_view B2) {
    // Compares A1+A2 with B1+B2 as if joined, without building either string.
    size_t na = A1.size() + A2.size(), nb = B1.size() + B2.size();
    size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = i < A1.size() ? A1[i] : A2[i - A1.size()];
        unsigned char b = i < B1.size() ? B1[i] : B2[i - B1.size()];
        // Only ASCII letters are folded, to upper case, so '_' sorts after every letter. Bytes of
        // 128 and above compare as unsigned values.
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return a < b ? -1 : 1;
    }
    // When one side is a prefix of the other, the shorter sorts first. For example, "DIR\" + "A"
    // sorts before "dir\a" + "b".
    return na == nb ? 0 : na < nb ? -1 : 1;
}

// ---- TZipHeaderInfo ----

void TZipHeaderInfo::SetFileName(const std::string& S) {
    // An unchanged name skips NamesChanged, so stored name bytes that were kept survive.
    if (S == fileName_) return;
    fileName_ = S;
    NamesChanged();
}

void TZipHeaderInfo::SetDirectory(std::string S) {
    // A directory that is not empty always ends in a backslash, so "docs" becomes "docs\".
    if (!S.empty() && S.back() != '\\') S += '\\';
    if (S == directory_) return;
    directory_ = std::move(S);
    NamesChanged();
}

void TZipHeaderInfo::SetFullName(const std::string& S) {
    // Only a backslash or a colon splits the name here, and a forward slash stays in the file
    // name. "C:a.txt" gives the directory "C:\" and the file "a.txt".
    size_t cut = S.find_last_of("\\:");
    if (cut == std::string::npos) {
        SetDirectory({});
        SetFileName(S);
    } else {
        SetDirectory(S.substr(0, cut + 1));
        SetFileName(S.substr(cut + 1));
    }
}

// A renamed entry is stored as a new one would be: ASCII as it is, anything else as UTF-8.
void TZipHeaderInfo::NamesChanged() {
    // The kept bytes no longer match the name. The new encoding sets the length and the UTF-8
    // flag.
    storedName_.reset();
    auto encoded = EncodeNewName(WithSlashes(FullName()));
    if (encoded.bytes.size() > 0xFFFF)
        throw ESizeLimitError("Entry name longer than 65,535 bytes: " + FullName());
    FileNameLength = uint16_t(encoded.bytes.size());
    Flags = encoded.utf8 ? Flags | kFlagUtf8Name : Flags & ~kFlagUtf8Name;
}

std::string TZipHeaderInfo::StoredName() const {
    // Kept original bytes take precedence over a fresh encoding.
    if (storedName_) return *storedName_;
    return EncodeNewName(WithSlashes(FullName())).bytes;
}

void TZipHeaderInfo::SetStoredName(std::string_view Stored, bool FromCentral) {
    // A plain name (ASCII with no backslash) is used as stored, without decoding.
    bool plain = IsAscii(Stored) && Stored.find('\\') == std::string_view::npos;
    std::string decoded;
    if (OEMConvert && !plain) {
        // A local header names no host: its name is read as a non-DOS host's would be.
        uint8_t host = FromCentral ? HostSystem() : 3;
        decoded = DecodeStoredName(Stored, Flags, host);
    }
    // Straight into the two parts: a directory of a million names makes no copies on the way.
    std::string_view name = OEMConvert && !plain ? std::string_view(decoded) : Stored;
    // Splits at the last slash, backslash or colon of the decoded name, or of the raw name when it
    // is plain.
    size_t cut = name.find_last_of("/\\:");
    size_t start = cut == std::string_view::npos ? 0 : cut + 1;
    directory_.assign(name.substr(0, start));
    // Only the directory is turned to backslashes. The file name keeps its characters.
    std::replace(directory_.begin(), directory_.end(), '/', '\\');
    fileName_.assign(name.substr(start));
    // The length is that of the stored bytes, not of the decoded name.
    FileNameLength = uint16_t(Stored.size());
    storedName_.reset();
    // Keep the stored bytes only where storing the decoded name again would change them.
    if (!plain && EncodeNewName(WithSlashes(FullName())).bytes != Stored)
        storedName_ = std::make_unique<std::string>(Stored);
}

void TZipHeaderInfo::SetComment(std::string_view Text) {
    if (Text.size() > 0xFFFF) throw ESizeLimitError("Entry comment longer than 65,535 bytes");
    // An empty comment is held as no text and a length of 0.
    comment_ = Text.empty() ? nullptr : std::make_unique<std::string>(Text);
    CommentLength = uint16_t(Text.size());
}

void TZipHeaderInfo::Assign(const TPersistent& Source) {
    if (auto* src = dynamic_cast<const TZipHeaderInfo*>(&Source))
        src->AssignTo(*this);
    else
        TPersistent::Assign(Source);
}

void TZipHeaderInfo::AssignTo(TPersistent& Dest) const {
    auto* dst = dynamic_cast<TZipHeaderInfo*>(&Dest);
    if (!dst) return TPersistent::AssignTo(Dest);
    if (dst == this) return;
    dst->VersionMadeBy = VersionMadeBy;
    dst->VersionNeeded = VersionNeeded;
    dst->Method = Method;
    dst->DosDateTime = DosDateTime;
    dst->CRC32 = CRC32;
    dst->CompressedSize = CompressedSize;
    dst->UncompressedSize = UncompressedSize;
    dst->ExtraFieldLength = ExtraFieldLength;
    dst->LocalExtraFieldLength = LocalExtraFieldLength;
    dst->DiskNumberStart = DiskNumberStart;
    dst->InternalAttributes = InternalAttributes;
    dst->ExternalAttributes = ExternalAttributes;
    dst->LocalHeaderOffset = LocalHeaderOffset;
    dst->CentralHeaderOffset = CentralHeaderOffset;
    dst->LocalZip64 = LocalZip64;
    dst->fileName_ = fileName_;
    dst->directory_ = directory_;
    // The kept stored name is copied into a string of its own, not shared.
    dst->storedName_ = storedName_ ? std::make_unique<std::string>(*storedName_) : nullptr;
    dst->FileNameLength = FileNameLength;
    dst->Flags = Flags;
    dst->CommentLength = CommentLength;
    // The comment text is copied only when it is loaded.
    if (CommentLength != 0 && comment_) dst->comment_ = std::make_unique<std::string>(*comment_);
    dst->Selected = Selected;
    dst->Reserved1 = Reserved1;
    dst->Reserved2 = Reserved2;
}

// ---- TEndCentral ----

void TEndCentral::Clear() {
    Signature = kEndCentralSignature;
    DiskNumber = CentralDirDisk = EntriesOnDisk = TotalEntries = 0;
    CentralDirSize = CentralDirOffset = 0;
    CommentLength = 0;
    comment_.reset();
    CommentOffset = 0;
    // -1 marks that no ZIP64 end record has been read.
    Zip64EndOffset = -1;
    Modified = false;
    commentTruncated_ = false;
}

void TEndCentral::SetComment(std::string_view S) {
    if (S.size() > 0xFFFF) throw ESizeLimitError("Archive comment longer than 65,535 bytes");
    comment_ = S.empty() ? nullptr : std::make_unique<std::string>(S);
    CommentLength = uint16_t(S.size());
}

void TEndCentral::Assign(const TPersistent& Source) {
    if (auto* src = dynamic_cast<const TEndCentral*>(&Source))
        src->AssignTo(*this);
    else
        TPersistent::Assign(Source);
}

void TEndCentral::AssignTo(TPersistent& Dest) const {
    auto* dst = dynamic_cast<TEndCentral*>(&Dest);
    if (!dst) return TPersistent::AssignTo(Dest);
    if (dst == this) return;
    dst->Signature = Signature;
    dst->DiskNumber = DiskNumber;
    dst->CentralDirDisk = CentralDirDisk;
    dst->EntriesOnDisk = EntriesOnDisk;
    dst->TotalEntries = TotalEntries;
    dst->CentralDirSize = CentralDirSize;
    dst->CentralDirOffset = CentralDirOffset;
    dst->CommentLength = CommentLength;
    if (CommentLength != 0 && comment_) {
        dst->comment_ = std::make_unique<std::string>(*comment_);
        // When the text is copied, the length is taken from the text itself.
        dst->CommentLength = uint16_t(comment_->size());
    }
    dst->CommentOffset = CommentOffset;
    dst->Zip64EndOffset = Zip64EndOffset;
    dst->commentTruncated_ = commentTruncated_;
}

// ---- TSortedZip ----

namespace {

// Dates that are no calendar date count as the earliest; valid DOS values order as integers.
uint32_t DateKey(uint32_t dos) {
    return IsValidDosDateTime(dos) ? dos : 0;
}

int Sign(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

// The date and size modes never return 0, so equal keys always compare as Key1 before Key2.
int TSortedZip::Compare(TKey Key1, TKey Key2) const {
    const auto& a = *static_cast<const TZipHeaderInfo*>(Key1);  // stored
    const auto& b = *static_cast<const TZipHeaderInfo*>(Key2);  // new
    switch (SortMode) {
        case ByName:
            return CompareTextAscii(a.Directory(), a.FileName(), b.Directory(), b.FileName());
        case ByFileName:
            return CompareTextAscii(a.FileName(), b.FileName());
        case ByDirectoryName:
            return CompareTextAscii(a.Directory(), b.Directory());
        case ByDate:
            return DateKey(b.DosDateTime) > DateKey(a.DosDateTime) ? 1 : -1;
        case ByCompressedSize:
            return b.CompressedSize - a.CompressedSize > 0 ? 1 : -1;
        case ByUnCompressedSize:
            return b.UncompressedSize - a.UncompressedSize > 0 ? 1 : -1;
        case ByRate:
            return EntryRate(b) - EntryRate(a);
        case ByNone:
        default:
            // With no sort mode, entries are ordered as they lie in the archive: by disk, then by
            // local header offset.
            if (a.DiskNumberStart != b.DiskNumberStart)
                return int(a.DiskNumberStart) - int(b.DiskNumberStart);
            return Sign(a.LocalHeaderOffset - b.LocalHeaderOffset);
    }
}

}  // namespace brx

// ---- reading and writing the records ----

namespace brx {

namespace {

// Sizes and offsets are 64-bit in memory; the format holds 32 bits and nothing is wrapped.
// The value in a classic field: saturated where the ZIP64 field holds it.
uint32_t Classic32(int64_t value) {
    return PastClassic(value) ? kSaturated32 : uint32_t(value);
}

uint32_t Checked32(int64_t value, const char* what, const std::string& name) {
    // The limit kMaxFormatSize decides what a local header can hold when it has no ZIP64 field.
    // Larger values throw and name the entry.
    if (value < 0 || uint64_t(value) > kMaxFormatSize)
        throw ESizeLimitError(std::string(what) + " too large for the archive format (" +
                              std::to_string(value) + " bytes): " + name);
    return uint32_t(value);
}

bool StartsLikeSignature(const uint8_t* bytes, size_t n, uint32_t signature) {
    // Compares the first n bytes (at most four) with the signature's little-endian bytes. With n =
    // 0 it returns true.
    for (size_t i = 0; i < n && i < 4; ++i)
        if (bytes[i] != uint8_t(signature >> (8 * i))) return false;
    return true;
}

bool ReadName(TStream& stream, uint16_t length, std::string& name) {
    name.resize(length);
    // A length of 0 always succeeds without reading.
    return length == 0 || stream.Read(name.data(), length) == length;
}

}  // namespace

bool TZipHeaderInfo::ReadCentralHeader(TStream*& Stream, const TNextVolume& NextVolume) {
    int64_t start = Stream->Position();
    uint8_t h[kCentralHeaderFixedSize];
    size_t n = Stream->Read(h, sizeof h);
    // A short read whose bytes so far match the signature is taken as a record split across
    // volumes. NextVolume may replace Stream, and the rest is read from the new one.
    if (n < sizeof h && NextVolume && StartsLikeSignature(h, n, kCentralHeaderSignature)) {
        // The record continues on the next volume.
        if (NextVolume(Stream)) n += Stream->Read(h + n, sizeof h - n);
    }
    if (n < sizeof h || LoadLE32(h) != kCentralHeaderSignature) {
        Stream->Seek(start, soBeginning);
        return false;
    }
    // One buffer for every record read on this thread, not a string made and freed for each.
    thread_local std::string stored;
    if (!ReadName(*Stream, LoadLE16(h + 28), stored)) {
        Stream->Seek(start, soBeginning);
        return false;
    }
    VersionMadeBy = LoadLE16(h + 4);
    VersionNeeded = LoadLE16(h + 6);
    Flags = LoadLE16(h + 8);
    Method = LoadLE16(h + 10);
    DosDateTime = NormalizeDosDateTime(LoadLE32(h + 12));
    CRC32 = LoadLE32(h + 16);
    // A saturated size or offset is kept as read until ApplyZip64Field replaces it from the extra
    // field.
    CompressedSize = LoadLE32(h + 20);
    UncompressedSize = LoadLE32(h + 24);
    ExtraFieldLength = LoadLE16(h + 30);
    CommentLength = LoadLE16(h + 32);
    DiskNumberStart = LoadLE16(h + 34);
    InternalAttributes = LoadLE16(h + 36);
    ExternalAttributes = LoadLE32(h + 38);
    LocalHeaderOffset = LoadLE32(h + 42);
    // Runs after Flags and the other fields are loaded, because the name is decoded with them.
    SetStoredName(stored, true);
    // The stream is left just after the name. The extra field and comment that follow are not read
    // here, and the comment is marked not loaded.
    comment_.reset();
    Selected = 0;
    Reserved2 = 0;
    CentralHeaderOffset = start;
    return true;
}

bool TZipHeaderInfo::ReadLocalHeader(TStream& Stream) {
    int64_t start = Stream.Position();
    uint8_t h[kLocalHeaderFixedSize];
    std::string stored;
    if (Stream.Read(h, sizeof h) != sizeof h || LoadLE32(h) != kLocalHeaderSignature ||
        !ReadName(Stream, LoadLE16(h + 26), stored)) {
        Stream.Seek(start, soBeginning);
        return false;
    }
    // A local header has no made-by field or attributes, so they are zeroed and the name is
    // decoded as from a header that names no host.
    VersionMadeBy = 0;
    VersionNeeded = LoadLE16(h + 4);
    Flags = LoadLE16(h + 6);
    Method = LoadLE16(h + 8);
    DosDateTime = NormalizeDosDateTime(LoadLE32(h + 10));
    CRC32 = LoadLE32(h + 14);
    CompressedSize = LoadLE32(h + 18);
    UncompressedSize = LoadLE32(h + 22);
    LocalExtraFieldLength = LoadLE16(h + 28);
    CommentLength = 0;
    DiskNumberStart = 0;
    InternalAttributes = 0;
    ExternalAttributes = 0;
    CentralHeaderOffset = 0;
    SetStoredName(stored, false);
    comment_.reset();
    Selected = 0;
    Reserved2 = 0;
    LocalHeaderOffset = start;
    return true;
}

void TZipHeaderInfo::WriteCentralHeader(TStream& Stream, std::span<const uint8_t> Extra) const {
    std::string name = StoredName();
    // Extra must be exactly ExtraFieldLength bytes, and must hold a ZIP64 field whenever a size or
    // offset is past 32 bits. CentralExtraFor builds such a field.
    if (Extra.size() != ExtraFieldLength)
        throw EInternalError("Extra field of " + FullName() + " does not match its length");
    if (CommentLength != 0 && !comment_)
        throw EInternalError("Comment of " + FullName() + " is not loaded");
    const bool zip64 = PastClassic(CompressedSize) || PastClassic(UncompressedSize) ||
                       PastClassic(LocalHeaderOffset);
    if (zip64 && !FindExtraField(Extra, kZip64ExtraId))
        throw ESizeLimitError("Sizes or offset too large for a record without its ZIP64 field: " +
                              FullName());
    uint8_t h[kCentralHeaderFixedSize];
    StoreLE32(h, kCentralHeaderSignature);
    StoreLE16(h + 4, VersionMadeBy);
    // Version needed is raised to at least 45 when ZIP64 values are written.
    StoreLE16(h + 6, zip64 ? std::max(VersionNeeded, kVersionNeededZip64) : VersionNeeded);
    StoreLE16(h + 8, Flags);
    StoreLE16(h + 10, Method);
    StoreLE32(h + 12, DosDateTime);
    StoreLE32(h + 16, CRC32);
    StoreLE32(h + 20, Classic32(CompressedSize));
    StoreLE32(h + 24, Classic32(UncompressedSize));
    // The name length is taken from the bytes written, not from FileNameLength.
    StoreLE16(h + 28, uint16_t(name.size()));
    StoreLE16(h + 30, ExtraFieldLength);
    StoreLE16(h + 32, CommentLength);
    StoreLE16(h + 34, DiskNumberStart);
    StoreLE16(h + 36, InternalAttributes);
    StoreLE32(h + 38, ExternalAttributes);
    StoreLE32(h + 42, Classic32(LocalHeaderOffset));
    Stream.WriteBuffer(h, sizeof h);
    Stream.WriteBuffer(name.data(), name.size());
    Stream.WriteBuffer(Extra.data(), Extra.size());
    if (CommentLength != 0) Stream.WriteBuffer(comment_->data(), comment_->size());
}

void TZipHeaderInfo::WriteLocalHeader(TStream& Stream) {
    // The header's own offset is recorded first, for the central record that points to it later.
    LocalHeaderOffset = Stream.Position();
    std::string name = StoredName();
    uint8_t h[kLocalHeaderFixedSize];
    StoreLE32(h, kLocalHeaderSignature);
    StoreLE16(h + 4, LocalZip64 ? std::max(VersionNeeded, kVersionNeededZip64) : VersionNeeded);
    StoreLE16(h + 6, Flags);
    StoreLE16(h + 8, Method);
    StoreLE32(h + 10, DosDateTime);
    StoreLE32(h + 14, CRC32);
    // With LocalZip64 both sizes are saturated. Otherwise a size the format cannot hold throws
    // instead of being cut.
    StoreLE32(h + 18,
              LocalZip64 ? kSaturated32 : Checked32(CompressedSize, "Compressed size", FullName()));
    StoreLE32(h + 22, LocalZip64 ? kSaturated32 : Checked32(UncompressedSize, "Size", FullName()));
    StoreLE16(h + 26, uint16_t(name.size()));
    StoreLE16(h + 28, LocalExtraFieldLength);
    Stream.WriteBuffer(h, sizeof h);
    // Only the fixed part and the name are written. The LocalExtraFieldLength bytes of the extra
    // field are not written here.
    Stream.WriteBuffer(name.data(), name.size());
}

// The record is searched in the last 22 + 65,535 bytes, from the end. A candidate whose
// comment ends exactly at the end of the file wins, so that a signature inside a comment (or
// in data after a short comment) is not taken for the record; without one, the first hit from
// the end is taken.
bool TEndCentral::Find(TStream& Stream) {
    int64_t size = Stream.Size();
    // An empty file succeeds without setting any field. Any other file shorter than the record
    // fails.
    if (size < kEndCentralFixedSize) return size == 0;
    int64_t window = std::min<int64_t>(kEndCentralFixedSize + 0xFFFF, size);
    std::vector<uint8_t> tail(size_t(window), 0);
    Stream.Seek(size - window, soBeginning);
    if (Stream.Read(tail.data(), tail.size()) != tail.size()) return false;

    int64_t first = -1, exact = -1;
    // Scans every possible start from the last one down. The check on the first byte skips most
    // positions before a full 32-bit load.
    for (int64_t at = window - kEndCentralFixedSize; at >= 0; --at) {
        const uint8_t* p = tail.data() + at;
        if (p[0] != 0x50 || LoadLE32(p) != kEndCentralSignature) continue;
        if (first < 0) first = at;
        // This candidate's comment ends exactly at the end of the file, which settles the search.
        if (at + kEndCentralFixedSize + LoadLE16(p + 20) == window) {
            exact = at;
            break;
        }
    }
    int64_t at = exact >= 0 ? exact : first;
    if (at < 0) return false;
    const uint8_t* p = tail.data() + at;
    DiskNumber = LoadLE16(p + 4);
    CentralDirDisk = LoadLE16(p + 6);
    EntriesOnDisk = LoadLE16(p + 8);
    TotalEntries = LoadLE16(p + 10);
    CentralDirSize = LoadLE32(p + 12);
    CentralDirOffset = LoadLE32(p + 16);
    CommentLength = LoadLE16(p + 20);
    // An absolute file offset, from which ReadZip64 and DirectoryEnd work back to the records in
    // front.
    CommentOffset = size - window + at + kEndCentralFixedSize;
    // Set when the declared comment runs past the end of the file.
    commentTruncated_ = at + kEndCentralFixedSize + CommentLength > window;
    return true;
}

}  // namespace brx
