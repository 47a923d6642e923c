/*
 * Wraps the open, new-archive, add-files, password, about and tips windows so the browser reaches
 * each one with a single call. Each wrapper turns a cancel into an empty result.
 */
#include "ui/browser/browser_dialogs.h"

#include <QFileDialog>
#include <QWidget>

#include "app/lang/lang.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/add_files_dlg.h"
#include "ui/dialogs/add_password_dlg.h"
#include "ui/dialogs/create_new_dlg.h"
#include "ui/dialogs/tips_dlg.h"

namespace brx {

std::string ChooseArchiveToOpen(QWidget* owner) {
    // The title is the Form1 menu text with its '&' accelerator marks removed.
    QFileDialog dialog(owner, QString::fromStdString(LangText("Form1", 2)).remove('&'));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("*.zip");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Hidden files are listed too; the option takes effect because the dialog is Qt's own rather
    // than the native one.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> AskNewArchive(QWidget* owner, bool& autoShowAdd) {
    return AskNewArchiveName(owner, &autoShowAdd);
}

TAddFilesChoice AskFilesToAddTo(QWidget* owner, const std::string& archive) {
    TAddFilesChoice choice;
    choice.TargetArchive = archive;
    // On cancel the file list is emptied, which is how callers see that nothing is to be added.
    if (!AskFilesToAdd(owner, choice)) choice.Files.clear();
    return choice;
}

void AskPasswordForAdding(QWidget* owner) {
    AskAddPassword(owner);
}

void ShowAboutBox(QWidget* owner) {
    TAboutDlg about(owner);
    about.exec();
}

void OfferTipsAtStart(QWidget* owner) {
    ShowTips(owner, true);
}

}  // namespace brx
