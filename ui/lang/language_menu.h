#pragma once

#include <functional>
#include <string>

class QMenu;

namespace brx {

// Appends a separator and the "&Language" submenu (with the current file's selector text) to
// the menu: one checkable item per language file, the current language checked. Choosing
// another language whose file exists stores it as the current language and calls chosen.
QMenu* BuildLanguageMenu(QMenu& menu, std::function<void(const std::string& language)> chosen);

}  // namespace brx
