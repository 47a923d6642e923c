#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace brx {

// A window's translatable texts are addressed by property paths made of objectNames:
//   Window.Caption            the window's title
//   Name.Caption              a label's or button's text, a group box's title, a tab page's tab
//   Name.Hint                 a widget's tooltip
//   Name.Items[i]             item i of a radio group (a group box's unnamed radio buttons)
//                             or of a combo box
//   A.B.Caption               a dotted walk, each name looked up below the widget reached
// Names and property names are compared without letter case. A widget whose texts are set
// by code carries the property kTextsFromCode and is not collected (on the window itself:
// its title).
inline constexpr const char* kTextsFromCode = "brxTextsFromCode";

// The paths of the window's present texts: the window first, then its named widgets in
// creation order (depth first).
std::vector<std::string> CollectPropertyPaths(QWidget& window);

// The present text a path addresses; nothing when the path does not resolve.
std::optional<QString> ReadPropertyPath(QWidget& window, std::string_view path);

// Sets the text a path addresses, shown as plain text. A path is hashed untrimmed but applied
// trimmed. False when it does not resolve; an empty value changes nothing.
bool ApplyPropertyPath(QWidget& window, std::string_view path, const QString& value);

// A tooltip that shows the text as it is, even when it looks like markup.
QString PlainToolTip(const QString& text);

}  // namespace brx
