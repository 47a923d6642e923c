/*
 * Finds the user's default application for a MIME type. It reads, in order, the desktop-specific
 * mimeapps lists named by $XDG_CURRENT_DESKTOP, the general list in the config home, and the list
 * in the user's applications folder. Each file is read with the desktop entry reader. The [Default
 * Applications] value is therefore found, trimmed and unescaped the same way as any desktop entry
 * key.
 */
#include "app/desktop/mimeapps.h"

#include <cctype>
#include <cstdlib>

#include "app/desktop/desktop_entry.h"
#include "app/fileutil/files.h"
#include "platform/xdg_folders.h"

namespace brx {
namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// $XDG_CURRENT_DESKTOP is a colon-separated list; each names a "<desktop>-mimeapps.list"
// (lowered) that comes before the general file.
std::vector<std::string> UserListFiles() {
    const std::string config = XdgConfigHome();
    std::vector<std::string> files;
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view rest = desktops ? desktops : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view name = rest.substr(0, colon);
        // Empty names (from "::" or a trailing colon) and names holding '/' are skipped. Example:
        // "KDE:Plasma" gives kde-mimeapps.list and then plasma-mimeapps.list.
        if (!name.empty() && name.find('/') == name.npos)
            files.push_back(config + "/" + Lowered(name) + "-mimeapps.list");
        rest.remove_prefix(colon == rest.npos ? rest.size() : colon + 1);
    }
    files.push_back(config + "/mimeapps.list");
    files.push_back(UserApplicationsFolder() + "/mimeapps.list");
    return files;
}

std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        const size_t semicolon = value.find(';');
        // An empty item from ";;" or a leading ';' is skipped. A value without a final ';' still
        // keeps its last id.
        if (semicolon != 0) items.emplace_back(value.substr(0, semicolon));
        value.remove_prefix(semicolon == value.npos ? value.size() : semicolon + 1);
    }
    return items;
}

}  // namespace

std::vector<std::string> UserDefaultApplications(std::string_view mimeType) {
    for (const std::string& file : UserListFiles()) {
        const std::string text = ReadWholeFile(file);
        if (const auto value = DesktopEntryValue(text, "Default Applications", mimeType)) {
            std::vector<std::string> ids = SplitList(*value);
            // A key whose value holds only semicolons gives no ids, and the search moves on to the
            // next file.
            if (!ids.empty()) return ids;
        }
    }
    return {};
}

std::string UserApplicationsFolder() {
    return XdgDataHome() + "/applications";
}

}  // namespace brx
