#pragma once

#include <QWidget>

namespace brx {

// "Tip of the day". onStart: shown only when "show tips at startup" is on. Returns that setting
// as the user left it (written back to the settings file after the window closes).
bool ShowTips(QWidget* parent, bool onStart);

}  // namespace brx
