#pragma once

// How many fixed-pitch cells a character takes on screen: a tab 4, an East Asian wide or
// full-width character 2, anything else 1.

#include <cstddef>
#include <string_view>

namespace brx {

int CharCells(char32_t c);
// The character starting at byte i of UTF-8 text; i moves past it and its continuation bytes
// (as CharCount counts characters). A malformed sequence reads as its first byte.
char32_t NextChar(std::string_view text, size_t& i);

}  // namespace brx
