/*
 * Collects every folder at a chosen depth below a root folder. The root is filled by Browse or
 * SetRootPath, and OK is enabled only while FolderDepthOkEnabled accepts it. OK runs
 * FoldersAtDepth inside accept(), keeping the window open and pumping events from the walk's step
 * callback. A Cancel during the walk only sets stop_, and the walk's Cancelled result then closes
 * the window as rejected. AskFoldersByDepth turns the outcome into an optional list.
 */
#include "ui/dialogs/add_folder_by_depth_dlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/wizard/folder_depth.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/select_folder.h"
#include "ui/lang/translate_window.h"

namespace brx {

TformAddFolderByDepthDlg::TformAddFolderByDepthDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("formAddFolderByDepthDlg");
    setWindowTitle("Add Folders by depth:");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The default chooser opens the program's folder picker; SetFolderChooser can replace it, for
    // example to avoid a modal window in tests.
    chooser_ = [](QWidget* owner, const std::string& initial) {
        return SelectFolder(initial, false, owner, false);
    };
    auto* top = new QVBoxLayout(this);
    top->addWidget(Named<QLabel>("Label1", "Root path:"));
    auto* row = new QHBoxLayout;
    root_ = Named<QLineEdit>("EditRootPath");
    // Read-only, so the root changes only through Browse or SetRootPath, and each change reaches
    // UpdateOk through textChanged.
    root_->setReadOnly(true);
    root_->setMinimumWidth(320);
    row->addWidget(root_, 1);
    auto* browse = Named<QPushButton>("BtnBrowse", "Browse ...");
    browse->setAutoDefault(false);
    row->addWidget(browse);
    top->addLayout(row);

    auto* group = Named<QGroupBox>("GroupBox1", "Depth:");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Named<QLabel>("Label2", "Limit level depth:"), 0, 0);
    depth_ = Named<QSpinBox>("SpinEditDepth");
    // The spin box starts at the lowest allowed depth; per the note below, the root itself counts
    // as level 1.
    depth_->setRange(kMinFolderDepth, kMaxFolderDepth);
    depth_->setValue(kMinFolderDepth);
    grid->addWidget(depth_, 0, 1);
    grid->setColumnStretch(2, 1);
    auto* note = Named<QLabel>("Label3", "Note: The level depth of Root Path is 1.");
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 3);
    top->addWidget(group);

    top->addWidget(OkCancelButtons(*this, ProcessText(6), ProcessText(5), Qt::Horizontal));
    // Looked up by name, so this must follow OkCancelButtons, which creates the button called
    // "OKBtn".
    ok_ = findChild<QPushButton*>("OKBtn");
    connect(browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(root_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    ApplyShowHint(*this);
    TranslateWindow(*this);
    // Brings OK in line with the still empty root before the window shows.
    UpdateOk();
}

void TformAddFolderByDepthDlg::SetRootPath(const std::string& root) {
    root_->setText(QString::fromStdString(root));
}

void TformAddFolderByDepthDlg::UpdateOk() {
    // OK stays off for the whole walk, so a second OK cannot start a nested walk while
    // processEvents runs.
    ok_->setEnabled(!walking_ && FolderDepthOkEnabled(root_->text().toStdString()));
}

// The picker starts at the typed root, or at the process's current folder when the field is blank.
// An empty answer means the picker was cancelled and nothing changes. A chosen folder also becomes
// the process's current folder.
void TformAddFolderByDepthDlg::BrowseClick() {
    const QString typed = root_->text().trimmed();
    const std::string start =
        typed.isEmpty() ? QDir::currentPath().toStdString() : typed.toStdString();
    const std::string chosen = chooser_(this, start);
    if (chosen.empty()) return;
    QDir::setCurrent(QString::fromStdString(chosen));
    root_->setText(QString::fromStdString(chosen));
}

void TformAddFolderByDepthDlg::accept() {
    // Guards against Enter or a queued click reaching accept while a walk is already running, and
    // against an invalid root.
    if (walking_ || !FolderDepthOkEnabled(root_->text().toStdString())) return;
    walking_ = true;
    UpdateOk();
    // Clears a Cancel left over from an earlier walk; without this the next walk would stop at
    // once.
    stop_.Reset();
    const TFolderDepthWalk walk =
        FoldersAtDepth(root_->text().trimmed().toStdString(), depth_->value(), &stop_, [this] {
            if (onWalkStep_) onWalkStep_();
            // Lets the window handle input during the walk, so Cancel can reach reject() and set
            // stop_.
            QCoreApplication::processEvents();
        });
    walking_ = false;
    UpdateOk();
    // A cancelled walk leaves no partial result, and the window closes as rejected.
    if (walk.Cancelled) {
        folders_.clear();
        QDialog::reject();
        return;
    }
    folders_ = walk.Folders;
    QDialog::accept();
}

void TformAddFolderByDepthDlg::reject() {
    // During the walk Cancel does not close the window; it asks the walk to stop, and accept()
    // then closes it.
    if (walking_) {
        stop_.Cancel();  // the walk ends and closes the window
        return;
    }
    QDialog::reject();
}

std::optional<std::vector<std::string>> AskFoldersByDepth(QWidget* parent) {
    TformAddFolderByDepthDlg window(parent);
    // Folders() is read before the window is destroyed at the end of this function, so the result
    // is a copy.
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.Folders();
}

}  // namespace brx
