#include "app/fileutil/shorten_path.h"

namespace brx {

namespace {

constexpr std::string_view kEllipsis = ".../";

// One level less: "/a/b/" gives "/.../b/", "/.../b/" gives "/.../".
void DropOneFolder(std::string& folder) {
    bool leading = folder.starts_with('/');
    if (leading) folder.erase(0, 1);
    // Only an ellipsis we put there is skipped; a folder named ".config" is a real level.
    if (folder.starts_with(kEllipsis)) folder.erase(0, kEllipsis.size());
    size_t slash = folder.find('/');
    if (slash == folder.npos) {
        folder.clear();
        return;
    }
    std::string shorter = leading ? "/" : "";
    shorter.append(kEllipsis).append(folder, slash + 1);
    folder = std::move(shorter);
}

}  // namespace

std::string ShortenPathToFit(std::string_view path, const ITextMeasurer& canvas, int width) {
    size_t slash = path.rfind('/');
    std::string folder(slash == path.npos ? "" : path.substr(0, slash + 1));
    const std::string name(path.substr(folder.size()));
    const std::string rootEllipsis = std::string(1, '/').append(kEllipsis);
    while (!folder.empty() && canvas.TextWidth(folder + name) > width) {
        if (folder == rootEllipsis)
            folder = kEllipsis;
        else
            DropOneFolder(folder);
    }
    return folder + name;
}

}  // namespace brx
