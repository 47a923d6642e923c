#pragma once

#include <string_view>

#include "app/settings/setting_codes.h"

namespace brx {

// The overwrite window's answer for the tag of the button pressed. Any other tag, and closing
// the window without a button, answers No: a file is never overwritten unasked.
TOverwriteAction OverwriteAnswerForTag(int tag);
inline constexpr TOverwriteAction kOverwriteClosedAnswer = TOverwriteAction::SkipOnce;

// The delete window's OK: with "Files:" chosen only once a pattern is typed.
bool DeleteOkEnabled(bool fileTypesChecked, std::string_view patterns);

}  // namespace brx
