// Expanding FilesList: explicit names, folder entries and wildcards become the list of files
// to add, with their sizes; delete patterns are put into the form entries are matched in.
#include "engine/compress/update_run.h"
#include "engine/stream/dir_search.h"
#include "engine/stream/wildcard.h"
#include "platform/file.h"

namespace brx {
namespace {

// find_last_of gives npos when there is no slash, and npos + 1 wraps to 0, so a bare name comes
// back whole: "a/b.txt" gives "b.txt", and "b.txt" stays "b.txt".
std::string NamePart(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

struct TWildcard {
    std::string folder;
    std::string mask;
    bool recurse;
};

TWildcard SplitWildcard(std::string pattern, bool recurseDefault, const std::string& rootDir) {
    TWildcard w{{}, {}, recurseDefault};
    if (!pattern.empty() && (pattern[0] == '|' || pattern[0] == '>')) {
        w.recurse = pattern[0] == '>';
        pattern.erase(0, 1);
    }
    size_t slash = pattern.find_last_of('/');
    if (slash == std::string::npos) {
        w.folder = rootDir.empty() ? "." : rootDir;
        w.mask = pattern;
    } else {
        w.folder = pattern.substr(0, slash + 1);
        w.mask = pattern.substr(slash + 1);
    }
    if (w.mask == "*.*") w.mask.resize(1);  // "*.*" means every file: "*"
    return w;
}

}  // namespace

// A pattern containing "/" or "\\" is matched against the whole cleaned path. Any other pattern is
// matched only against the last name, so "*.tmp" excludes "a/b.tmp" through "b.tmp".
bool TUpdateRun::Excluded(const std::string& cleanName) const {
    for (const std::string& pattern : Z.ExcludeList) {
        bool whole = pattern.find_first_of("/\\") != std::string::npos;
        if (MatchWildcard(pattern, whole ? cleanName : NamePart(cleanName))) return true;
    }
    return false;
}

// The cleaned path is compared first. Device and inode then catch another path to the same file,
// such as a link. When the archive did not exist at the start, only the name is compared.
bool TUpdateRun::IsArchiveItself(const std::string& cleanName) const {
    if (cleanName == ArchiveIdentity.clean) return true;
    if (!ArchiveIdentity.exists) return false;
    std::optional<FileStamp> st = TryStatFile(cleanName);
    return st && st->device == ArchiveIdentity.device && st->inode == ArchiveIdentity.inode;
}

void TUpdateRun::AppendSource(const std::string& cleanName, uint64_t size) {
    // The index is taken before push_back, so it is the position the new item gets.
    TSourceItem item{cleanName, StoredNameOf(cleanName, PathRule), size, false};
    FilesByStored.emplace(item.Stored, Files.size());
    Files.push_back(std::move(item));
    TotalBytes += int64_t(size);
}

// Explicit names are handled first, and wildcards are gathered and walked afterwards. The
// archive's identity is recorded before either pass, because IsArchiveItself compares against it.
void TUpdateRun::ExpandFilesList() {
    TotalBytes = BytesDone = 0;
    std::optional<FileStamp> archive = TryStatFile(ArchiveName);
    ArchiveIdentity.clean = CleanSourcePath(ArchiveName);
    ArchiveIdentity.exists = archive.has_value();
    ArchiveIdentity.device = archive ? archive->device : 0;
    ArchiveIdentity.inode = archive ? archive->inode : 0;
    std::vector<std::string> wildcards;
    const std::string& root = PathRule.RootDir;
    // With freshen only files that have an entry are taken.
    std::unordered_set<std::string> entryNames;
    if (Z.ZipAction == zaFreshen && Z.Entries)
        for (TPersistent* p : *Z.Entries)
            entryNames.insert(static_cast<TZipHeaderInfo*>(p)->FullName());
    // Freshen compares the stored form of the name, which depends on PathRule, against the entry
    // names, not the path on disk.
    auto freshenDrops = [&](const std::string& clean) {
        return Z.ZipAction == zaFreshen && !entryNames.count(StoredNameOf(clean, PathRule));
    };

    for (const std::string& line : Z.FilesList()) {
        if (line.empty()) continue;
        if (HasWildcards(line)) {
            wildcards.push_back(line);
            continue;
        }
        std::string name = line;
        // Only a name without any slash is taken as relative to RootDir.
        if (name.find('/') == std::string::npos && !root.empty()) name = root + name;
        std::string clean = CleanSourcePath(name);
        std::optional<FileStamp> st = TryStatFile(clean);
        bool found = st.has_value();
        // An existing folder gets a trailing slash. A name given with a trailing slash is a folder
        // entry of size 0 even when it does not exist.
        if (found && st->isFolder() && clean.back() != '/') clean += '/';
        if (clean.back() == '/') {
            if (freshenDrops(clean)) continue;
            AppendSource(clean, 0);  // a folder entry; a missing folder gets the current time
            continue;
        }
        // Folder entries are never checked against ExcludeList. A missing file that is excluded is
        // dropped without a call to OnNoSuchFile.
        if (Excluded(clean)) continue;
        if (!found) {
            if (Z.OnNoSuchFile) Z.OnNoSuchFile(Z, line);
            continue;
        }
        if (freshenDrops(clean)) continue;
        AppendSource(clean, st->size);
    }

    for (const std::string& pattern : wildcards) {
        TWildcard w = SplitWildcard(pattern, Z.Recurse, root);
        // A literal folder that does not exist is skipped silently, with no OnNoSuchFile.
        if (!HasWildcards(w.folder) && !TryStatFile(w.folder)) continue;
        TDirSearch walk(w.folder, w.recurse, w.mask);
        TSearchRec info;
        std::string found;
        while (walk.Next(info, found) && !found.empty()) {
            if (Z.OnRecursingFile) Z.OnRecursingFile(Z, found);
            std::string clean = CleanSourcePath(found);
            // The walk reports folders with a trailing slash. They become entries only when the
            // walk recurses and AddDirEntriesOnRecurse is set.
            if (found.back() == '/') {
                if (w.recurse && Z.AddDirEntriesOnRecurse && !freshenDrops(clean))
                    AppendSource(clean, 0);
                continue;
            }
            if (Excluded(clean)) continue;
            if (Z.DoProcessMessages) ProcessMessages();
            // Skipping the archive's own file keeps the archive being rewritten out of its own
            // entries.
            if (IsArchiveItself(clean) || freshenDrops(clean)) continue;
            AppendSource(clean, info.Size);
        }
    }
}

void TUpdateRun::PrepareDeletePatterns() {
    for (const std::string& line : Z.FilesList()) {
        if (line.empty()) continue;
        std::string pattern = line;
        for (char& c : pattern)
            if (c == '/') c = '\\';
        // Each pattern becomes an item whose source and stored names are the same string, with "/"
        // turned into the "\\" that stored names use. Its size of 0 leaves TotalBytes unchanged.
        FilesByStored.emplace(pattern, Files.size());
        Files.push_back({pattern, pattern, 0, false});
    }
}

}  // namespace brx
