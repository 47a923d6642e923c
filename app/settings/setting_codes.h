#pragma once

#include <cstdint>

namespace brx {

// The codes below keep the numbers the settings files and the job drivers have always used.

// How the job's root folder follows from FirstItem: only Folder makes a folder item its own
// root; the other codes record how the job was started and take the item's parent.
enum class TSourceListOption : uint8_t {
    Items = 0,
    Folders = 1,
    Default = 2,
    File = 3,
    Folder = 4
};
// Where output goes.
enum class TTargetOption : uint8_t {
    BesideItem = 0,
    ItemParent = 1,
    RootFolder = 2,
    TargetPath = 3,
    AboveRoot = 4,
};
// What to do when an output file exists; the "Once" answers ask again next time.
enum class TOverwriteAction : uint8_t {
    OverwriteOnce = 0,
    RenameOnce = 1,
    SkipOnce = 2,
    Ask = 3,
    OverwriteAll = 4,
    RenameAll = 5,
    SkipAll = 6,
};
// Extraction: Skip passes over entries with a wrong password without asking.
enum class TWrongPasswordAction : uint8_t { Skip = 0, Ask = 2 };
// Compression: no password, the user's password, or a random one per archive.
enum class TPasswordOption : uint8_t { None = 0, User = 1, RandomPerArchive = 4 };
enum class TProcessMode : uint8_t { AllInOne = 0, OnePerFile = 1, OnePerFolder = 2 };
enum class TPathStore : uint8_t { Relative = 0, Full = 1 };
// The writer's action: update, replace (add and replace) or freshen.
enum class TZipActionCode : uint8_t { Update = 0, Replace = 1, Freshen = 2 };
// The compression list of the dialogs, from the best ratio to storing only.
enum class TCompressRate : uint8_t { Maximum = 0, Normal = 1, Fast = 2, SuperFast = 3, Store = 4 };

// Whether the association question is asked, answered yes silently, or never asked.
enum class TPromptAssociate : uint8_t { Ask = 0, AlwaysYes = 1, Never = 2 };

// A setting from its stored code; a code that names no value gives the field's default (an old
// or hand-edited file never yields a value the drivers do not know).
template <typename E>
E SettingFromCode(int code);
template <typename E>
int SettingCode(E value) {
    return static_cast<int>(value);
}
template <>
TSourceListOption SettingFromCode<TSourceListOption>(int code);
template <>
TTargetOption SettingFromCode<TTargetOption>(int code);
template <>
TOverwriteAction SettingFromCode<TOverwriteAction>(int code);
template <>
TWrongPasswordAction SettingFromCode<TWrongPasswordAction>(int code);
template <>
TPasswordOption SettingFromCode<TPasswordOption>(int code);
template <>
TProcessMode SettingFromCode<TProcessMode>(int code);
template <>
TPathStore SettingFromCode<TPathStore>(int code);
template <>
TZipActionCode SettingFromCode<TZipActionCode>(int code);
template <>
TCompressRate SettingFromCode<TCompressRate>(int code);
template <>
TPromptAssociate SettingFromCode<TPromptAssociate>(int code);

}  // namespace brx
