#pragma once

// The jobs the main window starts, each run on the UI thread with the progress window, the
// window prompter and the error log, and the owner disabled while it runs so that no command
// and no close can reach objects the job still uses.

#include <string>
#include <vector>

#include "app/jobs/extract_job.h"
#include "ui/jobs/window_job.h"

class QWidget;

namespace brx {

// The whole archive with the extraction settings (file-type patterns included).
TJobTotals ExtractWholeArchive(QWidget* owner, const std::string& archive);
// Exactly the named entries (stored names).
TJobTotals ExtractNamedEntries(QWidget* owner, const std::string& archive,
                               const std::vector<std::string>& names);
// Extracts the named entries into a folder as they are (no overwrite question: the folder is
// new), for dragging them out of the window. True when every entry came out.
bool ExtractForDrag(QWidget* owner, const std::string& archive,
                    const std::vector<std::string>& names, const std::string& folder);
// Extracts exactly the named entry into the view folder, flat (see ExtractEntryInto).
void ExtractEntryForView(QWidget* owner, const std::string& archive, const std::string& name,
                         const std::string& folder);

// Deletes exactly the named entries; returns how many were deleted. Errors are shown.
int DeleteNamedEntries(QWidget* owner, const std::string& archive,
                       const std::vector<std::string>& names);
// Deletes the entries matching the typed patterns (the delete window's "Files:").
int DeleteMatchingEntries(QWidget* owner, const std::string& archive,
                          const std::vector<std::string>& patterns);
// Adds files (and folders with their contents) with the compression settings through the
// compression job; returns the number written. In wildcard mode the first path's folder is
// searched with the settings' file types. Failures are shown at the end of the job.
int AddFilesToArchive(QWidget* owner, const std::string& archive,
                      const std::vector<std::string>& files, bool wildcardMode = false);
// Writes the archive comment (an archive that does not exist yet is not created).
void SetArchiveComment(const std::string& archive, const std::string& text);

}  // namespace brx
