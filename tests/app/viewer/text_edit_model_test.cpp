/*
 * Tests the text editor model through its public calls: pixel-to-position mapping across tabs and
 * double-width characters, offset round trips, word selection, table-driven edits, caret keys,
 * drag and drop, clipboard commands, scrolling and line colours. The TextEdit fixture fixes cells
 * at 10 by 20 pixels after a 4-pixel margin with no gutter, so each coordinate can be worked out
 * by hand. Load replaces the text and collapses the caret at the start, so every case begins
 * alike. Text read back has CR LF between lines in each case here, whatever breaks were loaded.
 */
#include "app/viewer/text_edit_model.h"

#include <gtest/gtest.h>

namespace brx {

// Lets gtest print a TTextPoint as column and line in failure messages; it sits in brx so
// argument-dependent lookup finds it.
void PrintTo(const TTextPoint& p, std::ostream* os) {
    *os << "(column " << p.Column << ", line " << p.Line << ")";
}

namespace {

// Characters 10 pixels wide, lines 20 high, no gutter: column c starts at x = 4 + 10c and line
// l at y = 4 + 20l.
class TextEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        model.SetFontMeasure({.CharWidth = 10, .LineHeight = 20});
        model.SetAutoLineNum(false);
        model.SetGutterWidth(0);
        model.SetClientSize(404, 204);  // 9 visible lines, 39 visible columns
    }
    void Load(std::string_view text) {
        model.Lines.SetText(std::string(text));
        // A true second argument starts a new, empty selection at the point; Select below passes
        // false to extend from it.
        model.MoveCaret({0, 0}, true);
    }
    // The small offsets put each click inside a cell rather than on its edge: X(5) is 56, inside
    // column 5's cell from 54 to 64.
    static int X(int column) { return 4 + 10 * column + 2; }
    static int Y(int line) { return 4 + 20 * line + 5; }
    void Click(int column, int line, bool doubleClick = false) {
        model.MouseDown(X(column), Y(line), true, doubleClick);
        model.MouseUp();
    }
    void Select(TTextPoint from, TTextPoint to) {
        model.MoveCaret(from, true);
        model.MoveCaret(to, false);
    }

    TTextEditModel model;
};

