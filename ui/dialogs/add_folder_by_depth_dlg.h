#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/cancel.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brx {

// "Add Folders by depth:": every folder at one depth below a root folder, the root being
// level 1. OK walks the tree (the window stays alive and Cancel stops the walk); the folders
// found are then the window's result.
class TformAddFolderByDepthDlg : public QDialog {
  public:
    // Chooses a folder starting at the given one; empty when cancelled.
    using TFolderChooser = std::function<std::string(QWidget* owner, const std::string& initial)>;

    explicit TformAddFolderByDepthDlg(QWidget* parent = nullptr);

    void SetFolderChooser(TFolderChooser chooser) { chooser_ = std::move(chooser); }
    void SetRootPath(const std::string& root);
    // The walk's stop flag, as a job's: Cancel sets it while the walk runs.
    TCancelToken& StopFlag() { return stop_; }
    // Called after each folder seen during the walk (tests cancel from here).
    void SetOnWalkStep(std::function<void()> step) { onWalkStep_ = std::move(step); }

    const std::vector<std::string>& Folders() const { return folders_; }
    bool Walking() const { return walking_; }

    // OK: the walk; Cancel while it runs stops it.
    void accept() override;
    void reject() override;

  private:
    void BrowseClick();
    void UpdateOk();

    QLineEdit* root_;
    QSpinBox* depth_;
    QPushButton* ok_;
    TFolderChooser chooser_;
    TCancelToken stop_;
    std::function<void()> onWalkStep_;
    std::vector<std::string> folders_;
    bool walking_ = false;
};

// Shows the window; the folders found when confirmed, nothing when cancelled.
std::optional<std::vector<std::string>> AskFoldersByDepth(QWidget* parent);

}  // namespace brx
