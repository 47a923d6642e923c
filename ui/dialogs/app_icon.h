#pragma once

#include <QIcon>

namespace brx {

// The application's icon in every size it is drawn at, built into the program so that it
// shows in the build tree as well as when installed.
QIcon ApplicationIcon();

}  // namespace brx
