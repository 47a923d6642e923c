/*
 * Builds the one-archive extract window from the base class's parts: the target group with path
 * combo and browse button, the files and overwrite groups, and three option checks. After
 * construction the caller picks one of the two Prepare methods. These set which files choice is
 * enabled and checked and which checks are shown, and they hand the starting path to SetPath.
 * Widgets are reached by object name through Get, so the names used here must match those created
 * by the base class's Make methods.
 */
#include "ui/dialogs/single_extract_to_dlg.h"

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

TSingleExtractToDlg::TSingleExtractToDlg(QWidget* parent)
    : TExtractToDlgBase("SingleExtractToDlg", false, parent) {
    setWindowTitle("Extract to ...");
    auto* top = new QVBoxLayout(this);
    auto* target =
        Named<QGroupBox>("GroupTarget", "Target Path ( path will be created if not exist ) :");
    auto* targetLayout = new QVBoxLayout(target);
    // The only target choice in this window; it starts checked.
    auto* appointed = Named<QRadioButton>("RDapponitedPath", "Extract to user appointed path: ");
    appointed->setChecked(true);
    targetLayout->addWidget(appointed);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(MakePathCombo(), 1);
    auto* browse = Named<QPushButton>("btnBrowse", "Browse ...");
    browse->setToolTip("Select / or createa a path");
    // Not autoDefault, so focusing it does not take Enter from the default button.
    browse->setAutoDefault(false);
    pathRow->addWidget(browse);
    targetLayout->addLayout(pathRow);
    top->addWidget(target);

    auto* middle = new QHBoxLayout;
    // The files group includes the selected-files choice; it and the overwrite group share the
    // row's width equally.
    middle->addWidget(MakeFilesGroup(true), 1);
    middle->addWidget(MakeOverwriteGroup(), 1);
    top->addLayout(middle);
    top->addWidget(MakeCheck("chkRecreateDirsWhenExtract",
                             "Extract all inner path info in archives", true,
                             "If this option is checked, any folder names stored in the archive "
                             "will be appended to the Extract to folder and the folder will be "
                             "created."));
    // PanelMid holds the two checks that PrepareForBrowser hides together with the panel.
    auto* panelMid = Named<QWidget>("PanelMid");
    auto* midLayout = new QVBoxLayout(panelMid);
    midLayout->setContentsMargins(0, 0, 0, 0);
    midLayout->addWidget(MakeCheck("chkMakeFolderWhenUnz", "Use archive filename for folder", true,
                                   "If this option is checked, the base filename of the archive "
                                   "will be appended to the Extract to folder and the folder will "
                                   "be created."));
    midLayout->addWidget(MakeCheck("chkunzDelSRC", "Delete source archive file when done", false,
                                   "Warn: if this option is checked then all the archive will be "
                                   "deleted when done"));
    top->addWidget(panelMid);
    auto* bottom = MakeButtonRow(true);
    bottom->setObjectName("PanelBottom");
    top->addWidget(bottom);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // UpdateStatus runs last, once every widget it may read exists and is connected.
    ConnectHandlers();
    TranslateWindow(*this);
    UpdateStatus();
}

void TSingleExtractToDlg::PrepareForCommandLine(bool commandLineRun, const std::string& folder) {
    SetCommandLine(commandLineRun);
    // The selected-files choice is always disabled here, so "all files" is forced.
    Get<QRadioButton>("RDextractSelected")->setEnabled(false);
    Get<QRadioButton>("RDextractAll")->setChecked(true);
    auto* deleteSource = Get<QCheckBox>("chkunzDelSRC");
    // Outside a command-line run the delete check is both hidden and disabled.
    deleteSource->setVisible(commandLineRun);
    deleteSource->setEnabled(commandLineRun);
    SetPath(folder);
}

void TSingleExtractToDlg::PrepareForBrowser(bool entriesSelected, const std::string& folder) {
    SetCommandLine(false);
    Get<QWidget>("PanelMid")->hide();
    // Both checks are cleared as well as hidden, so a hidden check is never left checked.
    for (const char* name : {"chkMakeFolderWhenUnz", "chkunzDelSRC"}) {
        Get<QCheckBox>(name)->setChecked(false);
        Get<QCheckBox>(name)->hide();
    }
    auto* selected = Get<QRadioButton>("RDextractSelected");
    selected->setEnabled(entriesSelected);
    // With nothing selected the choice stays disabled and "all" is checked instead.
    if (entriesSelected)
        selected->setChecked(true);
    else
        Get<QRadioButton>("RDextractAll")->setChecked(true);
    SetPath(folder);
}

void TSingleExtractToDlg::showEvent(QShowEvent* event) {
    TExtractToDlgBase::showEvent(event);
    // Focus goes to the path combo and the status is recomputed on every show, after a Prepare
    // call has changed the widgets.
    Get<QComboBox>("ComboExtractPath")->setFocus();
    UpdateStatus();
}

}  // namespace brx
