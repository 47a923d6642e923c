/*
 * Extends the file chooser with a panel of add options (action, compression, path info,
 * subfolders) and buttons for a wildcard add and a password. The result collects in chosen_. A
 * normal accept copies the selected files and the shown folder. The wildcard button stores one
 * pattern path, sets WildcardMode and closes as rejected. Both ways run SetZipOptions to turn the
 * panel state into settings. AskFilesToAdd runs the dialog and copies the choice out when files
 * were chosen.
 */
#include "ui/dialogs/add_files_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/lang/lang.h"
#include "ui/dialogs/add_password_dlg.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/file_dialog_panel.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/qt_translations.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// Each combo starts on its first item, so an untouched panel always reports index 0.
QComboBox* ListBox(const char* name, const QStringList& items) {
    auto* combo = Named<QComboBox>(name);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

QWidget* FoldersGroup() {
    auto* group = Named<QGroupBox>("GroupBox1");
    group->setTitle("Folders:");
    auto* column = new QVBoxLayout(group);
    column->addWidget(ListBox("ComboFilePath", {"Add relative path info", "Add full path info"}));
    auto* subFolders = Named<QCheckBox>("ChkAllSubFolders");
    subFolders->setText("Include subfolders");
    column->addWidget(subFolders);
    return group;
}

QGridLayout* ActionRows() {
    auto* grid = new QGridLayout;
    auto* action = Named<QLabel>("Label1");
    action->setText("Action:");
    grid->addWidget(action, 0, 0);
    grid->addWidget(
        ListBox("ComboBoxAction", {"Add (and replace) files", "Freshen existing files",
                                   "Move (and replace) files", "Update (and replace) files"}),
        0, 1);
    auto* compression = Named<QLabel>("Label2");
    compression->setText("Compression:");
    grid->addWidget(compression, 1, 0);
    grid->addWidget(ListBox("ComboBoxCompression", {"Maximum (slowest)", "Normal", "Fast",
                                                    "Super fast", "No compression (just add)"}),
                    1, 1);
    auto* options = Named<QLabel>("Label3");
    options->setText("Zip options:");
    options->setEnabled(false);
    grid->addWidget(options, 2, 0);
    // Linux keeps no short names: the option is there but cannot be chosen.
    auto* store83 = Named<QCheckBox>("Chkstore83");
    store83->setText("Store filenames in 8.3 format");
    store83->setEnabled(false);
    store83->setToolTip("Linux file systems keep no short 8.3 names, so there are none to store.");
    grid->addWidget(store83, 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QVBoxLayout* PanelButtons() {
    auto* column = new QVBoxLayout;
    // BtnComment is built with the others but hidden in BuildPanel.
    const std::pair<const char*, const char*> buttons[] = {{"BtnAddAll", "Add with wildcards"},
                                                           {"BtnUserPWD", "Password ..."},
                                                           {"BtnComment", "Comment"}};
    for (auto [name, text] : buttons) {
        auto* button = Named<QPushButton>(name);
        button->setText(text);
        button->setAutoDefault(false);
        column->addWidget(button);
    }
    // Index 0 is BtnAddAll, the first button added.
    column->itemAt(0)->widget()->setToolTip(
        "Type a pattern such as *.txt in the file name field, then add every file of the shown "
        "folder that matches it.");
    column->addStretch(1);
    return column;
}

}  // namespace

// settings_ starts from the given settings, or from GetCompressSettings(false) when the pointer is
// null; the password button and SetZipOptions work on it.
TAddFilesDLG::TAddFilesDLG(QWidget* parent, TCompressSettings* settings)
    : QFileDialog(parent), settings_(settings ? *settings : GetCompressSettings(false)) {
    setObjectName("AddFilesDLG");
    UseQtTranslations();  // the chooser's own texts
    BuildPanel();
    setFileMode(QFileDialog::ExistingFiles);
    // Hidden files are listed as well, so they can be chosen for adding.
    setFilter(filter() | QDir::Hidden);
    setDirectory(QDir::currentPath());
    resize(720, 520);
    setLabelText(QFileDialog::Accept, MessageText(10));
    HideFileTypeRow(*this);
    // Each edit of the file name field rechecks whether it holds a wildcard, enabling BtnAddAll
    // only then. The call at the end sets the starting state.
    connect(findChild<QLineEdit*>("fileNameEdit"), &QLineEdit::textChanged, this,
            [this] { MyOnTypeChange(); });
    TranslateWindow(*this);
    setProperty(kTextsFromCode, true);
    setWindowTitle(QString::fromStdString(LangText("AddFilesDLG", 0)));
    MyOnTypeChange();
}

void TAddFilesDLG::BuildPanel() {
    auto* panel = Named<QWidget>("Panel1");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 6, 0, 0);
    row->addWidget(AppIconLabel("ImageApp", 32, QStyle::SP_DirIcon), 0, Qt::AlignTop);
    row->addLayout(ActionRows(), 1);
    row->addWidget(FoldersGroup(), 1, Qt::AlignTop);
    row->addLayout(PanelButtons());
    HostPanelInFileDialog(*this, panel);
    // The buttons are found inside the panel by the names PanelButtons gave them.
    panel->findChild<QPushButton*>("BtnComment")->hide();
    connect(panel->findChild<QPushButton*>("BtnAddAll"), &QPushButton::clicked, this,
            [this] { BtnAddAllClick(); });
    connect(panel->findChild<QPushButton*>("BtnUserPWD"), &QPushButton::clicked, this,
            [this] { BtnUserPWDClick(); });
}

TAddFilesPanelState TAddFilesDLG::PanelState() const {
    TAddFilesPanelState state;
    state.ActionIndex = findChild<QComboBox*>("ComboBoxAction")->currentIndex();
    state.CompressionIndex = findChild<QComboBox*>("ComboBoxCompression")->currentIndex();
    state.PathIndex = findChild<QComboBox*>("ComboFilePath")->currentIndex();
    state.AllSubFolders = findChild<QCheckBox*>("ChkAllSubFolders")->isChecked();
    state.Store83 = findChild<QCheckBox*>("Chkstore83")->isChecked();
    return state;
}

// chosen_ is reset first so a previous run's choice cannot carry over. Success means files were
// chosen, which covers both a plain accept and the wildcard path that closes as rejected.
bool TAddFilesDLG::execute() {
    chosen_ = {};
    exec();
    return !chosen_.Files.empty();
}

void TAddFilesDLG::MyOnTypeChange() {
    findChild<QPushButton*>("BtnAddAll")
        ->setEnabled(IsWildcardName(TypedFileName(*this).toStdString()));
}

// A wildcard choice is already filled in by BtnAddAllClick, so only a plain accept collects
// selectedFiles here. The base done still closes the dialog in every case.
void TAddFilesDLG::done(int result) {
    if (result == QDialog::Accepted && !chosen_.WildcardMode) {
        chosen_.Folder = directory().absolutePath().toStdString();
        chosen_.Files.clear();
        for (const QString& file : selectedFiles()) chosen_.Files.push_back(file.toStdString());
        SetZipOptions();
    }
    QFileDialog::done(result);
}

// The pattern is added from the shown folder by the one-folder job; the chooser itself
// closes as cancelled.
void TAddFilesDLG::BtnAddAllClick() {
    // The typed pattern is trimmed first, so " *.txt " in the shown folder becomes one entry built
    // by WildcardPath from that folder and "*.txt".
    const QString typed = TypedFileName(*this).trimmed();
    if (!IsWildcardName(typed.toStdString())) return;
    chosen_.Folder = directory().absolutePath().toStdString();
    chosen_.Files = {WildcardPath(chosen_.Folder, typed.toStdString())};
    chosen_.WildcardMode = true;
    SetZipOptions();
    reject();
}

void TAddFilesDLG::BtnUserPWDClick() {
    AskAddPassword(this, settings_);
}

void TAddFilesDLG::SetZipOptions() {
    brx::SetZipOptions(PanelState(), chosen_, TargetArchive, settings_);
}

// Returns false and leaves choice's lists untouched when nothing was chosen. TargetArchive is
// passed in before the run so SetZipOptions can use it.
bool AskFilesToAdd(QWidget* parent, TAddFilesChoice& choice) {
    TAddFilesDLG dialog(parent);
    dialog.TargetArchive = choice.TargetArchive;
    if (!dialog.execute()) return false;
    choice.Files = dialog.Chosen().Files;
    choice.Folder = dialog.Chosen().Folder;
    choice.WildcardMode = dialog.Chosen().WildcardMode;
    return true;
}

// The dialog is placed after the base show handler has run.
void TAddFilesDLG::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    PlaceAtUpperThird(*this);
}

}  // namespace brx
