/*
 * Turns integer codes read from settings back into enum values, falling back to each field's
 * default for any code the enum does not define. CodeUpTo checks contiguous enums against their
 * last value, and CodeAmong matches the listed values one by one.
 */
#include "app/settings/setting_codes.h"

#include <cstddef>

namespace brx {

namespace {

// The value of values whose code is code, else fallback.
template <typename E, size_t N>
E CodeAmong(int code, const E (&values)[N], E fallback) {
    for (E value : values)
        if (SettingCode(value) == code) return value;
    return fallback;
}

// Codes running from 0 to last without a gap.
template <typename E>
E CodeUpTo(int code, E last, E fallback) {
    // This check is valid only when the enum's codes run exactly from 0 to last. A negative code,
    // or one above last's code, yields fallback, so a hand-edited file cannot produce an undefined
    // value.
    return code >= 0 && code <= SettingCode(last) ? static_cast<E>(code) : fallback;
}

}  // namespace

// Each fallback is the field's default.
template <>
TSourceListOption SettingFromCode<TSourceListOption>(int code) {
    return CodeUpTo(code, TSourceListOption::Folder, TSourceListOption::Default);
}
template <>
TTargetOption SettingFromCode<TTargetOption>(int code) {
    return CodeUpTo(code, TTargetOption::AboveRoot, TTargetOption::BesideItem);
}
template <>
TOverwriteAction SettingFromCode<TOverwriteAction>(int code) {
    return CodeUpTo(code, TOverwriteAction::SkipAll, TOverwriteAction::Ask);
}
// Every code but 0 has always meant "ask".
template <>
TWrongPasswordAction SettingFromCode<TWrongPasswordAction>(int code) {
    // Only 0 maps to Skip; negative and unknown codes all give Ask.
    return code == 0 ? TWrongPasswordAction::Skip : TWrongPasswordAction::Ask;
}
template <>
TPasswordOption SettingFromCode<TPasswordOption>(int code) {
    using enum TPasswordOption;
    // The code is matched against these three values only; any other code gives None.
    return CodeAmong(code, {None, User, RandomPerArchive}, None);
}
template <>
TProcessMode SettingFromCode<TProcessMode>(int code) {
    return CodeUpTo(code, TProcessMode::OnePerFolder, TProcessMode::AllInOne);
}
template <>
TPathStore SettingFromCode<TPathStore>(int code) {
    return CodeUpTo(code, TPathStore::Full, TPathStore::Relative);
}
template <>
TZipActionCode SettingFromCode<TZipActionCode>(int code) {
    return CodeUpTo(code, TZipActionCode::Freshen, TZipActionCode::Replace);
}
template <>
TCompressRate SettingFromCode<TCompressRate>(int code) {
    return CodeUpTo(code, TCompressRate::Store, TCompressRate::Maximum);
}

template <>
TPromptAssociate SettingFromCode<TPromptAssociate>(int code) {
    return CodeUpTo(code, TPromptAssociate::Never, TPromptAssociate::Ask);
}

}  // namespace brx
