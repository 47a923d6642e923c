// Whatever the 32-bit format cannot hold is refused, right at the boundary and not before.
#include "engine/compress/size_limits.h"

#include <gtest/gtest.h>

#include "engine/records/zip_records.h"

namespace brx {
namespace {

constexpr uint64_t k4GiB = 1ull << 32;

TEST(SizeLimits, BoundariesAcceptTheLastValueAndRefuseTheNext) {
    EXPECT_NO_THROW(CheckSourceSize("f", k4GiB - 1));
    EXPECT_NO_THROW(CheckSourceSize("f", 3ull << 30));  // 2 to 4 GiB is fine
    EXPECT_THROW(CheckSourceSize("f", k4GiB), ESizeLimitError);
    EXPECT_NO_THROW(CheckEntryCount(65535));
    EXPECT_THROW(CheckEntryCount(65536), ESizeLimitError);
    EXPECT_NO_THROW(CheckCommentLength(65535));
    EXPECT_THROW(CheckCommentLength(65536), ESizeLimitError);
    EXPECT_NO_THROW(CheckNameLength(std::string(65535, 'a')));
    EXPECT_THROW(CheckNameLength(std::string(65536, 'a')), ESizeLimitError);
    EXPECT_NO_THROW(CheckArchiveGrowth(k4GiB - 11, 10));
    EXPECT_THROW(CheckArchiveGrowth(k4GiB - 10, 10), ESizeLimitError);
    EXPECT_THROW(CheckArchiveGrowth(5, UINT64_MAX), ESizeLimitError);  // no wrap in the sum
}

TEST(SizeLimits, TheMessageNamesTheFile) {
    try {
        CheckSourceSize("/data/huge.iso", k4GiB + 1);
        FAIL();
    } catch (const ESizeLimitError& e) {
        EXPECT_NE(std::string(e.what()).find("/data/huge.iso"), std::string::npos);
    }
}

}  // namespace
}  // namespace brx
