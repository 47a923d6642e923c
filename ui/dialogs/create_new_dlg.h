#pragma once

#include <QWidget>
#include <optional>
#include <string>

namespace brx {

// "Create new archive ...": a save chooser for a new archive's name. Returns the name as typed
// (adding ".zip" is the caller's step), nothing when cancelled. autoShowAdd, when given,
// receives the state of "Auto show Add dialog".
std::optional<std::string> AskNewArchiveName(QWidget* parent, bool* autoShowAdd = nullptr);

}  // namespace brx
