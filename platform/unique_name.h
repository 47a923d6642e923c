#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace brx {

// The n-th name of a "(n)" series: the path itself for n < 2, else "name(n).ext" in the same
// folder. A "(digits)" ending of the name is replaced, so "a(2).txt" continues as "a(3).txt";
// the extension starts at the name's last "." unless that is its first character.
std::string NumberedFileName(std::string_view path, int n);

struct UniqueFile {
    File file;         // open for reading and writing
    std::string path;  // the name that was free
};

// Creates the file exclusively (never over an existing name, never through a symbolic link)
// under path, or else under the first free NumberedFileName(path, n) from n = 2. The check and
// the creation are one step, so two processes never get the same name. Throws EFileError.
UniqueFile CreateUniqueFile(const std::string& path, mode_t perms = 0600);

}  // namespace brx
