#pragma once

#include <string>

namespace brx {

// How the folder of a source file becomes the stored folder of its entry. The same rule
// decides both the name a file is added under and the name it is matched against when an
// archive is updated, freshened or entries are deleted, so the two can never disagree.
struct TPathRule {
    bool StorePaths = false;
    bool RelativePaths = false;
    std::string RootDir;  // native folder; with RelativePaths, stored folders are relative to it
};

// RootDir as the engine keeps it (with the trailing "\\" the reader adds) as a native folder
// with a trailing "/", or empty.
std::string NativeRootDir(const std::string& rootDir);

// A native path made absolute and lexically clean: no "." or ".." parts, no doubled "/". A
// trailing "/" (a folder entry) is kept.
std::string CleanSourcePath(const std::string& path);

// The stored folder of a source file in memory form ("\" between parts, a trailing "\"), or
// empty. A source name ending in "/" is a folder: the folder itself is its stored folder.
// Drive-like parts do not exist here; the leading "/" is never stored, and nothing above the
// root (no "..") can appear.
std::string StoredDirectoryOf(const std::string& sourceName, const TPathRule& rule);

// The name part of a source file ("" for a folder).
std::string SourceNamePart(const std::string& sourceName);

// Directory + name part: the full in-memory name the file has, or would have, in the archive.
std::string StoredNameOf(const std::string& sourceName, const TPathRule& rule);

}  // namespace brx
