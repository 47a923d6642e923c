#pragma once

// The main window's title and status texts, in the current language.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/browser/entry_table.h"

namespace brx {

// "Brindlex: - data.zip" for /x/data.zip; "Brindlex:  " without an archive.
std::string BrowserTitle(std::string_view archive);
// Above 1023 bytes whole kilobytes with separators ("1 KB", "1,234 KB"); else "1023 bytes".
std::string StatusSizeText(uint64_t size);
// "Selected 2 file(s), 3 KB" and "Total 10 file(s), 12 KB".
std::string SelectedStatusText(const TEntryTotals& selected);
std::string TotalStatusText(const TEntryTotals& total);

// The name a new archive gets: ".zip" appended unless the extension already is one (letter
// case ignored).
std::string NewArchiveName(std::string_view typed);

}  // namespace brx
