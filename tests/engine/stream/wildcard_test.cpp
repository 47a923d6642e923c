// Wildcard patterns: one row per rule.
#include "engine/stream/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace brx {
namespace {

struct Case {
    const char* pattern;
    const char* name;
    bool match;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << '"' << c.pattern << "\" vs \"" << c.name << '"';
}

class Wildcard : public ::testing::TestWithParam<Case> {};

TEST_P(Wildcard, Matches) {
    const Case& c = GetParam();
    EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match);
}

constexpr Case kCases[] = {
    {"*", "", true},
    {"*", "anything.at/all", true},
    {"*.txt", "README.TXT", true},  // ASCII case folds
    {"*.TXT", "notes.txt", true},
    {"*.txt", "notes.txt.bak", false},
    {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", false},  // É and é: only A-Z fold
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"caf?", "caf\xC3\xA9", true},  // é is one character
    {"??", "\xC3\xA9", false},
    {"*?", "a", true},
    {"*?", "", false},
    {"?*?", "ab", true},
    {"?*?", "a", false},
    {"a*", "a", true},  // a trailing star may match nothing
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXbY", false},
    {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  // stays fast
    {"<a-c>x", "bx", true},
    {"<A-C>x", "Bx", true},
    {"<a-c>x", "dx", false},
    {"<!a-c>x", "bx", false},
    {"<!a-c>x", "dx", true},
    {"<^a-c>x", "dx", true},
    {"<abz>", "z", true},
    {"<c-a>", "b", false},  // reversed range matches nothing
    {"<>", "", false},      // empty set: no match at all
    {"<>", ">", false},
    {"<a-", "a", false},   // unclosed
    {"<a->", "a", false},  // range ending in ">"
    {"<ab", "a", false},
    {"a>b", "a>b", true},  // ">" outside a set is ordinary
    {"x*<0-9>y", "x12y", true},
    {"x*<0-9>y", "xy", true},
    {"x*<0-9>y", "x1a2y", false},
    {"x*<0-9>", "x7", true},
    {"x*<0-9>", "x", false},
    {"x*<0-9>", "x7a", false},
    {"x*<!0-9>", "xab", true},
    {"x*<>y", "xy", false},  // malformed set after a star
    {"abc", "abcd", false},
    {"abcd", "abc", false},
    {"a\\b\\*.c", "a\\b\\x.c", true},
};

INSTANTIATE_TEST_SUITE_P(Table, Wildcard, ::testing::ValuesIn(kCases));

TEST(HasWildcards, AnyPatternCharacter) {
    for (const char* s : {"*.txt", "a?", "<a>", "x>", "|dir"}) EXPECT_TRUE(HasWildcards(s)) << s;
    for (const char* s : {"", "plain/name.txt", "a[b]"}) EXPECT_FALSE(HasWildcards(s)) << s;
}

}  // namespace
}  // namespace brx
