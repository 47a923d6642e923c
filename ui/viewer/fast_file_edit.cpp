/*
 * The Qt side of the text control. It forwards key, mouse, focus, resize and scroll-bar input to
 * TTextEditModel and paints the model's visible rows. The model reports back through the four
 * hooks set in the constructor. OnInvalidate leads to Repaint, which first pushes the model's
 * scroll ranges into the bars and then schedules a paint. Each clipboard operation goes through a
 * short-lived adapter. Colors pass between Qt and the model as 0xRRGGBB numbers.
 */
#include "ui/viewer/fast_file_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "app/viewer/char_cells.h"

namespace brx {
namespace {

// Lets the model reach the system clipboard without Qt types. Text crosses as UTF-8 through
// toStdString and fromStdString.
class QtClipboard : public TClipboardText {
  public:
    std::string Text() override { return QApplication::clipboard()->text().toStdString(); }
    void SetText(const std::string& text) override {
        QApplication::clipboard()->setText(QString::fromStdString(text));
    }
};

uint32_t ToRgb(const QColor& color) {
    // Drops the alpha byte. For example, opaque white 0xFFFFFFFF becomes 0xFFFFFF.
    return uint32_t(color.rgb() & 0xFFFFFF);
}

QColor FromRgb(uint32_t rgb) {
    // Restores full opacity, because the model keeps no alpha.
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

QFont DefaultEditFont() {
    QFont font("Courier New", 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Maps navigation keys and Delete to the model's keys. Any other key yields nothing and is handled
// as a character or shortcut by keyPressEvent.
std::optional<TEditKey> EditKeyOf(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            return TEditKey::PageUp;
        case Qt::Key_PageDown:
            return TEditKey::PageDown;
        case Qt::Key_Home:
            return TEditKey::Home;
        case Qt::Key_End:
            return TEditKey::End;
        case Qt::Key_Left:
            return TEditKey::Left;
        case Qt::Key_Right:
            return TEditKey::Right;
        case Qt::Key_Up:
            return TEditKey::Up;
        case Qt::Key_Down:
            return TEditKey::Down;
        case Qt::Key_Delete:
            return TEditKey::Delete;
        default:
            return std::nullopt;
    }
}

}  // namespace

FastFileEdit::FastFileEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    // paintEvent fills the whole viewport itself (gutter plus text area), so Qt can skip erasing
    // the background.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The model's background starts as the palette's base color.
    model_.SetColor(ToRgb(palette().color(QPalette::Base)));
    model_.OnInvalidate = [this] { Repaint(); };
    model_.OnScroll = [this] { emit scrolled(); };
    model_.OnSelectionChange = [this] { emit selectionChanged(); };
    model_.OnCaretPtChange = [this] { emit caretMoved(); };
    // The caret toggles at half the system flash period, and never faster than every 100 ms. For
    // example, a 1000 ms flash period gives 500 ms toggles.
    blink_.setInterval(qMax(100, QApplication::cursorFlashTime() / 2));
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        viewport()->update();
    });
    // The font is set after the hooks are in place, so any invalidation it triggers already
    // reaches the widget.
    SetEditFont(DefaultEditFont());
}

QColor FastFileEdit::Color() const {
    return FromRgb(model_.Color());
}

void FastFileEdit::SetColor(const QColor& color) {
    model_.SetColor(ToRgb(color));
}

void FastFileEdit::SetModifiedLineColor(const QColor& color) {
    modifiedLineColor_ = color;
    viewport()->update();
}

void FastFileEdit::SetReadOnly(bool on) {
    model_.ReadOnly = on;
    viewport()->update();
}

void FastFileEdit::SetEditFont(const QFont& font) {
    setFont(font);
    viewport()->setFont(font);
    QFontMetrics metrics(font);
    // The width of 'x' is the cell width. Both values are kept at least 1 pixel, so a degenerate
    // font still gives a positive grid. The line height includes the font's leading.
    model_.SetFontMeasure({.CharWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char('x'))),
                           .LineHeight = qMax(1, metrics.height() + metrics.leading())});
}

