#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brx {

// The user's default applications for a MIME type, as the freedesktop.org MIME applications
// rules keep them in mimeapps.list: the desktop-specific lists of $XDG_CURRENT_DESKTOP and then
// mimeapps.list in $XDG_CONFIG_HOME, then the older place $XDG_DATA_HOME/applications. The
// first file with a [Default Applications] value for the type decides; its desktop ids are
// returned in their order. Empty when no file names one.
std::vector<std::string> UserDefaultApplications(std::string_view mimeType);

// The user's own applications folder: $XDG_DATA_HOME/applications.
std::string UserApplicationsFolder();

}  // namespace brx
