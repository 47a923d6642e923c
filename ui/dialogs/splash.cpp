/*
 * Shows the splash either as a non-modal start-up window handed to the caller or as a modal dialog
 * that blocks until clicked. Both use TSplashForm, which paints the artwork over its fixed size
 * and accepts on any mouse press.
 */
#include "ui/dialogs/splash.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "ui/dialogs/splash_art.h"
#include "ui/lang/property_paths.h"

namespace brx {
namespace {

constexpr QSize kSplashSize(444, 261);

// Uses the primary screen's full geometry, not its free area; a 444-wide window on a 1920-wide
// screen starts at x = (1920 - 444) / 2 = 738.
void CentreOnScreen(QWidget& window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->geometry();
    window.move(free.left() + (free.width() - window.width()) / 2,
                free.top() + (free.height() - window.height()) / 2);
}

}  // namespace

// Shown modally it is a borderless dialog: a splash-screen window would not take the click
// while it is modal.
TSplashForm::TSplashForm(QWidget* parent, bool modal)
    : QDialog(parent, (modal ? Qt::Dialog : Qt::SplashScreen) | Qt::FramelessWindowHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    setProperty(kTextsFromCode, true);
    setWindowTitle("Brindlex");
    setFixedSize(kSplashSize);
    setCursor(Qt::ArrowCursor);
    // Centred here, using the fixed size just set.
    CentreOnScreen(*this);
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole window is painted from the artwork on every paint event.
    PaintSplashArt(painter, rect(), BRX_VERSION);
}

void TSplashForm::mousePressEvent(QMouseEvent*) {
    accept();
}

std::unique_ptr<QWidget> ShowStartSplash() {
    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    // repaint and processEvents draw it at once, before the caller goes on with start-up work that
    // keeps the event loop busy.
    splash->repaint();
    QApplication::processEvents();
    return splash;
}

void ShowSplash(QWidget* parent) {
    TSplashForm splash(parent, true);
    // exec blocks until a click accepts the window.
    splash.exec();
}

}  // namespace brx
