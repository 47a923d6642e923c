#pragma once

#include <string>

namespace brx {

// Writes text as the file path in folder (made 0700 when missing), replacing an older file
// whole, so a reader never sees half a file. Throws EFileError.
void ReplaceWholeFile(const std::string& folder, const std::string& path, const std::string& text);

}  // namespace brx