TEST_F(TextEdit, ClicksMapToCharactersAcrossTabsAndPastTheEnd) {
    Load("a\tb\nxyz");
    struct Case {
        int x, y;
        TTextPoint expected;
    };
    // A click goes to the nearer edge of the character under it: the tab spans x 14 to 54, so X(1)
    // = 16 lands before it and X(3) = 36, past its middle, after it; X(5) = 56 is in the left half
    // of b.
    const Case cases[] = {
        {X(5), Y(0), {2, 0}},   // display column 5 is the b after the tab
        {X(3), Y(0), {2, 0}},   // inside the tab: before the b
        {X(1), Y(0), {1, 0}},   // on the tab
        {X(30), Y(1), {3, 1}},  // right of a line: its end
        {X(1), Y(7), {3, 1}},   // below the last line: the end of the last line
        {-50, -50, {0, 0}},     // above and left of the text
    };
    for (const Case& c : cases) {
        TTextPoint got = model.PointToPosition(c.x, c.y);
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(model.DisplayColumn(0, 2), 5);
    EXPECT_EQ(TTextEditModel::ExpandTabs("a\tb"), "a    b");
}

TEST_F(TextEdit, WideCharactersTakeTwoCells) {
    Load("中文ab\tc");
    struct Case {
        int64_t column, cell;
    };
    // Each Chinese character takes two cells and the tab four, so a, b, the tab and c start at
    // cells 4, 5, 6 and 10, and ColumnOfDisplay maps each cell back.
    for (Case c : {Case{0, 0}, {1, 2}, {2, 4}, {3, 5}, {4, 6}, {5, 10}, {6, 11}}) {
        EXPECT_EQ(model.DisplayColumn(0, c.column), c.cell) << c.column;
        EXPECT_EQ(model.ColumnOfDisplay(0, c.cell), c.column) << c.cell;
    }
    EXPECT_EQ(model.PointToPosition(X(3), Y(0)), (TTextPoint{2, 0}));  // second half of 文
}

TEST_F(TextEdit, OffsetsAndPositionsRoundTrip) {
    Load("ab\n\ncde");
    // Each line break counts two, so lines start at 0, 4 and 6 and the text ends at 9; offsets 3
    // and 5 fall inside breaks and are left out of the round trip.
    for (int64_t offset : {0, 1, 2, 4, 6, 7, 8, 9}) {
        TTextPoint p = model.OffsetToPosition(offset);
        EXPECT_EQ(model.PositionToOffset(p), offset) << offset;
    }
    EXPECT_EQ(model.OffsetToPosition(3), (TTextPoint{2, 0}));  // inside a line break: its end
    TTextEditModel empty;
    EXPECT_EQ(empty.OffsetToPosition(5), (TTextPoint{}));
    EXPECT_EQ(empty.PointToPosition(100, 100), (TTextPoint{}));
}

TEST_F(TextEdit, DoubleClickSelectsLettersAndDigitsOnly) {
    struct Case {
        const char* line;
        int column;
        const char* selected;
    };
    // Underscores split words and the Chinese letters select nothing, so only ASCII letters and
    // digits make a word here; a click on a space selects nothing.
    const Case cases[] = {
        {"foo bar9 baz", 5, "bar9"},
        {"foo_bar", 1, "foo"},
        {"foo_bar", 5, "bar"},
        {"a  b", 2, ""},
        {"x", 0, "x"},
        {"中文ab", 0, ""},
    };
    for (const Case& c : cases) {
        Load(c.line);
        Click(c.column, 0, true);
        EXPECT_EQ(model.SelectedText(), c.selected) << c.line << " @" << c.column;
    }
}

TEST_F(TextEdit, SelectedTextJoinsLinesWithCrLf) {
    Load("one\ntwo\nthree");
    // Text loaded with LF comes back with CR LF; the backward selection gives the same text, so
    // the order of anchor and caret does not matter.
    Select({1, 0}, {2, 2});
    EXPECT_EQ(model.SelectedText(), "ne\r\ntwo\r\nth");
    Select({2, 2}, {1, 0});  // the same, selected backwards
    EXPECT_EQ(model.SelectedText(), "ne\r\ntwo\r\nth");
}

struct EditCase {
    const char* name;
    const char* text;
    TTextPoint caret;
    std::function<void(TTextEditModel&)> act;
    const char* expected;  // lines joined with CR LF
    TTextPoint caretAfter;
};

class TextEditTable : public TextEdit, public ::testing::WithParamInterface<EditCase> {};

// Each case loads its text, places a collapsed caret, runs its action, then checks the text, the
// caret and that SelEnd follows the caret's offset.
TEST_P(TextEditTable, EditsGiveTheExpectedTextAndCaret) {
    const EditCase& c = GetParam();
    Load(c.text);
    model.MoveCaret(c.caret, true);
    c.act(model);
    EXPECT_EQ(model.Lines.Text(), c.expected);
    EXPECT_EQ(model.Caret(), c.caretAfter);
    EXPECT_EQ(model.SelEnd, model.PositionToOffset(model.Caret()));
}

// In the table, 13 splits the line, 8 deletes backwards and 7 deletes forwards.
void Key(TTextEditModel& m, char32_t c) {
    m.HandleChar(c);
}

void SelectThen(TTextEditModel& m, TTextPoint from, TTextPoint to, std::function<void()> then) {
    m.MoveCaret(from, true);
    m.MoveCaret(to, false);
    then();
}

// In "insert mid-line" the caret at {2, 0} of "abcd" gets "1", "2" and "3" on three lines with
// "cd" joined to the last, so the caret ends after the 3 at {1, 2}; with a final break it ends
// before "cd" at {0, 2}.
const EditCase kEdits[] = {
    {"type", "ab", {1, 0}, [](auto& m) { Key(m, 'x'); }, "axb", {2, 0}},
    {"type unicode", "ab", {2, 0}, [](auto& m) { Key(m, U'文'); }, "ab文", {3, 0}},
    {"enter splits", "abcd", {2, 0}, [](auto& m) { Key(m, 13); }, "ab\r\ncd", {0, 1}},
    {"enter at start", "ab", {0, 0}, [](auto& m) { Key(m, 13); }, "\r\nab", {0, 1}},
    {"enter at end", "ab\ncd", {2, 0}, [](auto& m) { Key(m, 13); }, "ab\r\n\r\ncd", {0, 1}},
    {"backspace joins", "ab\ncd", {0, 1}, [](auto& m) { Key(m, 8); }, "abcd", {2, 0}},
    {"backspace removes empty line above",
     "\ncd",
     {0, 1},
     [](auto& m) { Key(m, 8); },
     "cd",
     {0, 0}},
    {"backspace on empty line", "ab\n\nx", {0, 1}, [](auto& m) { Key(m, 8); }, "ab\r\nx", {2, 0}},
    {"backspace at very start", "ab", {0, 0}, [](auto& m) { Key(m, 8); }, "ab", {0, 0}},
    {"backspace a character", "a中b", {2, 0}, [](auto& m) { Key(m, 8); }, "ab", {1, 0}},
    {"delete joins", "ab\ncd", {2, 0}, [](auto& m) { Key(m, 7); }, "abcd", {2, 0}},
    {"delete empty line", "\ncd", {0, 0}, [](auto& m) { Key(m, 7); }, "cd", {0, 0}},
    {"delete at the very end", "ab", {2, 0}, [](auto& m) { Key(m, 7); }, "ab", {2, 0}},
    {"delete key",
     "abc",
     {1, 0},
     [](auto& m) { m.KeyDown(TEditKey::Delete, false, false); },
     "ac",
     {1, 0}},
    {"typing replaces the selection",
     "hello world",
     {0, 0},
     [](auto& m) {
         SelectThen(m, {0, 0}, {5, 0}, [&] { Key(m, 'X'); });
     },
     "X world",
     {1, 0}},
    {"delete selection across lines",
     "abc\ndef\nghi",
     {0, 0},
     [](auto& m) {
         SelectThen(m, {1, 0}, {2, 2}, [&] { m.DeleteSelection(); });
     },
     "ai",
     {1, 0}},
    {"delete selection from column 0",
     "abc\ndef\nghi",
     {0, 0},
     [](auto& m) {
         SelectThen(m, {0, 0}, {1, 1}, [&] { m.DeleteSelection(); });
     },
     "ef\r\nghi",
     {0, 0}},
    {"insert mid-line",
     "abcd",
     {2, 0},
     [](auto& m) { m.InsertText("1\n2\n3"); },
     "ab1\r\n2\r\n3cd",
     {1, 2}},
    {"insert mid-line with final break",
     "abcd",
     {2, 0},
     [](auto& m) { m.InsertText("1\n2\n"); },
     "ab1\r\n2\r\ncd",
     {0, 2}},
    {"insert at column 0 with final break",
     "abcd",
     {0, 0},
     [](auto& m) { m.InsertText("1\r\n2\r\n"); },
     "1\r\n2\r\nabcd",
     {0, 2}},
    {"insert at column 0 without final break",
     "abcd",
     {0, 0},
     [](auto& m) { m.InsertText("1\n23"); },
     "1\r\n23abcd",
     {2, 1}},
};

// Test names may hold only letters, digits and underscores, so spaces and hyphens in the case
// names become underscores.
INSTANTIATE_TEST_SUITE_P(Edits, TextEditTable, ::testing::ValuesIn(kEdits), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(TextEdit, SelectAllThenDeleteLeavesNoLines) {
    Load("one\ntwo");
    model.SelectAll();
    EXPECT_EQ(model.SelectedText(), "one\r\ntwo");
    model.KeyDown(TEditKey::Delete, false, false);
    // Deleting everything leaves no lines at all, not one empty line; backspace on that is
    // harmless and typing makes a new line.
    EXPECT_EQ(model.Lines.Count(), 0);
    EXPECT_EQ(model.Caret(), (TTextPoint{}));
    model.HandleChar(8);  // nothing to delete, nothing breaks
    model.HandleChar('q');
    EXPECT_EQ(model.Lines.Text(), "q");
}

TEST_F(TextEdit, ReadOnlyTextIsNeverChanged) {
    Load("abc");
    model.ReadOnly = true;
    model.SelectAll();
    model.HandleChar('x');
    model.DeleteSelection();
    model.InsertText("y");
    EXPECT_EQ(model.Lines.Text(), "abc");
}

TEST_F(TextEdit, KeysMoveTheCaretAndShiftExtendsTheSelection) {
    Load("alpha beta\ngamma\n\ndelta epsilon");
    struct Step {
        TEditKey key;
        bool shift, ctrl;
        TTextPoint caret;
    };
    // Down from column 10 clamps to the end of "gamma" and of the empty line, then returns to
    // column 10 on the longer line; Ctrl+Left stops at word starts, then crosses to the end of the
    // line above.
    const Step steps[] = {
        {TEditKey::End, false, false, {10, 0}}, {TEditKey::Down, false, false, {5, 1}},
        {TEditKey::Down, false, false, {0, 2}}, {TEditKey::Down, false, false, {10, 3}},
        {TEditKey::Left, false, true, {6, 3}},  {TEditKey::Left, false, true, {0, 3}},
        {TEditKey::Left, false, true, {0, 2}},  {TEditKey::Right, false, false, {0, 3}},
        {TEditKey::Right, false, true, {6, 3}}, {TEditKey::Home, false, true, {0, 0}},
        {TEditKey::Left, false, false, {0, 0}}, {TEditKey::Right, true, false, {1, 0}},
        {TEditKey::End, true, true, {13, 3}},
    };
    for (const Step& s : steps) {
        model.KeyDown(s.key, s.shift, s.ctrl);
        EXPECT_EQ(model.Caret(), s.caret) << int(s.key);
    }
    // Shift+Right set the anchor at {0, 0}, so Shift+Ctrl+End covers the whole text.
    EXPECT_EQ(model.SelectedText(), "alpha beta\r\ngamma\r\n\r\ndelta epsilon");
    model.KeyDown(TEditKey::Home, false, false);
    EXPECT_FALSE(model.HasSelection());
}

TEST_F(TextEdit, DraggingMovesTheSelectionUnlessDroppedInsideIt) {
    Load("one two three");
    Select({4, 0}, {7, 0});  // "two"
    model.MouseDown(X(5), Y(0), true, false);
    EXPECT_EQ(model.MouseState(), TMouseState::Dragging);
    model.MouseMove(X(6), Y(0), true);
    model.MouseUp();
    EXPECT_EQ(model.Lines.Text(), "one two three");
    EXPECT_EQ(model.SelectedText(), "two");

    model.MouseDown(X(5), Y(0), true, false);
    // Column 13 is the end of the line, so the drop moves "two" there and its removal leaves two
    // spaces between "one" and "three".
    model.MouseMove(X(13), Y(0), true);
    EXPECT_EQ(model.SelEnd, 7);  // the selection stays while the caret shows the drop point
    model.MouseUp();
    EXPECT_EQ(model.Lines.Text(), "one  threetwo");
    EXPECT_EQ(model.SelectedText(), "two");
    EXPECT_EQ(model.MouseState(), TMouseState::Idle);
}

TEST_F(TextEdit, ClipboardCutCopyPaste) {
    struct Board : TClipboardText {
        std::string text;
        std::string Text() override { return text; }
        void SetText(const std::string& t) override { text = t; }
    } board;
    Load("ab\ncd");
    Select({1, 0}, {1, 1});
    // ControlChar takes 'c', 'x' and 'v' for copy, cut and paste and returns true; an unknown
    // letter such as 'q' returns false.
    EXPECT_TRUE(model.ControlChar('c', board));
    EXPECT_EQ(board.text, "b\r\nc");
    EXPECT_TRUE(model.ControlChar('x', board));
    EXPECT_EQ(model.Lines.Text(), "ad");
    EXPECT_TRUE(model.ControlChar('v', board));
    EXPECT_EQ(model.Lines.Text(), "ab\r\ncd");
    model.ReadOnly = true;
    model.SelectAll();
    board.text.clear();
    model.ControlChar('x', board);  // read-only: copies only
    EXPECT_EQ(board.text, "ab\r\ncd");
    EXPECT_EQ(model.Lines.Text(), "ab\r\ncd");
    EXPECT_FALSE(model.ControlChar('q', board));
}

TEST(TextEditScrolling, ManyLinesScaleTheBarAndWidenTheGutter) {
    TTextEditModel model;
    model.SetFontMeasure({.CharWidth = 8, .LineHeight = 16});
    model.SetClientSize(800, 404);
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line\n";
    model.Lines.SetText(text);
    EXPECT_EQ(model.GutterWidth(), 7 * 8);
    TScrollRange bar = model.VerticalScroll();
    // Max here equals the line count shifted right by Shift: 100000 >> 2 = 25000.
    EXPECT_EQ(bar.Shift, 2);
    EXPECT_EQ(bar.Max, 25000);
    model.ScrollVertically(TScrollCode::Thumb, bar.Max);
    // Dragging the thumb to Max still reaches the last page, whose top line is the count minus the
    // visible lines plus one.
    int64_t lastTop = 100000 - model.VisibleLines() + 1;
    EXPECT_EQ(model.TopLine(), lastTop);  // the thumb's end reaches the last page
    model.KeyDown(TEditKey::Home, false, true);
    EXPECT_EQ(model.TopLine(), 0);
    model.KeyDown(TEditKey::End, false, true);
    EXPECT_GE(model.TopLine() + model.VisibleLines(), 99999);
    model.Lines.Clear();
    EXPECT_EQ(model.GutterWidth(), TTextEditModel::kClearedGutterWidth);
}

TEST(TextEditScrolling, CaretIsHiddenWhenScrolledAwayAndEventsFireOnChangeOnly) {
    TTextEditModel model;
    model.SetFontMeasure({.CharWidth = 10, .LineHeight = 20});
    model.SetAutoLineNum(false);
    model.SetGutterWidth(0);
    model.SetClientSize(404, 104);
    int selections = 0, carets = 0;
    model.OnSelectionChange = [&] { ++selections; };
    model.OnCaretPtChange = [&] { ++carets; };
    model.Lines.SetText("a\nb\nc\nd\ne\nf\ng\nh");
    // The caret moves but the selection stays empty, so only the caret event fires; moving to the
    // same point again fires nothing.
    model.MoveCaret({1, 0}, true);
    EXPECT_EQ(carets, 1);
    EXPECT_EQ(selections, 0);  // moving an empty selection reports nothing
    model.MoveCaret({1, 0}, true);
    EXPECT_EQ(carets, 1);
    model.KeyDown(TEditKey::Down, true, false);
    EXPECT_EQ(selections, 1);
    model.KeyDown(TEditKey::Left, false, false);
    EXPECT_EQ(selections, 2);  // collapsing a selection is a change
    ASSERT_TRUE(model.CaretPixel());
    EXPECT_EQ(model.CaretPixel()->X, 4);
    EXPECT_EQ(model.CaretPixel()->Y, 25);
    model.SetTopLine(3);
    EXPECT_FALSE(model.CaretPixel());
}

TEST(TextEditLook, ColorChangeRecoloursOnlyLinesOnTheOldColour) {
    TTextEditModel model;
    model.Lines.SetText("a\nb");
    model.Lines.GetLineObj(1).Color = 0x123456;
    model.SetColor(0xABCDEF);
    EXPECT_EQ(model.Lines.GetLineObj(0).Color, 0xABCDEFu);
    EXPECT_EQ(model.Lines.GetLineObj(1).Color, 0x123456u);
    model.Lines.Add("c");
    EXPECT_EQ(model.Lines.GetLineObj(2).Color, 0xABCDEFu);
}

}  // namespace
}  // namespace brx
