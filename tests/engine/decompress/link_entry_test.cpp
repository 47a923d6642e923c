// Which link targets may be restored: relative ones that stay inside the target folder whatever
// other links point at.
#include "engine/decompress/link_entry.h"

#include <gtest/gtest.h>

#include "engine/decompress/extended_time.h"

namespace brx {
namespace {

struct LinkCase {
    std::vector<std::string> folders;  // where the link is
    const char* text;
    bool allowed;
};

TEST(LinkEntry, TargetsInsideAllowedOthersRefused) {
    const LinkCase cases[] = {
        {{}, "f", true},
        {{}, "a/b/./c/", true},
        {{}, ".", true},
        {{"d"}, "../f", true},
        {{"d", "e"}, "../../f", true},
        {{}, "..", false},
        {{"d"}, "../..", false},
        {{"d"}, "../../x", false},
        {{}, "/etc/passwd", false},
        {{"d"}, "a/../f", false},  // a may be a link to anywhere inside; ".." then climbs from it
        {{}, "", false},
    };
    for (const LinkCase& c : cases)
        EXPECT_EQ(LinkTargetProblem(c.folders, c.text).empty(), c.allowed) << c.text;
    EXPECT_FALSE(LinkTargetProblem({}, std::string_view("a\0b", 3)).empty());
    EXPECT_NE(LinkTargetProblem({}, "../x").find("link target outside the target folder"),
              std::string::npos);
}

TEST(ExtendedTime, ModificationTimeFromTheField) {
    // another field, then "UT" with flags mtime|atime and the time 0x3A7B2C33
    const std::vector<uint8_t> extra = {0x75, 0x78, 1,    0,    0,    0x55, 0x54, 9, 0,
                                        3,    0x33, 0x2C, 0x7B, 0x3A, 1,    2,    3, 4};
    EXPECT_EQ(ExtendedMtime(extra), 0x3A7B2C33);
    const std::vector<uint8_t> noMtime = {0x55, 0x54, 5, 0, 2, 1, 2, 3, 4};
    EXPECT_EQ(ExtendedMtime(noMtime), std::nullopt);
    const std::vector<uint8_t> cut = {0x55, 0x54, 9, 0, 1, 1, 2};
    EXPECT_EQ(ExtendedMtime(cut), std::nullopt);
}

}  // namespace
}  // namespace brx
