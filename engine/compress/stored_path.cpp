/*
 * Turns a source file's native path into the folder and name its archive entry receives. The path
 * is made absolute against the current directory, split on "/", resolved lexically for "." and
 * "..", and joined again. The leading "/", or a matching root folder, is then stripped, and the
 * remaining separators become "\".
 */
#include "engine/compress/stored_path.h"

#include <filesystem>
#include <vector>

namespace brx {
namespace {

std::vector<std::string> SplitClean(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The "<=" makes sure the part after the last "/" is also handled; a trailing "/" produces an
    // empty part, which is skipped.
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        std::string part = absolute.substr(start, end - start);
        // A ".." at the root is dropped, so the result never climbs above "/": "/a/../../b" gives
        // ["b"].
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
    std::string out = "/";
    for (size_t i = 0; i < count; ++i) out += parts[i] + "/";
    return out;
}

// The folder of a clean path with a trailing "/" ("/" for the root).
std::string FolderWithSlash(const std::string& clean) {
    return clean.substr(0, clean.find_last_of('/') + 1);
}

}  // namespace

std::string NativeRootDir(const std::string& rootDir) {
    std::string root = rootDir;
    // Removes the trailing backslash the engine keeps, so "/data\" becomes "/data/".
    if (!root.empty() && root.back() == '\\') root.pop_back();
    if (root.empty()) return root;
    if (root.back() != '/') root += '/';
    return root;
}

std::string CleanSourcePath(const std::string& path) {
    if (path.empty()) return path;
    std::string absolute =
        path[0] == '/' ? path : (std::filesystem::current_path() / path).string();
    bool folder = path.back() == '/';
    std::vector<std::string> parts = SplitClean(absolute);
    std::string clean = Join(parts, parts.size());
    // Join always ends in "/"; that slash is removed unless the source named a folder, and "/"
    // alone is kept. For example, "/a/./b" becomes "/a/b".
    if (!folder && clean.size() > 1) clean.pop_back();
    return clean;
}

std::string SourceNamePart(const std::string& sourceName) {
    std::string clean = CleanSourcePath(sourceName);
    return clean.substr(clean.find_last_of('/') + 1);
}

std::string StoredDirectoryOf(const std::string& sourceName, const TPathRule& rule) {
    if (!rule.StorePaths) return {};
    std::string folder = FolderWithSlash(CleanSourcePath(sourceName));
    size_t skip = 1;  // the root "/" is never stored
    if (rule.RelativePaths && !rule.RootDir.empty()) {
        std::string root = CleanSourcePath(rule.RootDir);
        if (root.back() != '/') root += '/';
        // Only a folder inside the root is stored relative to it; any other keeps its full path
        // minus the leading "/". With root "/src/", "/src/lib/x.c" is stored under "lib\".
        if (folder.compare(0, root.size(), root) == 0) skip = root.size();
    }
    std::string stored = folder.substr(skip);
    for (char& c : stored)
        if (c == '/') c = '\\';
    return stored;
}

std::string StoredNameOf(const std::string& sourceName, const TPathRule& rule) {
    return StoredDirectoryOf(sourceName, rule) + SourceNamePart(sourceName);
}

}  // namespace brx
