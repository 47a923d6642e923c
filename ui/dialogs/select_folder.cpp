/*
 * Opens Qt's widget-based folder chooser and normalises the paths it starts from and returns.
 * FolderChooserStart strips trailing slashes and checks that the folder exists. SelectFolder uses
 * it, so a missing folder leaves the dialog at its default directory.
 */
#include "ui/dialogs/select_folder.h"

#include <QFileDialog>
#include <QToolButton>
#include <filesystem>

namespace brx {

std::string FolderChooserStart(const std::string& initial) {
    std::string folder = initial;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The error_code overload makes a failing check count as "not a folder" instead of throwing.
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    return folder;
}

std::string SelectFolder(const std::string& initial, bool withDelimiter, QWidget* owner,
                         bool newButtonHidden) {
    QFileDialog chooser(owner);
    chooser.setObjectName("SelectFolder");
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (const std::string start = FolderChooserStart(initial); !start.empty())
        chooser.setDirectory(QString::fromStdString(start));
    if (newButtonHidden)
        if (auto* button = chooser.findChild<QToolButton*>("newFolderButton")) button->hide();
    // Cancel or an empty selection both give an empty string.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
    std::string folder = chooser.selectedFiles().front().toStdString();
    // "/home/x" becomes "/home/x/"; a path already ending in "/" is unchanged.
    if (withDelimiter && (folder.empty() || folder.back() != '/')) folder += '/';
    return folder;
}

}  // namespace brx
