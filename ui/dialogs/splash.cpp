#include "ui/dialogs/splash.h"

namespace brx {

std::unique_ptr<QWidget> ShowStartSplash() {
    return nullptr;
}

void ShowSplash(QWidget* /*parent*/) {}

}  // namespace brx
