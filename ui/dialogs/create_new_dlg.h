#pragma once

#include <QFileDialog>
#include <QWidget>
#include <optional>
#include <string>

namespace brx {

// "Create new archive ...": a save chooser for a new archive's name. Returns the name as typed
// (adding ".zip" is the caller's step), nothing when cancelled. autoShowAdd, when given,
// receives the state of "Auto show Add dialog".
std::optional<std::string> AskNewArchiveName(QWidget* parent, bool* autoShowAdd = nullptr);

// The window behind AskNewArchiveName: the program's file chooser for a name that need not
// exist, its OK button reading "Create", with the check box chkAutoShowAddDLG below.
class TfrmCreateNew : public QFileDialog {
  public:
    explicit TfrmCreateNew(QWidget* parent = nullptr);

    // Empty unless a name was confirmed.
    const std::string& ChosenFileName() const { return chosenFileName_; }
    bool AutoShowAddDlg() const;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::string chosenFileName_;
};

}  // namespace brx
