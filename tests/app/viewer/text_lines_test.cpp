/*
 * Tests TLines: splitting text at LF, CR LF and CR, per-line character lengths, and offsets that
 * count each break as two characters and stay in step through inserts, replacements and deletions.
 * Other cases cover the character counter, loading a text large enough to be split into parts,
 * lookup by offset, the longest-line figure, Modified flags after Assign, change notification and
 * the exceptions thrown for bad indexes.
 */
#include "app/viewer/text_lines.h"

#include <gtest/gtest.h>

#include "engine/common/errors.h"

namespace brx {
namespace {

std::vector<int64_t> Offsets(const TLines& lines) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < lines.Count(); ++i) out.push_back(lines.GetLineObj(i).Offset);
    return out;
}

TEST(TextLines, OffsetsCountEachLineBreakAsTwoThroughEveryChange) {
    TLines lines;
    lines.SetText("abc\nde\r\n\rfgh");  // LF, CR LF and CR all end a line
    ASSERT_EQ(lines.Count(), 4);
    // Lines are "abc", "de", "" and "fgh": each start is the previous start plus its length plus
    // 2, giving 0, 5, 9, 11.
    EXPECT_EQ(Offsets(lines), (std::vector<int64_t>{0, 5, 9, 11}));
    lines.Insert(1, "12345");
    EXPECT_EQ(Offsets(lines), (std::vector<int64_t>{0, 5, 12, 16, 18}));
    lines.Put(0, "a");
    EXPECT_EQ(Offsets(lines), (std::vector<int64_t>{0, 3, 10, 14, 16}));
    lines.Delete(1);
    EXPECT_EQ(Offsets(lines), (std::vector<int64_t>{0, 3, 7, 9}));
    // The end is the last start plus its length, 9 + 3, with no break after it; Text joins lines
    // with CR LF.
    EXPECT_EQ(lines.EndOffset(), 12);
    EXPECT_EQ(lines.Text(), "a\r\nde\r\n\r\nfgh");
}

TEST(TextLines, LengthsAndOffsetsCountCharactersNotBytes) {
    TLines lines;
    lines.SetText("中文\nab");
    EXPECT_EQ(lines.GetLineObj(0).Length, 2);
    EXPECT_EQ(lines.GetLineObj(1).Offset, 4);
    // Column 1 begins after the three bytes of the first character; a column past the end gives
    // the line's byte size, 6.
    EXPECT_EQ(ByteOfColumn(lines[0], 1), 3u);
    EXPECT_EQ(ByteOfColumn(lines[0], 9), 6u);
}

// Counted eight bytes at a time: characters straddling the word boundaries, invalid lead bytes
// (each counts one) and every tail length.
TEST(TextLines, CharCountMatchesACountByCodePoints) {
    const std::string pieces[] = {"a", "中", "é", "\xF0\x9F\x98\x80", "\xFF", "\x80", "\t"};
    std::string text;
    for (int i = 0; i < 200; ++i) {
        // The index formula varies the order of pieces so characters straddle eight-byte words,
        // and checking after each append covers every tail length.
        text += pieces[(i * 7 + i / 3) % 7];
        int64_t expected = 0;
        // The reference count is every byte not of the form 10xxxxxx, so 0xFF counts one and a
        // lone 0x80 counts none.
        for (unsigned char c : text) expected += (c & 0xC0) == 0x80 ? 0 : 1;
        ASSERT_EQ(CharCount(text), expected) << i;
    }
}

