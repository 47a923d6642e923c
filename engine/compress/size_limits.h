#pragma once

#include <cstdint>
#include <string>

// The format is 32-bit without ZIP64. These checks refuse what it cannot hold instead of
// letting a size, count or offset wrap. Each throws ESizeLimitError naming the offender.
namespace brx {

inline constexpr uint64_t kMaxZipSize = 0xFFFFFFFFull;  // largest size or offset on disk
inline constexpr uint32_t kMaxZipEntries = 0xFFFF;
inline constexpr uint32_t kMaxZipComment = 0xFFFF;
inline constexpr uint32_t kMaxZipName = 0xFFFF;

void CheckSourceSize(const std::string& fileName, uint64_t size);
void CheckEntryCount(uint64_t entriesAfterAdding);
void CheckCommentLength(uint64_t length);
void CheckNameLength(const std::string& storedName);
// The archive may grow from `position` by `count` bytes only while it stays within 4 GiB.
void CheckArchiveGrowth(uint64_t position, uint64_t count);

}  // namespace brx
