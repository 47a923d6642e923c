/*
 * Extracts one archive entry alone into a fresh temporary folder and opens it with the desktop or
 * the text viewer. TViewFolders records each folder it makes and deletes only recorded ones, on
 * request or when it is destroyed. ViewEntryInTempFolder works out the expected file path with
 * ViewedFilePath and calls the front end's Extract. It then opens the file only if a regular file
 * is found there, removing the folder on failure or once the viewer returns.
 */
#include "app/browser/view_entry.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/fileutil/error_log.h"
#include "app/fileutil/files.h"
#include "app/lang/lang.h"
#include "engine/decompress/extract_path.h"

namespace brx {
namespace {

// The prefix of the view folders' names.
constexpr const char* kViewFolderPrefix = "XR";

bool IsRegularFile(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so an extracted symbolic link does not count as a regular file.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TViewOpener ViewOpenerFor(TViewSender sender) {
    return sender == TViewSender::List ? TViewOpener::Shell : TViewOpener::TextViewer;
}

bool SaysSelectFirst(TViewSender sender) {
    return sender == TViewSender::ToolButton;
}

std::string ViewedFilePath(const std::string& folder, const std::string& storedName) {
    // The extraction splits stored names on both delimiters; without folders only the last part
    // is left, cleaned as every name is.
    const size_t cut = storedName.find_last_of("/\\");
    // "docs/a.txt" and "docs\\a.txt" both leave "a.txt".
    const std::string last = cut == std::string::npos ? storedName : storedName.substr(cut + 1);
    const TEntryTarget target = BuildEntryTarget("", last, false, "");
    // A name the builder rejects, or one leaving no file name, gives an empty path, which the
    // viewer reports as not extracted.
    if (!target.Ok() || target.FileName.empty()) return {};
    return JoinTargetName(folder, target.FileName);
}

TDecompressSettings FlatExtractionSettings(const TDecompressSettings& base,
                                           const std::string& folder) {
    TDecompressSettings settings(base);
    settings.TargetOption = TTargetOption::TargetPath;
    settings.TargetPath = folder;
    // With no folder by archive name and no stored folders, the file lands directly in folder,
    // where ViewedFilePath expects it.
    settings.MakeDirByFileName = false;
    settings.RecreateDirsWhenExtract = false;
    settings.DeleteSourceFileWhenDone = false;
    settings.IgnoreError = true;
    return settings;
}

TJobTotals ExtractEntryInto(const TJobServices& services, const std::string& archive,
                            const std::string& storedName, const std::string& folder) {
    TDecompressSettings settings = FlatExtractionSettings(GetDecompressSettings(false), folder);
    TExtractionJob extraction(settings, services);
    return extraction.ExtractEntries(archive, {storedName});
}

std::string TViewFolders::NewFolder() {
    std::string folder = UniqueTempFolder(kViewFolderPrefix);
    // A failed creation returns empty and records nothing, so Delete later ignores it.
    if (!folder.empty()) folders_.push_back(folder);
    return folder;
}

void TViewFolders::Delete(const std::string& folder) {
    const auto it = std::find(folders_.begin(), folders_.end(), folder);
    if (it == folders_.end()) return;  // only our own folders are ever removed
    DeleteFolderTree(folder);
    folders_.erase(it);
}

void TViewFolders::DeleteViewFolders() {
    // Every folder is removed before the list is emptied, so a second call does nothing.
    for (const std::string& folder : folders_) DeleteFolderTree(folder);
    folders_.clear();
}

TViewResult ViewEntryInTempFolder(TViewFolders& folders, const TViewServices& services,
                                  const std::string& archive, const std::string& storedName,
                                  TViewOpener opener) {
    const std::string folder = folders.NewFolder();
    // Without a folder there is no file path, and the error then names the stored name.
    const std::string file = folder.empty() ? std::string() : ViewedFilePath(folder, storedName);
    // The extraction's own result is not inspected; whether a regular file now exists at the
    // expected path decides success.
    if (!file.empty() && services.Extract) services.Extract(archive, storedName, folder);
    if (!IsRegularFile(file)) {
        const std::string text = FormatLangText("Message", 50, {file.empty() ? storedName : file});
        AppendToErrorLog(text);
        if (services.ShowError) services.ShowError(text);
        // An empty folder is not in the list, so this Delete does nothing for it.
        folders.Delete(folder);
        return TViewResult::NotExtracted;
    }
    // Here the folder stays recorded until DeleteViewFolders or destruction; if the shell cannot
    // open the file, the code falls through to the viewer.
    if (opener == TViewOpener::Shell && services.Shell && services.Shell->OpenFile(file))
        return TViewResult::WithShell;
    if (services.OpenInViewer) services.OpenInViewer(file);
    // OpenInViewer returns only when the viewer has closed, so the copy is no longer in use when
    // its folder is deleted.
    folders.Delete(folder);
    return TViewResult::InViewer;
}

}  // namespace brx
