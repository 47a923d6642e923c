#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/jobs/job_services.h"
#include "app/wizard/wizard_outcome.h"
#include "app/wizard/wizard_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace brx {

class TCompressPages;
class TRadioGroup;

// The batch wizard: step by step to a batch compression or extraction, then a completion page
// from which a new task starts. The window only shows and asks: the page graph, the enable
// rules, the names and the option mapping come from app/wizard, the jobs from app/jobs.
class TfrmBatchWizardDLG : public QDialog {
  public:
    // The platform's pickers, replaceable by tests.
    struct TChoosers {
        // A folder, starting at the given one; empty when cancelled.
        std::function<std::string(QWidget*, const std::string& initial)> Folder;
        // Files to add, with the name filter ("*.*" or "*.zip"); empty when cancelled.
        std::function<std::vector<std::string>(QWidget*, const std::string& filter,
                                               const std::string& folder)>
            Files;
        // "Add Folders by depth:": the folders found; nothing when cancelled.
        std::function<std::optional<std::vector<std::string>>(QWidget*)> DepthFolders;
    };
    // How a run reaches its progress window: RunJob calls the body with the services of one
    // job (the wizard disabled meanwhile); OpenFolder shows the target folder afterwards. A
    // wizard without a runner runs without progress window and opens nothing.
    struct TRunner {
        std::function<void(QWidget* owner, bool compressing,
                           const std::function<void(const TJobServices&)>& body)>
            RunJob;
        std::function<void(const std::string& folder)> OpenFolder;
    };

    explicit TfrmBatchWizardDLG(TWizardMode mode = TWizardMode::Compression,
                                QWidget* parent = nullptr);
    ~TfrmBatchWizardDLG() override;

    TChoosers& Choosers() { return choosers_; }
    TRunner& Runner() { return runner_; }
    TCompressPages& ZipPages() const { return *zipPages_; }

    int PageIndex() const;
    // The state as the controls show it now.
    TWizardState State() const;
    // How the last run went.
    const TWizardOutcome& Outcome() const { return outcome_; }

    void NextButtonClick();
    void BackButtonClick();
    // The Start button.
    void GetFileClick();

  private:
    QWidget* MakeProcessModPage();
    QWidget* MakeAddFilesPage();
    QWidget* MakeStartPathPage();
    QWidget* MakeZipOptionsPage();
    QWidget* MakeExtractOptionsPage();
    QWidget* MakeTargetPathPage();
    QWidget* MakeStartNowPage();
    QWidget* MakeCompletePage();
    QWidget* MakeButtons();
    void ConnectHandlers();

    void ReadControls();
    void ShowSources();
    void GoToPage(int page);
    void ApplyFoldersModeVisibility();
    void UpdateSourceListBoxRelatedStatus();
    void UpdateZipOptionsNext();
    void UpdateExtractOptionsNext();
    void UpdateTargetStatus();

    void ButtonAddFileClick();
    void ButtonAddFolderClick();
    void ListButtonClick();
    void SetAllChecked(bool checked);
    void Removeselected1Click();
    void Clear1Click();
    void BtnSelTargetPathClick();
    void EditTargetPathChange();
    void RDapponitedPathClick();
    void btnBrowseClick();
    void chkunzDelSRCClick(bool checked);

    void StartNow();
    void RunCompression(TWizardOutcomeCollector& collector);
    void RunExtraction(TWizardOutcomeCollector& collector);
    void ShowOutcome();
    void myOpenTargetFolder();
    void SaveTargetHistory();

    TWizardMode mode_;
    TWizardState state_;  // what the controls do not hold (sources, names, answers)
    TWizardOutcome outcome_;
    TChoosers choosers_;
    TRunner runner_;

    QStackedWidget* pages_;
    TRadioGroup* processMode_;
    QWidget* addFilesHeading_;
    QWidget* addFilesHint_;
    QWidget* addFoldersHeading_;
    QWidget* addFoldersHint_;
    QWidget* addFileButton_;
    QListWidget* sources_;
    QMenu* listMenu_;
    QLineEdit* startFolder_;
    QCheckBox* allSubFolders_;
    TCompressPages* zipPages_;
    QComboBox* depthCombo_;
    QRadioButton* extractTypes_;
    QLineEdit* extractPatterns_;
    TRadioGroup* overwrite_;
    QCheckBox* recreateDirs_;
    QCheckBox* makeFolder_;
    QCheckBox* deleteSource_;
    QRadioButton* appointedPath_;
    QComboBox* targetCombo_;
    QPushButton* targetBrowse_;
    QCheckBox* keepStructure_;
    QListWidget* problems_;
    QPushButton* backButton_;
    QPushButton* nextButton_;
    QPushButton* startButton_;
};

// The caption: the program's name and "Batch zip" or "Batch extract".
QString BatchWizardCaption(TWizardMode mode);

}  // namespace brx
