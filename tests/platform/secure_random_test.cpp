// The secure random source fills every byte it is asked for.
#include "platform/secure_random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace brx {
namespace {

// Large requests come back in pieces from the kernel; every byte must still be drawn.
TEST(SecureRandom, FillsLargeBuffersEvenly) {
    std::vector<unsigned char> bytes(4 << 20, 0);
    FillSecureRandom(bytes.data(), bytes.size());
    std::array<size_t, 256> counts{};
    for (unsigned char b : bytes) ++counts[b];
    const size_t expected = bytes.size() / 256;
    for (size_t count : counts) {
        EXPECT_GT(count, expected * 9 / 10);
        EXPECT_LT(count, expected * 11 / 10);
    }
    // The tail too: a short fill that stopped early would leave zeros at the end.
    size_t zeros = 0;
    for (size_t i = bytes.size() - 4096; i < bytes.size(); ++i) zeros += bytes[i] == 0;
    EXPECT_LT(zeros, 64u);
}

TEST(SecureRandom, DrawsDiffer) {
    std::array<unsigned char, 32> a{}, b{};
    FillSecureRandom(a.data(), a.size());
    FillSecureRandom(b.data(), b.size());
    EXPECT_NE(a, b);
    FillSecureRandom(nullptr, 0);
}

}  // namespace
}  // namespace brx
