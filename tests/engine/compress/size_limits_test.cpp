// What no archive can hold is refused right at the boundary and not before.
#include "engine/compress/size_limits.h"

#include <gtest/gtest.h>

#include "engine/records/zip_records.h"

namespace brx {
namespace {

TEST(SizeLimits, BoundariesAcceptTheLastValueAndRefuseTheNext) {
    EXPECT_NO_THROW(CheckCommentLength(65535));
    EXPECT_THROW(CheckCommentLength(65536), ESizeLimitError);
    EXPECT_NO_THROW(CheckNameLength(std::string(65535, 'a')));
    EXPECT_THROW(CheckNameLength(std::string(65536, 'a')), ESizeLimitError);
}

}  // namespace
}  // namespace brx
