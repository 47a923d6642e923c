#include "engine/passwords/random_password.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace brx {
namespace {

// Pearson's statistic of observed counts against expected probabilities.
double ChiSquare(const std::map<char, int>& counts, const std::map<char, double>& probability,
                 int total) {
    double sum = 0;
    for (const auto& [symbol, p] : probability) {
        auto found = counts.find(symbol);
        double observed = found == counts.end() ? 0 : found->second;
        double expected = p * total;
        sum += (observed - expected) * (observed - expected) / expected;
    }
    return sum;
}

// Upper critical values of the chi-square distribution at the 0.001 level.
constexpr double kCritical15 = 37.697;  // 15 degrees of freedom
constexpr double kCritical25 = 52.620;  // 25 degrees of freedom
constexpr double kCritical2 = 13.816;   // 2 degrees of freedom

TEST(RandomPassword, TenThousandDrawsMatchThePatternAndAreEvenlySpread) {
    const std::string hex = "0123456789ABCDEF";
    std::string letters = kPasswordVowels;
    letters += kPasswordConsonants;
    auto matches = [&](const std::string& password) {
        return password.size() == 15 &&
               password.substr(0, 7).find_first_not_of(hex) == std::string::npos &&
               password.substr(7).find_first_not_of(letters) == std::string::npos;
    };
    std::map<char, int> hexCounts, letterCounts;
    constexpr int draws = 10000;
    for (int i = 0; i < draws; ++i) {
        std::string password = NewArchivePassword();
        ASSERT_TRUE(matches(password)) << password;
        for (int k = 0; k < 7; ++k) ++hexCounts[password[k]];
        for (int k = 7; k < 15; ++k) ++letterCounts[password[k]];
    }

    std::map<char, double> hexProbability;
    for (char c : std::string("0123456789ABCDEF")) hexProbability[c] = 1.0 / 16;
    // Vowel or consonant is a coin toss, then a letter of that group.
    std::map<char, double> letterProbability;
    for (char c : std::string(kPasswordVowels)) letterProbability[c] = 0.5 / 6;
    for (char c : std::string(kPasswordConsonants)) letterProbability[c] = 0.5 / 20;

    EXPECT_LT(ChiSquare(hexCounts, hexProbability, draws * 7), kCritical15);
    EXPECT_LT(ChiSquare(letterCounts, letterProbability, draws * 8), kCritical25);
}

TEST(RandomPassword, LengthsFollowTheRequest) {
    EXPECT_EQ(HexPassword(0), "");
    EXPECT_EQ(HexPassword(13).size(), 13u);
    EXPECT_EQ(LetterPassword(21).size(), 21u);
    EXPECT_EQ(NewArchivePassword().size(), 15u);
}

TEST(RandomBelow, SmallBoundsAreUniform) {
    EXPECT_EQ(RandomBelow(0), 0u);
    EXPECT_EQ(RandomBelow(1), 0u);
    std::map<char, int> counts;
    for (int i = 0; i < 9000; ++i) {
        uint32_t value = RandomBelow(3);
        ASSERT_LT(value, 3u);
        ++counts[static_cast<char>('0' + value)];
    }
    EXPECT_LT(ChiSquare(counts, {{'0', 1.0 / 3}, {'1', 1.0 / 3}, {'2', 1.0 / 3}}, 9000),
              kCritical2);
}

// With a bound of 3 * 2^30 a plain modulo would give the lowest quarter of the range half of
// all draws; rejection sampling keeps it at a third.
TEST(RandomBelow, LargeBoundsAreNotBiasedByTheModulo) {
    constexpr uint32_t bound = 0xC0000000u;
    std::map<char, int> counts;
    constexpr int draws = 9000;
    for (int i = 0; i < draws; ++i) {
        uint32_t value = RandomBelow(bound);
        ASSERT_LT(value, bound);
        ++counts[value < 0x40000000u ? 'l' : 'h'];
    }
    EXPECT_LT(ChiSquare(counts, {{'l', 1.0 / 3}, {'h', 2.0 / 3}}, draws), 10.828);  // 1 d.f.
}

}  // namespace
}  // namespace brx
