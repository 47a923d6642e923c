/*
 * Covers choosing, captioning and loading tips. NextTipIndex and PreviousTipIndex step through the
 * tips in order with wrap-around, and NextTipIndex can also pick at random from a draw number
 * passed in, which keeps the tests deterministic. TipsFilePath picks a language file in a folder,
 * and LoadTips reads one tip per non-blank line.
 */
#include "app/dialogs/tip_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// One row for stepping: the shown index, the number of tips, and the expected index after Next and
// after Previous.
struct TStepCase {
    int current;
    int count;
    int next;
    int previous;
};

TEST(TipChoice, SequentialStepsWrapBothWays) {
    // An index of -1 means no tip has been shown yet, so Next gives the first and Previous the
    // last. An out-of-range index such as 5 of 3 steps the same way, and with no tips both steps
    // give -1.
    const TStepCase cases[] = {
        {-1, 3, 0, 2}, {0, 3, 1, 2},  {1, 3, 2, 0},    {2, 3, 0, 1},
        {0, 1, 0, 0},  {-1, 1, 0, 0}, {-1, 0, -1, -1}, {5, 3, 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextTipIndex(c.current, c.count, false, 7), c.next)
            << c.current << "/" << c.count;
        EXPECT_EQ(PreviousTipIndex(c.current, c.count), c.previous) << c.current << "/" << c.count;
    }
}

// Every draw, for every tip shown, gives another tip when there is one, and every other tip
// can come up.
TEST(TipChoice, RandomNeverRepeatsTheTipJustShown) {
    for (int count = 2; count <= 6; ++count) {
        for (int current = 0; current < count; ++current) {
            std::vector<bool> reached(count, false);
            // Draws 0 to 7 plus both ends of the 32-bit range exercise small values and possible
            // overflow.
            for (uint32_t draw : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0xffffffffu, 0x80000000u}) {
                const int next = NextTipIndex(current, count, true, draw);
                ASSERT_GE(next, 0);
                ASSERT_LT(next, count);
                EXPECT_NE(next, current) << count << " tips, draw " << draw;
                reached[next] = true;
            }
            for (int other = 0; other < count; ++other)
                EXPECT_EQ(reached[other], other != current) << count << " tips, " << other;
        }
    }
}

TEST(TipChoice, RandomWithOneOrNoTipIsSafe) {
    for (uint32_t draw : {0u, 1u, 0xffffffffu}) {
        EXPECT_EQ(NextTipIndex(0, 1, true, draw), 0);
        EXPECT_EQ(NextTipIndex(-1, 1, true, draw), 0);
        EXPECT_EQ(NextTipIndex(-1, 0, true, draw), -1);
        EXPECT_EQ(NextTipIndex(0, 0, true, draw), -1);
    }
    // With four tips and no tip shown, draw 6 gives index 2, and the shown tip cannot be excluded
    // because there is none.
    EXPECT_EQ(NextTipIndex(-1, 4, true, 6), 2);  // nothing shown yet: any tip
}

TEST(TipChoice, CaptionShowsCountAndPosition) {
    // The caption gives the tip count and the one-based position: index 2 of 12 tips reads "[ 3
    // ]".
    EXPECT_EQ(TipCaption("Tip of the day", 12, 2), "Tip of the day - 12 [ 3 ]");
    EXPECT_EQ(TipCaption("Tip of the day", 1, 0), "Tip of the day - 1 [ 1 ]");
}

TEST(TipChoice, FileOfTheLanguageElseEnglish) {
    test::TestDir dir;
    const std::string folder = dir.path();
    std::ofstream(folder + "/English.txt") << "a\n";
    std::ofstream(folder + "/Simplified Chinese.txt") << "b\n";
    // Names match case-insensitively; an unknown or empty language falls back to English.txt, and
    // so does a name with a parent step, since only the file name of the result is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"Simplified Chinese", "Simplified Chinese.txt"},
        {"english", "English.txt"},
        {"SIMPLIFIED chinese", "Simplified Chinese.txt"},
        {"Traditional Chinese", "English.txt"},
        {"", "English.txt"},
        {"../English", "English.txt"},
    };
    for (auto [language, file] : cases)
        EXPECT_EQ(std::filesystem::path(TipsFilePath(folder, language)).filename(), file)
            << language;
}

TEST(TipChoice, LoadingSkipsBlankLinesAndLineEnds) {
    test::TestDir dir;
    const std::string path = dir.path() + "/tips.txt";
    // Windows line ends, an empty line and a line of spaces are all dropped, UTF-8 text passes
    // unchanged, and the last line is kept without a final newline.
    std::ofstream(path, std::ios::binary) << "First tip.\r\n\r\n  \nSecond: 中文。\nThird";
    const std::vector<std::string> expected = {"First tip.", "Second: 中文。", "Third"};
    EXPECT_EQ(LoadTips(path), expected);
    // A file that cannot be opened gives no tips rather than an error.
    EXPECT_TRUE(LoadTips(dir.path() + "/missing.txt").empty());
}

}  // namespace
}  // namespace brx
