#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/setting_codes.h"

namespace brx {

// The one settings file: $XDG_CONFIG_HOME/brindlex/brindlex.ini (~/.config when unset). Every
// routine here opens it, reads or writes and closes it again; nothing is cached. Job passwords
// are never written to it.
std::string ProfileFile();

inline constexpr std::string_view kProfileDefault = "Default";
inline constexpr std::string_view kProfileLastSavePath = "LastSavePath";
inline constexpr std::string_view kProfileAttachedFiles = "AttachedFiles";
inline constexpr std::string_view kProfileRecentArchives = "AppRecentList";  // keys F0, F1, ...
inline constexpr std::string_view kProfileLanguageKey = "languagedefault";   // in "Default"
inline constexpr int kRecentFolderMaximum = 10;
inline constexpr int kProfileColumns = 10;

std::string ProfileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue);
int ProfileReadInteger(std::string_view section, std::string_view key, int defaultValue);
bool ProfileReadBool(std::string_view section, std::string_view key, bool defaultValue);
bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value);
bool ProfileWriteInteger(std::string_view section, std::string_view key, int value);
bool ProfileWriteBool(std::string_view section, std::string_view key, bool value);

// A string list in a section of its own: "<section>Count" holds n, keys "0" to "n-1" the items.
// Saving does nothing for a blank section or an empty list and leaves keys of an older, longer
// list in place; an item that cannot be stored (a line break in it) is left out. Loading appends
// the items that are not blank.
void SaveProfileList(std::string_view section, const std::vector<std::string>& items);
void LoadProfileList(std::string_view section, std::vector<std::string>& items);

// Position and size of a window, stored under a section named after the window.
struct TFormPlacement {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
    bool operator==(const TFormPlacement&) const = default;
};
void SaveFormPlacement(std::string_view formName, const TFormPlacement& placement);
// The values passed in are the defaults for keys that are absent.
void LoadFormPlacement(std::string_view formName, TFormPlacement& placement);

bool ReadShowHint();
bool ReadAutoLoadComment();
void WriteAutoLoadComment(bool value);
bool ReadAutoLoadAttachedFiles();
void WriteAutoLoadAttachedFiles(bool value);
TPromptAssociate ReadPromptAssociate();
void WritePromptAssociate(TPromptAssociate value);
bool ReadShowTipsAtStartup();
void WriteShowTipsAtStartup(bool value);
// Columns 0 to 9 of the archive list.
bool ReadColumnChecked(int column);
int ReadColumnWidth(int column);
void WriteColumnWidth(int column, int width);

// The item list and selection of a recent-folder combo box.
struct TRecentCombo {
    std::vector<std::string> Items;
    int ItemIndex = -1;
};
// Selects the entry equal to text when there is one; otherwise appends text, selects it and
// drops the oldest entry when the list then holds more than maximum.
void AddToRecentCombo(TRecentCombo& combo, std::string_view text, int maximum);

}  // namespace brx
