#pragma once

// Everything the text viewer control does that is not painting: caret, selection, positions and
// offsets, scrolling, gutter width, keys, mouse, editing and the clipboard. The widget hands it
// the font's measures and its client size and paints what it says; tests drive it with a fixed
// character width.
//
// A position is (Column, Line), columns counted in characters; an offset is the line's offset
// plus the column (line breaks count 2). On screen a tab takes 4 cells and a wide (CJK)
// character 2 (see char_cells.h). The selection runs
// between SelAnchor and SelEnd (either order); SelEnd is the caret's offset, except while a
// selection is being dragged, when the caret shows the drop point.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/viewer/text_lines.h"

namespace brx {

struct TTextPoint {
    int64_t Column = 0;
    int64_t Line = 0;
    bool operator==(const TTextPoint&) const = default;
};

struct TPixelPoint {
    int X = 0;
    int Y = 0;
};

struct TFontMeasure {
    int CharWidth = 8;
    int LineHeight = 16;
};

struct TScrollRange {
    int64_t Max = 0;
    int64_t Page = 0;
    int64_t Position = 0;
    int Shift = 0;  // the line count was halved this many times to fit the bar
};

enum class TScrollCode : uint8_t { LineBack, LineForward, PageBack, PageForward, Thumb };

enum class TEditKey : uint8_t { PageUp, PageDown, Home, End, Left, Right, Up, Down, Delete };

enum class TMouseState : uint8_t { Idle = 0, Selecting = 1, Dragging = 2 };

// The clipboard's text, supplied by the widget (or a test).
class TClipboardText {
  public:
    virtual ~TClipboardText() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TTextEditModel {
  public:
    static constexpr int kLeftMargin = 4;
    static constexpr int kTopMargin = 4;
    static constexpr int kTabWidth = 4;
    static constexpr int64_t kScrollSteps = 32766;
    static constexpr int kClearedGutterWidth = 20;

    TTextEditModel();
    TTextEditModel(const TTextEditModel&) = delete;
    TTextEditModel& operator=(const TTextEditModel&) = delete;

    TLines Lines;
    bool ReadOnly = false;
    bool WantTabs = false;

    std::function<void()> OnSelectionChange;
    std::function<void()> OnCaretPtChange;
    std::function<void()> OnScroll;
    std::function<void()> OnInvalidate;  // the widget repaints and rereads the scroll bars

    // ---- look and geometry ----
    uint32_t Color() const { return color_; }
    // Lines still on the old colour take the new one.
    void SetColor(uint32_t color);
    bool AutoLineNum() const { return autoLineNum_; }
    void SetAutoLineNum(bool on);
    int GutterWidth() const { return gutterWidth_; }
    void SetGutterWidth(int width);
    void SetFontMeasure(TFontMeasure measure);
    const TFontMeasure& FontMeasure() const { return font_; }
    void SetClientSize(int width, int height);  // recomputes the visible area
    int64_t VisibleLines() const { return visibleLines_; }
    int64_t VisibleColumns() const { return visibleColumns_; }

    // ---- scrolling ----
    int64_t TopLine() const { return topLine_; }
    int64_t LeftColumn() const { return leftColumn_; }
    void SetTopLine(int64_t line);
    void SetLeftColumn(int64_t column);
    TScrollRange VerticalScroll() const;
    TScrollRange HorizontalScroll() const;
    void ScrollVertically(TScrollCode code, int64_t thumb = 0);
    void ScrollHorizontally(TScrollCode code, int64_t thumb = 0);
    void ScrollToCaret();

    // ---- positions ----
    TTextPoint PointToPosition(int x, int y) const;
    int64_t PositionToOffset(TTextPoint position) const;
    TTextPoint OffsetToPosition(int64_t offset) const;
    // The screen cell of a character column, and back.
    int64_t DisplayColumn(int64_t line, int64_t column) const;
    int64_t ColumnOfDisplay(int64_t line, int64_t display) const;
    static std::string ExpandTabs(std::string_view text);

    // ---- caret and selection ----
    TTextPoint Caret() const { return caret_; }
    int64_t SelAnchor = 0;
    int64_t SelEnd = 0;
    int64_t DesiredColumn = 0;
    bool HasSelection() const { return SelAnchor != SelEnd; }
    int64_t SelStart() const { return std::min(SelAnchor, SelEnd); }
    int64_t SelStop() const { return std::max(SelAnchor, SelEnd); }
    void MoveCaret(TTextPoint position, bool collapse);
    void UpdateCaret();
    // Where the text cursor is drawn; none when it is scrolled out of view.
    std::optional<TPixelPoint> CaretPixel() const;
    std::string SelectedText() const;
    void SelectAll();
    // The letters and digits around position (a double click); false when none is there.
    bool SelectWordAt(TTextPoint position);

    // ---- input ----
    void KeyDown(TEditKey key, bool shift, bool ctrl, bool alt = false);
    // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X; true when the key was one of them.
    bool ControlChar(char letter, TClipboardText& clipboard);
    void MouseDown(int x, int y, bool leftButton, bool doubleClick);
    void MouseMove(int x, int y, bool onlyLeftHeld);
    void MouseUp();
    TMouseState MouseState() const { return mouse_; }

    // ---- editing (nothing while ReadOnly) ----
    static constexpr char32_t kDeleteForward = 7, kBackspace = 8, kTab = 9, kEnter = 13;
    void HandleChar(char32_t c);
    void DeleteSelection();
    void InsertText(std::string_view text);
    void CopyToClipboard(TClipboardText& clipboard) const;
    void CutToClipboard(TClipboardText& clipboard);
    void PasteFromClipboard(TClipboardText& clipboard);

    void DoSelectionChange();
    void DoCaretPtChange();

  private:
    void LinesChanged();
    void RecalcVisibleArea();
    void RecalcGutter();
    void Invalidate();
    int64_t HorizontalPage() const;
    void SetCaretPosition(TTextPoint position);
    TTextPoint WordLeft(TTextPoint p) const;
    TTextPoint WordRight(TTextPoint p) const;
    TTextPoint KeyTarget(TEditKey key, bool ctrl) const;
    void DropSelection();
    bool EmptyTextKey(char32_t c);
    void InsertAtCaret(char32_t c);
    void Backspace();
    void DeleteForward();
    void SplitLine();
    // The first byte of the character at column (0 past the line's end).
    unsigned char ByteAt(int64_t line, int64_t column) const;

    uint32_t color_ = 0xFFFFFF;
    bool autoLineNum_ = true;
    int gutterWidth_ = 0;
    TFontMeasure font_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int64_t visibleLines_ = 0;
    int64_t visibleColumns_ = 0;
    int64_t topLine_ = 0;
    int64_t leftColumn_ = 0;
    TTextPoint caret_;
    TMouseState mouse_ = TMouseState::Idle;
    std::optional<std::pair<int64_t, int64_t>> reportedSelection_;
    std::optional<TTextPoint> reportedCaret_;
};

}  // namespace brx
