/*
 * Cuts a path after its last slash, then trims trailing slashes down to a lone "/".
 */
#include "platform/path_parts.h"

namespace brx {

std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == path.npos) return {};
    std::string_view folder = path.substr(0, slash + 1);
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
}

}  // namespace brx
