#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

enum TSearchKind { skFiles = 0, skFilesAndFolders = 1, skFolders = 2 };

using TSearchOutput = std::function<void(const std::string& path)>;

// Lists folder + mask (MatchWildcard patterns; "*.*" is everything),
// hidden names included, in name order, and reports each match as folder/name. kind picks files,
// files and folders, or folders. With reportFolderItself (kinds 1 and 2) the folder comes first.
// With recurse the same search runs in every subfolder after the folder's own entries; each
// subfolder is reported once, whether or not it matches the mask. depth <= 1 means no limit;
// otherwise, counting the starting folder as level 1, entries down to level depth are reported.
// Symbolic links are reported by what they point to but never entered. processMessages (when
// set) runs after each entry; the search ends as soon as stopFlag is true.
void SearchFiles(const bool& stopFlag, const TSearchOutput& output, std::string_view folder,
                 std::string_view mask, bool recurse, const std::function<void()>& processMessages,
                 int kind, bool reportFolderItself, int depth);
void SearchFiles(const bool& stopFlag, std::vector<std::string>& output, std::string_view folder,
                 std::string_view mask, bool recurse, const std::function<void()>& processMessages,
                 int kind, bool reportFolderItself, int depth);

// The mask rule of SearchFiles.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace brx