void FastFileEdit::CutToClipboard() {
    QtClipboard clipboard;
    model_.CutToClipboard(clipboard);
}

void FastFileEdit::CopyToClipboard() {
    QtClipboard clipboard;
    model_.CopyToClipboard(clipboard);
}

void FastFileEdit::PasteFromClipboard() {
    QtClipboard clipboard;
    model_.PasteFromClipboard(clipboard);
}

// ---- scroll bars ----

void FastFileEdit::UpdateScrollBars() {
    // Setting a bar's value calls scrollContentsBy. This flag stops that call from feeding the
    // values back into the model and repainting again from inside this one.
    syncingBars_ = true;
    auto apply = [](QScrollBar* bar, const TScrollRange& range) {
        // The top position is Max - Page + 1, clamped to 0 when a page holds everything. For
        // example, Max 100 and Page 30 give a range of 0 to 71.
        bar->setRange(0, int(qMax<int64_t>(0, range.Max - range.Page + 1)));
        bar->setPageStep(int(qMax<int64_t>(1, range.Page)));
        bar->setSingleStep(1);
        bar->setValue(int(range.Position));
    };
    apply(verticalScrollBar(), model_.VerticalScroll());
    apply(horizontalScrollBar(), model_.HorizontalScroll());
    syncingBars_ = false;
}

// The shifts are ignored. The model is moved to the bars' absolute values instead.
void FastFileEdit::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    model_.ScrollVertically(TScrollCode::Thumb, verticalScrollBar()->value());
    model_.ScrollHorizontally(TScrollCode::Thumb, horizontalScrollBar()->value());
    Repaint();
}

void FastFileEdit::Repaint() {
    UpdateScrollBars();
    viewport()->update();
}

void FastFileEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The model takes the new viewport size before Repaint, so the bars' ranges reflect it.
    model_.SetClientSize(viewport()->width(), viewport()->height());
    Repaint();
}

// ---- painting ----

bool FastFileEdit::CaretShown() const {
    // The caret shows only while focused, editable and in the on phase of the blink.
    return hasFocus() && !model_.ReadOnly && caretOn_;
}

QColor FastFileEdit::LineBackground(int64_t line) const {
    const TLineObj& object = model_.Lines.GetLineObj(line);
    // All modified lines share one color; other lines use their own stored color.
    return object.Modified ? modifiedLineColor_ : FromRgb(object.Color);
}

void FastFileEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    QColor gutter = QColor::fromRgb(hasFocus() ? kFocusedGutter : kGutter);
    int width = viewport()->width();
    int gutterWidth = model_.GutterWidth();
    // The whole text area is filled first, so the space below the last line keeps the background
    // color.
    painter.fillRect(QRect(gutterWidth, 0, width - gutterWidth, viewport()->height()), Color());
    PaintGutter(painter, gutter);
    int64_t count = model_.Lines.Count();
    int64_t top = model_.TopLine();
    if (count > 0) {
        // The strip in the top margin takes the color of the line scrolled out just above it, or
        // the background when scrolled to the top, so the band above the first row matches.
        QColor band = top > 0 ? LineBackground(top - 1) : Color();
        painter.fillRect(QRect(gutterWidth, 0, width - gutterWidth, TTextEditModel::kTopMargin),
                         band);
    }
    // The <= paints one row beyond VisibleLines(), so a partly shown row at the bottom gets drawn
    // too. The loop stops at the last line.
    for (int64_t row = 0; row <= model_.VisibleLines() && top + row < count; ++row)
        PaintRow(painter, int(row));
    // The caret is a 2-pixel bar, 2 pixels shorter than a line, at the pixel the model reports.
    if (auto caret = model_.CaretPixel(); caret && CaretShown())
        painter.fillRect(QRect(caret->X, caret->Y, 2, model_.FontMeasure().LineHeight - 2),
                         palette().color(QPalette::Text));
}

