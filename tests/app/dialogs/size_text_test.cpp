/*
 * Pins how SizeWithSeparators groups digits in threes with commas, clamps negative sizes to "0"
 * and handles sizes beyond 32 bits.
 */
#include "app/dialogs/size_text.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

TEST(SizeText, ThousandsSeparatorsAndZeroBelowOne) {
    const std::pair<int64_t, const char*> cases[] = {
        {-5, "0"},
        {0, "0"},
        {1, "1"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {5000000000LL, "5,000,000,000"},
    };
    for (auto [size, text] : cases) EXPECT_EQ(SizeWithSeparators(size), text) << size;
}

}  // namespace
}  // namespace brx
