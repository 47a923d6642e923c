#pragma once

#include <functional>
#include <string>

#include "app/desktop/reg_file_type.h"

namespace brx {

// The question asked when the association is missing: answers Yes or No and whether never to
// ask again.
struct TAssociationAnswer {
    bool Yes = false;
    bool NeverAgain = false;
};

// The start-up association check, run when the main window is activated. Does its work once
// per regFileType object, so the question comes at most once per run:
//   associated: nothing; else by PromptAssociate in the settings: 2 nothing, 1 associate
//   without asking, otherwise ask. Yes associates; the answer with "never again" stores 1 (yes)
//   or 2 (no), without it 0.
// A failed association is handed to report with its reason; it is never silent.
void CheckArchiveAssociation(TRegFileType& regFileType,
                             const std::function<TAssociationAnswer()>& ask,
                             const std::function<void(const std::string& reason)>& report);

}  // namespace brx