void FastFileEdit::PaintGutter(QPainter& painter, const QColor& gutter) {
    int gutterWidth = model_.GutterWidth();
    // A zero gutter draws nothing here, and the text area starts at x = 0.
    if (gutterWidth <= 0) return;
    int height = viewport()->height();
    painter.fillRect(QRect(0, 0, gutterWidth, height), gutter);
    painter.setPen(Qt::gray);
    painter.drawLine(gutterWidth - 1, 0, gutterWidth - 1, height);
    // A second, lighter border line is drawn only when there is room beside the first.
    if (gutterWidth > 1) {
        painter.setPen(QColor(192, 192, 192));
        painter.drawLine(gutterWidth - 2, 0, gutterWidth - 2, height);
    }
}

void FastFileEdit::PaintRow(QPainter& painter, int row) {
    const TFontMeasure& measure = model_.FontMeasure();
    int64_t line = model_.TopLine() + row;
    // For example, row 2 with a line height of 16 starts at 32 + kTopMargin.
    int y = row * measure.LineHeight + TTextEditModel::kTopMargin;
    int gutterWidth = model_.GutterWidth();
    // Automatic line numbers take precedence over OnPaintLeftMargin. The numbers need more than 4
    // pixels of gutter, the custom margin more than 3. Both use 1-based line numbers.
    if (model_.AutoLineNum() && gutterWidth > 4) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(0, y, gutterWidth - 4, measure.LineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
    } else if (OnPaintLeftMargin && gutterWidth > 3) {
        QRect margin(0, y, gutterWidth - 3, measure.LineHeight);
        OnPaintLeftMargin(*this, painter, margin, int(line + 1), model_.Lines.GetLineObj(line).Tag);
    }
    QRect rect(gutterWidth, y, viewport()->width() - gutterWidth, measure.LineHeight);
    PaintLineText(painter, line, rect, LineBackground(line));
}

// Each character is drawn in its own cells, so wide characters and tabs stay on the grid the
// caret and the selection use.
void FastFileEdit::DrawCells(QPainter& painter, std::string_view text, int x0, int baseline) {
    // The grid position advances by CharCells for every character. For example, a 2-cell character
    // pushes the next one 2 × CharWidth to the right.
    int width = model_.FontMeasure().CharWidth;
    int64_t cell = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c = NextChar(text, i);
        int cells = CharCells(c);
        int x = x0 + int(cell) * width;
        // Tabs only advance the position. Characters wholly left or right of the viewport are
        // skipped, so long lines cost little to draw.
        if (c != U'\t' && x + cells * width > 0 && x < viewport()->width())
            painter.drawText(x, baseline, QString::fromUcs4(&c, 1));
        cell += cells;
    }
}

void FastFileEdit::PaintLineText(QPainter& painter, int64_t line, const QRect& rect,
                                 const QColor& back) {
    const TFontMeasure& measure = model_.FontMeasure();
    painter.fillRect(rect, back);
    std::string_view text = model_.Lines.Get(line);
    int x0 =
        rect.left() + TTextEditModel::kLeftMargin - int(model_.LeftColumn()) * measure.CharWidth;
    int baseline = rect.top() + QFontMetrics(font()).ascent();
    // The clip and the pen change below, so the painter state is saved and restored around them.
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(palette().color(QPalette::Text));
    DrawCells(painter, text, x0, baseline);
    // The selection is a filled rectangle, and the text is drawn again inside it, clipped to it,
    // in the highlighted color. A glyph cut by the edge then shows each color on its own side.
    if (model_.HasSelection()) {
        TTextPoint from = model_.OffsetToPosition(model_.SelStart());
        TTextPoint to = model_.OffsetToPosition(model_.SelStop());
        if (line >= from.Line && line <= to.Line) {
            int64_t length = model_.Lines.GetLineObj(line).Length;
            int64_t start = model_.DisplayColumn(line, line == from.Line ? from.Column : 0);
            int64_t end = line == to.Line ? model_.DisplayColumn(line, to.Column)
                                          : model_.DisplayColumn(line, length) + 1;  // the break
            QRect selected(x0 + int(start) * measure.CharWidth, rect.top(),
                           int(end - start) * measure.CharWidth, rect.height());
            // Kept inside the row, so a selection scrolled partly out of view does not paint over
            // the gutter.
            selected = selected.intersected(rect);
            // A grey selection marks that the control does not have focus.
            painter.fillRect(selected, hasFocus() ? palette().color(QPalette::Highlight)
                                                  : QColor(192, 192, 192));
            painter.setClipRect(selected);
            painter.setPen(palette().color(QPalette::HighlightedText));
            DrawCells(painter, text, x0, baseline);
        }
    }
    painter.restore();
}

