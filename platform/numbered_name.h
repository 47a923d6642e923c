#pragma once

#include <string>
#include <string_view>

namespace brx {

// The n-th numbered variant of a file name (no folder part): "report.txt" with 2 gives
// "report(2).txt"; a "(digits)" ending of the name is replaced rather than added to, so
// "report(2).txt" with 3 gives "report(3).txt". A leading dot starts no extension.
std::string NumberedName(std::string_view name, int n);

}  // namespace brx
