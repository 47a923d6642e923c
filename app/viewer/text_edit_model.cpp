// Geometry, positions, caret and selection of the text viewer control.
#include "app/viewer/text_edit_model.h"

#include "app/viewer/char_cells.h"

namespace brx {
namespace {

// Counts the decimal digits of n; any n below 10 (zero and negatives too) gives 1, and 1234 gives
// 4.
int Digits(int64_t n) {
    int digits = 1;
    while (n >= 10) n /= 10, ++digits;
    return digits;
}

}  // namespace

TTextEditModel::TTextEditModel() {
    // Any change to the lines, through a single edit or a closed update bracket, resizes the
    // gutter (when numbering is automatic) and asks for a repaint.
    Lines.OnChange = [this] { LinesChanged(); };
    RecalcGutter();
}

void TTextEditModel::LinesChanged() {
    // With automatic numbering off, the gutter keeps the width last given to SetGutterWidth.
    if (autoLineNum_) RecalcGutter();
    Invalidate();
}

void TTextEditModel::Invalidate() {
    if (OnInvalidate) OnInvalidate();
}

// ---- look and geometry ----

void TTextEditModel::SetColor(uint32_t color) {
    // Only lines still on the old colour are recoloured, so lines given their own colour keep it;
    // this must run before color_ takes the new value.
    for (int64_t i = 0; i < Lines.Count(); ++i) {
        TLineObj& line = Lines.GetLineObj(i);
        if (line.Color == color_) line.Color = color;
    }
    color_ = color;
    Lines.NewLineColor = color;
    Invalidate();
}

void TTextEditModel::SetAutoLineNum(bool on) {
    autoLineNum_ = on;
    // Turning numbering off leaves the current gutter width in place.
    if (on) RecalcGutter();
    Invalidate();
}

void TTextEditModel::SetGutterWidth(int width) {
    // The visible columns depend on the gutter, and UpdateCaret then re-clamps the caret and
    // refreshes SelEnd.
    gutterWidth_ = std::max(0, width);
    RecalcVisibleArea();
    UpdateCaret();
    Invalidate();
}

void TTextEditModel::RecalcGutter() {
    // The gutter holds one spare digit cell: 1500 lines at CharWidth 8 give (4 + 1) * 8 = 40
    // pixels.
    int width =
        Lines.Count() == 0 ? kClearedGutterWidth : (Digits(Lines.Count()) + 1) * font_.CharWidth;
    // An unchanged width returns early, so the visible area is not recomputed on every edit.
    if (width == gutterWidth_) return;
    gutterWidth_ = width;
    RecalcVisibleArea();
}

void TTextEditModel::SetFontMeasure(TFontMeasure measure) {
    // Both measures are clamped to at least 1 because every pixel-to-cell conversion in this class
    // divides by them.
    font_.CharWidth = std::max(1, measure.CharWidth);
    font_.LineHeight = std::max(1, measure.LineHeight);
    RecalcVisibleArea();
    // The gutter width is a multiple of CharWidth, so it follows a font change; RecalcGutter
    // recomputes the visible area again only if the width moved.
    if (autoLineNum_) RecalcGutter();
    UpdateCaret();
    Invalidate();
}

void TTextEditModel::SetClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    RecalcVisibleArea();
}

void TTextEditModel::RecalcVisibleArea() {
    // One line fewer than fits is counted as visible: height 100, margin 4 and LineHeight 16 give
    // 96 / 16 - 1 = 5.
    visibleLines_ = std::max<int64_t>(0, (clientHeight_ - kTopMargin) / font_.LineHeight - 1);
    visibleColumns_ =
        std::max<int64_t>(0, (clientWidth_ - gutterWidth_ - kLeftMargin) / font_.CharWidth - 1);
    // A view that grew past the end shows as much text as it can.
    if (topLine_ > 0 && topLine_ + visibleLines_ > Lines.Count())
        topLine_ = std::max<int64_t>(0, Lines.Count() - visibleLines_);
    if (leftColumn_ > 0 && leftColumn_ + visibleColumns_ > Lines.LongestLine())
        leftColumn_ = std::max<int64_t>(0, Lines.LongestLine() - visibleColumns_);
}

