#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace brx {

// How many names (hard links) the file at path has; 0 when it cannot be examined.
uint64_t HardLinkCount(const std::string& path);

// Gives `to` what belongs to the file at `from` beside its content: owner and group (as far as
// the caller may give them away), permission bits, ACLs and extended attributes (those the file
// system lets this process read and set). An access ACL `to` inherited from its folder is
// dropped when `from` has none. Throws EFileError on any other failure.
void CopyOwnerAndAttributes(const std::string& from, File& to);

}  // namespace brx
