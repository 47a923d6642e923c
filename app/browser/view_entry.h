#pragma once

// Viewing an entry of the open archive: it is extracted on its own, under its exact name, into a
// fresh private folder and opened there, with the text viewer or with the desktop's program for
// its type. The folders live until the viewer closes or, for a file handed to the desktop, until
// the browser ends. A viewed copy is never written back.

#include <functional>
#include <string>
#include <vector>

#include "app/jobs/extract_job.h"
#include "app/jobs/job_shell.h"
#include "app/settings/job_settings.h"

namespace brx {

// Where the View command came from.
enum class TViewSender { ToolButton, MenuItem, List };
enum class TViewOpener { TextViewer, Shell };

// The tool bar and the menu open the text viewer; a double-click in the list the desktop.
TViewOpener ViewOpenerFor(TViewSender sender);
// Only the tool-bar button says that a row must be selected first.
bool SaysSelectFirst(TViewSender sender);

// The file an entry becomes when it is extracted straight into folder (no stored folders), named
// as the extraction names it; empty when the name leaves no file name.
std::string ViewedFilePath(const std::string& folder, const std::string& storedName);

// The settings of an extraction into folder as it is: no folders by archive name or stored path,
// the source kept, errors not asked about. The rest (password, overwrite answers) comes from base.
TDecompressSettings FlatExtractionSettings(const TDecompressSettings& base,
                                           const std::string& folder);

// Extracts exactly the entry of that stored name (never taken as a pattern) into folder with the
// window's extraction settings made flat; their remembered answers are left as they were.
TJobTotals ExtractEntryInto(const TJobServices& services, const std::string& archive,
                            const std::string& storedName, const std::string& folder);

// The browser's temporary view folders; whatever is left is removed with it.
class TViewFolders {
  public:
    TViewFolders() = default;
    ~TViewFolders() { DeleteViewFolders(); }
    TViewFolders(const TViewFolders&) = delete;
    TViewFolders& operator=(const TViewFolders&) = delete;

    // A new private folder (0700) in the temporary folder, recorded; empty when none can be made.
    std::string NewFolder();
    // Removes the folder (never following a link inside it) and forgets it.
    void Delete(const std::string& folder);
    // Removes every recorded folder.
    void DeleteViewFolders();
    const std::vector<std::string>& Folders() const { return folders_; }

  private:
    std::vector<std::string> folders_;
};

// What viewing needs from the front end.
struct TViewServices {
    // Extracts exactly the entry of that stored name into folder (a job with its prompts).
    std::function<void(const std::string& archive, const std::string& storedName,
                       const std::string& folder)>
        Extract;
    // Shows the file in the text viewer and returns when the viewer has closed.
    std::function<void(const std::string& file)> OpenInViewer;
    TJobShell* Shell = nullptr;  // null: the text viewer instead
    // Shows an error text (it also goes to the error log).
    std::function<void(const std::string& text)> ShowError;
};

enum class TViewResult { InViewer, WithShell, NotExtracted };

// Extracts the entry into a new view folder and opens it as asked. A file that did not come out
// is reported (the error box and the error log) and its folder removed; a file the desktop could
// not open goes to the text viewer. The folder of a file shown in the viewer is removed when the
// viewer closes; one handed to the desktop stays recorded in folders.
TViewResult ViewEntryInTempFolder(TViewFolders& folders, const TViewServices& services,
                                  const std::string& archive, const std::string& storedName,
                                  TViewOpener opener);

}  // namespace brx
