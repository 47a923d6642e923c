#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_parts.h"  // FolderOf

namespace brx {

// Path text routines. Paths are native: "/" is the only delimiter, "\" and ":" are ordinary
// name characters. Only IsFolder and LastPathComponent look at the file system.

inline constexpr char kPathDelimiter = '/';

// True when the path, without a trailing delimiter, names an existing folder (or a link to one).
bool IsFolder(std::string_view path);
// The path with "/" appended unless it is empty or already ends with one.
std::string AddTrailingDelimiter(std::string_view path);
// Trailing delimiters removed; "/" stays "/".
std::string RemoveTrailingDelimiter(std::string_view path);
// The text after the last delimiter.
std::string FileNameOf(std::string_view path);
// The absolute, lexically normalised path of path + "/.." (relative paths start at the current
// folder; links are not resolved).
std::string ParentFolder(std::string_view path, bool withDelimiter);
// The last component of a folder path, or of the folder part of anything else. useSlash picks
// "/" as delimiter, else "\" (archive names in memory).
std::string LastPathComponent(std::string_view path, bool useSlash);
// The name up to its last "." when that dot lies in the last component and is not its first
// character (".bashrc" has no extension); otherwise the whole name.
std::string StripExtension(std::string_view name);
std::string NameWithoutExtension(std::string_view path);
// Every separator ends an item (two in a row give an empty item); the text after the last one is
// an item only when it is not empty.
std::vector<std::string> SplitByChar(std::string_view text, char separator);
// True when every character is an ASCII digit; true for the empty text.
bool IsAllDigits(std::string_view text);

}  // namespace brx