// ---- scrolling ----

void TTextEditModel::SetTopLine(int64_t line) {
    int64_t last = std::max<int64_t>(0, Lines.Count() - visibleLines_ + 1);
    line = std::max<int64_t>(0, std::min(line, last));
    // An unchanged top line returns before OnScroll, so clamped scrolls at either end notify
    // nobody.
    if (line == topLine_) return;
    topLine_ = line;
    UpdateCaret();
    if (OnScroll) OnScroll();
    Invalidate();
}

int64_t TTextEditModel::HorizontalPage() const {
    // This page uses the whole width right of the gutter, without the margin or the spare column,
    // so it can exceed visibleColumns_.
    return std::max(0, clientWidth_ - gutterWidth_) / font_.CharWidth;
}

void TTextEditModel::SetLeftColumn(int64_t column) {
    // The furthest left column leaves three cells past the longest line.
    int64_t last = std::max<int64_t>(0, Lines.LongestLine() - HorizontalPage() + 3);
    column = std::max<int64_t>(0, std::min(column, last));
    if (column == leftColumn_) return;
    leftColumn_ = column;
    UpdateCaret();
    if (OnScroll) OnScroll();
    Invalidate();
}

TScrollRange TTextEditModel::VerticalScroll() const {
    TScrollRange range;
    int64_t count = Lines.Count();
    while (count > kScrollSteps) count >>= 1, ++range.Shift;
    range.Max = count;
    range.Page = (clientHeight_ / font_.LineHeight) >> range.Shift;
    range.Position = topLine_ >> range.Shift;
    return range;
}

TScrollRange TTextEditModel::HorizontalScroll() const {
    return {.Max = Lines.LongestLine() + 2,
            .Page = HorizontalPage(),
            .Position = leftColumn_,
            .Shift = 0};
}

void TTextEditModel::ScrollVertically(TScrollCode code, int64_t thumb) {
    // A vertical page is every whole line below the top margin, without the spare line left out of
    // visibleLines_.
    int64_t page = std::max(0, clientHeight_ - kTopMargin) / font_.LineHeight;
    switch (code) {
        case TScrollCode::LineBack:
            return SetTopLine(topLine_ - 1);
        case TScrollCode::LineForward:
            return SetTopLine(topLine_ + 1);
        case TScrollCode::PageBack:
            return SetTopLine(topLine_ - page);
        case TScrollCode::PageForward:
            return SetTopLine(topLine_ + page);
        case TScrollCode::Thumb:
            // The thumb position is scaled back by the same shift, so with Shift 2 the thumb moves
            // in steps of 4 lines.
            return SetTopLine(thumb << VerticalScroll().Shift);
    }
}

void TTextEditModel::ScrollHorizontally(TScrollCode code, int64_t thumb) {
    int64_t page = HorizontalPage();
    switch (code) {
        case TScrollCode::LineBack:
            return SetLeftColumn(leftColumn_ - 1);
        case TScrollCode::LineForward:
            return SetLeftColumn(leftColumn_ + 1);
        case TScrollCode::PageBack:
            return SetLeftColumn(leftColumn_ - page);
        case TScrollCode::PageForward:
            return SetLeftColumn(leftColumn_ + page);
        case TScrollCode::Thumb:
            return SetLeftColumn(thumb);
    }
}

void TTextEditModel::ScrollToCaret() {
    // leftColumn_ counts screen cells, so the caret's character column is first converted to
    // cells.
    int64_t column = DisplayColumn(caret_.Line, caret_.Column);
    if (column < leftColumn_)
        SetLeftColumn(column);
    else if (column > leftColumn_ + visibleColumns_)
        SetLeftColumn(column - visibleColumns_);
    // A caret above the view becomes the top line; one below it puts the caret visibleLines_ lines
    // under the top.
    if (caret_.Line < topLine_)
        SetTopLine(caret_.Line);
    else if (caret_.Line > topLine_ + visibleLines_)
        SetTopLine(caret_.Line - visibleLines_);
}

