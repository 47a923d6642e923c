/*
 * Keeps one process-wide compress settings object and one decompress settings object, created
 * lazily by the getters. SetDefaults resets them by zeroing the old password and then assigning
 * default-constructed fields. ReleaseJobSettings wipes the passwords and moves both objects into a
 * list of released objects instead of freeing them. The next getter call then builds a fresh
 * object, while references to the old ones stay usable.
 */
#include "app/settings/job_settings.h"

#include <memory>
#include <vector>

#include "platform/xdg_folders.h"
#include "app/settings/profile.h"

namespace brx {

namespace {

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t") == s.npos;
}

void Wipe(std::string& secret) {
    // The volatile pointer keeps the zeroing stores from being dropped as dead writes before
    // clear().
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

struct JobSettingsStore {
    std::unique_ptr<TCompressSettings> compress;
    std::unique_ptr<TDecompressSettings> decompress;
    std::vector<std::unique_ptr<TConvertorSettings>> released;
};

JobSettingsStore& Store() {
    static JobSettingsStore store;
    return store;
}

}  // namespace

bool CommandLineRun = false;

TConvertorSettings::TConvertorSettings(const std::string& iniFile, std::string section)
    : iniFile_(IsBlank(iniFile) ? ProfileFile() : iniFile), section_(std::move(section)) {}

void TConvertorSettings::SetDefaults() {
    // Assigning through the base reference resets only TConvertorFields and leaves iniFile_ and
    // section_ as constructed.
    static_cast<TConvertorFields&>(*this) = TConvertorFields{};
}

TDecompressSettings::TDecompressSettings(const std::string& iniFile, std::string section)
    : TConvertorSettings(iniFile, std::move(section)) {}

void TDecompressSettings::SetDefaults() {
    TConvertorSettings::SetDefaults();
    // The old password bytes are zeroed before the assignment below replaces the value.
    Wipe(TDecompressFields::Password);
    static_cast<TDecompressFields&>(*this) = TDecompressFields{};
}

TCompressSettings::TCompressSettings(const std::string& iniFile, std::string section)
    : TConvertorSettings(iniFile, std::move(section)) {
    CommentFileFullName = BrindlexDataFolder() + "/" + CommentFileBaseName;
}

void TCompressSettings::SetDefaults() {
    TConvertorSettings::SetDefaults();
    Wipe(TCompressFields::Password);
    static_cast<TCompressFields&>(*this) = TCompressFields{};
    CommentFileFullName = BrindlexDataFolder() + "/" + CommentFileBaseName;
}

TCompressSettings& GetCompressSettings(bool fromCommandLine) {
    auto& slot = Store().compress;
    // Only the first call chooses the section; fromCommandLine is ignored on every later call
    // until a release.
    if (!slot)
        slot = std::make_unique<TCompressSettings>(
            "", fromCommandLine ? "DllZipOptions" : "TempZipOptions");
    return *slot;
}

TDecompressSettings& GetDecompressSettings(bool fromCommandLine) {
    auto& slot = Store().decompress;
    if (!slot)
        slot = std::make_unique<TDecompressSettings>(
            "", fromCommandLine ? "DllUnZipOptions" : "TempUnZipOptions");
    return *slot;
}

void ReleaseJobSettings() {
    JobSettingsStore& store = Store();
    if (store.compress) {
        Wipe(store.compress->TCompressFields::Password);
        // The object is moved, not destroyed. The released vector grows by one object per release
        // and lives until the program exits.
        store.released.push_back(std::move(store.compress));
    }
    if (store.decompress) {
        Wipe(store.decompress->TDecompressFields::Password);
        store.released.push_back(std::move(store.decompress));
    }
}

}  // namespace brx
