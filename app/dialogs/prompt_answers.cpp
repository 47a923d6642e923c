/*
 * Translates the overwrite window's button tags into overwrite actions, and enables the delete
 * window's OK only once a pattern holds text other than blanks.
 */
#include "app/dialogs/prompt_answers.h"

#include "app/dialogs/extract_options.h"

namespace brx {

TOverwriteAction OverwriteAnswerForTag(int tag) {
    switch (tag) {
        case 1:
            return TOverwriteAction::OverwriteOnce;
        case 3:
            return TOverwriteAction::RenameOnce;
        case 4:
            return TOverwriteAction::RenameAll;
        case 5:
            return TOverwriteAction::OverwriteAll;
        case 6:
            return TOverwriteAction::SkipAll;
        // Tag 2 and any unknown tag land here, with the same answer as closing the window.
        default:
            return kOverwriteClosedAnswer;
    }
}

bool DeleteOkEnabled(bool fileTypesChecked, std::string_view patterns) {
    return !fileTypesChecked || !TrimBlanks(patterns).empty();
}

}  // namespace brx
