#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace brx {

// What the add dialog returns. TargetArchive is the caller's input: the archive that receives
// the files (it becomes the settings' target).
struct TAddFilesChoice {
    std::string TargetArchive;
    // The chosen files; after "Add with wildcards" the one pattern path (folder and pattern).
    std::vector<std::string> Files;
    std::string Folder;         // the folder the dialog showed when it was confirmed
    bool WildcardMode = false;  // "Add with wildcards" was pressed
};

// "Add Files ...": a file chooser with the options panel. On a choice the panel's options are
// written into the process-wide compression settings (GetCompressSettings(false)) and true is
// returned; a cancel returns false and changes no settings. In wildcard mode the caller adds
// the pattern's matches in choice.Folder (one-folder job), otherwise choice.Files.
bool AskFilesToAdd(QWidget* parent, TAddFilesChoice& choice);

}  // namespace brx
