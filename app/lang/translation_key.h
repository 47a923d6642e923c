#pragma once

#include <string>
#include <string_view>

namespace brx {

// The key under which a window's language section holds the text of one property path:
// the MD5 digest of the path's bytes (untrimmed) followed by our salt, as 32 lowercase hex
// digits; empty for an empty path. Equal paths on different windows share a key, which the
// window's section keeps apart.
std::string MakeTranslationKey(std::string_view path);

}  // namespace brx
