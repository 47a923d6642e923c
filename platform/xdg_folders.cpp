/*
 * Resolves the per-user and system base folders from the environment, following the XDG
 * base-directory rules. BaseFolder takes an absolute variable as it is. Otherwise it falls back to
 * a folder below HomeFolder, which tries $HOME, then the password-database entry of the real user,
 * then the system temporary folder. Nothing is cached, so every call sees the current environment.
 */
#include "platform/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace brx {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    std::error_code ec;
    // When ec reports a failure, the returned path is empty, so the fallbacks below then begin
    // with "/".
    return std::filesystem::temp_directory_path(ec).string();
}

// A relative value is invalid by the base-directory rules and is ignored.
std::string BaseFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return HomeFolder() + "/" + fallbackBelowHome;
}

}  // namespace

std::string XdgConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}
std::string XdgDataHome() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::vector<std::string> XdgDataFolders() {
    std::vector<std::string> folders{XdgDataHome()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // The condition start <= size lets a trailing ':' yield one last empty piece. The end > start
    // test drops that piece, the empties between "::" and any relative entry.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start && list[start] == '/') folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}
std::string BrindlexConfigFolder() {
    return XdgConfigHome() + "/brindlex";
}
std::string BrindlexDataFolder() {
    return XdgDataHome() + "/brindlex";
}

std::string BrindlexPasswordFolder() {
    return BrindlexDataFolder() + "/Password";
}

}  // namespace brx
