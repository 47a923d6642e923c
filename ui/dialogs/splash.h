#pragma once

#include <QDialog>
#include <memory>

namespace brx {

// The start-up splash: shown without waiting, painted at once; the caller destroys it when the
// main window is ready (or the user clicks it away first).
std::unique_ptr<QWidget> ShowStartSplash();

// The splash on request: modal until it is clicked.
void ShowSplash(QWidget* parent);

// The splash window: borderless, on top, 444 x 261, centred on the screen, covered by the
// artwork; a click closes it.
class TSplashForm : public QDialog {
  public:
    explicit TSplashForm(QWidget* parent = nullptr, bool modal = false);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace brx
