/*
 * Edits the wizard's source list and start folder. The state-level functions that add, replace or
 * remove entries clear TargetArchiveName and re-run UpdateSourceListBoxRelatedStatus, so
 * FirstSource matches the first entry afterwards. SetStartFolder sets FirstSource directly
 * instead. SourceItems gives the paths a Start runs over.
 */
#include "app/wizard/wizard_sources.h"

#include <algorithm>

#include "app/dialogs/extract_options.h"
#include "app/fileutil/paths.h"
#include "app/wizard/wizard_pages.h"

namespace brx {

bool AddSource(std::vector<TWizardSource>& sources, std::string_view path) {
    if (TrimBlanks(path).empty()) return false;
    // Only trailing delimiters are dropped for the comparison, so "/d/a/" matches "/d/a". The
    // stored path keeps the form it was given in, untrimmed.
    const std::string key = RemoveTrailingDelimiter(path);
    const bool listed = std::any_of(sources.begin(), sources.end(), [&](const TWizardSource& s) {
        return RemoveTrailingDelimiter(s.Path) == key;
    });
    if (listed) return false;
    sources.push_back({std::string(path), true, false});
    return true;
}

void AddSourceFiles(TWizardState& state, const std::vector<std::string>& files) {
    // Blanks and duplicates are skipped silently, and the name is cleared even when nothing was
    // added.
    for (const std::string& file : files) AddSource(state.Sources, file);
    state.TargetArchiveName.clear();
    UpdateSourceListBoxRelatedStatus(state);
}

void AddSourceFolder(TWizardState& state, std::string_view folder) {
    if (TrimBlanks(folder).empty()) return;
    // The untrimmed folder becomes CurrentDir even when it is already listed and is not added
    // again.
    state.CurrentDir = std::string(folder);
    state.TargetArchiveName.clear();
    AddSource(state.Sources, folder);
    UpdateSourceListBoxRelatedStatus(state);
}

void SetDepthFolders(TWizardState& state, const std::vector<std::string>& folders) {
    if (folders.empty()) return;
    state.Sources.clear();
    for (const std::string& folder : folders) AddSource(state.Sources, folder);
    state.TargetArchiveName.clear();
    UpdateSourceListBoxRelatedStatus(state);
}

std::optional<bool> SetAllChecked(TWizardState& state, bool checked) {
    for (TWizardSource& source : state.Sources) source.Checked = checked;
    if (state.Sources.empty()) return std::nullopt;
    return checked;
}

void RemoveSelectedSources(TWizardState& state) {
    // Selected, not Checked, decides which entries are removed.
    std::erase_if(state.Sources, [](const TWizardSource& s) { return s.Selected; });
    state.TargetArchiveName.clear();
    UpdateSourceListBoxRelatedStatus(state);
}

void ClearSources(TWizardState& state) {
    state.Sources.clear();
    state.TargetArchiveName.clear();
    UpdateSourceListBoxRelatedStatus(state);
}

void SetStartFolder(TWizardState& state, std::string_view folder) {
    state.StartFolder = TrimBlanks(folder);
    state.FirstSource = state.StartFolder;
    state.TargetArchiveName.clear();
}

std::vector<std::string> SourceItems(const TWizardState& state) {
    if (state.ProcessMode == TWizardProcessMode::OneFolder) {
        const std::string folder = TrimBlanks(state.StartFolder);
        // A blank start folder yields no items rather than one empty path.
        return folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{folder};
    }
    std::vector<std::string> items;
    for (const TWizardSource& source : state.Sources) items.push_back(source.Path);
    return items;
}

}  // namespace brx
