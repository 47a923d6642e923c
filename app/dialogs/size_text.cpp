/*
 * Formats a byte count with a comma every three digits from the right, e.g. 1234567 as
 * "1,234,567".
 */
#include "app/dialogs/size_text.h"

namespace brx {

std::string SizeWithSeparators(int64_t size) {
    if (size < 1) return "0";
    const std::string digits = std::to_string(size);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace brx
