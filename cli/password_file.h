#pragma once

#include <string>

namespace brx::cli {

// The password in a --password-file, the same for every command: the first line of the file
// without its trailing CR and LF. False with error set when the file cannot be read or that line
// is empty.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

}  // namespace brx::cli
