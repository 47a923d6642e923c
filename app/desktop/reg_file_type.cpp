/*
 * Makes Brindlex the current user's program for archives. The constructor records the running
 * program's path. IsAssociated checks the mimeapps defaults and the Exec line of the written
 * entry. Associate writes the entry, then runs xdg-mime and update-desktop-database. Other
 * EBrxError failures from writing the entry are rethrown as EAssociationError.
 */
#include "app/desktop/reg_file_type.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/desktop/desktop_entry.h"
#include "app/desktop/mimeapps.h"
#include "app/desktop/whole_file.h"
#include "app/fileutil/files.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/run_program.h"
#include "platform/tempfile.h"

namespace brx {
namespace {

std::string RunningProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed read gives an empty path, which Associate refuses.
    return error ? std::string() : self.string();
}

void Run(const std::string& program, const std::vector<std::string>& arguments) {
    const TProgramRun run = RunProgram(program, arguments);
    if (!run.Succeeded()) throw EAssociationError(DescribeFailure(program, arguments, run));
}

}  // namespace

TRegFileType::TRegFileType() : ProgramPath(RunningProgram()) {}

std::string TRegFileType::DesktopEntryPath() const {
    return UserApplicationsFolder() + "/" + DesktopId;
}

bool TRegFileType::IsAssociated() const {
    for (const std::string& type : MimeTypes) {
        const std::vector<std::string> ids = UserDefaultApplications(type);
        // Only the first listed id counts as the default. A type with no default, or with another
        // id first, fails the check.
        if (ids.empty() || ids.front() != DesktopId) return false;
    }
    const auto program = ExecProgram(ReadWholeFile(DesktopEntryPath()));
    // The entry must still run this exact path, so a program at a different path reads as not
    // associated.
    return program && *program == ProgramPath;
}

void TRegFileType::Associate() {
    // Only an absolute path is accepted.
    if (ProgramPath.empty() || ProgramPath.front() != '/')
        throw EAssociationError("The program's own path is unknown: " + ProgramPath);
    const std::string folder = UserApplicationsFolder();
    try {
        ReplaceWholeFile(folder, DesktopEntryPath(),
                         AssociationEntryText(ProgramPath, ParamString, MimeTypes));
    } catch (const EAssociationError&) {
        throw;
    } catch (const EBrxError& e) {
        throw EAssociationError(e.what());
    }
    // With the defaults this runs "xdg-mime default brindlex.desktop application/zip".
    std::vector<std::string> arguments = {"default", DesktopId};
    arguments.insert(arguments.end(), MimeTypes.begin(), MimeTypes.end());
    Run("xdg-mime", arguments);
    // Run throws on failure, so the database update runs only after xdg-mime succeeds.
    Run("update-desktop-database", {folder});
}

}  // namespace brx
