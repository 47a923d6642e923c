/*
 * Builds the pickers that the compression pages call through their choosers table: file dialogs
 * for the archive name, attached files and a comment file, a folder picker and the password
 * window. Every file dialog comes from one helper that makes a non-native dialog which also lists
 * hidden files. The dialog is then owned by a unique_ptr, so it is destroyed when the picker
 * returns. Cancelling gives an empty result, or nullopt from the password picker.
 */
#include "ui/dialogs/compress_choosers.h"

#include <QFileDialog>

#include "ui/dialogs/add_password_dlg.h"
#include "ui/dialogs/select_folder.h"

namespace brx {
namespace {

QFileDialog* FileDialog(QWidget* owner, const QString& filter, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(owner);
    // Delete-on-close is off because the caller's unique_ptr owns and deletes the dialog; with
    // both, it would be freed twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The non-native dialog is required for the QDir filter flags to apply, and this flag adds
    // hidden entries to the listing.
    dialog->setFilter(dialog->filter() | QDir::Hidden);
    dialog->setNameFilter(filter);
    dialog->setFileMode(mode);
    return dialog;
}

std::string SaveArchive(QWidget* owner, const std::string& folder) {
    std::unique_ptr<QFileDialog> dialog(FileDialog(owner, "*.zip", QFileDialog::AnyFile));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);  // the window asks its own question
    if (!folder.empty()) dialog->setDirectory(QString::fromStdString(folder));
    // A cancelled dialog, or an accepted one with no selection, gives an empty string, which
    // callers read as "nothing chosen".
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().front().toStdString();
}

std::vector<std::string> AttachFiles(QWidget* owner) {
    // The filter "*" also matches names that contain no dot.
    std::unique_ptr<QFileDialog> dialog(FileDialog(owner, "*", QFileDialog::ExistingFiles));
    std::vector<std::string> files;
    if (dialog->exec() != QDialog::Accepted) return files;
    for (const QString& file : dialog->selectedFiles()) files.push_back(file.toStdString());
    return files;
}

std::string CommentFile(QWidget* owner) {
    std::unique_ptr<QFileDialog> dialog(FileDialog(owner, "*.txt", QFileDialog::ExistingFile));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().front().toStdString();
}

// The password window writes a record of its own: the pages' choice waits for Start.
std::optional<std::string> Password(QWidget* owner) {
    // A throwaway settings record, so the password window's answer is not written into the
    // settings that the pages later fill.
    TCompressSettings typed("", "TempZipOptions");
    if (!AskAddPassword(owner, typed)) return std::nullopt;
    // Only the user-defined option yields a password. Any other accepted choice returns an empty
    // string, which the pages treat as "no password given", not as a cancel.
    std::string password = typed.PasswordOption == TPasswordOption::User ? typed.Password : "";
    typed.SetDefaults();  // wipes its copy
    return password;
}

}  // namespace

std::vector<std::string> ChooseFiles(QWidget* owner, const std::string& filter,
                                     const std::string& folder) {
    std::unique_ptr<QFileDialog> dialog(
        FileDialog(owner, QString::fromStdString(filter), QFileDialog::ExistingFiles));
    if (!folder.empty()) dialog->setDirectory(QString::fromStdString(folder));
    std::vector<std::string> files;
    if (dialog->exec() != QDialog::Accepted) return files;
    for (const QString& file : dialog->selectedFiles()) files.push_back(file.toStdString());
    return files;
}

// Each slot holds a plain function or a lambda with the signature the pages expect. The folder
// slot adapts the owner-first call order to SelectFolder's parameter order.
TCompressPages::TChoosers DefaultCompressChoosers() {
    TCompressPages::TChoosers choosers;
    choosers.Folder = [](QWidget* owner, const std::string& initial) {
        return SelectFolder(initial, false, owner, false);
    };
    choosers.SaveArchive = SaveArchive;
    choosers.AttachFiles = AttachFiles;
    choosers.CommentFile = CommentFile;
    choosers.Password = Password;
    return choosers;
}

}  // namespace brx
