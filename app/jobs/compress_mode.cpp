/*
 * Maps command-line compression modes onto the settings. Each mode reads one table row by mode
 * minus one, which sets the grouping, the target option when the row has one, the source-list
 * option and the subfolder choice. The mail modes also put the mail folder into TargetPath.
 */
#include "app/jobs/compress_mode.h"

#include <optional>

namespace brx {

namespace {

struct TModeRow {
    TProcessMode ProcessMod;
    std::optional<TTargetOption> Target;
    TSourceListOption SourceList;
    bool Subfolders;
};

// The rows of modes 1 to 11.
constexpr TModeRow kRows[] = {
    {TProcessMode::AllInOne, std::nullopt, TSourceListOption::Default, false},
    {TProcessMode::AllInOne, TTargetOption::RootFolder, TSourceListOption::Items, false},
    {TProcessMode::AllInOne, TTargetOption::RootFolder, TSourceListOption::Default, false},
    {TProcessMode::AllInOne, TTargetOption::TargetPath, TSourceListOption::Default, false},
    {TProcessMode::AllInOne, TTargetOption::TargetPath, TSourceListOption::Default, false},
    {TProcessMode::OnePerFolder, std::nullopt, TSourceListOption::Default, false},
    {TProcessMode::OnePerFolder, TTargetOption::BesideItem, TSourceListOption::Default, true},
    {TProcessMode::OnePerFolder, TTargetOption::BesideItem, TSourceListOption::Default, false},
    {TProcessMode::OnePerFile, std::nullopt, TSourceListOption::Items, false},
    {TProcessMode::OnePerFile, TTargetOption::BesideItem, TSourceListOption::Default, true},
    {TProcessMode::OnePerFile, TTargetOption::BesideItem, TSourceListOption::Default, false},
};

}  // namespace

bool IsCompressionMode(int mode) {
    return mode >= kZipAsk && mode <= kZipFiles;
}

bool CompressionModeAsksFirst(int mode) {
    return mode == kZipAsk || mode == kZipFoldersAsk || mode == kZipFilesAsk;
}

bool CompressionModeMails(int mode) {
    return mode == kZipMail || mode == kZipMailAlt;
}

bool ApplyCompressionMode(int mode, TCompressSettings& settings, const std::string& mailFolder) {
    if (!IsCompressionMode(mode)) return false;
    // IsCompressionMode limits mode to kZipAsk through kZipFiles, keeping the index inside the
    // eleven rows; mode 3, for example, reads kRows[2]: all in one, with a root-folder target.
    const TModeRow& row = kRows[mode - 1];
    settings.ProcessMod = row.ProcessMod;
    // A row without a target option leaves the TargetOption already in the settings unchanged.
    if (row.Target) settings.TargetOption = *row.Target;
    settings.SourceListOption = row.SourceList;
    settings.IncludeAllSubFolders = row.Subfolders;
    if (CompressionModeMails(mode)) settings.TargetPath = mailFolder;
    return true;
}

}  // namespace brx
