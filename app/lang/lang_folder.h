#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brx {

// The folder of read-only program data (Languages/, Tips/), found in this order:
//   1. "data" beside the executable;
//   2. "data" in the executable's parent folder (the build tree: build/data beside build/cli
//      and build/ui);
//   3. "share/brindlex" in the executable's parent folder (an install prefix: bin/..);
//   4. the share/brindlex folder of the configured install prefix.
// The first that exists is taken; when none does, the last.
std::string ProgramDataFolder();
// The same search from a given folder of the executable.
std::string FindDataFolder(const std::string& executableFolder);

// The folder of the language files, with a trailing "/": ProgramDataFolder() + "/Languages/"
// unless SetLanguagesFolder chose another (for a test, say). Never created: it is read-only data.
std::string LanguagesFolder();
void SetLanguagesFolder(const std::string& folder);

// LanguagesFolder() + language + ".lng". Linux names are case-sensitive and the setting may
// hold "english", so an existing file whose name differs only in letter case is taken.
// Empty when the name cannot be a file's (blank, or holding "/" or a NUL).
std::string LanguageFilePath(std::string_view language);

// A language file's language: its file name up to the first ".".
std::string LanguageNameOf(std::string_view path);

struct TLanguageEntry {
    std::string Path;     // full name of the file
    std::string Name;     // its language name
    std::string Caption;  // [Common] Language of the file, else its language name
};

// The language files of LanguagesFolder(), sorted by language name so menus keep one order.
std::vector<TLanguageEntry> ListLanguages();

}  // namespace brx
