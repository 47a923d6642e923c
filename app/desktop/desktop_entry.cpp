#include "app/desktop/desktop_entry.h"

namespace brx {

std::string QuoteExecArgument(std::string_view argument) {
    return std::string(argument);
}
std::string EscapeDesktopValue(std::string_view value) {
    return std::string(value);
}
std::string UnescapeDesktopValue(std::string_view value) {
    return std::string(value);
}
std::optional<std::vector<std::string>> SplitExecValue(std::string_view) {
    return std::nullopt;
}
std::optional<std::string> DesktopEntryValue(std::string_view, std::string_view, std::string_view) {
    return std::nullopt;
}
std::optional<std::string> ExecProgram(std::string_view) {
    return std::nullopt;
}
std::string AssociationEntryText(std::string_view, std::string_view,
                                 const std::vector<std::string>&) {
    return {};
}

}  // namespace brx
