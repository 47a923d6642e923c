/*
 * Builds the numbered names of a "(n)" series and creates the first one that is free.
 * CreateUniqueFile tries n = 1, 2, 3 and so on. For each n it asks NumberedFileName for a
 * candidate and tries an exclusive create. Only an EEXIST failure moves on to the next n; any
 * other error is rethrown to the caller.
 */
#include "platform/unique_name.h"

#include <cerrno>

namespace brx {

namespace {

bool IsDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string NumberedFileName(std::string_view path, int n) {
    if (n < 2) return std::string(path);
    size_t slash = path.rfind('/');
    std::string_view folder = slash == path.npos ? std::string_view() : path.substr(0, slash + 1);
    std::string_view name = path.substr(folder.size());
    size_t dot = name.rfind('.');
    std::string_view extension =
        dot == name.npos || dot == 0 ? std::string_view() : name.substr(dot);
    std::string_view base = name.substr(0, name.size() - extension.size());
    size_t open = base.rfind('(');
    // Example: base "a(2)" ends with ")", and "2" is all digits, so base becomes "a" and the
    // result is "a(3)". A name like "(2)" has open == 0, so it is kept whole.
    if (base.ends_with(')') && open != base.npos && open > 0 &&
        IsDigits(base.substr(open + 1, base.size() - open - 2)))
        base = base.substr(0, open);
    std::string out(folder);
    out.append(base).append("(").append(std::to_string(n)).append(")").append(extension);
    return out;
}

UniqueFile CreateUniqueFile(const std::string& path, mode_t perms) {
    for (int n = 1;; ++n) {
        std::string candidate = NumberedFileName(path, n);
        try {
            return {File(candidate, FileMode::CreateExclusive, perms), candidate};
        } catch (const EFileError& e) {
            if (e.error() != EEXIST) throw;
        }
    }
}

}  // namespace brx
