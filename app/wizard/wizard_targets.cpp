/*
 * Proposes archive paths for the wizard, completes the typed target name, and picks the folder
 * shown after a run. ProposedName chooses a folder and a base name, and GetAllToOneDesFullName
 * passes the result through UniqueFileName. GetFinalFullTargetZipName writes its result back into
 * the state, so later reads of TargetArchiveName see the completed name. TargetFolderToOpen only
 * reads the state and tries its fields in a fixed order.
 */
#include "app/wizard/wizard_targets.h"

#include "app/dialogs/extract_options.h"
#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"

namespace brx {

namespace {

// A folder's name for its archive; the root has none of its own.
std::string ArchiveBaseName(std::string_view folderPath) {
    std::string name = LastPathComponent(folderPath, true);
    return name.empty() ? std::string("root") : name;
}

std::string ProposedName(std::string_view path, bool single) {
    // Names the archive after the parent folder and puts it in that folder: "/d/x.txt" gives base
    // "/d/", then "/d/" + "d" + ".zip".
    if (!single) {
        const std::string base = ParentFolder(path, true);
        return base + ArchiveBaseName(base) + ".zip";
    }
    // The trailing delimiter lets a base name be appended directly to the folder.
    const std::string base = AddTrailingDelimiter(FolderOf(path));
    if (IsFolder(path)) return base + ArchiveBaseName(path) + ".zip";
    return base + StripExtension(FileNameOf(path)) + ".zip";
}

}  // namespace

std::string GetAllToOneDesFullName(std::string_view path, bool single) {
    return UniqueFileName(ProposedName(path, single));
}

std::string GetFinalFullTargetZipName(TWizardState& state) {
    // The overload called here takes a name and a folder; this one stores its result back into the
    // state.
    state.TargetArchiveName =
        brx::GetFinalFullTargetZipName(state.TargetArchiveName, state.CurrentDir);
    return state.TargetArchiveName;
}

std::string TargetFolderToOpen(const TWizardState& state) {
    // A path left in the disabled combo is not where the run wrote.
    std::string folder = state.Target.AppointedPath ? TrimBlanks(state.Target.PathText) : "";
    // An appointed, non-blank target path wins; after it comes the archive's folder, then the
    // first source's folder, then the start folder.
    if (!folder.empty()) return folder;
    const bool oneFolder = state.ProcessMode == TWizardProcessMode::OneFolder;
    // Once an archive name is set, modes other than OneFolder give an empty result and never fall
    // back to the sources or the start folder.
    if (!state.TargetArchiveName.empty())
        return oneFolder ? FolderOf(state.TargetArchiveName) : std::string();
    if (state.ProcessMode == TWizardProcessMode::FilesAndFolders)
        return state.Sources.empty() ? std::string() : FolderOf(state.Sources.front().Path);
    return TrimBlanks(state.StartFolder);
}

}  // namespace brx
