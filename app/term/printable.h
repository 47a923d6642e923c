#pragma once

#include <string>
#include <string_view>

namespace brx {

// Text from archives, file names and messages made safe for a terminal: every control character
// (C0, DEL, C1, and the bidirectional marks and embeddings) and every byte that is not part of
// valid UTF-8 becomes "?", so a stored name cannot move the cursor, retitle the window, end the
// line or show itself reordered. --json output never uses this.
std::string Printable(std::string_view text);

// The same for multi-line text (comments): line ends and tabs stay, "\r\n" becomes "\n".
std::string PrintableText(std::string_view text);

// The last maxChars characters of printable text, "..." in front of them when it is longer;
// cut only between characters, so no part of one reaches the terminal.
std::string TailOfLength(std::string_view printable, size_t maxChars);

}  // namespace brx
