#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brx {

// Where an entry lands, relative to the target folder. Stored names come from outside, so they
// are cleaned here once: split on "/" and "\", drive and UNC parts, leading separators and "."
// dropped; a name that still holds ".." is refused with a reason instead of a place.
struct TEntryTarget {
    std::vector<std::string> Folders;  // folder components below the target folder
    std::string FileName;              // empty for a folder entry
    std::string SkipReason;            // not empty: the entry must not be extracted

    bool Ok() const { return SkipReason.empty(); }
    // "a/b/name" (or "a/b" for a folder entry), relative to the target folder.
    std::string RelativePath() const;
};

// directory and fileName are the entry's in-memory parts ("\" separated, directory with a
// trailing "\"). recreateDirs false puts every file straight into the target folder. rootDir, when
// it begins the directory (letter case ignored, "/" and "\" alike), is removed from it first.
TEntryTarget BuildEntryTarget(std::string_view directory, std::string_view fileName,
                              bool recreateDirs, std::string_view rootDir);

// The native path of a target: destDir + "/" + relative path; an empty destDir is the current
// folder, so the result is then relative.
std::string JoinTargetName(std::string_view destDir, std::string_view relativePath);

// Cleans a relative native path (from a handler that renamed a target inside the target folder)
// by the same rules as stored names.
TEntryTarget SplitTargetPath(std::string_view relativePath);

}  // namespace brx
