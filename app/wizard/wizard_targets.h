#pragma once

// The archive names the wizard proposes and the folder it shows after a run.

#include <string>
#include <string_view>

#include "app/wizard/wizard_state.h"

namespace brx {

// The archive proposed for the sources, never an existing name ("name(2).zip" and on).
// single: named after the path itself, beside it ("/d/a" gives "/d/a.zip", "/d/x.txt"
// "/d/x.zip"), or inside a folder given with a trailing "/" ("/d/a/" gives "/d/a/a.zip").
// Otherwise named after the folder holding the path, in that folder ("/d/x.txt" gives
// "/d/d.zip").
std::string GetAllToOneDesFullName(std::string_view path, bool single);

// The target archive name with ".zip" unless it has it (any letter case), in CurrentDir when it
// names no folder; the result also becomes the target archive name. Empty when none is typed.
std::string GetFinalFullTargetZipName(TWizardState& state);

// The folder myOpenTargetFolder shows after a run; empty when there is none to show.
std::string TargetFolderToOpen(const TWizardState& state);

}  // namespace brx
