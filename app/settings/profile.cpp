/*
 * Wraps the one settings file with typed read and write helpers; each helper asks ProfileFile for
 * the path afresh and hands the work to the ini layer. List saves and window-placement saves go
 * through one IniUpdate so all their keys change together, while loads parse one IniLoad snapshot.
 * The other helpers fix the section "Default" and the key names of single options.
 * AddToRecentCombo keeps a bounded list in memory only.
 */
#include "app/settings/profile.h"

#include <algorithm>

#include "platform/xdg_folders.h"
#include "platform/ini.h"

namespace brx {

namespace {

// Default widths of columns 0 to 9, used when the profile has no ColumnWidth key.
constexpr int kDefaultColumnWidths[kProfileColumns] = {120, 150, 120, 150, 75, 75, 60, 60, 90, 80};

bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t") == s.npos;
}

// For example, "AttachedFiles" gives "AttachedFilesCount"; the key sits in the list's own section
// beside "0", "1" and so on.
std::string ListCountKey(std::string_view section) {
    return std::string(section) + "Count";
}

}  // namespace

std::string ProfileFile() {
    return BrindlexConfigFolder() + "/brindlex.ini";
}

std::string ProfileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
    return IniReadString(ProfileFile(), section, key, defaultValue);
}

int ProfileReadInteger(std::string_view section, std::string_view key, int defaultValue) {
    return IniReadInteger(ProfileFile(), section, key, defaultValue);
}

bool ProfileReadBool(std::string_view section, std::string_view key, bool defaultValue) {
    return IniReadBool(ProfileFile(), section, key, defaultValue);
}

bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value) {
    return IniWriteString(ProfileFile(), section, key, value);
}

bool ProfileWriteInteger(std::string_view section, std::string_view key, int value) {
    return IniWriteInteger(ProfileFile(), section, key, value);
}

bool ProfileWriteBool(std::string_view section, std::string_view key, bool value) {
    return IniWriteBool(ProfileFile(), section, key, value);
}

// One locked rewrite for the whole list, so a reader never sees half of it.
void SaveProfileList(std::string_view section, const std::vector<std::string>& items) {
    if (IsBlank(section) || items.empty()) return;
    IniUpdate(ProfileFile(), [&](TIniText& ini) {
        int count = 0;
        // count advances only on a successful write, so a rejected item is skipped and the next
        // item takes its number. {"a", "b\nc", "d"} stores 0=a and 1=d with a count of 2.
        for (const std::string& item : items)
            if (ini.Write(section, std::to_string(count), item)) ++count;
        return ini.Write(section, ListCountKey(section), std::to_string(count));
    });
}

void LoadProfileList(std::string_view section, std::vector<std::string>& items) {
    if (IsBlank(section)) return;
    TIniText ini = IniLoad(ProfileFile());
    // A missing or non-numeric count reads as 0, which loads nothing.
    int count = IniParseInteger(ini.Read(section, ListCountKey(section)).value_or("0")).value_or(0);
    // A damaged count cannot make the loop outrun the keys the section really has.
    count = std::min<int>(count, int(ini.Keys(section).size()));
    for (int i = 0; i < count; ++i) {
        std::string item = ini.Read(section, std::to_string(i)).value_or("");
        // Blank items are dropped and the rest are appended; items is not cleared first.
        if (!IsBlank(item)) items.push_back(std::move(item));
    }
}

void SaveFormPlacement(std::string_view formName, const TFormPlacement& placement) {
    IniUpdate(ProfileFile(), [&](TIniText& ini) {
        // The && chain stops at the first write that fails, so the later keys stay unwritten.
        return ini.Write(formName, "Top", std::to_string(placement.Top)) &&
               ini.Write(formName, "Left", std::to_string(placement.Left)) &&
               ini.Write(formName, "Height", std::to_string(placement.Height)) &&
               ini.Write(formName, "Width", std::to_string(placement.Width));
    });
}

void LoadFormPlacement(std::string_view formName, TFormPlacement& placement) {
    TIniText ini = IniLoad(ProfileFile());
    auto read = [&](std::string_view key, int& value) {
        // value_or(value) uses the field's current value as the fallback for an absent or
        // unparsable key.
        value = IniParseInteger(ini.Read(formName, key).value_or("")).value_or(value);
    };
    read("Top", placement.Top);
    read("Left", placement.Left);
    read("Height", placement.Height);
    read("Width", placement.Width);
}

bool ReadShowHint() {
    return ProfileReadBool(kProfileDefault, "ShowHint", true);
}
bool ReadAutoLoadComment() {
    return ProfileReadBool(kProfileDefault, "AutoLoadComment", true);
}
void WriteAutoLoadComment(bool value) {
    ProfileWriteBool(kProfileDefault, "AutoLoadComment", value);
}
bool ReadAutoLoadAttachedFiles() {
    return ProfileReadBool(kProfileDefault, "AutoLoadAttachedFiles", true);
}
void WriteAutoLoadAttachedFiles(bool value) {
    ProfileWriteBool(kProfileDefault, "AutoLoadAttachedFiles", value);
}
TPromptAssociate ReadPromptAssociate() {
    // A stored code outside TPromptAssociate's range falls back to Ask through SettingFromCode.
    return SettingFromCode<TPromptAssociate>(
        ProfileReadInteger(kProfileDefault, "PromptAssociate", 0));
}
void WritePromptAssociate(TPromptAssociate value) {
    ProfileWriteInteger(kProfileDefault, "PromptAssociate", SettingCode(value));
}
bool ReadShowTipsAtStartup() {
    return ProfileReadBool(kProfileDefault, "ShowTipsAtStartup", true);
}
void WriteShowTipsAtStartup(bool value) {
    ProfileWriteBool(kProfileDefault, "ShowTipsAtStartup", value);
}

bool ReadColumnChecked(int column) {
    // The key is built as, for example, "ColumnsChecked3". column is not range-checked, and an
    // absent key means the column is shown.
    return ProfileReadBool(kProfileDefault, "ColumnsChecked" + std::to_string(column), true);
}

int ReadColumnWidth(int column) {
    // Columns outside 0 to 9 get 100 instead of indexing past the table.
    int fallback = column >= 0 && column < kProfileColumns ? kDefaultColumnWidths[column] : 100;
    return ProfileReadInteger(kProfileDefault, "ColumnWidth" + std::to_string(column), fallback);
}

void WriteColumnWidth(int column, int width) {
    ProfileWriteInteger(kProfileDefault, "ColumnWidth" + std::to_string(column), width);
}

void AddToRecentCombo(TRecentCombo& combo, std::string_view text, int maximum) {
    // The match is exact and case-sensitive; an existing entry is selected where it stands and is
    // not moved to the end.
    auto found = std::find(combo.Items.begin(), combo.Items.end(), text);
    if (found != combo.Items.end()) {
        combo.ItemIndex = int(found - combo.Items.begin());
        return;
    }
    combo.Items.emplace_back(text);
    // New entries go to the back, so the front holds the oldest. With maximum 3, {a, b, c} plus d
    // becomes {b, c, d} with index 2. At most one entry is dropped per call.
    if (int(combo.Items.size()) > maximum) combo.Items.erase(combo.Items.begin());
    combo.ItemIndex = int(combo.Items.size()) - 1;
}

}  // namespace brx
