// Typing, deleting, inserting and the clipboard in the text viewer control.
#include <vector>

#include "app/viewer/text_edit_model.h"

namespace brx {
namespace {

// Encodes one code point as UTF-8 bytes. For example, U+00E9 gives 0xC0|3 = 0xC3 and 0x80|0x29 =
// 0xA9.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Splits at the byte offset ByteOfColumn gives for a character column, so a multi-byte character
// is never cut. From (below) takes the rest of the line.
std::string Left(std::string_view text, int64_t column) {
    return std::string(text.substr(0, ByteOfColumn(text, column)));
}

std::string From(std::string_view text, int64_t column) {
    return std::string(text.substr(ByteOfColumn(text, column)));
}

std::string Join(std::string_view a, std::string_view b) {
    std::string out(a);
    out += b;
    return out;
}

// The text's lines; a final CR or LF ends the last piece rather than starting an empty one.
std::vector<std::string> Pieces(std::string_view text, bool& trailingBreak) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, end - start));
        // "\r\n" counts as one break, and a lone CR or LF counts as one each. For example,
        // "a\r\nb\nc" gives "a", "b", "c".
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    // For example, "a\n" gives the pieces {"a"} with trailingBreak set, and "" gives no pieces at
    // all.
    trailingBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    return pieces;
}

}  // namespace

void TTextEditModel::HandleChar(char32_t c) {
    if (ReadOnly) return;
    // Control characters other than the four editing keys are ignored.
    if (c != kDeleteForward && c != kBackspace && c != kTab && c != kEnter && c < 32) return;
    // With no lines, EmptyTextKey either handles the key itself or adds a line and lets the key
    // continue.
    if (Lines.Count() == 0 && EmptyTextKey(c)) return;
    if (c == kBackspace) {
        Backspace();
    } else if (c == kDeleteForward) {
        DeleteForward();
    } else {
        DeleteSelection();
        if (c == kEnter)
            SplitLine();
        else
            InsertAtCaret(c);
    }
    // After every edit the desired column follows the caret and the selection collapses to SelEnd.
    DesiredColumn = caret_.Column;
    UpdateCaret();
    SelAnchor = SelEnd;
    ScrollToCaret();
    DoCaretPtChange();
}

// With no lines: deleting does nothing, anything else starts an empty line (all Enter does).
bool TTextEditModel::EmptyTextKey(char32_t c) {
    if (c == kDeleteForward || c == kBackspace) return true;
    Lines.Add({});
    caret_ = {};
    // A printable key returns false so HandleChar inserts it into the new line.
    if (c != kEnter) return false;
    UpdateCaret();
    SelAnchor = SelEnd;
    DoCaretPtChange();
    return true;
}

void TTextEditModel::SplitLine() {
    std::string_view text = Lines.Get(caret_.Line);
    int64_t length = Lines.GetLineObj(caret_.Line).Length;
    // At column 0 an empty line goes above. At or past the end an empty line goes below. In every
    // case the caret ends at column 0 of the next line.
    if (caret_.Column == 0) {
        Lines.Insert(caret_.Line, {});
    } else if (caret_.Column >= length) {
        Lines.Insert(caret_.Line + 1, {});
    } else {
        std::string right = From(text, caret_.Column);
        Lines.BeginUpdate();
        Lines.Put(caret_.Line, Left(text, caret_.Column));
        Lines.Insert(caret_.Line + 1, std::move(right));
        Lines.EndUpdate();
    }
    caret_ = {0, caret_.Line + 1};
}

void TTextEditModel::InsertAtCaret(char32_t c) {
    std::string text(Lines.Get(caret_.Line));
    // The character goes in at the byte position of the caret column, and the caret moves one
    // character right.
    text.insert(ByteOfColumn(text, caret_.Column), Utf8Of(c));
    Lines.Put(caret_.Line, std::move(text));
    ++caret_.Column;
}

void TTextEditModel::Backspace() {
    if (HasSelection()) return DeleteSelection();
    if (Lines.Count() == 0) return;
    int64_t line = caret_.Line;
    std::string_view text = Lines.Get(line);
    if (caret_.Column > 0) {
        // Removes the bytes of the one character before the caret.
        size_t from = ByteOfColumn(text, caret_.Column - 1), to = ByteOfColumn(text, caret_.Column);
        Lines.Put(line, Join(text.substr(0, from), text.substr(to)));
        --caret_.Column;
        return;
    }
    if (line == 0) return;
    int64_t previousLength = Lines.GetLineObj(line - 1).Length;
    Lines.BeginUpdate();
    // An empty previous line is simply deleted, which leaves the caret at column 0, now on line -
    // 1.
    if (previousLength == 0) {
        Lines.Delete(line - 1);
        caret_ = {0, line - 1};
    } else {
        if (!text.empty()) Lines.Put(line - 1, Join(Lines.Get(line - 1), text));
        Lines.Delete(line);
        // The caret lands where the previous line used to end. For example, if that line was 5
        // characters long, the caret goes to column 5.
        caret_ = {previousLength, line - 1};
    }
    Lines.EndUpdate();
}

