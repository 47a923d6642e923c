/*
 * Builds the four-tab compression options notebook: General, Password, Files and Comment. Every
 * control is reached by object name through Get, and the optional target-path widgets are
 * null-checked wherever they are used. State snapshots all controls into a TCompressDlgState.
 * Visibility and enabling are derived from that snapshot, and Apply turns it into
 * TCompressSettings and saves the remembered comment, attached files and target folders. ShowState
 * and LoadMemory go the other way. The constructor needs its order: pages first, then handler
 * connections, then one ComboZipProcessModChange to set the initial visibility.
 */
#include "ui/dialogs/compress_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/dialogs/extract_options.h"
#include "app/lang/lang_format.h"
#include "app/settings/profile.h"
#include "ui/dialogs/compress_choosers.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

std::string ComboText(const QComboBox* combo) {
    return combo->currentText().toStdString();
}

std::vector<std::string> ComboItems(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

QComboBox* EditableCombo(const char* name) {
    auto* combo = Named<QComboBox>(name);
    combo->setEditable(true);
    // NoInsert stops Enter from adding typed text as an item; history entries come only through
    // AddToComboHistory.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(300);
    return combo;
}

QComboBox* ListCombo(const char* name, const QStringList& items) {
    auto* combo = Named<QComboBox>(name);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

QPushButton* Button(const char* name, const char* text, const char* hint = nullptr) {
    auto* button = Named<QPushButton>(name, text);
    button->setAutoDefault(false);
    if (hint) button->setToolTip(hint);
    return button;
}

// Gives the containing folder, e.g. "/home/u/a.zip" gives "/home/u". A bare name such as "a.zip"
// gives an empty string.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// "Cannot create %s ." / "File already exists." / "Replace existing file?" / ...
std::string ReplaceQuestion(const std::string& archive) {
    std::string text =
        FormatLangPattern(MessageText(15).toStdString(), "Cannot create %s .", {archive});
    // The first message is filled with the archive path; each further message is appended on its
    // own line.
    for (int n : {13, 22, 23, 24}) text.append(1, '\n').append(MessageText(n).toStdString());
    return text;
}

}  // namespace

// The combo's items and index are copied into a TRecentCombo, updated by AddToRecentCombo within
// the limit, and written back. Signals are blocked during the rebuild, so no index or edit-text
// handler runs; callers call UpdateStatus themselves afterwards. The text is put back into the
// edit field last, because clear() and setCurrentIndex replace it.
void AddToComboHistory(QComboBox& combo, const std::string& text, int limit) {
    TRecentCombo recent{ComboItems(&combo), combo.currentIndex()};
    AddToRecentCombo(recent, text, limit);
    const QSignalBlocker quiet(&combo);
    combo.clear();
    for (const auto& item : recent.Items) combo.addItem(QString::fromStdString(item));
    combo.setCurrentIndex(recent.ItemIndex);
    combo.setEditText(QString::fromStdString(text));
}

TCompressPages::TCompressPages(QWidget* parent, bool withTargetGroup) : QTabWidget(parent) {
    setObjectName("PageControl3");
    choosers_ = DefaultCompressChoosers();
    addTab(MakeGeneralPage(withTargetGroup), "General");
    addTab(MakePasswordPage(), "Password");
    addTab(MakeFilesPage(), "Files");
    addTab(MakeCommentPage(), "Comment");
    setCurrentIndex(0);
    ConnectHandlers();
    // Run once directly, because filling the combo happens before the handlers are connected.
    ComboZipProcessModChange();
}

TCompressPages::~TCompressPages() {
    // Overwrites the password's characters before the string's memory is released.
    std::fill(userPassword_.begin(), userPassword_.end(), '\0');
}

QWidget* TCompressPages::MakeGeneralPage(bool withTargetGroup) {
    auto* page = Named<QWidget>("TabGeneral");
    auto* layout = new QVBoxLayout(page);
    // The three items give ProcessIndex its range 0..2, which SetProcessIndex and ShowState clamp
    // to.
    layout->addWidget(ListCombo("ComboZipProcessMod", {"Add all files to one archive file",
                                                       "Pack each file to a separate archive",
                                                       "Pack each folder to a separate archive"}));
    layout->addWidget(MakeArchiveGroup());
    // Without the target group, no GroupTargetPath, RDsavetosameDir, RDapponitedPath,
    // ComboExtractPath, btnBrowse or chkKeepOriFolderStructure exists. Every later use of these
    // names checks for null.
    if (withTargetGroup) layout->addWidget(MakeTargetGroup());
    auto* grid = new QGridLayout;
    grid->addWidget(Named<QLabel>("Label1", "Action:"), 0, 0);
    grid->addWidget(
        ListCombo("ComboBoxAction", {"Add (and replace) files", "Freshen existing files",
                                     "Move (and replace) files", "Update (and replace) files"}),
        0, 1);
    grid->addWidget(Named<QLabel>("Label2", "Compression:"), 1, 0);
    grid->addWidget(ListCombo("ComboBoxCompression", {"Maxium (slowest)", "Normal", "Fast",
                                                      "Supper fast", "No compression (just add)"}),
                    1, 1);
    grid->addWidget(Named<QLabel>("Label3", "Store file path:"), 2, 0);
    grid->addWidget(ListCombo("ComboFilePath", {"Add relative path info", "Add full path info"}), 2,
                    1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(
        Named<QCheckBox>("ChkAllSubFolders", "Process all subfolders ( Batch procession )"));
    auto* store83 = Named<QCheckBox>("Chkstore83", "Store filenames in &8.3 format");
    store83->setEnabled(false);  // Linux names have no short form
    layout->addWidget(store83);
    layout->addStretch(1);
    return page;
}

QWidget* TCompressPages::MakeArchiveGroup() {
    auto* group = Named<QGroupBox>("GroupAddToArchive");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(Named<QLabel>("Label4", "Add to archive:"));
    auto* row = new QHBoxLayout;
    row->addWidget(EditableCombo("ComboAddToArchive"), 1);
    row->addWidget(Button("ButtonAddToArchive", "Browse ..."));
    layout->addLayout(row);
    return group;
}

QWidget* TCompressPages::MakeTargetGroup() {
    auto* group =
        Named<QGroupBox>("GroupTargetPath", "Target Path ( path will be created if not exist ) :");
    auto* layout = new QVBoxLayout(group);
    auto* beside = Named<QRadioButton>("RDsavetosameDir", "Save archive to file source path");
    // Saving beside the source is the default, which leaves the path controls disabled until the
    // other radio button is chosen.
    beside->setChecked(true);
    layout->addWidget(beside);
    layout->addWidget(
        Named<QRadioButton>("RDapponitedPath", "Save archive to user appointed path:"));
    auto* row = new QHBoxLayout;
    auto* folders = EditableCombo("ComboExtractPath");
    row->addWidget(folders, 1);
    row->addWidget(Button("btnBrowse", "Browse ...", "Select or createa a path"));
    layout->addLayout(row);
    auto* keep =
        Named<QCheckBox>("chkKeepOriFolderStructure", "Rebuild folder structure of  source path");
    keep->setChecked(true);
    layout->addWidget(keep);
    return group;
}

QWidget* TCompressPages::MakePasswordPage() {
    auto* page = Named<QWidget>("TabPassword");
    auto* layout = new QVBoxLayout(page);
    auto* group = Named<QGroupBox>("GroupSecurity", "Security");
    auto* inner = new QVBoxLayout(group);
    auto* none = Named<QRadioButton>("rdbNoPWD", "Don't add password to zip files");
    none->setChecked(true);
    inner->addWidget(none);
    inner->addWidget(Named<QRadioButton>("rdbRandomPWD", "Auto add random password"));
    auto* row = new QHBoxLayout;
    row->addWidget(
        Named<QRadioButton>("rdbUserPWD", "Add user defined password to every zip file:"), 1);
    row->addWidget(Button("BtnUserPWD", "Password ..."));
    inner->addLayout(row);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TCompressPages::MakeFilesPage() {
    auto* page = Named<QWidget>("TabFiles");
    auto* layout = new QVBoxLayout(page);
    auto* exclusion = Named<QRadioButton>("RBExclusion", "Always exclude these file types: ");
    exclusion->setToolTip(
        "Don't pack files that match any of the Dos_style filename patterns listed below:");
    layout->addWidget(exclusion);
    layout->addWidget(EditableCombo("ComboExclusion"));
    auto* these = Named<QRadioButton>("RBProcessThese",
                                      "Only process these file types ( By default is *.* ) :");
    these->setChecked(true);
    layout->addWidget(these);
    auto* patterns = EditableCombo("ComboProcessThese");
    // "*.*" is the preset pattern for the processed files.
    patterns->addItem("*.*");
    patterns->setCurrentIndex(0);
    layout->addWidget(patterns);
    layout->addWidget(MakeAttachedGroup(), 1);
    return page;
}

QWidget* TCompressPages::MakeAttachedGroup() {
    auto* group = Named<QGroupBox>("GroupAttachedFiles", "Attach these files to every zip file :");
    auto* layout = new QGridLayout(group);
    auto* list = Named<QListWidget>("chklADfiles");
    // Several items can be selected at once, so Remove selected can drop several files in one
    // click.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(list, 0, 0, 3, 1);
    layout->addWidget(Button("btnAddIncludeFile", "...", "Add file(s)"), 0, 1);
    layout->addWidget(Button("btnIncRemoveSel", "x", "Remove selected"), 1, 1);
    auto* autoLoad =
        Named<QCheckBox>("ChkAutoLoadAttachedFile", "Auto load last used attached Files");
    autoLoad->setChecked(true);
    layout->addWidget(autoLoad, 3, 0, 1, 2);
    layout->setRowStretch(2, 1);
    return group;
}

QWidget* TCompressPages::MakeCommentPage() {
    auto* page = Named<QWidget>("TabComment");
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* label = Named<QLabel>(
        "Label16", "Add comment text below to every zip file ( text length < 32 KB ) :");
    label->setWordWrap(true);
    row->addWidget(label, 1);
    row->addWidget(Button("ButtonLoadComment", "&Load ...", "load comment from a .txt file"));
    layout->addLayout(row);
    auto* memo = Named<QPlainTextEdit>("Memo1");
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo, 1);
    auto* autoLoad = Named<QCheckBox>("ChkAutoLoadComment", "Auto load last used comment text");
    autoLoad->setChecked(true);
    layout->addWidget(autoLoad);
    return page;
}

void TCompressPages::ConnectHandlers() {
    // Connects a button's clicked signal to a member handler given as a member-function pointer,
    // so each line below names only the widget and the handler.
    const auto click = [this](const char* name, void (TCompressPages::*handler)()) {
        connect(Get<QAbstractButton>(name), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    connect(Get<QComboBox>("ComboZipProcessMod"), &QComboBox::currentIndexChanged, this,
            [this] { ComboZipProcessModChange(); });
    click("ButtonAddToArchive", &TCompressPages::ButtonAddToArchiveClick);
    if (Get<QWidget>("GroupTargetPath")) {
        // Both radio buttons use the same handler, so switching either way refreshes the path
        // controls.
        click("RDsavetosameDir", &TCompressPages::RDapponitedPathClick);
        click("RDapponitedPath", &TCompressPages::RDapponitedPathClick);
        click("btnBrowse", &TCompressPages::btnBrowseClick);
    }
    // Any password choice refreshes the Password ... button, which is enabled only for the
    // user-defined choice.
    for (const char* radio : {"rdbNoPWD", "rdbRandomPWD", "rdbUserPWD"})
        click(radio, &TCompressPages::UpdateStatus);
    click("BtnUserPWD", &TCompressPages::BtnUserPWDClick);
    click("btnAddIncludeFile", &TCompressPages::btnAddIncludeFileClick);
    click("btnIncRemoveSel", &TCompressPages::btnIncRemoveSelClick);
    click("ButtonLoadComment", &TCompressPages::ButtonLoadCommentClick);
    // Typing in either path combo refreshes the status at once, not only when an item is picked.
    for (const char* name : {"ComboExtractPath", "ComboAddToArchive"})
        if (auto* combo = Get<QComboBox>(name))
            connect(combo, &QComboBox::editTextChanged, this, [this] { UpdateStatus(); });
}

void TCompressPages::SetDefaultTarget(const std::string& archive) {
    defaultTarget_ = archive;
    // The folder is taken from the trimmed name, e.g. "  /tmp/x.zip " gives "/tmp". A blank name
    // leaves baseFolder_ empty. defaultTarget_ keeps the text as given, for refilling a blanked
    // archive combo.
    baseFolder_ = TrimBlanks(archive).empty() ? std::string() : FolderOf(TrimBlanks(archive));
    Get<QComboBox>("ComboAddToArchive")->setEditText(QString::fromStdString(archive));
    UpdateStatus();
}

void TCompressPages::SetProcessIndex(int index) {
    Get<QComboBox>("ComboZipProcessMod")->setCurrentIndex(std::clamp(index, 0, 2));
    // Qt emits currentIndexChanged only when the index differs, so the handler is called here
    // directly.
    ComboZipProcessModChange();  // also when the index stays
}

void TCompressPages::ComboZipProcessModChange() {
    const TCompressDlgState state = State();
    Get<QWidget>("GroupAddToArchive")->setVisible(ArchiveGroupVisible(state));
    if (auto* group = Get<QWidget>("GroupTargetPath")) group->setVisible(TargetGroupVisible(state));
    Get<QWidget>("ComboFilePath")->setEnabled(FilePathEnabled(state));
    Get<QWidget>("Label3")->setEnabled(FilePathEnabled(state));
    auto* archive = Get<QComboBox>("ComboAddToArchive");
    // A blank archive name is refilled with the default target whenever the archive group is
    // shown, so a visible group never stays empty.
    if (ArchiveGroupVisible(state) && archive->currentText().trimmed().isEmpty())
        archive->setEditText(QString::fromStdString(defaultTarget_));
    UpdateStatus();
}

void TCompressPages::UpdateStatus() {
    const TCompressDlgState state = State();
    const bool targets = TargetControlsEnabled(state);
    for (const char* name : {"btnBrowse", "ComboExtractPath", "chkKeepOriFolderStructure"})
        if (auto* widget = Get<QWidget>(name)) widget->setEnabled(targets);
    Get<QWidget>("BtnUserPWD")->setEnabled(UserPasswordButtonEnabled(state));
    // The owner's callback, when one is set, runs after every status refresh so that it can react
    // to the new state.
    if (statusChanged_) statusChanged_();
}

void TCompressPages::ButtonAddToArchiveClick() {
    auto* combo = Get<QComboBox>("ComboAddToArchive");
    const std::string present = TrimBlanks(ComboText(combo));
    // The picker opens in the folder of the typed name, or in the base folder when the field is
    // blank.
    const std::string start = present.empty() ? baseFolder_ : FolderOf(present);
    const std::string chosen = choosers_.SaveArchive(this, start);
    if (chosen.empty()) return;
    const std::string archive = WithZipExtension(chosen);
    std::error_code ec;
    // The error_code overload means a failed check counts as "does not exist" and does not throw.
    // The question is asked only for an existing file. A yes records this exact path in
    // replaceTarget_; a no clears it.
    if (std::filesystem::exists(archive, ec)) {
        const bool replace = AskQuestion(ReplaceQuestion(archive), false, this) == QMessageBox::Yes;
        replaceTarget_ = replace ? archive : std::string();
    }
    AddToComboHistory(*combo, archive, kRecentFolderMaximum);
    UpdateStatus();
}

void TCompressPages::RDapponitedPathClick() {
    UpdateStatus();
    // Choosing the appointed path while its field is blank opens the folder picker straight away.
    if (Get<QRadioButton>("RDapponitedPath")->isChecked() &&
        Get<QComboBox>("ComboExtractPath")->currentText().trimmed().isEmpty())
        btnBrowseClick();
}

void TCompressPages::btnBrowseClick() {
    auto* combo = Get<QComboBox>("ComboExtractPath");
    const std::string folder = choosers_.Folder(this, TrimBlanks(ComboText(combo)));
    if (!folder.empty())
        AddToComboHistory(*combo, folder, kRecentFolderMaximum);
    else if (combo->isEnabled())
        combo->setFocus();
    UpdateStatus();
}

void TCompressPages::BtnUserPWDClick() {
    const auto password = choosers_.Password(this);
    // A cancel keeps the earlier password and flag unchanged.
    if (!password) return;
    std::fill(userPassword_.begin(), userPassword_.end(), '\0');
    userPassword_ = *password;
    // An accepted window that returned no password clears the given flag.
    userPasswordGiven_ = !password->empty();
    UpdateStatus();
}

void TCompressPages::btnAddIncludeFileClick() {
    auto* list = Get<QListWidget>("chklADfiles");
    std::vector<std::string> listed;
    for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
    // AddAttachedFile receives the names listed so far; a file it turns down is skipped. Every
    // added file starts ticked.
    for (const std::string& file : choosers_.AttachFiles(this)) {
        if (!AddAttachedFile(listed, file)) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(file), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TCompressPages::btnIncRemoveSelClick() {
    // Deleting a QListWidgetItem removes it from its list, so this drops exactly the selected
    // rows.
    qDeleteAll(Get<QListWidget>("chklADfiles")->selectedItems());
}

void TCompressPages::ButtonLoadCommentClick() {
    const std::string path = choosers_.CommentFile(this);
    QFile file(QString::fromStdString(path));
    // An empty path means the picker was cancelled. The open is checked too, and a file that
    // cannot be opened leaves the memo as it was.
    if (path.empty() || !file.open(QIODevice::ReadOnly)) return;
    // The whole file is read as UTF-8 and replaces the memo's text.
    Get<QPlainTextEdit>("Memo1")->setPlainText(QString::fromUtf8(file.readAll()));
}

void TCompressPages::LoadMemory(const std::string& commentFile) {
    const TAddDlgMemory memory = LoadAddDlgMemory(commentFile);
    Get<QCheckBox>("ChkAutoLoadComment")->setChecked(memory.AutoLoadComment);
    // The remembered comment is loaded only when auto-load is on; otherwise the memo keeps its
    // text.
    if (memory.AutoLoadComment)
        Get<QPlainTextEdit>("Memo1")->setPlainText(QString::fromStdString(memory.Comment));
    Get<QCheckBox>("ChkAutoLoadAttachedFile")->setChecked(memory.AutoLoadAttachedFiles);
    auto* list = Get<QListWidget>("chklADfiles");
    list->clear();
    for (const std::string& file : memory.AttachedFiles) {
        auto* item = new QListWidgetItem(QString::fromStdString(file), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Remembered files are always listed, but they are ticked only when auto-load is on, so
        // with it off none of them are attached until ticked again.
        item->setCheckState(memory.AutoLoadAttachedFiles ? Qt::Checked : Qt::Unchecked);
    }
    if (auto* folders = Get<QComboBox>("ComboExtractPath")) {
        // Signals are blocked while the folders are refilled; the list keeps its history, and the
        // field starts blank with no item selected.
        const QSignalBlocker quiet(folders);
        folders->clear();
        for (const std::string& folder : memory.TargetFolders)
            folders->addItem(QString::fromStdString(folder));
        folders->setCurrentIndex(-1);
        folders->setEditText(QString());
    }
    UpdateStatus();
}

TCompressDlgState TCompressPages::State() const {
    TCompressDlgState state;
    state.ProcessIndex = Get<QComboBox>("ComboZipProcessMod")->currentIndex();
    auto* archive = Get<QComboBox>("ComboAddToArchive");
    state.ArchiveText = ComboText(archive);
    state.ArchiveItemCount = archive->count();
    state.BaseFolder = baseFolder_;
    if (auto* folders = Get<QComboBox>("ComboExtractPath")) {
        state.AppointedPath = Get<QRadioButton>("RDapponitedPath")->isChecked();
        state.PathText = ComboText(folders);
        state.PathItemCount = folders->count();
    }
    state.ActionIndex = Get<QComboBox>("ComboBoxAction")->currentIndex();
    state.CompressionIndex = Get<QComboBox>("ComboBoxCompression")->currentIndex();
    state.FilePathIndex = Get<QComboBox>("ComboFilePath")->currentIndex();
    state.AllSubFolders = Get<QCheckBox>("ChkAllSubFolders")->isChecked();
    state.Store83 = Get<QCheckBox>("Chkstore83")->isChecked();
    // With neither radio button checked, Password keeps the value TCompressDlgState starts with.
    if (Get<QRadioButton>("rdbRandomPWD")->isChecked())
        state.Password = TAddPasswordChoice::Random;
    else if (Get<QRadioButton>("rdbUserPWD")->isChecked())
        state.Password = TAddPasswordChoice::User;
    state.UserPasswordGiven = userPasswordGiven_;
    state.UserPassword = userPassword_;
    state.ProcessThese = ComboText(Get<QComboBox>("ComboProcessThese"));
    state.Exclusion = ComboText(Get<QComboBox>("ComboExclusion"));
    auto* list = Get<QListWidget>("chklADfiles");
    // Only ticked rows are counted; unticked rows are remembered but not attached.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ++state.AttachedChecked;
    state.AutoLoadComment = Get<QCheckBox>("ChkAutoLoadComment")->isChecked();
    state.AutoLoadAttachedFiles = Get<QCheckBox>("ChkAutoLoadAttachedFile")->isChecked();
    // The answer holds for the archive it was given for, not for a name typed afterwards.
    state.ReplaceExisting =
        !replaceTarget_.empty() &&
        GetFinalFullTargetZipName(state.ArchiveText, baseFolder_) == replaceTarget_;
    return state;
}

TAddDlgMemory TCompressPages::Memory() const {
    TAddDlgMemory memory;
    const TCompressDlgState state = State();
    memory.AutoLoadComment = state.AutoLoadComment;
    memory.AutoLoadAttachedFiles = state.AutoLoadAttachedFiles;
    // Ticked files first, so that the job attaches just the first AttachedFileCount of them.
    auto* list = Get<QListWidget>("chklADfiles");
    for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == state)
                memory.AttachedFiles.push_back(list->item(i)->text().toStdString());
    if (auto* folders = Get<QComboBox>("ComboExtractPath"))
        memory.TargetFolders = ComboItems(folders);
    memory.Comment = Get<QPlainTextEdit>("Memo1")->toPlainText().toStdString();
    return memory;
}

void TCompressPages::Apply(TCompressSettings& settings, const std::string& commentFile) const {
    // The settings are filled before the memory is saved, and both come from the same current
    // widget values.
    SetZipOptions(State(), settings);
    SaveAddDlgMemory(Memory(), commentFile);
}

void TCompressPages::ShowState(const TCompressDlgState& state) {
    // This mirrors State, but the attached-file list and the comment text are not restored here.
    Get<QComboBox>("ComboZipProcessMod")->setCurrentIndex(std::clamp(state.ProcessIndex, 0, 2));
    Get<QComboBox>("ComboAddToArchive")->setEditText(QString::fromStdString(state.ArchiveText));
    if (auto* folders = Get<QComboBox>("ComboExtractPath")) {
        Get<QRadioButton>(state.AppointedPath ? "RDapponitedPath" : "RDsavetosameDir")
            ->setChecked(true);
        folders->setEditText(QString::fromStdString(state.PathText));
    }
    Get<QComboBox>("ComboBoxAction")->setCurrentIndex(state.ActionIndex);
    Get<QComboBox>("ComboBoxCompression")->setCurrentIndex(state.CompressionIndex);
    Get<QComboBox>("ComboFilePath")->setCurrentIndex(state.FilePathIndex);
    Get<QCheckBox>("ChkAllSubFolders")->setChecked(state.AllSubFolders);
    Get<QCheckBox>("Chkstore83")->setChecked(state.Store83);
    const char* password = state.Password == TAddPasswordChoice::Random ? "rdbRandomPWD"
                           : state.Password == TAddPasswordChoice::User ? "rdbUserPWD"
                                                                        : "rdbNoPWD";
    Get<QRadioButton>(password)->setChecked(true);
    userPasswordGiven_ = state.UserPasswordGiven;
    userPassword_ = state.UserPassword;
    Get<QComboBox>("ComboProcessThese")->setEditText(QString::fromStdString(state.ProcessThese));
    Get<QComboBox>("ComboExclusion")->setEditText(QString::fromStdString(state.Exclusion));
    Get<QCheckBox>("ChkAutoLoadComment")->setChecked(state.AutoLoadComment);
    // The replace answer is rebuilt from the restored archive name, so State reports it again only
    // while that name stays unchanged.
    replaceTarget_ = state.ReplaceExisting
                         ? GetFinalFullTargetZipName(state.ArchiveText, baseFolder_)
                         : std::string();
    // Refreshes visibility, refills a blank archive name and runs UpdateStatus for the restored
    // values.
    ComboZipProcessModChange();
}

}  // namespace brx
