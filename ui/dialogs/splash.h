#pragma once

#include <QWidget>
#include <memory>

namespace brx {

// The start-up splash: shown without waiting, painted at once; the caller destroys it when the
// main window is ready (or the user clicks it away first).
std::unique_ptr<QWidget> ShowStartSplash();

// The splash on request: modal until it is clicked.
void ShowSplash(QWidget* parent);

}  // namespace brx
