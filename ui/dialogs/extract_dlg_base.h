#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/dialogs/extract_options.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QCheckBox;

namespace brx {

class TRadioGroup;

// What the two extract windows share: the target combo with its history and browse button,
// the files group, the overwrite group, the OK rules and writing the settings on OK.
class TExtractToDlgBase : public QDialog {
  public:
    // Chooses a folder starting at the given one; empty when cancelled. SelectFolder unless a
    // test replaces it.
    using TFolderChooser = std::function<std::string(QWidget* owner, const std::string& initial)>;
    void SetFolderChooser(TFolderChooser chooser) { chooser_ = std::move(chooser); }

    void SetCommandLine(bool commandLineRun) { commandLine_ = commandLineRun; }
    void SetPath(const std::string& folder);
    // The window's choices as the record mapping reads them.
    TExtractDlgState State() const;
    void UpdateStatus();

  protected:
    TExtractToDlgBase(const char* name, bool batch, QWidget* parent);
    void accept() override;

    QComboBox* MakePathCombo();
    QGroupBox* MakeFilesGroup(bool withSelected);
    TRadioGroup* MakeOverwriteGroup();
    QCheckBox* MakeCheck(const char* name, const char* text, bool checked, const char* hint);
    QWidget* MakeButtonRow(bool withProgramName);
    void btnBrowseClick();
    void ConnectHandlers();
    // Runs when the window is confirmed: writes the record, creates the target folder and
    // stores the path history.
    void SaveSettingWhenExit();

    template <typename W>
    W* Get(const char* name) const {
        return findChild<W*>(name);
    }

  private:
    void RDextractFileTypesClick();
    void chkunzDelSRCClick(bool checked);

    bool batch_;
    bool commandLine_ = false;
    TFolderChooser chooser_;
};

}  // namespace brx
