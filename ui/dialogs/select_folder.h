#pragma once

#include <string>

class QWidget;

namespace brx {

// The folder chooser: a non-native dialog of folders only, with a path field and, unless
// hidden, a "new folder" button. It starts at initial when that folder exists (without a
// trailing "/"). Returns the chosen folder (with a trailing "/" when asked), or empty.
std::string SelectFolder(const std::string& initial, bool withDelimiter, QWidget* owner,
                         bool newButtonHidden);

// The folder the chooser starts at for a typed path: the path without trailing "/" (the root
// stays "/"), or empty when that is not an existing folder.
std::string FolderChooserStart(const std::string& initial);

}  // namespace brx
