/*
 * Turns an entry's stored directory and file name, or a path a handler chose, into folder
 * components and a leaf, and joins them back into paths. Drive, UNC, empty and "." parts are
 * dropped, and a ".." part or a NUL byte refuses the name with a reason. CleanComponents holds the
 * rules that every route shares; BuildEntryTarget first strips the root folder and, without
 * recreated folders, keeps only the last part of the name.
 */
#include "engine/decompress/extract_path.h"

#include <cctype>

namespace brx {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsDriveLetterPrefix(std::string_view part) {
    return part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':';
}

// Each separator ends a part, so runs of separators and a trailing one give empty parts: "a//b/"
// yields "a", "", "b", "".
std::vector<std::string_view> SplitOnSeparators(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || IsSeparator(s[i])) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Turns a stored path into safe components: "\\server\share\" and "C:" prefixes, empty and "."
// parts go; ".." or a NUL byte makes the whole name unusable.
bool CleanComponents(std::string_view path, std::vector<std::string>& out, std::string& reason) {
    std::vector<std::string_view> parts = SplitOnSeparators(path);
    size_t first = 0;
    // For "\\server\share\x" the parts are "", "", "server", "share", "x", so first is 4; a bare
    // "\\server" gives only 3 parts, and nothing is kept.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // UNC: skip the two empty leading parts, then server and share.
        first = std::min(parts.size(), size_t{4});
    }
    for (size_t i = first; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Only the first kept part may lose a drive prefix: "C:\x" leaves an empty part, which is
        // skipped, and "C:x" leaves "x".
        if (i == first && IsDriveLetterPrefix(part)) part.remove_prefix(2);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            reason = "the name leads out of the target folder (\"..\")";
            return false;
        }
        if (part.find('\0') != std::string_view::npos) {
            reason = "the name holds a NUL character";
            return false;
        }
        out.emplace_back(part);
    }
    return true;
}

// The length of the folder prefix of s named by prefix (letter case ignored, "/" and "\" alike,
// trailing separators of the prefix optional), or 0 when s does not begin with that folder.
size_t FolderPrefixLength(std::string_view s, std::string_view prefix) {
    while (!prefix.empty() && IsSeparator(prefix.back())) prefix.remove_suffix(1);
    if (prefix.empty() || prefix.size() > s.size()) return 0;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (IsSeparator(a) && IsSeparator(b)) continue;
        if (std::tolower(static_cast<unsigned char>(a)) !=
            std::tolower(static_cast<unsigned char>(b)))
            return 0;
    }
    if (prefix.size() == s.size()) return s.size();
    // The prefix must end at a separator of s: for the prefix "root/", trimmed to "root",
    // "Root\sub\" gives 5 and "Rooted\" gives 0.
    return IsSeparator(s[prefix.size()]) ? prefix.size() + 1 : 0;
}

}  // namespace

std::string TEntryTarget::RelativePath() const {
    std::string path;
    for (const std::string& folder : Folders) {
        if (!path.empty()) path += '/';
        path += folder;
    }
    if (!FileName.empty()) {
        if (!path.empty()) path += '/';
        path += FileName;
    }
    return path;
}

TEntryTarget BuildEntryTarget(std::string_view directory, std::string_view fileName,
                              bool recreateDirs, std::string_view rootDir) {
    TEntryTarget target;
    if (recreateDirs && !directory.empty()) {
        // Removes nothing when rootDir is empty or does not begin the directory.
        directory.remove_prefix(FolderPrefixLength(directory, rootDir));
        if (!CleanComponents(directory, target.Folders, target.SkipReason)) return target;
    }
    if (fileName.empty()) return target;

    std::vector<std::string> nameParts;
    if (!CleanComponents(fileName, nameParts, target.SkipReason)) return target;
    if (nameParts.empty()) {
        target.SkipReason = "the name has no usable file name";
        return target;
    }
    target.FileName = nameParts.back();
    // The file name's own separators make folders too: directory "a\" with name "b\c.txt" gives
    // folders a and b and the leaf c.txt; without recreated folders only c.txt is kept.
    if (recreateDirs)
        target.Folders.insert(target.Folders.end(), nameParts.begin(), nameParts.end() - 1);
    return target;
}

std::string JoinTargetName(std::string_view destDir, std::string_view relativePath) {
    std::string name(destDir);
    if (name.empty()) return std::string(relativePath);
    if (relativePath.empty()) return name;
    // "out" and "a/b" give "out/a/b"; with "out/" the separator is not doubled.
    if (name.back() != '/') name += '/';
    name += relativePath;
    return name;
}

TEntryTarget SplitTargetPath(std::string_view relativePath) {
    TEntryTarget target;
    std::vector<std::string> parts;
    if (!CleanComponents(relativePath, parts, target.SkipReason)) return target;
    if (parts.empty()) {
        target.SkipReason = "the name has no usable file name";
        return target;
    }
    target.FileName = parts.back();
    parts.pop_back();
    target.Folders = std::move(parts);
    return target;
}

}  // namespace brx