// A large text is split into parts that are filled side by side: the lines, offsets and longest
// line must be those of one pass, whatever break the parts meet at.
TEST(TextLines, ALargeTextLoadsAsInOnePass) {
    const std::string pieces[] = {"中文 line", "", "x", "tab\tbed é", "\xFF\x80"};
    const std::string breaks[] = {"\n", "\r\n", "\r"};
    struct Case {
        const char* name;
        std::vector<int> breakKinds;  // used in turn; never CR before an empty line and LF
        const char* tail;
    };
    const Case cases[] = {
        {"LF", {0}, ""},
        {"LF, no final break", {0}, "end"},
        {"CR LF and CR", {1, 1, 2}, "\r\n"},
        {"CR only: no LF to split at", {2}, "end"},
        {"mixed", {0, 2, 1, 0}, "a\n\n"},
    };
    for (const Case& c : cases) {
        std::string text;
        std::vector<std::string> expected;
        // At least 9 MiB of text, with lengths varied through i % 97 so part boundaries fall at
        // many places within lines.
        for (size_t i = 0; text.size() < (size_t(9) << 20); ++i) {
            std::string line = pieces[i % 5] + std::string(i % 97, 'a');
            text += line + breaks[c.breakKinds[i % c.breakKinds.size()]];
            expected.push_back(line);
        }
        text += c.tail;
        std::string tail = c.tail;
        size_t cut = tail.find_first_of("\r\n");
        // The tail adds its text up to its first break as one more line, or an empty line when it
        // starts with a break; a further LF after that closes one more empty line.
        if (!tail.empty()) expected.push_back(tail.substr(0, cut));
        if (cut != std::string::npos && tail.substr(cut) == "\n\n") expected.push_back("");
        TLines lines;
        lines.SetText(text);
        ASSERT_EQ(lines.Count(), int64_t(expected.size())) << c.name;
        // The longest line starts from the cleared value, so the figure reported is never below
        // it.
        int64_t offset = 0, longest = TLines::kClearedLongestLine;
        for (size_t i = 0; i < expected.size(); ++i) {
            const TLineObj& object = lines.GetLineObj(int64_t(i));
            ASSERT_EQ(lines[int64_t(i)], expected[i]) << c.name << " line " << i;
            ASSERT_EQ(object.Offset, offset) << c.name << " line " << i;
            ASSERT_EQ(object.Length, CharCount(expected[i])) << c.name << " line " << i;
            ASSERT_TRUE(object.Modified && object.Color == lines.NewLineColor && object.Tag == 0);
            // Every break counts two whatever its kind, so the next start is this start plus
            // length plus 2.
            offset += object.Length + 2;
            longest = std::max(longest, object.Length);
        }
        EXPECT_EQ(lines.LongestLine(), longest) << c.name;
    }
}

TEST(TextLines, LineAtOffsetFindsTheLastLineStartingAtOrBefore) {
    TLines lines;
    lines.SetText("ab\ncd\n\nef");  // offsets 0, 4, 8, 10
    struct Case {
        int64_t offset, line;
    };
    for (Case c : {Case{0, 0}, {3, 0}, {4, 1}, {9, 2}, {10, 3}, {99, 3}, {-5, 0}})
        EXPECT_EQ(lines.LineAtOffset(c.offset), c.line) << c.offset;
}

TEST(TextLines, LongestLineRisesWithInsertsAndResetsOnClear) {
    TLines lines;
    EXPECT_EQ(lines.LongestLine(), 60);
    lines.Add(std::string(80, 'x'));
    lines.Put(0, "short");
    EXPECT_EQ(lines.LongestLine(), 80);  // a replacement never lowers it
    lines.Add(std::string(90, 'y'));
    lines.Delete(1);
    EXPECT_EQ(lines.LongestLine(), 90);
    lines.Clear();
    EXPECT_EQ(lines.LongestLine(), 60);
}

TEST(TextLines, ModifiedMarksChangesUntilAssigned) {
    TLines lines;
    lines.SetText("a\nb");
    EXPECT_TRUE(lines.GetLineObj(0).Modified);
    TLines copy;
    // Assign copies the lines with Modified cleared; only lines changed afterwards are marked
    // again.
    copy.Assign(lines);
    EXPECT_FALSE(copy.GetLineObj(0).Modified);
    EXPECT_FALSE(copy.GetLineObj(1).Modified);
    copy.Put(1, "c");
    EXPECT_FALSE(copy.GetLineObj(0).Modified);
    EXPECT_TRUE(copy.GetLineObj(1).Modified);
    lines.Clear();  // the copy keeps its own text
    EXPECT_EQ(copy.Text(), "a\r\nc");
}

TEST(TextLines, ChangesNotifyOnceAfterABulkUpdate) {
    TLines lines;
    int changes = 0;
    lines.OnChange = [&] { ++changes; };
    lines.SetText("a\nb\nc\nd");
    EXPECT_EQ(changes, 1);
    lines.Add("e");
    EXPECT_EQ(changes, 2);
}

TEST(TextLines, MisuseThrowsWithItsMessage) {
    TLines lines;
    lines.Add("x");
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { lines.GetLineObj(1); }, "TLines.GetLineObj() - index out of bounds."},
        {[&] { lines.GetLineObj(-1); }, "TLines.GetLineObj() - index out of bounds."},
        {[&] { lines.AddObject("y", nullptr); }, "TLines.AddObject - invalid method"},
        {[&] { lines.InsertObject(0, "y", nullptr); }, "TLines.InsertObject - invalid method"},
        {[&] { lines.Get(1); }, "TLines.Get() - index out of bounds."},
        {[&] { lines.Delete(3); }, "TLines.Delete() - index out of bounds."},
        {[&] { lines.Insert(2, "z"); }, "TLines.Insert() - index out of bounds."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(lines.Count(), 1);
}

}  // namespace
}  // namespace brx
