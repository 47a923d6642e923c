/*
 * Maps each overwrite mode to a decision: fixed answers for Always, Never and Prompt, otherwise a
 * comparison of the entry's DOS date-time with the existing file's time turned into DOS form.
 */
#include "engine/decompress/overwrite_rule.h"

#include "platform/dostime.h"

namespace brx {

bool ShouldOverwrite(TUZOverwriteMode mode, uint32_t entryDosDateTime, int64_t existingMtimeNs,
                     std::string& reason) {
    switch (mode) {
        case Always:
            return true;
        case Never:
            reason = "the target exists";
            return false;
        case Prompt:
            // Prompt arriving here means no one was asked, so the target is kept.
            reason = "the target exists and no one was asked";
            return false;
        default:
            break;
    }
    if (!IsValidDosDateTime(entryDosDateTime)) {
        reason = "the entry's date is no calendar date, so it cannot be compared";
        return false;
    }
    uint32_t existing = NsToDosDateTime(existingMtimeNs);
    // The DOS layout runs from year down to seconds, so valid values compare as numbers.
    bool replace = mode == ifNewer ? entryDosDateTime > existing : entryDosDateTime < existing;
    if (!replace)
        reason = mode == ifNewer ? "the existing file is as new or newer"
                                 : "the existing file is as old or older";
    return replace;
}

}  // namespace brx
