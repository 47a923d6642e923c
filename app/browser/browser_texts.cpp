/*
 * Builds the main window's title, the status-bar size texts and a new archive's name from language
 * texts and numbers. Both status texts share StatusSizeText, so their size formats always agree.
 */
#include "app/browser/browser_texts.h"

#include "app/dialogs/size_text.h"
#include "app/fileutil/paths.h"
#include "app/lang/lang.h"

namespace brx {

std::string BrowserTitle(std::string_view archive) {
    // An empty path or one of only spaces and tabs makes find_first_not_of return npos, so the
    // title shows a single space instead of a file name.
    const bool blank = archive.find_first_not_of(" \t") == std::string_view::npos;
    const std::string shown = blank ? " " : "- " + FileNameOf(archive);
    return LangText("Message", 0) + ": " + shown;
}

std::string StatusSizeText(uint64_t size) {
    // Integer division drops the remainder: 2047 bytes gives "1 KB", and 1,048,576 bytes gives
    // 1024 with separators.
    if (size > 1023) return SizeWithSeparators(static_cast<int64_t>(size / 1024)) + " KB";
    return FormatLangText("Message", 64, {size});
}

std::string SelectedStatusText(const TEntryTotals& selected) {
    return FormatLangText("Message", 62, {selected.Count}) + " " + StatusSizeText(selected.Size);
}

std::string TotalStatusText(const TEntryTotals& total) {
    return FormatLangText("Message", 63, {total.Count}) + " " + StatusSizeText(total.Size);
}

std::string NewArchiveName(std::string_view typed) {
    const std::string name(typed);
    // Only the last four characters are compared, so "a.Zip" is kept as it is while "data" becomes
    // "data.zip".
    if (name.size() >= 4) {
        std::string tail = name.substr(name.size() - 4);
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (tail == ".zip") return name;
    }
    return name + ".zip";
}

}  // namespace brx
