#pragma once

#include <string>
#include <string_view>

namespace brx {

// Text from archives, file names and messages made safe for a terminal: every control character
// (C0, DEL, C1) and every byte that is not part of valid UTF-8 becomes "?", so a stored name
// cannot move the cursor, retitle the window or end the line. --json output never uses this.
std::string Printable(std::string_view text);

// The same for multi-line text (comments): line ends and tabs stay, "\r\n" becomes "\n".
std::string PrintableText(std::string_view text);

}  // namespace brx
