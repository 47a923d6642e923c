#pragma once

#include <string_view>

namespace brx {

// Whole-name match, ASCII case-insensitive, by characters (UTF-8 sequences count as one):
//   ?        any one character
//   *        any run, also empty; "*" and "?" together need at least as many characters as "?"s
//   <set>    one character of the set: single characters and ranges "a-z"; "<!...>" or "<^...>"
//            negates it
//   *<set>   a run of characters of the set; empty only when more pattern follows
// A malformed set (empty, unclosed, a range without an end) makes the match fail. Never throws.
bool MatchWildcard(std::string_view Pattern, std::string_view Name);

// S holds any of "*", "<", ">", "?" or "|".
bool HasWildcards(std::string_view S);

}  // namespace brx
