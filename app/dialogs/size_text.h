#pragma once

#include <cstdint>
#include <string>

namespace brx {

// A byte count with thousands separators ("1,234,567"); "0" for anything below 1.
std::string SizeWithSeparators(int64_t size);

}  // namespace brx
