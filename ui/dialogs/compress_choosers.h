#pragma once

#include "ui/dialogs/compress_pages.h"

namespace brx {

// The platform's pickers for the compression pages: the folder chooser, non-native file
// dialogs that list hidden files and names without a dot, and the password window.
TCompressPages::TChoosers DefaultCompressChoosers();

}  // namespace brx
