#pragma once

#include <string>
#include <string_view>

namespace brx {

// The type name the desktop shows for a file name (no file needed), from the shared MIME
// database (mime/globs2 and mime/<type>.xml under $XDG_DATA_HOME and $XDG_DATA_DIRS); for an
// unknown type the extension in capitals followed by " File", or "File" without an extension.
std::string FileTypeName(std::string_view name);

// The MIME type the name's pattern gives; empty when none matches.
std::string MimeTypeOfName(std::string_view name);

}  // namespace brx
