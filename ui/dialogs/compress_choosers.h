#pragma once

#include "ui/dialogs/compress_pages.h"

namespace brx {

// The platform's pickers for the compression pages: the folder chooser, non-native file
// dialogs that list hidden files and names without a dot, and the password window.
TCompressPages::TChoosers DefaultCompressChoosers();

// Existing files matching the name filter, starting in the folder; empty when cancelled.
std::vector<std::string> ChooseFiles(QWidget* owner, const std::string& filter,
                                     const std::string& folder);

}  // namespace brx
