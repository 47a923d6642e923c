#pragma once

#include <QFileDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "app/dialogs/add_files_options.h"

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

// The window behind AskFilesToAdd: the program's file chooser hosting Panel1 (update mode,
// compression, paths, subfolders, password). The chooser's file-type row is hidden and its OK
// button reads "Add"; "Add with wildcards" is usable while the typed name is a pattern.
class TAddFilesDLG : public QFileDialog {
  public:
    explicit TAddFilesDLG(QWidget* parent = nullptr, TCompressSettings* settings = nullptr);

    std::string TargetArchive;
    const TAddFilesChosen& Chosen() const { return chosen_; }
    TAddFilesPanelState PanelState() const;

    // Runs the chooser; true when files or a pattern were chosen.
    bool execute();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildPanel();
    void MyOnTypeChange();
    void BtnAddAllClick();
    void BtnUserPWDClick();
    void SetZipOptions();

    TCompressSettings& settings_;
    TAddFilesChosen chosen_;
};

}  // namespace brx
