/*
 * Finds the tips file for a language, reads it as one tip per line, and steps through the tips in
 * order or at random. TipsFilePath uses a directory lookup that ignores letter case. LoadTips
 * yields the list whose size the index functions take as count, and TipCaption labels the tip at
 * the index they return.
 */
#include "app/dialogs/tip_choice.h"

#include <strings.h>

#include <filesystem>
#include <fstream>

namespace brx {
namespace {

namespace fs = std::filesystem;

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The file of that name in folder, letter case aside; empty when there is none.
std::string FindFile(const std::string& folder, const std::string& name) {
    std::error_code error;
    if (fs::is_regular_file(fs::path(folder) / name, error)) return fs::path(folder) / name;
    // When the exact name is missing, the folder is scanned for a name equal apart from letter
    // case; a listing error ends the scan with no match.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string found = it->path().filename().string();
        if (found.size() == name.size() && strcasecmp(found.c_str(), name.c_str()) == 0)
            return it->path().string();
    }
    return {};
}

}  // namespace

std::string TipsFilePath(const std::string& tipsFolder, std::string_view language) {
    // A language holding a slash is not looked up, so only files directly in tipsFolder are tried.
    if (!language.empty() && language.find('/') == std::string_view::npos) {
        std::string own = FindFile(tipsFolder, std::string(language) + ".txt");
        if (!own.empty()) return own;
    }
    return (fs::path(tipsFolder) / "English.txt").string();
}

std::vector<std::string> LoadTips(const std::string& path) {
    std::vector<std::string> tips;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return is stripped, so files with CRLF line ends load the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!IsBlank(line)) tips.push_back(std::move(line));
    }
    return tips;
}

int NextTipIndex(int current, int count, bool random, uint32_t draw) {
    if (count <= 0) return -1;
    // Example: current 4 of 5 wraps to 0, and current -1 starts at 0.
    if (!random) return current + 1 >= count || current < 0 ? 0 : current + 1;
    if (current < 0 || current >= count) return static_cast<int>(draw % uint32_t(count));
    if (count == 1) return 0;
    // Draw among the count - 1 others and step over the present one.
    const int other = static_cast<int>(draw % uint32_t(count - 1));
    // Example: current 2 of 5 with draw 7 gives other 3, returned as 4; draw 5 gives other 1,
    // returned as 1.
    return other < current ? other : other + 1;
}

int PreviousTipIndex(int current, int count) {
    if (count <= 0) return -1;
    return current <= 0 || current >= count ? count - 1 : current - 1;
}

std::string TipCaption(std::string_view base, int count, int index) {
    return std::string(base) + " - " + std::to_string(count) + " [ " + std::to_string(index + 1) +
           " ]";
}

}  // namespace brx
