#pragma once

// The program's own text control: fixed-pitch lines with an optional line-number gutter,
// per-line backgrounds, mouse and keyboard selection, drag-moving of the selection, the
// clipboard and simple editing. What it does lives in TTextEditModel; this class measures the
// font, paints the visible rows and passes input and scroll bars to the model.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

#include "app/viewer/text_edit_model.h"

namespace brx {

class FastFileEdit : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit FastFileEdit(QWidget* parent = nullptr);

    TLines& Lines() { return model_.Lines; }
    TTextEditModel& Model() { return model_; }

    QColor Color() const;
    void SetColor(const QColor& color);
    QColor ModifiedLineColor() const { return modifiedLineColor_; }
    void SetModifiedLineColor(const QColor& color);
    bool AutoLineNum() const { return model_.AutoLineNum(); }
    void SetAutoLineNum(bool on) { model_.SetAutoLineNum(on); }
    int GutterWidth() const { return model_.GutterWidth(); }
    void SetGutterWidth(int width) { model_.SetGutterWidth(width); }
    bool ReadOnly() const { return model_.ReadOnly; }
    void SetReadOnly(bool on);
    bool WantTabs() const { return model_.WantTabs; }
    void SetWantTabs(bool on) { model_.WantTabs = on; }
    // Also recomputes the visible area, the gutter and the caret.
    void SetEditFont(const QFont& font);

    std::string SelectedText() const { return model_.SelectedText(); }
    void DeleteSelection() { model_.DeleteSelection(); }
    void InsertText(const std::string& text) { model_.InsertText(text); }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    // Assign before the window is shown: dropped files are then accepted.
    std::function<void(FastFileEdit& Sender, const std::string& Filename, bool& DropAccepted)>
        OnDropFiles;
    std::function<void(FastFileEdit& Sender, QPainter& Canvas, const QRect& MarginRec, int LineNo,
                       int Tag)>
        OnPaintLeftMargin;

    static constexpr QRgb kModifiedLineColor = qRgb(224, 224, 224);
    static constexpr QRgb kFocusedGutter = qRgb(238, 238, 170);
    static constexpr QRgb kGutter = qRgb(208, 208, 208);

  signals:
    void scrolled();
    void selectionChanged();
    void caretMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void UpdateScrollBars();
    void Repaint();
    bool CaretShown() const;
    void PaintGutter(QPainter& painter, const QColor& gutter);
    void PaintRow(QPainter& painter, int row);
    void PaintLineText(QPainter& painter, int64_t line, const QRect& rect, const QColor& back);
    void DrawCells(QPainter& painter, std::string_view text, int x0, int baseline);
    QColor LineBackground(int64_t line) const;

    TTextEditModel model_;
    QColor modifiedLineColor_{kModifiedLineColor};
    QTimer blink_;
    bool caretOn_ = false;
    bool syncingBars_ = false;
};

}  // namespace brx
