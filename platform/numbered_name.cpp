/*
 * Splits off the extension at the last non-leading dot, drops a trailing "(digits)" from the base,
 * and inserts "(n)" before the extension.
 */
#include "platform/numbered_name.h"

#include <algorithm>

namespace brx {

std::string NumberedName(std::string_view name, int n) {
    size_t dot = name.rfind('.');
    std::string_view extension =
        dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
    std::string_view base = name.substr(0, name.size() - extension.size());
    size_t open = base.rfind('(');
    // "report(2)" gives open 6, digits "2", base "report"; open > 0 keeps a bare "(2)" whole.
    if (base.ends_with(')') && open != std::string_view::npos && open > 0) {
        std::string_view digits = base.substr(open + 1, base.size() - open - 2);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            base = base.substr(0, open);
    }
    return std::string(base) + "(" + std::to_string(n) + ")" + std::string(extension);
}

}  // namespace brx
