#pragma once

#include <cstdint>
#include <string>

#include "engine/decompress/decompress.h"

namespace brx {

// Whether an existing target is replaced under Always, Never, ifNewer or ifOlder (Prompt asks
// and is decided by the caller). Times are compared as DOS date-times, the existing file's
// modification time rounded by the one rule of platform/dostime.h; equal times never replace.
// An entry date that is no calendar date never replaces under ifNewer/ifOlder, with reason set.
bool ShouldOverwrite(TUZOverwriteMode mode, uint32_t entryDosDateTime, int64_t existingMtimeNs,
                     std::string& reason);

}  // namespace brx
