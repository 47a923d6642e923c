/*
 * Turns the add dialog's options panel and the file chooser's result into a compression settings
 * record, and builds and checks the pattern path for "Add with wildcards". IsWildcardName and
 * WildcardPath prepare the pattern. SetZipOptions fills the option fields but not the password
 * fields. ApplyAddPassword writes only the password fields, from the password window.
 */
#include "app/dialogs/add_files_options.h"

#include <algorithm>

namespace brx {
namespace {

TCompressRate CompressRateOf(int index) {
    // Indexes past the last of the five compression items become 4 and negative ones become 0;
    // e.g. 9 gives 4.
    return SettingFromCode<TCompressRate>(std::clamp(index, 0, 4));
}

// Moving is adding with replacement followed by deleting the sources. Keeping the record's
// earlier action instead could freshen or update, and then delete sources that were never
// stored.
void SetAction(int index, TCompressSettings& settings) {
    settings.DeleteSourceFileWhenDone = index == 2;
    // Index 0 and any index outside 1 to 3 write Replace.
    switch (index) {
        case 1:
            settings.ZipAction = TZipActionCode::Freshen;
            break;
        case 3:
            settings.ZipAction = TZipActionCode::Update;
            break;
        default:
            settings.ZipAction = TZipActionCode::Replace;
            break;
    }
}

std::string FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsWildcardName(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string WildcardPath(std::string_view folder, std::string_view typed) {
    if (!typed.empty() && typed.front() == '/') return std::string(typed);
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string(typed);
}

void SetZipOptions(const TAddFilesPanelState& panel, const TAddFilesChosen& chosen,
                   const std::string& targetArchive, TCompressSettings& settings) {
    // Wildcard mode hands over one pattern, so the subfolder flag picks the option; otherwise zero
    // or one chosen file counts as a single file, and two or more as items.
    if (chosen.WildcardMode)
        settings.SourceListOption =
            panel.AllSubFolders ? TSourceListOption::Default : TSourceListOption::Items;
    else
        settings.SourceListOption =
            chosen.Files.size() < 2 ? TSourceListOption::File : TSourceListOption::Items;
    settings.IncludeAllSubFolders = panel.AllSubFolders;
    settings.IgnoreError = false;
    settings.MakeDirByFileName = false;
    settings.RebuildSourceStructure = false;
    std::string folder = chosen.Folder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    settings.FirstItem = folder + "*.*";
    SetAction(panel.ActionIndex, settings);
    settings.ProcessMod = TProcessMode::AllInOne;
    // Any path index other than 1 stores relative paths.
    settings.PathStore = panel.PathIndex == 1 ? TPathStore::Full : TPathStore::Relative;
    settings.CompressRate = CompressRateOf(panel.CompressionIndex);
    settings.Store83 = panel.Store83;
    settings.AutoLoadComment = false;
    settings.IsForcedCreateNewZip = false;
    settings.ProcessFileTypeList =
        chosen.WildcardMode && !chosen.Files.empty() ? FileNamePart(chosen.Files.front()) : "";
    settings.ExclusionList.clear();
    settings.FullTargetZipName = targetArchive;
}

bool ApplyAddPassword(std::string_view first, std::string_view second,
                      TCompressSettings& settings) {
    const bool taken = !first.empty() && first == second;
    settings.PasswordOption = taken ? TPasswordOption::User : TPasswordOption::None;
    settings.Password = taken ? std::string(first) : std::string();
    return taken;
}

}  // namespace brx
