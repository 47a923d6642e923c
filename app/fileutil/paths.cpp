/*
 * Text operations on "/"-separated paths, built by slicing std::string_view. IsFolder stats the
 * path and LastPathComponent uses it. ParentFolder makes the path absolute against the current
 * folder through std::filesystem and normalises the text without resolving links.
 */
#include "app/fileutil/paths.h"

#include <sys/stat.h>

#include <filesystem>

namespace brx {

bool IsFolder(std::string_view path) {
    // stat follows links. An empty path never names a folder.
    std::string p = RemoveTrailingDelimiter(path);
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AddTrailingDelimiter(std::string_view path) {
    std::string out(path);
    if (!out.empty() && out.back() != kPathDelimiter) out += kPathDelimiter;
    return out;
}

// The loop stops at one character, so "/" and "///" both give "/".
std::string RemoveTrailingDelimiter(std::string_view path) {
    while (path.size() > 1 && path.back() == kPathDelimiter) path.remove_suffix(1);
    return std::string(path);
}

std::string FileNameOf(std::string_view path) {
    size_t slash = path.rfind(kPathDelimiter);
    // A path ending in "/" gives an empty name.
    return std::string(slash == path.npos ? path : path.substr(slash + 1));
}

std::string ParentFolder(std::string_view path, bool withDelimiter) {
    namespace fs = std::filesystem;
    // For example, "a/b" in /home becomes "/home/a/b/..", which normalises to "/home/a/". The
    // trailing "/" left by lexical_normal is removed afterwards. If making the path absolute
    // fails, the relative text is normalised instead.
    std::string up = AddTrailingDelimiter(path.empty() ? "." : path) + "..";
    std::error_code ec;
    fs::path full = fs::absolute(up, ec);
    if (ec) full = up;
    std::string out = RemoveTrailingDelimiter(full.lexically_normal().string());
    return withDelimiter ? AddTrailingDelimiter(out) : out;
}

// With useSlash, "/a/b/f.txt" (not a folder) is cut to "/a/b" and gives "b", while an existing
// folder "/a/b/" keeps its own name "b". The file system is checked only with useSlash. With "\",
// "d\s\f" gives "s". A path with no delimiter left, such as "f.txt", gives "".
std::string LastPathComponent(std::string_view path, bool useSlash) {
    const char delimiter = useSlash ? '/' : '\\';
    if (!path.empty() && path.back() == delimiter) path.remove_suffix(1);
    if (!(useSlash && IsFolder(path))) {
        size_t at = path.rfind(delimiter);
        path = at == path.npos ? std::string_view() : path.substr(0, at);
    }
    size_t at = path.rfind(delimiter);
    return at == path.npos ? std::string() : std::string(path.substr(at + 1));
}

std::string StripExtension(std::string_view name) {
    size_t nameStart = name.rfind(kPathDelimiter);
    nameStart = nameStart == name.npos ? 0 : nameStart + 1;
    size_t dot = name.rfind('.');
    // A dot at or before the start of the last component is not an extension: "dir.d/file" and
    // ".bashrc" come back whole, and "a.tar.gz" gives "a.tar".
    if (dot == name.npos || dot <= nameStart) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string NameWithoutExtension(std::string_view path) {
    return StripExtension(FileNameOf(path));
}

// For example "a::b:" gives "a", "" and "b", and empty text gives no items.
std::vector<std::string> SplitByChar(std::string_view text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != text.npos; start = at + 1)
        items.emplace_back(text.substr(start, at - start));
    if (start < text.size()) items.emplace_back(text.substr(start));
    return items;
}

bool IsAllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace brx
