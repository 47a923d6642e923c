/*
 * Index 0 of the zip process combo means one archive only while the combo is shown.
 */
#include "app/wizard/wizard_state.h"

namespace brx {

bool ZipProcessModVisible(const TWizardState& state) {
    return state.ProcessMode != TWizardProcessMode::Folders;
}

bool AllIntoOneArchive(const TWizardState& state) {
    return ZipProcessModVisible(state) && state.Zip.ProcessIndex == 0;
}

}  // namespace brx