// ---- input ----

void FastFileEdit::keyPressEvent(QKeyEvent* event) {
    Qt::KeyboardModifiers mods = event->modifiers();
    bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    bool alt = mods & Qt::AltModifier;
    // Any Alt combination goes to the base class untouched.
    if (alt) return QAbstractScrollArea::keyPressEvent(event);
    if (auto key = EditKeyOf(event->key())) {
        model_.KeyDown(*key, shift, ctrl);
    } else if (ctrl && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        QtClipboard clipboard;
        if (!model_.ControlChar(char('a' + (event->key() - Qt::Key_A)), clipboard))
            return QAbstractScrollArea::keyPressEvent(event);
    } else if (event->key() == Qt::Key_Backspace) {
        model_.HandleChar(TTextEditModel::kBackspace);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        model_.HandleChar(TTextEditModel::kEnter);
    } else if (event->key() == Qt::Key_Tab) {
        // Without WantTabs, Tab is passed on so it can move the focus.
        if (!model_.WantTabs) return QAbstractScrollArea::keyPressEvent(event);
        model_.HandleChar(TTextEditModel::kTab);
    } else if (!event->text().isEmpty() && !ctrl) {
        // Characters below 32 are dropped; the Backspace, Enter and Tab cases above already cover
        // the keys the model needs.
        for (char32_t c : event->text().toUcs4())
            if (c >= 32) model_.HandleChar(c);
    } else {
        return QAbstractScrollArea::keyPressEvent(event);
    }
    // After a handled key the caret is shown at once, whatever phase the blink was in.
    caretOn_ = true;
    Repaint();
}

bool FastFileEdit::focusNextPrevChild(bool next) {
    // With WantTabs, Tab and Shift+Tab never move the focus out of the control.
    if (model_.WantTabs) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void FastFileEdit::mousePressEvent(QMouseEvent* event) {
    // Focus is taken first, so the caret and the blink start with the click.
    setFocus(Qt::MouseFocusReason);
    QPoint at = event->position().toPoint();
    model_.MouseDown(at.x(), at.y(), event->button() == Qt::LeftButton, false);
    // The cursor changes only when the press starts a drag of the selection. mouseReleaseEvent
    // restores the I-beam.
    if (model_.MouseState() == TMouseState::Dragging) viewport()->setCursor(Qt::DragMoveCursor);
    Repaint();
}

void FastFileEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    model_.MouseDown(at.x(), at.y(), event->button() == Qt::LeftButton, true);
    Repaint();
}

void FastFileEdit::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    // The button counts as held only when the left button alone is down.
    model_.MouseMove(at.x(), at.y(), event->buttons() == Qt::LeftButton);
}

void FastFileEdit::mouseReleaseEvent(QMouseEvent*) {
    model_.MouseUp();
    viewport()->setCursor(Qt::IBeamCursor);
    Repaint();
}

void FastFileEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    caretOn_ = true;
    // A read-only control does not blink. CaretShown hides the caret there anyway.
    if (!model_.ReadOnly) blink_.start();
    viewport()->update();
}

void FastFileEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretOn_ = false;
    viewport()->update();
}

void FastFileEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are offered only when a handler is set and the data carries URLs.
    if (OnDropFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FastFileEdit::dropEvent(QDropEvent* event) {
    if (!OnDropFiles || !event->mimeData()->hasUrls()) return;
    // Only the first URL is passed on. A URL that is not a local file gives an empty name.
    QString name = event->mimeData()->urls().value(0).toLocalFile();
    bool accepted = false;
    OnDropFiles(*this, name.toStdString(), accepted);
    // The handler decides through its last argument whether the drop counts as accepted.
    if (accepted) event->acceptProposedAction();
}

}  // namespace brx
