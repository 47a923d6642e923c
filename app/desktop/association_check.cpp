/*
 * Runs the start-up association check at most once per TRegFileType object, because the Checked
 * flag is set before anything else. A stored prompt setting then chooses between doing nothing,
 * associating without asking, or calling ask. TryAssociate turns an association failure into a
 * call to report. An answer marked "never again" stores its outcome so later runs skip the
 * question.
 */
#include "app/desktop/association_check.h"

#include "app/settings/profile.h"

namespace brx {
namespace {

bool TryAssociate(TRegFileType& regFileType,
                  const std::function<void(const std::string&)>& report) {
    try {
        regFileType.Associate();
        return true;
    } catch (const EBrxError& e) {
        if (report) report(e.what());
        return false;
    }
}

}  // namespace

void CheckArchiveAssociation(TRegFileType& regFileType,
                             const std::function<TAssociationAnswer()>& ask,
                             const std::function<void(const std::string&)>& report) {
    if (regFileType.Checked) return;
    // The flag is set before the checks, so every later return below still counts as done.
    regFileType.Checked = true;
    if (regFileType.IsAssociated()) return;
    switch (ReadPromptAssociate()) {
        case TPromptAssociate::Never:
            return;
        case TPromptAssociate::AlwaysYes:
            TryAssociate(regFileType, report);
            return;
        case TPromptAssociate::Ask:
            break;
    }
    // With no ask callback, the check ends and the stored setting stays as it was.
    if (!ask) return;
    const TAssociationAnswer answer = ask();
    if (answer.Yes) TryAssociate(regFileType, report);
    if (!answer.NeverAgain)
        WritePromptAssociate(TPromptAssociate::Ask);
    else
        WritePromptAssociate(answer.Yes ? TPromptAssociate::AlwaysYes : TPromptAssociate::Never);
}

}  // namespace brx
