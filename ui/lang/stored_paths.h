#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

// Each window's property paths, kept in ui/lang/property_paths.txt: a "[Window]" line, then one
// path per line, in the order of the window's widgets.
using TPropertyPathLists = std::map<std::string, std::vector<std::string>, std::less<>>;

// The text of property_paths.txt as built into the program.
std::string_view StoredPropertyPathsText();

TPropertyPathLists ParsePropertyPathLists(std::string_view text);
std::string FormatPropertyPathLists(const TPropertyPathLists& lists);

// The stored paths of one window (its objectName); empty for a window without paths.
const std::vector<std::string>& StoredPropertyPaths(std::string_view window);

}  // namespace brx
