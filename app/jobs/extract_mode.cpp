/*
 * Maps each extraction mode, through a fixed table, to changes in the settings, and turns the
 * job's pattern text into a wildcard list. ApplyExtractionMode and IsExtractionMode both look
 * modes up with FindMode.
 */
#include "app/jobs/extract_mode.h"

#include <algorithm>

#include "app/fileutil/paths.h"

namespace brx {

namespace {

struct TModeRow {
    int Mode;
    std::optional<TTargetOption> Target;  // none: unchanged
    std::optional<bool> MakeDirByFileName;
    // Written for every mode, so mode 12 also clears IncludeAllSubFolders.
    bool IncludeAllSubFolders;
};

// Mode 16 has no row, so it is no extraction mode.
constexpr TModeRow kModes[] = {
    {kExtractAsk, std::nullopt, std::nullopt, false},
    {kExtractToRoot, TTargetOption::RootFolder, false, false},
    {kExtractHere, TTargetOption::BesideItem, false, false},
    {kExtractToFolders, TTargetOption::BesideItem, true, false},
    {kExtractToRootRecursive, TTargetOption::RootFolder, false, true},
    {kExtractHereRecursive, TTargetOption::BesideItem, false, true},
    {kExtractToFoldersRecursive, TTargetOption::BesideItem, true, true},
};

const TModeRow* FindMode(int mode) {
    auto row = std::find_if(std::begin(kModes), std::end(kModes),
                            [mode](const TModeRow& r) { return r.Mode == mode; });
    return row == std::end(kModes) ? nullptr : row;
}

std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == text.npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool IsExtractionMode(int mode) {
    return FindMode(mode) != nullptr;
}

bool ApplyExtractionMode(int mode, TDecompressSettings& settings) {
    const TModeRow* row = FindMode(mode);
    if (!row) return false;
    if (row->Target) settings.TargetOption = *row->Target;
    if (row->MakeDirByFileName) settings.MakeDirByFileName = *row->MakeDirByFileName;
    settings.IncludeAllSubFolders = row->IncludeAllSubFolders;
    return true;
}

std::vector<std::string> ExtractionPatterns(std::string_view text) {
    std::string t(Trimmed(text));
    if (t.empty()) return {};
    std::replace(t.begin(), t.end(), ',', ';');
    // A "," or ";" anywhere makes the text a ";" list; otherwise it splits at line ends. "*.txt,
    // *.doc" gives "*.txt" and "*.doc" after the trim below, while "a;b\nc" keeps "b\nc" as one
    // piece.
    char separator = t.find(';') == std::string::npos ? '\n' : ';';
    std::vector<std::string> patterns;
    // Blanks around a pattern are the writer's spacing ("*.txt, *.doc"), not part of a name.
    for (const std::string& piece : SplitByChar(t, separator))
        patterns.emplace_back(Trimmed(piece));
    return patterns;
}

bool HasZipExtension(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view ext = name.substr(name.size() - 4);
    // OR-ing with 0x20 folds ASCII capitals to lower case, so ".ZIP" and ".Zip" match. A name of
    // fewer than four characters never matches, while ".zip" alone does.
    return ext[0] == '.' && (ext[1] | 0x20) == 'z' && (ext[2] | 0x20) == 'i' &&
           (ext[3] | 0x20) == 'p';
}

}  // namespace brx
