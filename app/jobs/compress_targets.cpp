/*
 * Builds a compression job's archive paths from the settings record, which it holds by reference.
 * A typed all-in-one name wins. Otherwise GetBaseTargetPath asks the target-folder rules for an
 * output folder, falling back to the item's folder, and the per-item, all-in-one and per-folder
 * names are built on it, with folders created along the way.
 */
#include "app/jobs/compress_targets.h"

#include <filesystem>

#include "app/fileutil/paths.h"
#include "app/jobs/compress_options.h"
#include "app/jobs/extract_mode.h"
#include "app/settings/target_folder.h"

namespace brx {

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void CreateFolderOf(const std::string& file) {
    std::error_code ignored;
    std::string folder = FolderOf(file);
    // Failures are swallowed by the error code; nothing here reports them.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

std::string WithZipExtension(const std::string& name) {
    return HasZipExtension(name) ? name : name + ".zip";
}

}  // namespace

std::string TCompressTargets::GetRootDir() const {
    return ComputeRootDir(settings_.FirstItem, settings_.SourceListOption, true);
}

std::string TCompressTargets::GetBaseTargetPath(const std::string& item) const {
    std::string root = GetRootDir();
    std::string targetPath = Trim(settings_.TargetPath);
    TTargetFolderRequest request;
    request.RootDir = root;
    request.TargetPath = targetPath;
    request.Item = item;
    request.Option = settings_.TargetOption;
    request.ForceDirectories = true;
    request.WithTrailingDelimiter = true;
    std::string target = ComputeTargetFolder(request);
    if (Trim(target).empty()) return AddTrailingDelimiter(FolderOf(item));
    return target;
}

std::string TCompressTargets::GetUserDefinedTargetFFname() const {
    std::string name = Trim(settings_.FullTargetZipName);
    // A typed name counts only for AllInOne jobs; "backup" becomes "backup.zip", while
    // "Backup.ZIP" stays as typed.
    if (settings_.ProcessMod != TProcessMode::AllInOne || name.empty()) return {};
    return WithZipExtension(name);
}

std::string TCompressTargets::GetzipTargetFullFname(const std::string& item) const {
    std::string target = GetUserDefinedTargetFFname();
    if (target.empty())
        target =
            AddTrailingDelimiter(GetBaseTargetPath(item)) + NameWithoutExtension(item) + ".zip";
    CreateFolderOf(target);
    return target;
}

std::string TCompressTargets::GetAllToOneZipDesFullName(const std::string& first,
                                                        bool single) const {
    std::string target = GetUserDefinedTargetFFname();
    if (!target.empty()) return target;
    std::string base = GetBaseTargetPath(first);
    // With BesideItem the archive always goes to the first item's folder, whatever base the rules
    // gave.
    if (Trim(base).empty() || settings_.TargetOption == TTargetOption::BesideItem)
        base = AddTrailingDelimiter(FolderOf(first));
    // Several items: the archive is named after the last component of the output folder and placed
    // inside it.
    if (!single) return base + LastPathComponent(base, true) + ".zip";
    std::string name = FileNameOf(first);
    if (IsAllFilesPattern(name) || IsFolder(first))
        return base + LastPathComponent(first, true) + ".zip";
    return base + StripExtension(name) + ".zip";
}

std::string TCompressTargets::FolderArchiveName(const std::string& folder) const {
    std::string inside = AddTrailingDelimiter(folder);
    // The folder is passed as if it held an archive named after itself, so the per-item rules
    // treat it as that item's folder: with BesideItem "/data/photos" gives
    // "/data/photos/photos.zip".
    return GetzipTargetFullFname(inside + LastPathComponent(inside, true) + ".zip");
}

}  // namespace brx
