#include "engine/records/zip_records.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/dostime.h"

namespace brx {

namespace {

// The stored form of an in-memory name: "/" between components.
std::string ToStoredSeparators(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

// ---- date and percentage ----

uint32_t NormalizeDosDateTime(uint32_t Dos) {
    uint32_t seconds2 = Dos & 0x1F;
    uint32_t minutes = (Dos >> 5) & 0x3F;
    uint32_t hours = (Dos >> 11) & 0x1F;
    uint32_t day = (Dos >> 16) & 0x1F;
    uint32_t month = (Dos >> 21) & 0x0F;
    uint32_t year = (Dos >> 25) & 0x7F;
    if (hours <= 23 && minutes <= 59 && seconds2 <= 29 && year <= 119 && day != 0 && month >= 1 &&
        month <= 12)
        return Dos;
    seconds2 = std::min(seconds2, 29u);
    minutes = std::min(minutes, 59u);
    hours = std::min(hours, 23u);
    day = std::max(day, 1u);
    month = std::clamp(month, 1u, 12u);
    year = std::min(year, 119u);
    return seconds2 | minutes << 5 | hours << 11 | day << 16 | month << 21 | year << 25;
}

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
    size_t na = A1.size() + A2.size(), nb = B1.size() + B2.size();
    size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = i < A1.size() ? A1[i] : A2[i - A1.size()];
        unsigned char b = i < B1.size() ? B1[i] : B2[i - B1.size()];
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return a < b ? -1 : 1;
    }
    return na == nb ? 0 : na < nb ? -1 : 1;
}

// ---- TZipHeaderInfo ----

void TZipHeaderInfo::SetFileName(const std::string& S) {
    if (S == fileName_) return;
    fileName_ = S;
    NamesChanged();
}

void TZipHeaderInfo::SetDirectory(std::string S) {
    if (!S.empty() && S.back() != '\\') S += '\\';
    if (S == directory_) return;
    directory_ = std::move(S);
    NamesChanged();
}

void TZipHeaderInfo::SetFullName(const std::string& S) {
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
    storedName_.reset();
    auto encoded = EncodeNewName(ToStoredSeparators(FullName()));
    if (encoded.bytes.size() > 0xFFFF)
        throw ESizeLimitError("Entry name longer than 65,535 bytes: " + FullName());
    FileNameLength = uint16_t(encoded.bytes.size());
    Flags = encoded.utf8 ? Flags | kFlagUtf8Name : Flags & ~kFlagUtf8Name;
}

std::string TZipHeaderInfo::StoredName() const {
    if (storedName_) return *storedName_;
    return EncodeNewName(ToStoredSeparators(FullName())).bytes;
}

void TZipHeaderInfo::SetStoredName(std::string_view Stored, bool FromCentral) {
    bool plain = IsAscii(Stored) && Stored.find('\\') == std::string_view::npos;
    std::string name;
    if (OEMConvert && !plain) {
        // A local header names no host: its name is read as a non-DOS host's would be.
        uint8_t host = FromCentral ? HostSystem() : 3;
        name = DecodeStoredName(Stored, Flags, host);
    } else {
        name.assign(Stored);
    }
    for (char& c : name)
        if (c == '/') c = '\\';
    size_t cut = name.find_last_of("\\:");
    if (cut == std::string::npos) {
        directory_.clear();
        fileName_ = std::move(name);
    } else {
        fileName_ = name.substr(cut + 1);
        name.resize(cut + 1);
        directory_ = std::move(name);
    }
    FileNameLength = uint16_t(Stored.size());
    storedName_.reset();
    // Keep the stored bytes only where storing the decoded name again would change them.
    if (!plain && EncodeNewName(ToStoredSeparators(FullName())).bytes != Stored)
        storedName_ = std::make_unique<std::string>(Stored);
}

void TZipHeaderInfo::SetComment(std::string_view Text) {
    if (Text.size() > 0xFFFF) throw ESizeLimitError("Entry comment longer than 65,535 bytes");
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
    dst->fileName_ = fileName_;
    dst->directory_ = directory_;
    dst->storedName_ = storedName_ ? std::make_unique<std::string>(*storedName_) : nullptr;
    dst->FileNameLength = FileNameLength;
    dst->Flags = Flags;
    dst->CommentLength = CommentLength;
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
        dst->CommentLength = uint16_t(comment_->size());
    }
    dst->CommentOffset = CommentOffset;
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
            if (a.DiskNumberStart != b.DiskNumberStart)
                return int(a.DiskNumberStart) - int(b.DiskNumberStart);
            return Sign(a.LocalHeaderOffset - b.LocalHeaderOffset);
    }
}

}  // namespace brx
