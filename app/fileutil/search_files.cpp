/*
 * Walks a folder tree with opendir and lstat, handing each matching path to a callback. Search
 * bundles the caller's arguments, holding the stop flag, output and processMessages by reference
 * for the length of one SearchFiles call. At each level Run lists the entries in name order,
 * reports the matches, and then, when recursing, enters the subfolders that are not links.
 */
#include "app/fileutil/search_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/fileutil/paths.h"
#include "engine/stream/wildcard.h"

namespace brx {

namespace {

struct Entry {
    std::string name;
    bool isFolder = false;  // what the name points to
    bool isLink = false;
};

// folder must end with a delimiter, because names are appended to it directly. Sorting uses
// std::string ordering, so it goes by bytes and upper case comes before lower case.
std::vector<Entry> ListFolder(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return entries;  // a folder that cannot be listed counts as empty
    while (dirent* d = ::readdir(dir)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        Entry e{std::string(name)};
        std::string path = folder + e.name;
        struct stat st;
        // For a link, a second stat looks at the target; a dangling link counts as a file.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            e.isLink = true;
            e.isFolder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        } else {
            e.isFolder = S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

struct Search {
    // Read after every entry, so processMessages can end the search by setting it.
    const bool& stop;
    const TSearchOutput& output;
    std::string_view mask;
    bool recurse;
    const std::function<void()>& processMessages;
    int kind;

    // depth 0 or 1 means no limit; a larger value counts the levels still allowed. With depth 3
    // the start folder's entries and those of its subfolders are reported; with depth 2 only the
    // start folder's entries are.
    void Run(const std::string& folderPath, bool reportItself, int depth) {
        std::string folder = AddTrailingDelimiter(folderPath);
        // The folder itself is reported without a trailing delimiter unless only files are wanted.
        if (reportItself && kind != skFiles) output(folderPath);
        std::vector<Entry> entries = ListFolder(folder);
        std::vector<bool> reported(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // A link to a folder counts as a folder here.
            bool wanted = e.isFolder ? kind != skFiles : kind != skFolders;
            if (wanted && MatchesMask(e.name, mask)) {
                output(folder + e.name);
                reported[i] = true;
            }
            if (processMessages) processMessages();
            if (stop) return;
        }
        // depth 2 is the last level, so there is no recursion from it.
        if (!recurse || depth == 2) return;
        for (size_t i = 0; i < entries.size() && !stop; ++i) {
            if (entries[i].isFolder && !entries[i].isLink)
                Run(folder + entries[i].name, !reported[i], depth <= 1 ? depth : depth - 1);
        }
    }
};

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // For example, mask "*.*" would otherwise skip "README".
    return MatchWildcard(mask == "*.*" ? "*" : mask, name);  // "*.*" also lists names without a dot
}

void SearchFiles(const bool& stopFlag, const TSearchOutput& output, std::string_view folder,
                 std::string_view mask, bool recurse, const std::function<void()>& processMessages,
                 int kind, bool reportFolderItself, int depth) {
    // A blank folder (only spaces and tabs) gives no output.
    if (folder.find_first_not_of(" \t") == folder.npos) return;
    Search search{stopFlag, output, mask, recurse, processMessages, kind};
    // Trailing delimiters are removed so reported paths have exactly one; "/" stays "/" and its
    // children come out as "/x".
    search.Run(RemoveTrailingDelimiter(folder), reportFolderItself, depth);
}

void SearchFiles(const bool& stopFlag, std::vector<std::string>& output, std::string_view folder,
                 std::string_view mask, bool recurse, const std::function<void()>& processMessages,
                 int kind, bool reportFolderItself, int depth) {
    // Adapter that appends each reported path to the vector.
    SearchFiles(
        stopFlag, [&](const std::string& path) { output.push_back(path); }, folder, mask, recurse,
        processMessages, kind, reportFolderItself, depth);
}

}  // namespace brx
