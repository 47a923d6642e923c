/*
 * Finds the program's data folder from the executable's own path and keeps an optional override of
 * the languages folder under a mutex. Language names map to .lng files in that folder, matched
 * without letter case when the exact file is missing, and the files can be listed with their
 * captions.
 */
#include "app/lang/lang_folder.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "app/lang/lang.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

std::mutex folderMutex;
std::string chosenLanguagesFolder;

// Reads the /proc/self/exe link; an empty path when it cannot be read.
fs::path ExecutableFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

// Adds a trailing "/" when absent, so an empty string becomes "/".
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string ProgramDataFolder() {
    return FindDataFolder(ExecutableFolder().string());
}

std::string FindDataFolder(const std::string& executableFolder) {
    const fs::path exe = executableFolder;
    const fs::path candidates[] = {
        exe / "data",
        exe.parent_path() / "data",
        exe.parent_path() / "share" / "brindlex",
        BRX_INSTALL_DATADIR,
    };
    std::error_code error;
    for (const fs::path& candidate : candidates)
        if (!exe.empty() && fs::is_directory(candidate, error)) return candidate.string();
    return candidates[std::size(candidates) - 1].string();
}

std::string LanguagesFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (!chosenLanguagesFolder.empty()) return chosenLanguagesFolder;
    }
    return WithSlash(ProgramDataFolder() + "/Languages");
}

void SetLanguagesFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex);
    // An empty folder clears the choice, so LanguagesFolder derives the folder again.
    chosenLanguagesFolder = folder.empty() ? folder : WithSlash(folder);
}

std::string LanguageFilePath(std::string_view language) {
    if (language.find_first_not_of(" \t") == std::string_view::npos ||
        language.find('/') != std::string_view::npos ||
        language.find('\0') != std::string_view::npos)
        return {};
    const std::string folder = LanguagesFolder();
    const std::string name = std::string(language) + ".lng";
    std::error_code error;
    // The exact name is tried first, and only then is the folder scanned for the first name that
    // matches without case: "english" finds English.lng. With no match the exact path is returned
    // although it does not exist.
    if (fs::exists(folder + name, error)) return folder + name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (SameName(it->path().filename().string(), name)) return it->path().string();
    return folder + name;
}

std::string LanguageNameOf(std::string_view path) {
    std::string name = fs::path(path).filename().string();
    return name.substr(0, name.find('.'));
}

std::vector<TLanguageEntry> ListLanguages() {
    std::vector<TLanguageEntry> languages;
    std::error_code error;
    for (fs::directory_iterator it(LanguagesFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // A suffix such as ".LNG" counts too; folders are skipped, and an unreadable folder gives
        // an empty list.
        if (name.size() < 4 || !SameName(std::string_view(name).substr(name.size() - 4), ".lng") ||
            it->is_directory(kindError))
            continue;
        TLanguageEntry entry{it->path().string(), LanguageNameOf(name), {}};
        entry.Caption = ReadLangValue(entry.Path, "Common", "Language", entry.Name);
        languages.push_back(std::move(entry));
    }
    // Names compare byte by byte, so capitals sort before lower case.
    std::sort(languages.begin(), languages.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return languages;
}

}  // namespace brx
