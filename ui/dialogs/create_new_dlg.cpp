/*
 * Builds a save-mode file chooser with an extra panel holding one check box, and returns its
 * confirmed name through AskNewArchiveName. The name is captured in done(), so it is still there
 * after exec returns; it stays empty when the user cancels.
 */
#include "ui/dialogs/create_new_dlg.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/file_dialog_panel.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/qt_translations.h"
#include "ui/lang/translate_window.h"

namespace brx {

TfrmCreateNew::TfrmCreateNew(QWidget* parent) : QFileDialog(parent) {
    setObjectName("frmCreateNew");
    UseQtTranslations();  // the chooser's own texts
    auto* panel = Named<QWidget>("Panel1");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* autoShow = Named<QCheckBox>("chkAutoShowAddDLG");
    SetCodeText(autoShow, MessageText(25));
    // The check box starts ticked in each new window; this code never loads an earlier state.
    autoShow->setChecked(true);
    row->addWidget(autoShow);
    row->addStretch(1);
    HostPanelInFileDialog(*this, panel);
    // A name that does not exist yet; whether an existing one is replaced is the caller's
    // question.
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // No overwrite question is asked here, which leaves that decision to the caller.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // Hidden entries are listed as well as normal ones.
    setFilter(filter() | QDir::Hidden);
    setNameFilter("*.zip");
    setDirectory(QDir::currentPath());
    setLabelText(QFileDialog::Accept, MessageText(11));
    TranslateWindow(*this);
    // The title is set after TranslateWindow, so the translation pass cannot replace it.
    setProperty(kTextsFromCode, true);
    setWindowTitle(MessageText(26));
}

bool TfrmCreateNew::AutoShowAddDlg() const {
    return findChild<QCheckBox*>("chkAutoShowAddDLG")->isChecked();
}

void TfrmCreateNew::done(int result) {
    // Only the first selected path is kept. A cancel, or an accept with nothing selected, leaves
    // the name empty.
    if (result == QDialog::Accepted && !selectedFiles().isEmpty())
        chosenFileName_ = selectedFiles().front().toStdString();
    QFileDialog::done(result);
}

std::optional<std::string> AskNewArchiveName(QWidget* parent, bool* autoShowAdd) {
    TfrmCreateNew dialog(parent);
    // The exec result is ignored; whether the name is empty tells the caller if one was confirmed.
    dialog.exec();
    // The tick state is reported even when the user cancels.
    if (autoShowAdd) *autoShowAdd = dialog.AutoShowAddDlg();
    if (dialog.ChosenFileName().empty()) return std::nullopt;
    return dialog.ChosenFileName();
}

void TfrmCreateNew::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The window is moved after the base class has handled the show, and again on every later
    // show.
    PlaceAtUpperThird(*this);
}

}  // namespace brx
