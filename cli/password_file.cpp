/*
 * Reads the password from the first line of a file, dropping any trailing CR and LF, and returns
 * false with a message in error when the file cannot be opened or read, or when that line is
 * empty.
 */
#include "cli/password_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace brx::cli {

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    // errno is cleared first so that a value left over from earlier calls is not appended to the
    // open failure.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the password file \"" + path + "\"";
        if (errno) error += std::string(": ") + std::strerror(errno);
        return false;
    }
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Only bad() counts as a read failure: an empty file or a last line without a newline only
    // sets eof or fail, and the empty-line check below handles it.
    if (in.bad()) {
        error = "cannot read the password file \"" + path + "\"";
        return false;
    }
    if (line.empty()) {
        error = "the password file \"" + path + "\" holds no password";
        return false;
    }
    password = std::move(line);
    return true;
}

}  // namespace brx::cli
