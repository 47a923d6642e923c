/*
 * Lays out the batch extraction window on top of TExtractToDlgBase, which supplies the path combo,
 * files and overwrite groups, check boxes, button row, handlers and UpdateStatus. The target is
 * either beside each archive (the default) or one chosen folder, with options to rebuild source
 * folders, search subfolders and delete sources. Prepare adapts the window for command-line runs;
 * choosing the appointed path with an empty combo opens the folder picker at once.
 */
#include "ui/dialogs/batch_extract_to_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/translate_window.h"

namespace brx {

TBatchExtractToDlg::TBatchExtractToDlg(QWidget* parent)
    : TExtractToDlgBase("BatchExtractToDlg", true, parent) {
    setWindowTitle("Batch extract to ...");
    auto* top = new QVBoxLayout(this);
    auto* target =
        Named<QGroupBox>("GroupTarget", "Target Path ( path will be created if not exist ) :");
    auto* targetLayout = new QVBoxLayout(target);
    auto* beside = Named<QRadioButton>("RDsavetosameDir", "Extract to file source path");
    // Saving beside the source is the preselected target, so the appointed path and its combo
    // start inactive once UpdateStatus runs.
    beside->setChecked(true);
    beside->setToolTip("By default");
    targetLayout->addWidget(beside);
    targetLayout->addWidget(
        Named<QRadioButton>("RDapponitedPath", "Extract to user appointed path: "));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(MakePathCombo(), 1);
    auto* browse = Named<QPushButton>("btnBrowse", "...");
    browse->setToolTip("Select or createa a path");
    // Without this, Enter in the dialog could trigger Browse instead of the default button.
    browse->setAutoDefault(false);
    pathRow->addWidget(browse);
    targetLayout->addLayout(pathRow);
    targetLayout->addWidget(MakeCheck("chkKeepOriFolderStructure",
                                      "Rebuild folder structure of  source path", true,
                                      "if this option is checked, program will try to create a "
                                      "relative folder structure of the base start path."));
    top->addWidget(target);

    auto* middle = new QHBoxLayout;
    // The two groups share the middle row with equal stretch.
    middle->addWidget(MakeFilesGroup(false), 1);
    middle->addWidget(MakeOverwriteGroup(), 1);
    top->addLayout(middle);

    auto* misc = Named<QGroupBox>("GroupMiscOptions", "Misc options:");
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(MakeCheck("chkRecreateDirsWhenExtract", "Extract path info", true,
                                    "If this option is checked, any folder names stored in the "
                                    "archive will be appended to the Extract to folder and the "
                                    "folder will be created."));
    miscLayout->addWidget(MakeCheck("chkMakeFolderWhenUnz", "Use archive filename for folder", true,
                                    "If this option is checked, the base filename of the archive "
                                    "will be appended to the Extract to folder and the folder "
                                    "will be created."));
    miscLayout->addWidget(MakeCheck("ChkAllSubFolders",
                                    "Process all subfolders ( Batch procession )", false, nullptr));
    miscLayout->addWidget(MakeCheck("chkunzDelSRC", "Delete source archive file when done", false,
                                    "Warn: if this option is checked then all the archive will be "
                                    "deleted when done"));
    top->addWidget(misc);
    top->addWidget(MakeButtonRow(false));
    // Fixed size: the window takes its layout's size and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The base handlers are connected first; the two radio handlers below are specific to this
    // window.
    ConnectHandlers();
    connect(beside, &QRadioButton::clicked, this, [this] { UpdateStatus(); });
    connect(Get<QRadioButton>("RDapponitedPath"), &QRadioButton::clicked, this,
            [this] { RDapponitedPathClick(); });
    // Translated after every named child exists, so each one can be found by its path.
    TranslateWindow(*this);
    // Matches enabled states to the default choices before the window shows.
    UpdateStatus();
}

void TBatchExtractToDlg::Prepare(bool commandLineRun) {
    // Deleting sources is offered only in a command-line run. Such a run also switches to all
    // files, a radio created by MakeFilesGroup, and UpdateStatus then re-syncs the controls.
    SetCommandLine(commandLineRun);
    Get<QCheckBox>("chkunzDelSRC")->setEnabled(commandLineRun);
    if (commandLineRun) Get<QRadioButton>("RDextractAll")->setChecked(true);
    UpdateStatus();
}

void TBatchExtractToDlg::RDapponitedPathClick() {
    // Status is refreshed first so the combo is enabled before the picker possibly fills it.
    UpdateStatus();
    // Choosing a path when none is typed leads straight to the picker; when a path is already
    // there, only the status changes.
    if (Get<QRadioButton>("RDapponitedPath")->isChecked() &&
        Get<QComboBox>("ComboExtractPath")->currentText().trimmed().isEmpty())
        btnBrowseClick();
}

}  // namespace brx