// ---- positions ----

TTextPoint TTextEditModel::PointToPosition(int x, int y) const {
    int64_t count = Lines.Count();
    // With no lines every point maps to (0, 0).
    if (count == 0) return {};
    int64_t line =
        std::min(count, std::max<int64_t>(0, (y - kTopMargin) / font_.LineHeight + topLine_));
    // A point below the last line maps to the end of the last line.
    if (line == count) return {Lines.GetLineObj(count - 1).Length, count - 1};
    int64_t display =
        std::max<int64_t>(0, (x - gutterWidth_ - kLeftMargin) / font_.CharWidth + leftColumn_);
    // The cell is turned back into a character column and capped at the line's length.
    return {std::min(ColumnOfDisplay(line, display), Lines.GetLineObj(line).Length), line};
}

int64_t TTextEditModel::PositionToOffset(TTextPoint position) const {
    // A line outside the list maps to the end of the text; the column is not checked against the
    // line's length.
    if (position.Line < 0 || position.Line >= Lines.Count()) return Lines.EndOffset();
    return Lines.GetLineObj(position.Line).Offset + position.Column;
}

TTextPoint TTextEditModel::OffsetToPosition(int64_t offset) const {
    if (Lines.Count() == 0) return {};
    int64_t line = Lines.LineAtOffset(offset);
    const TLineObj& object = Lines.GetLineObj(line);
    return {std::clamp<int64_t>(offset - object.Offset, 0, object.Length), line};
}

int64_t TTextEditModel::DisplayColumn(int64_t line, int64_t column) const {
    if (line < 0 || line >= Lines.Count()) return column;
    std::string_view text = Lines.Get(line);
    int64_t display = 0;
    size_t i = 0;
    // Sums the cells of the first column characters and stops at the line's end, so a column past
    // the end gives the line's full width.
    for (int64_t k = 0; k < column && i < text.size(); ++k) display += CharCells(NextChar(text, i));
    return display;
}

int64_t TTextEditModel::ColumnOfDisplay(int64_t line, int64_t display) const {
    std::string_view text = Lines.Get(line);
    int64_t column = 0, seen = 0;
    // The count stops once the cells reach display, so a target cell inside a tab rounds up past
    // it: for "a" and a tab, display 2 gives 1 + 4 = 5 cells and column 2.
    for (size_t i = 0; i < text.size() && seen < display; ++column)
        seen += CharCells(NextChar(text, i));
    return column;
}

std::string TTextEditModel::ExpandTabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each tab becomes exactly kTabWidth spaces, whatever column it starts in.
        if (c == '\t')
            out.append(kTabWidth, ' ');
        else
            out += c;
    }
    return out;
}

