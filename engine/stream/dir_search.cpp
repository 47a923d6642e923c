#include "engine/stream/dir_search.h"

#include "engine/stream/wildcard.h"
#include "platform/file.h"

namespace brx {

namespace {

// Details of an entry; a link is described by what it points to, and a link to a folder is
// marked so the walker leaves it alone. False when the entry vanished or dangles.
bool Examine(const std::string& path, const std::string& name, TSearchRec& rec, bool& isLink) {
    std::optional<FileStamp> st = TryStatFile(path, true);
    if (!st) return false;
    isLink = st->isLink();
    if (isLink && !(st = TryStatFile(path))) return false;
    rec.Name = name;
    rec.Size = st->size;
    rec.MtimeNs = st->mtimeNs;
    rec.Mode = st->mode;
    rec.IsDirectory = st->isFolder();
    return true;
}

}  // namespace

TDirSearch::TDirSearch(const std::string& StartPath, bool Recurse_, const std::string& Mask)
    : FileMask(Mask), Recurse(Recurse_) {
    std::string start = StartPath;
    if (start.empty() || start.back() != '/') start += '/';
    size_t wild = start.find_first_of("*<>?|");
    if (wild != std::string::npos) {
        size_t cut = start.rfind('/', wild);
        std::string patterns = start.substr(cut + 1);
        start.erase(cut + 1);
        for (size_t from = 0, slash; (slash = patterns.find('/', from)) != std::string::npos;
             from = slash + 1) {
            if (slash > from) DirPatterns.push_back(patterns.substr(from, slash - from));
        }
    }
    PushLevel(start, MaskForLevel(0));
}

TDirSearch::~TDirSearch() = default;

std::string TDirSearch::MaskForLevel(size_t depth) const {
    return depth < DirPatterns.size() ? DirPatterns[depth] : FileMask;
}

void TDirSearch::PushLevel(const std::string& Path, const std::string& Mask) {
    auto level = std::make_unique<TSearchData>();
    level->Path = Path;
    level->Mask = Mask;
    level->Entries = ListFolder(Path);
    Levels.push_back(std::move(level));
}

bool TDirSearch::Next(TSearchRec& Info, std::string& FileName) {
    FileName.clear();
    while (!Levels.empty()) {
        TSearchData& level = *Levels.back();
        if (level.Index >= level.Entries.size()) {
            Levels.pop_back();
            if (!Levels.empty()) ++Levels.back()->Index;
            continue;
        }
        bool found =
            Levels.size() - 1 < DirPatterns.size() ? PatternStep() : OrdinaryStep(Info, FileName);
        if (found) return true;
    }
    return false;
}

// On a pattern level: enter the current entry when it is a folder matching the pattern,
// else move on. Nothing is reported from here.
bool TDirSearch::PatternStep() {
    TSearchData& level = *Levels.back();
    const FolderEntry& entry = level.Entries[level.Index];
    TSearchRec rec;
    bool isLink = false;
    std::string path = level.Path + entry.name;
    bool maybeDir = entry.type == EntryType::Folder || entry.type == EntryType::Unknown;
    if (maybeDir && MatchWildcard(level.Mask, entry.name) &&
        Examine(path, entry.name, rec, isLink) && rec.IsDirectory && !isLink) {
        PushLevel(path + "/", MaskForLevel(Levels.size()));
    } else {
        ++level.Index;
    }
    return false;
}

bool TDirSearch::OrdinaryStep(TSearchRec& Info, std::string& FileName) {
    TSearchData& level = *Levels.back();
    const FolderEntry& entry = level.Entries[level.Index];
    std::string path = level.Path + entry.name;
    // A name without an extension is tested with a dot, so "*.*" also finds "README".
    std::string tested = entry.name.find('.') == std::string::npos ? entry.name + "." : entry.name;
    bool mayMatch = MatchWildcard(level.Mask, tested);
    bool mayBeDir = entry.type == EntryType::Folder || entry.type == EntryType::Unknown ||
                    entry.type == EntryType::Link;
    TSearchRec rec;
    bool isLink = false;
    if ((!mayMatch && !(Recurse && mayBeDir)) || !Examine(path, entry.name, rec, isLink)) {
        ++level.Index;
        return false;
    }
    if (rec.IsDirectory) {
        if (!Recurse || isLink) {
            ++level.Index;
            return false;
        }
        Info = rec;
        FileName = path + "/";
        PushLevel(FileName, FileMask);  // the index advances when this level is left
        return true;
    }
    ++level.Index;
    if (!mayMatch) return false;
    Info = rec;
    FileName = path;
    return true;
}

}  // namespace brx