void TTextEditModel::DeleteForward() {
    if (HasSelection()) return DeleteSelection();
    if (Lines.Count() == 0) return;
    int64_t line = caret_.Line;
    std::string_view text = Lines.Get(line);
    int64_t length = Lines.GetLineObj(line).Length;
    if (caret_.Column < length) {
        size_t from = ByteOfColumn(text, caret_.Column), to = ByteOfColumn(text, caret_.Column + 1);
        Lines.Put(line, Join(text.substr(0, from), text.substr(to)));
        return;
    }
    // At the end of the last line there is nothing to join.
    if (line + 1 >= Lines.Count()) return;
    Lines.BeginUpdate();
    // The caret is at both column 0 and the line's end, so the line is empty; deleting it moves
    // the next line up.
    if (caret_.Column == 0) {
        Lines.Delete(line);
    } else {
        if (!Lines.Get(line + 1).empty()) Lines.Put(line, Join(text, Lines.Get(line + 1)));
        Lines.Delete(line + 1);
    }
    Lines.EndUpdate();
}

void TTextEditModel::DeleteSelection() {
    if (!HasSelection() || ReadOnly) return;
    TTextPoint from = OffsetToPosition(SelStart()), to = OffsetToPosition(SelStop());
    int64_t last = Lines.Count() - 1;
    // When the whole text is selected it is cleared to zero lines. EmptyTextKey and InsertText
    // handle that state.
    if (from == TTextPoint{} && to == TTextPoint{Lines.GetLineObj(last).Length, last}) {
        Lines.Clear();
    } else {
        Lines.BeginUpdate();
        if (from.Column > 0) {
            Lines.Put(from.Line, Left(Lines.Get(from.Line), from.Column) +
                                     From(Lines.Get(to.Line), to.Column));
            for (int64_t line = to.Line; line > from.Line; --line) Lines.Delete(line);
        } else {
            if (to.Column > 0) Lines.Put(to.Line, From(Lines.Get(to.Line), to.Column));
            for (int64_t line = to.Line - 1; line >= from.Line; --line) Lines.Delete(line);
        }
        Lines.EndUpdate();
    }
    SetCaretPosition(from);
    DesiredColumn = caret_.Column;
    SelAnchor = SelEnd;
}

void TTextEditModel::InsertText(std::string_view text) {
    if (ReadOnly) return;
    DeleteSelection();
    bool trailingBreak = false;
    std::vector<std::string> pieces = Pieces(text, trailingBreak);
    // Text with no characters inserts nothing, but any selection has already been deleted.
    if (pieces.empty()) return;
    Lines.BeginUpdate();
    if (Lines.Count() == 0) Lines.Add({});
    int64_t line = caret_.Line;
    std::string current(Lines.Get(line));
    if (caret_.Column > 0) {
        // In mid-line, a trailing break adds an empty last piece so the right part starts a new
        // line. For example, "x\n" pasted at column 2 of "abcd" gives "abx" and "cd", with the
        // caret at column 0 of "cd".
        if (trailingBreak) pieces.emplace_back();
        std::string right = From(current, caret_.Column);
        std::string left = Left(current, caret_.Column);
        Lines.Put(line, left + pieces[0]);
        for (size_t k = 1; k < pieces.size(); ++k) Lines.Insert(line + int64_t(k), pieces[k]);
        int64_t lastLine = line + int64_t(pieces.size()) - 1;
        caret_ = {CharCount(Lines.Get(lastLine)), lastLine};
        Lines.Put(lastLine, Join(Lines.Get(lastLine), right));
    } else if (trailingBreak) {
        // All pieces go above the current line, which stays unchanged, and the caret stays at its
        // start.
        for (size_t k = 0; k < pieces.size(); ++k) Lines.Insert(line + int64_t(k), pieces[k]);
        caret_ = {0, line + int64_t(pieces.size())};
    } else {
        for (size_t k = 0; k + 1 < pieces.size(); ++k) Lines.Insert(line + int64_t(k), pieces[k]);
        int64_t lastLine = line + int64_t(pieces.size()) - 1;
        // The last piece is put in front of the current line. For example, "x\ny" pasted at the
        // start of "cd" gives "x" and "ycd", with the caret at column 1.
        Lines.Put(lastLine, Join(pieces.back(), current));
        caret_ = {CharCount(pieces.back()), lastLine};
    }
    Lines.EndUpdate();
    UpdateCaret();
    DesiredColumn = caret_.Column;
    SelAnchor = SelEnd;
    ScrollToCaret();
}

void TTextEditModel::CopyToClipboard(TClipboardText& clipboard) const {
    std::string text = SelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.empty()) clipboard.SetText(text);
}

void TTextEditModel::CutToClipboard(TClipboardText& clipboard) {
    CopyToClipboard(clipboard);
    DeleteSelection();
    DoSelectionChange();
}

void TTextEditModel::PasteFromClipboard(TClipboardText& clipboard) {
    InsertText(clipboard.Text());
    DoSelectionChange();
}

}  // namespace brx
