// Attributes: what a new entry stores and what an extracted file gets back.
#include "platform/attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace brx {
namespace {

TEST(Attributes, NewEntriesCarryModeAndDosBits) {
    struct Case {
        mode_t mode;
        uint32_t expected;
    } cases[] = {
        {S_IFREG | 0644, 0x81A40020}, {S_IFREG | 0444, 0x81240021},  // no owner write: read-only
        {S_IFDIR | 0755, 0x41ED0010}, {S_IFDIR | 0555, 0x416D0011}, {S_IFREG | 04755, 0x89ED0020},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExternalAttributesFromMode(c.mode), c.expected) << std::oct << c.mode;
}

TEST(Attributes, RestoringRules) {
    constexpr uint16_t kDos = 0x0014, kNtfs = 0x0A14;
    struct Case {
        uint16_t madeBy;
        uint32_t external;
        mode_t created;
        mode_t expected;
    } cases[] = {
        {kVersionMadeByUnix, 0x81ED0020, 0644, 0755},  // Unix mode wins
        {kVersionMadeByUnix, 0x89ED0020, 0644, 0755},  // only permission bits
        {kVersionMadeByUnix, 0x81240021, 0644, 0444},
        {kVersionMadeByUnix, 0x00000001, 0664, 0444},  // Unix-made without a mode: DOS rule
        {kDos, 0x20, 0664, 0664},
        {kDos, 0x21, 0664, 0444},  // read-only loses write bits
        {kDos, 0x21, 0100664, 0444},
        {kNtfs, 0x81A40001, 0640, 0440},  // high half of other hosts ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestoredMode(c.madeBy, c.external, c.created), c.expected)
            << std::hex << c.madeBy << " " << c.external;
}

TEST(Attributes, DisplayedDosBitsAndHiddenNames) {
    EXPECT_EQ(DosAttributesOf(kVersionMadeByUnix, 0x41ED0000, "dir\\"), kDosFolder);
    EXPECT_EQ(DosAttributesOf(kVersionMadeByUnix, 0x81240000, ".profile"),
              kDosReadOnly | kDosHidden);
    EXPECT_EQ(DosAttributesOf(0x0014, 0x21, "a.txt"), kDosArchive | kDosReadOnly);

    struct Case {
        const char* path;
        bool hidden;
    } cases[] = {
        {".bashrc", true},  {"dir/.git/", true},  {"a\\.hidden", true},
        {"visible", false}, {".", false},         {"..", false},
        {"dir/..", false},  {".dir/file", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHiddenName(c.path), c.hidden) << c.path;
}

}  // namespace
}  // namespace brx
