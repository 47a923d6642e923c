// Keys and mouse of the text viewer control.
#include "app/viewer/text_edit_model.h"

namespace brx {

// At a line's end the caret moves to the next line's start. Otherwise it skips bytes above space,
// then the spaces that follow.
TTextPoint TTextEditModel::WordRight(TTextPoint p) const {
    int64_t length = Lines.GetLineObj(p.Line).Length;
    if (p.Column >= length) {
        if (p.Line + 1 < Lines.Count()) return {0, p.Line + 1};
        return p;
    }
    while (p.Column < length && ByteAt(p.Line, p.Column) > ' ') ++p.Column;
    while (p.Column < length && ByteAt(p.Line, p.Column) <= ' ') ++p.Column;
    return p;
}

TTextPoint TTextEditModel::WordLeft(TTextPoint p) const {
    while (p.Column > 0 && ByteAt(p.Line, p.Column - 1) <= ' ') --p.Column;
    if (p.Column == 0) {
        if (p.Line > 0) return {Lines.GetLineObj(p.Line - 1).Length, p.Line - 1};
        return p;
    }
    while (p.Column > 0 && ByteAt(p.Line, p.Column - 1) > ' ') --p.Column;
    return p;
}

TTextPoint TTextEditModel::KeyTarget(TEditKey key, bool ctrl) const {
    TTextPoint p = caret_;
    int64_t last = Lines.Count() - 1;
    // Vertical moves keep the larger of DesiredColumn and the current column, so passing through a
    // short line returns to the wider column. Targets may lie above the first line or below the
    // last; they are handed to SetCaretPosition unchanged.
    int64_t vertical = std::max(DesiredColumn, p.Column);
    switch (key) {
        case TEditKey::PageUp:
            return {vertical, p.Line - visibleLines_};
        case TEditKey::PageDown:
            return {vertical, p.Line + visibleLines_};
        case TEditKey::Up:
            return {vertical, p.Line - 1};
        case TEditKey::Down:
            return {vertical, p.Line + 1};
        case TEditKey::Home:
            return {0, ctrl ? 0 : p.Line};
        case TEditKey::End: {
            int64_t line = ctrl ? last : p.Line;
            return {Lines.GetLineObj(line).Length, line};
        }
        case TEditKey::Left:
            if (ctrl) return WordLeft(p);
            if (p.Column > 0) return {p.Column - 1, p.Line};
            return p.Line > 0 ? TTextPoint{Lines.GetLineObj(p.Line - 1).Length, p.Line - 1} : p;
        case TEditKey::Right:
            if (ctrl) return WordRight(p);
            if (p.Column < Lines.GetLineObj(p.Line).Length) return {p.Column + 1, p.Line};
            return p.Line < last ? TTextPoint{0, p.Line + 1} : p;
        // Delete is handled in KeyDown before KeyTarget is ever reached.
        case TEditKey::Delete:
            break;
    }
    return p;
}

void TTextEditModel::KeyDown(TEditKey key, bool shift, bool ctrl, bool alt) {
    if (alt) return;
    // Delete is handled before the empty-text check. Ctrl+Delete does nothing.
    if (key == TEditKey::Delete) {
        if (!ctrl) HandleChar(kDeleteForward);
        return;
    }
    // KeyTarget reads line lengths, so there must be at least one line.
    if (Lines.Count() == 0) return;
    bool hadSelection = HasSelection();
    bool vertical = key == TEditKey::Up || key == TEditKey::Down || key == TEditKey::PageUp ||
                    key == TEditKey::PageDown;
    SetCaretPosition(KeyTarget(key, ctrl));
    // Horizontal moves reset DesiredColumn, while vertical moves keep it.
    if (!vertical) DesiredColumn = caret_.Column;
    // Holding shift keeps the anchor so the selection grows. Without shift the selection
    // collapses.
    if (!shift) SelAnchor = SelEnd;
    ScrollToCaret();
    DoCaretPtChange();
    DoSelectionChange();
    // A repaint happens only if a selection was showing or may have grown.
    if (hadSelection || shift) Invalidate();
}

// Returns true for any handled letter in either case. In read-only mode, paste is ignored and cut
// only copies.
bool TTextEditModel::ControlChar(char letter, TClipboardText& clipboard) {
    switch (letter) {
        case 'A':
        case 'a':
            SelectAll();
            return true;
        case 'C':
        case 'c':
            CopyToClipboard(clipboard);
            return true;
        case 'V':
        case 'v':
            if (!ReadOnly) PasteFromClipboard(clipboard);
            return true;
        case 'X':
        case 'x':
            if (ReadOnly)
                CopyToClipboard(clipboard);
            else
                CutToClipboard(clipboard);
            return true;
        default:
            return false;
    }
}

void TTextEditModel::MouseDown(int x, int y, bool leftButton, bool doubleClick) {
    mouse_ = TMouseState::Selecting;
    if (!leftButton || x <= gutterWidth_) return;
    TTextPoint position = PointToPosition(x, y);
    if (doubleClick) {
        SelectWordAt(position);
        return;
    }
    int64_t offset = PositionToOffset(position);
    // A click strictly inside the selection starts a drag and keeps the selection. A click on its
    // edge places the caret instead.
    if (HasSelection() && offset > SelStart() && offset < SelStop()) {
        mouse_ = TMouseState::Dragging;
        return;
    }
    MoveCaret(position, true);
    Invalidate();
}

void TTextEditModel::MouseMove(int x, int y, bool onlyLeftHeld) {
    if (!onlyLeftHeld || x <= gutterWidth_ || mouse_ == TMouseState::Idle) return;
    TTextPoint position = PointToPosition(x, y);
    // If the position has not changed, there is nothing to redraw.
    if (position == caret_) return;
    MoveCaret(position, false);
    Invalidate();
}

void TTextEditModel::MouseUp() {
    if (mouse_ == TMouseState::Dragging) DropSelection();
    mouse_ = TMouseState::Idle;
}

// The dragged selection moves to the caret, unless the caret is inside it.
void TTextEditModel::DropSelection() {
    mouse_ = TMouseState::Idle;
    int64_t drop = PositionToOffset(caret_);
    // Dropping inside the selection or on its edges moves nothing.
    if (drop >= SelStart() && drop <= SelStop()) {
        SetCaretPosition(OffsetToPosition(SelEnd));
        return;
    }
    std::string text = SelectedText();
    int64_t moved = SelStop() - SelStart();
    // A drop point after the selection shifts left by the amount removed. For example, with a
    // selection of 10..15 and a drop at 20, the text is inserted at 15.
    if (drop > SelStop()) drop -= moved;
    DeleteSelection();
    SetCaretPosition(OffsetToPosition(drop));
    SelAnchor = SelEnd;
    InsertText(text);
    // The anchor goes back to the drop point, so the moved text ends up selected, from drop to
    // where InsertText left SelEnd.
    SelAnchor = drop;
    Invalidate();
    DoCaretPtChange();
}

}  // namespace brx
