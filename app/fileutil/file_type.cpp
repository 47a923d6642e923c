/*
 * Maps a file name to a MIME type by matching its last component against the glob patterns in the
 * globs2 file of each XDG data folder's "mime" subfolder, then reads that type's readable name
 * from mime/<type>.xml. A parsed database is cached per list of folders in a static map, and each
 * database caches the names it has read. Both caches are reached only while databaseLock is held.
 * When no name is found, FileTypeName falls back to the extension in capitals plus " File".
 */
#include "app/fileutil/file_type.h"

#include <fnmatch.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "app/fileutil/paths.h"
#include "platform/xdg_folders.h"

namespace brx {

namespace {

// ASCII-only: bytes outside A–Z pass unchanged, so the rest of the name is compared byte for byte.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// The folders to search, most important first.
std::vector<std::string> MimeFolders() {
    // The order of XdgDataFolders is kept; globs are appended in this order, and MatchType keeps
    // the earlier glob on a full tie, so the earlier folder wins.
    std::vector<std::string> folders;
    for (const std::string& dir : XdgDataFolders()) folders.push_back(dir + "/mime");
    return folders;
}

// One line of globs2, "weight:type:pattern[:flags]".
struct Glob {
    int weight;
    std::string type;
    std::string pattern;  // lower-cased unless caseSensitive
    bool caseSensitive;
};

// One database per set of folders: tests point XDG_DATA_DIRS elsewhere.
struct MimeDatabase {
    std::vector<Glob> globs;
    std::map<std::string, std::string> comments;  // type -> name, filled on demand
};

// A folder without globs2 gives a stream that fails at once and adds nothing. For example
// "50:text/plain:*.TXT" becomes weight 50 and pattern "*.txt", case-insensitive. With a flags
// field containing "cs" the pattern stays "*.TXT". Lines with fewer than three fields, an empty
// pattern or __NOGLOBS__ are dropped. atoi gives 0 for a weight that is not a number.
MimeDatabase LoadDatabase(const std::vector<std::string>& folders) {
    MimeDatabase db;
    for (const std::string& folder : folders) {
        std::ifstream in(folder + "/globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f = SplitByChar(line, ':');
            if (f.size() < 3 || f[2].empty() || f[2] == "__NOGLOBS__") continue;
            bool cs = f.size() > 3 && f[3].find("cs") != std::string::npos;
            db.globs.push_back({std::atoi(f[0].c_str()), f[1], cs ? f[2] : Lower(f[2]), cs});
        }
    }
    return db;
}

// The entities are replaced one kind at a time, with "&amp;" last, so "&amp;lt;" ends as "&lt;"
// and not "<".
std::string DecodeEntities(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::string_view(from).size(), to);
    return text;
}

// The untranslated <comment> of mime/<type>.xml.
std::string ReadComment(const std::vector<std::string>& folders, const std::string& type) {
    // A type containing ".." is refused, so the file looked up stays below one of the mime
    // folders.
    if (type.find("..") != std::string::npos) return {};
    for (const std::string& folder : folders) {
        std::ifstream in(folder + "/" + type + ".xml");
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        size_t start = xml.find("<comment>");
        // When no opening tag is found, end is npos as well, so the single check below covers both
        // cases. A file without a closing tag moves on to the next folder.
        size_t end = start == std::string::npos ? start : xml.find("</comment>", start);
        // Only the first <comment> is used; 9 is the length of "<comment>".
        if (end != std::string::npos) return DecodeEntities(xml.substr(start + 9, end - start - 9));
    }
    return {};
}

// Guards the static map of databases and each database's comment cache.
std::mutex databaseLock;

// The caller must hold databaseLock. A folder list is parsed on its first request only. The
// returned reference stays valid because insertions into a std::map never move existing nodes.
MimeDatabase& Database(const std::vector<std::string>& folders) {
    static std::map<std::vector<std::string>, MimeDatabase> databases;
    auto it = databases.find(folders);
    if (it == databases.end()) it = databases.emplace(folders, LoadDatabase(folders)).first;
    return it->second;
}

// The highest weight wins; equal weights go to the longer pattern, and a full tie keeps the
// earlier glob. For example "a.tar.gz" matches "*.gz" and "*.tar.gz", both weight 50, and
// "*.tar.gz" wins. FNM_PERIOD keeps a wildcard from matching a leading dot.
std::string MatchType(const MimeDatabase& db, std::string_view name) {
    const std::string lower = Lower(name), exact(name);
    const Glob* best = nullptr;
    for (const Glob& g : db.globs) {
        // Case-sensitive patterns are tested against the name as given, all others against its
        // lower-cased form.
        const std::string& subject = g.caseSensitive ? exact : lower;
        if (::fnmatch(g.pattern.c_str(), subject.c_str(), FNM_PERIOD) != 0) continue;
        if (!best || g.weight > best->weight ||
            (g.weight == best->weight && g.pattern.size() > best->pattern.size()))
            best = &g;
    }
    return best ? best->type : std::string();
}

}  // namespace

// A path ending in "/" has an empty last component and gives an empty type. The folder list is
// built before the lock is taken.
std::string MimeTypeOfName(std::string_view name) {
    std::string file = FileNameOf(name);
    if (file.empty()) return {};
    std::vector<std::string> folders = MimeFolders();
    std::lock_guard guard(databaseLock);
    return MatchType(Database(folders), file);
}

std::string FileTypeName(std::string_view name) {
    std::string file = FileNameOf(name);
    std::vector<std::string> folders = MimeFolders();
    std::string comment;
    {
        std::lock_guard guard(databaseLock);
        MimeDatabase& db = Database(folders);
        std::string type = file.empty() ? std::string() : MatchType(db, file);
        if (!type.empty()) {
            auto it = db.comments.find(type);
            if (it == db.comments.end())
                it = db.comments.emplace(type, ReadComment(folders, type)).first;
            comment = it->second;
        }
    }
    if (!comment.empty()) return comment;
    // Fallback: "Report.pdf" strips to "Report" and gives "PDF File". "README", ".bashrc" and
    // "name." (where 4 + 1 >= 5) have no usable extension and give "File".
    std::string stripped = StripExtension(file);
    if (stripped.size() + 1 >= file.size()) return "File";
    return Upper(file.substr(stripped.size() + 1)) + " File";
}

}  // namespace brx
