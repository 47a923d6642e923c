#pragma once

// Entries that hold a symbolic link (Unix type bits in the external attributes, as zip -y, 7z and
// bsdtar store them): the link text is the entry's data.

#include <string>
#include <string_view>
#include <vector>

#include "engine/records/zip_records.h"

namespace brx {

// Longer link texts are not links any system makes.
inline constexpr int64_t kMaxLinkText = 4095;

bool IsLinkEntry(const TZipHeaderInfo& entry);

// Why a link in the folder chain folders (below the target folder) must not point at linkText,
// or empty when it may. Only a relative text is allowed, and its ".." parts only at its start,
// climbing no higher than the target folder: the folders below it are real folders, so the link
// then resolves inside, whatever links extracted before or after it point at.
std::string LinkTargetProblem(const std::vector<std::string>& folders, std::string_view linkText);

}  // namespace brx
