#pragma once

#include <cstdint>
#include <string>

// What no archive can hold, ZIP64 or not: a comment or name over 65,535 bytes. These checks
// refuse it instead of truncating; each throws ESizeLimitError. Sizes, offsets and counts past
// the classic fields go into the ZIP64 records instead.
namespace brx {

inline constexpr uint32_t kMaxZipComment = 0xFFFF;
inline constexpr uint32_t kMaxZipName = 0xFFFF;

void CheckCommentLength(uint64_t length);
void CheckNameLength(const std::string& storedName);

}  // namespace brx
