#pragma once

#include <string>

#include "platform/file.h"

namespace brx {

inline constexpr const char* kTempPrefix = "qvZ";

// The folder for temporary files: tempPath when it names an existing folder, else the
// system's temporary folder.
std::string ResolveTempFolder(const std::string& tempPath);

struct TempFile {
    File file;         // open for reading and writing, mode 0600
    std::string path;  // folder/<prefix>XXXXXX
};

// A new, uniquely named file in folder (mkstemp). Throws EFileError.
TempFile MakeTempFile(const std::string& folder, const std::string& prefix = kTempPrefix);
// A new, uniquely named folder in folder (mkdtemp, mode 0700). Throws EFileError.
std::string MakeTempFolder(const std::string& folder, const std::string& prefix = kTempPrefix);

}  // namespace brx
