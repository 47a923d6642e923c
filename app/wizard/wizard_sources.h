#pragma once

// The wizard's source list. A path is listed once, compared exactly (a listed "/d/ab" never
// hides "/d/a"); a trailing "/" does not make another path. Every change of the sources
// clears the proposed archive name, so the zip options page proposes a new one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/wizard/wizard_state.h"

namespace brx {

// Appends the path, ticked, unless it is blank or listed; false when it was not added.
bool AddSource(std::vector<TWizardSource>& sources, std::string_view path);

// ButtonAddFileClick after the add-files dialog: each chosen file added; the target archive
// name cleared.
void AddSourceFiles(TWizardState& state, const std::vector<std::string>& files);
// ButtonAddFolderClick outside folders mode: the chosen folder added and made the current
// folder; the target archive name cleared.
void AddSourceFolder(TWizardState& state, std::string_view folder);
// ButtonAddFolderClick in folders mode: when folders were found, the list is replaced by them
// (an empty result leaves the list as it was).
void SetDepthFolders(TWizardState& state, const std::vector<std::string>& folders);

// Select All / Deselect All tick or untick every entry; Next then follows the tick (nullopt:
// the list is empty and Next keeps its state).
std::optional<bool> SetAllChecked(TWizardState& state, bool checked);
void RemoveSelectedSources(TWizardState& state);
void ClearSources(TWizardState& state);

// BtnSelTargetPathClick: the trimmed chosen folder becomes the start folder and the first
// source.
void SetStartFolder(TWizardState& state, std::string_view folder);

// What a Start runs over: every listed entry (ticked or not), or the trimmed start folder in
// "Process one folder" mode.
std::vector<std::string> SourceItems(const TWizardState& state);

}  // namespace brx
