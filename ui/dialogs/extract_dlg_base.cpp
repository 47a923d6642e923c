/*
 * Serves as the base of the extract dialogs. A subclass builds its layout from the Make* pieces
 * and then calls ConnectHandlers, which wires them up by object name. State copies the widgets
 * into a TExtractDlgState. UpdateStatus and SaveSettingWhenExit pass that state to the logic
 * functions. State needs RDapponitedPath, the three check boxes and the overwrite group;
 * ChkAllSubFolders and chkKeepOriFolderStructure may be absent. UpdateStatus in batch mode also
 * sets the enabled state of btnBrowse and chkKeepOriFolderStructure.
 */
#include "ui/dialogs/extract_dlg_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/settings/profile.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/select_folder.h"
#include "ui/lang/message_box.h"
#include "ui/lang/property_paths.h"

namespace brx {
namespace {

constexpr const char* kPatternHint =
    "Separate patterns with semicolons ;  for example ,  *.jpg;*.gif;*.exe)";
// The longest path history that AddToRecentCombo keeps when browsing adds a folder.
constexpr int kPathHistoryLimit = 10;

// Copies the list entries only, not the text in the edit field.
std::vector<std::string> ComboItems(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

}  // namespace

TExtractToDlgBase::TExtractToDlgBase(const char* name, bool batch, QWidget* parent)
    : QDialog(parent), batch_(batch) {
    setObjectName(name);
    // Drops the help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // By default the chooser opens the platform folder picker at the typed path. The assignment
    // can be replaced after construction.
    chooser_ = [](QWidget* owner, const std::string& initial) {
        return SelectFolder(initial, false, owner, false);
    };
}

QComboBox* TExtractToDlgBase::MakePathCombo() {
    auto* combo = Named<QComboBox>("ComboExtractPath");
    combo->setEditable(true);
    // Typing never adds an entry; only a browsed folder enters the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setToolTip("select or type in a valid path");
    combo->setMinimumWidth(320);
    std::vector<std::string> history;
    LoadProfileList(kProfileLastSavePath, history);
    // Empty stored entries are skipped.
    for (const auto& folder : history)
        if (!folder.empty()) combo->addItem(QString::fromStdString(folder));
    // No entry is selected and the field is empty, so the dialog shows no path until SetPath is
    // called or the user picks one.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return combo;
}

QGroupBox* TExtractToDlgBase::MakeFilesGroup(bool withSelected) {
    auto* group = Named<QGroupBox>("GroupFiles", "Files:");
    auto* layout = new QVBoxLayout(group);
    if (withSelected) {
        auto* selected = Named<QRadioButton>("RDextractSelected", "Selected files");
        // Starts disabled; nothing in this code enables it.
        selected->setEnabled(false);
        layout->addWidget(selected);
    }
    auto* all = Named<QRadioButton>("RDextractAll", "All files");
    all->setChecked(true);
    layout->addWidget(all);
    layout->addWidget(Named<QRadioButton>("RDextractFileTypes", "Files:"));
    auto* patterns = Named<QLineEdit>("EdextractFileTypes");
    patterns->setToolTip(kPatternHint);
    layout->addWidget(patterns);
    layout->addStretch(1);
    return group;
}

TRadioGroup* TExtractToDlgBase::MakeOverwriteGroup() {
    // Items 0-3 are the OverwriteIndex values in State. The group starts on item 0.
    return new TRadioGroup("RGUnzExtract", "File Overwrite method:",
                           {"Always ask user", "Overwrite", "Rename", "Skip"}, this);
}

QCheckBox* TExtractToDlgBase::MakeCheck(const char* name, const char* text, bool checked,
                                        const char* hint) {
    auto* box = Named<QCheckBox>(name, text);
    box->setChecked(checked);
    if (hint) box->setToolTip(hint);
    return box;
}

QWidget* TExtractToDlgBase::MakeButtonRow(bool withProgramName) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withProgramName) {
        auto* program = new QLabel("Brindlex", row);
        program->setEnabled(false);
        layout->addWidget(program);
    }
    auto* buttons = new QDialogButtonBox(row);
    auto* ok = Named<QPushButton>("OKBtn", "E&xtract");
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(Named<QPushButton>("CancelBtn", "&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 1);
    return row;
}

void TExtractToDlgBase::ConnectHandlers() {
    // clicked fires only on user action, so setChecked calls from code do not run the handler.
    for (auto* radio : findChildren<QRadioButton*>())
        if (radio->objectName().startsWith("RDextract"))
            connect(radio, &QRadioButton::clicked, this, [this] { RDextractFileTypesClick(); });
    connect(Get<QComboBox>("ComboExtractPath"), &QComboBox::editTextChanged, this,
            [this] { UpdateStatus(); });
    connect(Get<QLineEdit>("EdextractFileTypes"), &QLineEdit::textChanged, this,
            [this] { UpdateStatus(); });
    connect(Get<QPushButton>("btnBrowse"), &QPushButton::clicked, this,
            [this] { btnBrowseClick(); });
    connect(Get<QCheckBox>("chkunzDelSRC"), &QCheckBox::clicked, this,
            [this](bool checked) { chkunzDelSRCClick(checked); });
    // Comes after all widgets exist, because ApplyShowHint filters only the children present when
    // it runs.
    ApplyShowHint(*this);
}

void TExtractToDlgBase::SetPath(const std::string& folder) {
    Get<QComboBox>("ComboExtractPath")->setEditText(QString::fromStdString(folder));
    // Refreshes the enabled states for the new path text.
    UpdateStatus();
}

TExtractDlgState TExtractToDlgBase::State() const {
    TExtractDlgState state;
    state.Batch = batch_;
    state.CommandLine = commandLine_;
    auto* appointed = Get<QRadioButton>("RDapponitedPath");
    state.AppointedPath = appointed->isChecked();
    auto* combo = Get<QComboBox>("ComboExtractPath");
    state.PathText = combo->currentText().toStdString();
    // PathItemCount is the number of history entries, not the length of the text.
    state.PathItemCount = combo->count();
    state.FileTypesChecked = Get<QRadioButton>("RDextractFileTypes")->isChecked();
    state.FileTypes = Get<QLineEdit>("EdextractFileTypes")->text().toStdString();
    state.OverwriteIndex = Get<TRadioGroup>("RGUnzExtract")->ItemIndex();
    state.RecreateDirs = Get<QCheckBox>("chkRecreateDirsWhenExtract")->isChecked();
    state.MakeFolder = Get<QCheckBox>("chkMakeFolderWhenUnz")->isChecked();
    state.DeleteSource = Get<QCheckBox>("chkunzDelSRC")->isChecked();
    // The optional boxes exist only in some layouts. When one is absent, the field keeps its
    // default.
    if (auto* sub = Get<QCheckBox>("ChkAllSubFolders")) state.AllSubFolders = sub->isChecked();
    if (auto* keep = Get<QCheckBox>("chkKeepOriFolderStructure"))
        state.KeepStructure = keep->isChecked();
    return state;
}

void TExtractToDlgBase::UpdateStatus() {
    const TExtractDlgState state = State();
    // Only the batch variant switches the target controls; BatchTargetControlsEnabled decides for
    // all three.
    if (batch_) {
        const bool targets = BatchTargetControlsEnabled(state);
        for (const char* name : {"btnBrowse", "ComboExtractPath", "chkKeepOriFolderStructure"})
            findChild<QWidget*>(name)->setEnabled(targets);
    }
    // Every variant enables OK according to ExtractOkEnabled.
    Get<QPushButton>("OKBtn")->setEnabled(ExtractOkEnabled(state));
}

void TExtractToDlgBase::RDextractFileTypesClick() {
    if (Get<QRadioButton>("RDextractFileTypes")->isChecked())
        Get<QLineEdit>("EdextractFileTypes")->setFocus();
    UpdateStatus();
}

void TExtractToDlgBase::btnBrowseClick() {
    auto* combo = Get<QComboBox>("ComboExtractPath");
    const std::string folder = chooser_(this, combo->currentText().trimmed().toStdString());
    // An empty result means the picker was cancelled. The path is left as it was, and in batch
    // mode focus returns to the field.
    if (folder.empty()) {
        if (batch_ && combo->isEnabled()) combo->setFocus();
    } else {
        // The new history is built on a copy and then written back. Signals are blocked during the
        // rebuild so that clear() does not run the handlers on a half-built list; one UpdateStatus
        // follows at the end.
        TRecentCombo recent{ComboItems(combo), combo->currentIndex()};
        AddToRecentCombo(recent, folder, kPathHistoryLimit);
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const auto& item : recent.Items) combo->addItem(QString::fromStdString(item));
        combo->setCurrentIndex(recent.ItemIndex);
        // Set after the index, because selecting an item replaces the edit text with that item's
        // text.
        combo->setEditText(QString::fromStdString(folder));
    }
    UpdateStatus();
}

void TExtractToDlgBase::chkunzDelSRCClick(bool checked) {
    // Ticking asks for confirmation, and a refusal unticks the box. The handler listens to
    // clicked, so unticking from code does not ask again.
    if (checked && !ConfirmStockQuestion(0, this))
        Get<QCheckBox>("chkunzDelSRC")->setChecked(false);
}

void TExtractToDlgBase::accept() {
    // Settings are saved only on accept; a reject writes nothing.
    SaveSettingWhenExit();
    QDialog::accept();
}

void TExtractToDlgBase::SaveSettingWhenExit() {
    const TExtractDlgState state = State();
    // The record is chosen by commandLine_ and filled in place by SetUnzipOptions.
    TDecompressSettings& settings = GetDecompressSettings(commandLine_);
    SetUnzipOptions(state, settings);
    if (!settings.TargetPath.empty()) {
        std::error_code ignored;
        // The target folder is created along with any missing parents. Errors are ignored, and a
        // folder that already exists is left alone.
        std::filesystem::create_directories(settings.TargetPath, ignored);
    }
    // Only list entries are saved. A path that was typed but never browsed does not reach the
    // history.
    SaveProfileList(kProfileLastSavePath, ComboItems(Get<QComboBox>("ComboExtractPath")));
}

}  // namespace brx
