// TqvDeCompress: construction, properties, indexed reads, comments and the sorted view.
#include "engine/decompress/decompress.h"

#include <filesystem>

#include "engine/decompress/volume_provider.h"
#include "engine/stream/buffer_stream.h"
#include "platform/dostime.h"

namespace brx {

namespace fs = std::filesystem;

TqvDeCompress::TqvDeCompress() {
    CurrentEntry.OEMConvert = OEMConvert;
    // The default handler, which callers may replace; it forwards to DefaultGetNextDisk on this
    // object.
    OnGetNextDisk = [this](TqvDeCompress& Sender, int NextDisk, std::string& FName) {
        DefaultGetNextDisk(Sender, NextDisk, FName);
    };
}

TqvDeCompress::~TqvDeCompress() {
    // A destructor must not throw, so any failure while closing is swallowed.
    try {
        ResetArchive();
    } catch (...) {
        // Closing a file opened for reading reports nothing worth a crash here.
    }
}

TProgressMeter TqvDeCompress::NewProgressMeter() {
    TProgressMeter::TSink sink;
    // With no handler the sink stays empty, and the meter only checks the token and clock.
    if (OnProgress || OnFilePercentDone || OnTotalPercentDone)
        sink = [this](const TByteProgress& p) {
            if (OnProgress) OnProgress(*this, p);
            if (OnFilePercentDone) OnFilePercentDone(*this, Percent(p.EntryTotal, p.EntryDone));
            if (OnTotalPercentDone) OnTotalPercentDone(*this, Percent(p.Total, p.Done));
        };
    return TProgressMeter(std::move(sink), ProgressClock, CancelToken);
}

void TqvDeCompress::SetZipName(const std::string& Value) {
    // Linux names are exact: another letter case names another file.
    if (Value == zipName_ && !Value.empty()) return;
    std::string name = Value;
    if (!name.empty() && name.back() == '?') {
        // For "/data/a.zip?" the dialog starts in "/data" if that folder exists, otherwise in "/".
        fs::path folder = fs::path(name.substr(0, name.size() - 1)).parent_path();
        std::error_code ec;
        std::string initial =
            !folder.empty() && fs::is_directory(folder, ec) ? folder.string() : "/";
        auto chosen =
            ThePrompter().ChooseFile("Open archive", "ZIP archives|*.zip|All files|*", initial);
        if (!chosen) throw EUserCanceled("No archive was chosen.");
        name = *chosen;
    }
    // The old stream, entries, end record, stamp and status are dropped before the new name is
    // stored, so nothing from the previous archive survives.
    ZipStream.reset();
    ReleaseEntries();
    EndCentral.Clear();
    ZipFileStamp = {};
    RebuiltFromLocal = false;
    status_ = TArchiveStatus::NotRead;
    statusMessage_.clear();
    zipName_ = name;
    archiveName_ = name;
}

void TqvDeCompress::SetDestDir(const std::string& Value) {
    std::string dir = Value;
    if (dir == "?") {
        std::error_code ec;
        std::string initial = !destDir_.empty() && fs::is_directory(destDir_, ec)
                                  ? destDir_
                                  : fs::current_path(ec).string();
        auto chosen = ThePrompter().ChooseFolder("Extract to", initial);
        if (!chosen) throw EUserCanceled("No folder was chosen.");
        dir = *chosen;
    }
    // Drops one trailing slash but keeps "/" itself.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    destDir_ = dir;
}

void TqvDeCompress::SetRootDir(const std::string& Value) {
    rootDir_ = Value;
    // RootDir always ends in a backslash once it is non-empty.
    if (!rootDir_.empty() && rootDir_.back() != '\\') rootDir_ += '\\';
}

int TqvDeCompress::Count() const {
    return Entries ? Entries->Count() : 0;
}

void TqvDeCompress::CheckIndex(int Index) const {
    // SortedEntries is null before a read, so every index throws then.
    if (!SortedEntries || Index < 0 || Index >= SortedEntries->Count())
        throw EListError("Entry index out of range (" + std::to_string(Index) + ")");
}

const TZipHeaderInfo& TqvDeCompress::Entry(int Index) const {
    CheckIndex(Index);
    return *SortedEntries->Entry(Index);
}

std::string TqvDeCompress::FileName(int Index) const {
    return Entry(Index).FileName();
}
std::string TqvDeCompress::Directory(int Index) const {
    return Entry(Index).Directory();
}
uint32_t TqvDeCompress::CRC32(int Index) const {
    return Entry(Index).CRC32;
}
int64_t TqvDeCompress::CompressedSize(int Index) const {
    return Entry(Index).CompressedSize;
}
int64_t TqvDeCompress::UncompressedSize(int Index) const {
    return Entry(Index).UncompressedSize;
}
uint32_t TqvDeCompress::ExternalAttributes(int Index) const {
    return Entry(Index).ExternalAttributes;
}
bool TqvDeCompress::Encrypted(int Index) const {
    return Entry(Index).Encrypted();
}

std::time_t TqvDeCompress::DateTime(int Index) const {
    auto t = DosDateTimeToTime(Entry(Index).DosDateTime);
    // When the DOS value does not convert, the current time is returned.
    return t ? *t : std::time(nullptr);
}

std::string TqvDeCompress::FileComment(int Index) {
    CheckIndex(Index);
    // A zero length or an already loaded comment is answered without opening the file.
    if (SortedEntries->Entry(Index)->CommentLength == 0) return {};
    if (const std::string* text = SortedEntries->Entry(Index)->Comment()) return *text;
    // The entry pointer and the index are taken again after the reopen, since a reread replaces
    // the list.
    OpenArchive();  // may reread the directory, so the entry is looked up after it
    CheckIndex(Index);
    TZipHeaderInfo& entry = *SortedEntries->Entry(Index);
    std::string text;
    if (const std::string* loaded = entry.Comment()) {
        text = *loaded;
    } else {
        TStream& stream = *ZipStream;
        stream.Seek(entry.CentralHeaderOffset, soBeginning);
        uint8_t header[kCentralHeaderFixedSize];
        // Checks the central header signature "PK\1\2"; the name and extra lengths at offsets 28
        // and 30 are little-endian and are skipped to reach the comment.
        if (stream.Read(header, sizeof header) == sizeof header && header[0] == 'P' &&
            header[1] == 'K' && header[2] == 1 && header[3] == 2) {
            uint16_t nameLength = uint16_t(header[28] | header[29] << 8);
            uint16_t extraLength = uint16_t(header[30] | header[31] << 8);
            stream.Seek(nameLength + extraLength, soCurrent);
            text.resize(entry.CommentLength);
            // Keeps only the bytes actually read.
            text.resize(stream.Read(text.data(), text.size()));
            entry.SetComment(text);
        }
    }
    // When the signature does not match, the empty text is returned and nothing is cached.
    CloseArchive();
    return text;
}

void TqvDeCompress::SetFileComment(int Index, const std::string& Text) {
    // Comparing first avoids marking an unchanged archive as modified.
    if (FileComment(Index) == Text) return;
    SortedEntries->Entry(Index)->SetComment(Text);
    EndCentral.Modified = true;
}

std::string TqvDeCompress::ZipComment() {
    if (EndCentral.CommentLength == 0) return {};
    if (const std::string* text = EndCentral.Comment()) return *text;
    OpenArchive();
    std::string text;
    if (const std::string* loaded = EndCentral.Comment()) {
        text = *loaded;
    } else if (EndCentral.CommentLength != 0) {
        LoadArchiveComment(*ZipStream);
        if (const std::string* read = EndCentral.Comment()) text = *read;
    }
    CloseArchive();
    return text;
}

void TqvDeCompress::LoadArchiveComment(TStream& Stream) {
    std::string text(EndCentral.CommentLength, '\0');
    Stream.Seek(EndCentral.CommentOffset, soBeginning);
    text.resize(Stream.Read(text.data(), text.size()));
    EndCentral.SetComment(text);  // a comment cut short by the end of the file is kept short
}

void TqvDeCompress::SetZipComment(const std::string& Text) {
    if (ZipComment() == Text) return;
    EndCentral.SetComment(Text);
    EndCentral.Modified = true;
}

void TqvDeCompress::ReleaseEntries() {
    // The view holds non-owning pointers into Entries, so it goes first.
    sortedView_.reset();
    SortedEntries = nullptr;
    Entries.reset();
    overlaps_.clear();
}

std::string TqvDeCompress::EntryOverlap(int Index) const {
    CheckIndex(Index);
    // Keyed by entry pointer, so the lookup holds under any sort order.
    auto it = overlaps_.find(SortedEntries->Entry(Index));
    return it == overlaps_.end() ? std::string() : it->second;
}

void TqvDeCompress::SetSortMode(TZipSortMode Mode) {
    sortedView_.reset();
    // With ByNone or no entries, indexes refer to the owning list directly.
    SortedEntries = Entries.get();
    if (Mode != ByNone && Entries) {
        sortedView_ = std::make_unique<TSortedZip>(dmAccept);
        sortedView_->SortMode = Mode;
        // The view must not delete entries that Entries owns.
        sortedView_->OwnsItems = false;
        sortedView_->AddAll(std::vector<TPersistent*>(Entries->begin(), Entries->end()));
        SortedEntries = sortedView_.get();
    }
    sortMode_ = Mode;
}

}  // namespace brx
