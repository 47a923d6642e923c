#include "ui/browser/browser_dialogs.h"

#include <QFileDialog>
#include <QWidget>

#include "app/lang/lang.h"
#include "ui/dialogs/about_dlg.h"

namespace brx {

std::string ChooseArchiveToOpen(QWidget* owner) {
    QFileDialog dialog(owner, QString::fromStdString(LangText("Form1", 2)).remove('&'));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("*.zip");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> AskNewArchive(QWidget* owner, bool& autoShowAdd) {
    autoShowAdd = true;
    QFileDialog dialog(owner, QString::fromStdString(LangText("Message", 26)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("*.zip");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

std::vector<std::string> AskFilesToAddTo(QWidget* owner, const std::string& archive) {
    (void)archive;
    QFileDialog dialog(owner, QString::fromStdString(LangText("AddFilesDLG", 0)));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
    return files;
}

void AskAddPassword(QWidget* owner) {
    (void)owner;
}

void ShowAboutBox(QWidget* owner) {
    TAboutDlg about(owner);
    about.exec();
}

void ShowSplashOnRequest(QWidget* owner) {
    ShowAboutBox(owner);
}

std::unique_ptr<QWidget> ShowStartSplash() {
    return nullptr;
}

void OfferTipsAtStart(QWidget* owner) {
    (void)owner;
}

}  // namespace brx