unsigned char TTextEditModel::ByteAt(int64_t line, int64_t column) const {
    std::string_view text = Lines.Get(line);
    size_t i = ByteOfColumn(text, column);
    // Past the line's end 0 is returned, which IsWordByte rejects, so word scans stop there.
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// ---- caret and selection ----

void TTextEditModel::SetCaretPosition(TTextPoint position) {
    caret_ = position;
    UpdateCaret();
}

void TTextEditModel::UpdateCaret() {
    int64_t count = Lines.Count();
    if (count == 0) {
        // Without lines the caret goes back to the origin.
        caret_ = {};
    } else {
        caret_.Line = std::clamp<int64_t>(caret_.Line, 0, count - 1);
        caret_.Column = std::clamp<int64_t>(caret_.Column, 0, Lines.GetLineObj(caret_.Line).Length);
    }
    // While a selection is dragged, SelEnd keeps the dragged selection and the caret only marks
    // the drop point.
    if (mouse_ != TMouseState::Dragging) SelEnd = PositionToOffset(caret_);
}

std::optional<TPixelPoint> TTextEditModel::CaretPixel() const {
    int64_t display = DisplayColumn(caret_.Line, caret_.Column);
    // Only carets above or left of the view give none; one below or right of it still gets a
    // pixel.
    if (caret_.Line < topLine_ || display < leftColumn_) return std::nullopt;
    // The caret two lines under the top, with LineHeight 16 and top margin 4, sits at Y = 32 + 4 +
    // 1 = 37.
    return TPixelPoint{
        .X = int(gutterWidth_ + kLeftMargin + (display - leftColumn_) * font_.CharWidth),
        .Y = int(font_.LineHeight * (caret_.Line - topLine_) + kTopMargin + 1)};
}

void TTextEditModel::MoveCaret(TTextPoint position, bool collapse) {
    caret_ = position;
    // DesiredColumn keeps the column the caret was sent to.
    DesiredColumn = position.Column;
    UpdateCaret();
    // The anchor is taken from SelEnd after UpdateCaret has set it, which empties the selection;
    // without collapse the anchor stays and the selection grows.
    if (collapse) SelAnchor = SelEnd;
    DoCaretPtChange();
    DoSelectionChange();
}

std::string TTextEditModel::SelectedText() const {
    if (!HasSelection()) return {};
    TTextPoint from = OffsetToPosition(SelStart()), to = OffsetToPosition(SelStop());
    std::string out;
    for (int64_t line = from.Line; line <= to.Line; ++line) {
        std::string_view text = Lines.Get(line);
        // Columns count characters, so ByteOfColumn turns them into byte indexes into the UTF-8
        // line.
        size_t begin = line == from.Line ? ByteOfColumn(text, from.Column) : 0;
        size_t end = line == to.Line ? ByteOfColumn(text, to.Column) : text.size();
        // Lines are joined with CR LF, matching the two offset units a break takes.
        if (line > from.Line) out += "\r\n";
        out.append(text, begin, end - begin);
    }
    return out;
}

void TTextEditModel::SelectAll() {
    // The anchor goes to the start and SetCaretPosition sets SelEnd to the end of the last line.
    SelAnchor = 0;
    if (Lines.Count() > 0) {
        int64_t last = Lines.Count() - 1;
        SetCaretPosition({Lines.GetLineObj(last).Length, last});
        DesiredColumn = caret_.Column;
    }
    ScrollToCaret();
    Invalidate();
    DoSelectionChange();
}

namespace {

bool IsWordByte(unsigned char c) {
    // Only ASCII letters and digits qualify; underscores and every non-ASCII byte end a word.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool TTextEditModel::SelectWordAt(TTextPoint position) {
    // If the byte under position is no word byte, nothing changes and false is returned.
    if (Lines.Count() == 0 || !IsWordByte(ByteAt(position.Line, position.Column))) return false;
    int64_t length = Lines.GetLineObj(position.Line).Length;
    int64_t end = position.Column + 1;
    while (end < length && IsWordByte(ByteAt(position.Line, end))) ++end;
    int64_t start = position.Column;
    while (start > 0 && IsWordByte(ByteAt(position.Line, start - 1))) --start;
    // For "ab cd" clicked at column 4, end is 5 and start 3, so "cd" is selected with the caret
    // after it.
    MoveCaret({end, position.Line}, false);
    SelAnchor = PositionToOffset({start, position.Line});
    Invalidate();
    // MoveCaret reported before the anchor moved; this reports the final selection.
    DoSelectionChange();
    return true;
}

void TTextEditModel::DoSelectionChange() {
    if (!OnSelectionChange) return;
    std::pair<int64_t, int64_t> now{SelAnchor, SelEnd};
    bool wasEmpty = !reportedSelection_ || reportedSelection_->first == reportedSelection_->second;
    bool changed = !reportedSelection_ || *reportedSelection_ != now;
    // Fires only on a change that is not from an empty selection to another empty one, so plain
    // caret moves stay silent while clearing a selection still fires.
    if (changed && (now.first != now.second || !wasEmpty)) OnSelectionChange();
    reportedSelection_ = now;
}

void TTextEditModel::DoCaretPtChange() {
    if (!OnCaretPtChange) return;
    // The first call always fires; later ones fire only when the caret moved.
    if (!reportedCaret_ || *reportedCaret_ != caret_) OnCaretPtChange();
    reportedCaret_ = caret_;
}

}  // namespace brx
