#pragma once

#include <string>
#include <string_view>

namespace brx {

// The folder part of a path: everything before its last "/", without trailing delimiters;
// "/" for a name in the root, "" for a bare name (the current folder: every platform call that
// takes a folder reads "" as "."). A trailing "/" ends the folder part, so "a/b/" gives "a/b".
std::string FolderOf(std::string_view path);

}  // namespace brx
