/*
 * Runs a step-by-step batch compression or extraction in one window with a stack of pages. Each
 * handler first copies the widgets into state_ (ReadControls via State), then asks the wizard
 * functions of the app layer which page comes next, what to enable and what to show, and writes
 * that back to the widgets. The source list lives in state_.Sources and is redrawn by ShowSources.
 * Start runs the job through runner_.RunJob when set, or directly otherwise, collects problems in
 * a TWizardOutcomeCollector and shows them on the last page. Folder, file and depth choosers sit
 * in choosers_ so they can be replaced.
 */
#include "ui/dialogs/batch_wizard_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/dialogs/compress_options.h"
#include "app/dialogs/extract_options.h"
#include "app/fileutil/paths.h"
#include "app/jobs/compress_job.h"
#include "app/jobs/extract_job.h"
#include "app/lang/lang.h"
#include "app/lang/lang_format.h"
#include "app/lang/translation_key.h"
#include "app/settings/job_settings.h"
#include "app/settings/profile.h"
#include "app/wizard/wizard_options.h"
#include "app/wizard/wizard_pages.h"
#include "app/wizard/wizard_sources.h"
#include "app/wizard/wizard_targets.h"
#include "ui/dialogs/add_folder_by_depth_dlg.h"
#include "ui/dialogs/compress_choosers.h"
#include "ui/dialogs/compress_pages.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/select_folder.h"
#include "ui/lang/message_box.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// The history limit handed to AddToComboHistory each time a target folder is added to the combo.
constexpr int kTargetHistoryLimit = 10;

QLabel* Heading(const char* name, const char* text) {
    auto* label = Named<QLabel>(name, text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* Note(const char* name, const char* text) {
    auto* label = Named<QLabel>(name, text);
    label->setWordWrap(true);
    return label;
}

// Not an auto-default button, so Enter keeps going to the Next or Start button set as default in
// GoToPage.
QPushButton* Button(const char* name, const char* text, const char* hint = nullptr) {
    auto* button = Named<QPushButton>(name, text);
    button->setAutoDefault(false);
    if (hint) button->setToolTip(hint);
    return button;
}

QCheckBox* Check(const char* name, const char* text, bool checked, const char* hint = nullptr) {
    auto* box = Named<QCheckBox>(name, text);
    box->setChecked(checked);
    if (hint) box->setToolTip(hint);
    return box;
}

// The page's layout is returned through the reference; its margins are zero because the stack
// already provides the frame.
QWidget* Page(const char* name, QVBoxLayout*& layout) {
    auto* page = Named<QWidget>(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

std::vector<std::string> ComboItems(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

void FillCombo(QComboBox& combo, const std::vector<std::string>& items) {
    // Signals are blocked so refilling does not fire editTextChanged and with it
    // UpdateTargetStatus during construction.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    for (const std::string& item : items)
        if (!item.empty()) combo.addItem(QString::fromStdString(item));
    // History is offered but nothing is preselected; with the edit text blank, choosing the
    // appointed path leads to the folder picker.
    combo.setCurrentIndex(-1);
    combo.setEditText(QString());
}

// The list button's menu is no widget tree of texts: its entries are looked up by the same
// dotted paths ("PopupMenuList.Clear1.Caption") in the window's section.
void TranslateMenu(QMenu& menu, std::string_view section) {
    // Menu actions are not reached by TranslateWindow. Each named action is looked up under a path
    // such as "PopupMenuList.Clear1.Caption". Separators have no name and are skipped, and a blank
    // translation keeps the English text.
    const std::string file = CurrentLanguageFile();
    for (QAction* action : menu.actions()) {
        if (action->objectName().isEmpty()) continue;
        const std::string path =
            (menu.objectName() + '.' + action->objectName() + ".Caption").toStdString();
        const std::string text = ReadLangValue(file, section, MakeTranslationKey(path), "");
        if (!TrimBlanks(text).empty()) action->setText(QString::fromStdString(TrimBlanks(text)));
    }
}

// The comment text is kept beside the windows' own record, as the batch add window keeps it.
std::string CommentFileName() {
    return GetCompressSettings(false).CommentFileFullName;
}

}  // namespace

QString BatchWizardCaption(TWizardMode mode) {
    // Message 58 or 59 is used with the English fallback; with the default texts the caption reads
    // "Brindlex: Batch zip" or "Brindlex: Batch extract".
    const bool zip = mode == TWizardMode::Compression;
    const std::string job =
        zip ? GetLangMessage(58, "Batch zip") : GetLangMessage(59, "Batch extract");
    return QString::fromStdString(
        FormatLangPattern(GetLangMessage(0, "Brindlex") + ": %s", "Brindlex: %s", {job}));
}

TfrmBatchWizardDLG::TfrmBatchWizardDLG(TWizardMode mode, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setObjectName("frmBatchWizardDLG");
    setProperty(kTextsFromCode, true);  // the caption names the job
    setWindowTitle(BatchWizardCaption(mode));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    state_.Mode = mode;
    // The choosers start in this folder, and the zip options page moves the process back to it.
    state_.CurrentDir = QDir::currentPath().toStdString();
    choosers_.Folder = [](QWidget* owner, const std::string& initial) {
        return SelectFolder(initial, false, owner, false);
    };
    // Defaults to the real dialogs; choosers_ can be replaced with other functions.
    choosers_.Files = ChooseFiles;
    choosers_.DepthFolders = AskFoldersByDepth;

    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    body->addWidget(AppIconLabel("ImageWizard", 96), 0, Qt::AlignTop);
    pages_ = Named<QStackedWidget>("PageControl1");
    // The stack index of each page is its place in this list, and the wp constants are used as
    // those indices. The zip options page must be made before the target path page, which reads
    // its memory; a braced list is evaluated left to right.
    for (QWidget* page :
         {MakeProcessModPage(), MakeAddFilesPage(), MakeStartPathPage(), MakeZipOptionsPage(),
          MakeExtractOptionsPage(), MakeTargetPathPage(), MakeStartNowPage(), MakeCompletePage()})
        pages_->addWidget(page);
    body->addWidget(pages_, 1);
    top->addLayout(body, 1);
    top->addWidget(MakeButtons());

    // Extraction does not offer the third item, "Process folders".
    if (mode == TWizardMode::Extraction) processMode_->Item(2)->hide();
    ConnectHandlers();
    ApplyShowHint(*this);
    TranslateWindow(*this);
    // Done after TranslateWindow, which does not reach the menu's actions.
    TranslateMenu(*listMenu_, "frmBatchWizardDLG");
    // With the default outcome, this sets up the last page's labels before any run.
    ShowOutcome();
    GoToPage(wpProcessMode);
}

TfrmBatchWizardDLG::~TfrmBatchWizardDLG() = default;

QWidget* TfrmBatchWizardDLG::MakeProcessModPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabProcessMod", layout);
    layout->addWidget(Heading("LbProcessModTitle", "Select process mod:"));
    layout->addWidget(Note("LbProcessModNote",
                           "Process the files and folders you list, everything in one folder, "
                           "or each folder at a chosen depth below a root folder."));
    layout->addWidget(Note("LbProcessModNext", "Click Next to go on."));
    // The item index is cast straight to TWizardProcessMode in State(), so the item order follows
    // that enum.
    processMode_ = new TRadioGroup(
        "RadioGroupProcessMod",
        "Process Mod :", {"Process files and folders", "Process one folder", "Process folders"},
        page);
    processMode_->SetItemIndex(0);
    layout->addWidget(processMode_);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeAddFilesPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabAddFiles", layout);
    addFilesHeading_ = Heading("Label3", "Add file(s) or folder(s):");
    addFilesHint_ = Note("LbAddFilesHint", "Every entry of the list is processed, ticked or not.");
    addFoldersHeading_ = Heading("LbAddFolders", "Add folder(s):");
    addFoldersHint_ = Note("LbAddFoldersHint",
                           "Each listed folder is packed with its subfolders into an archive of "
                           "its own.");
    // Both heading pairs are added; ApplyFoldersModeVisibility shows only the pair for the current
    // process mode.
    for (QWidget* label : {addFilesHeading_, addFilesHint_, addFoldersHeading_, addFoldersHint_})
        layout->addWidget(label);
    auto* row = new QHBoxLayout;
    sources_ = Named<QListWidget>("ListBoxDirSRCzip");
    sources_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    row->addWidget(sources_, 1);
    auto* buttons = new QVBoxLayout;
    addFileButton_ = Button("ButtonAddFile", "Add Files ...");
    buttons->addWidget(addFileButton_);
    buttons->addWidget(Button("ButtonAddFolder", "Add Folder ..."));
    buttons->addWidget(Button("ListButton", "List", "Remove selected item"));
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row, 1);

    listMenu_ = new QMenu(this);
    listMenu_->setObjectName("PopupMenuList");
    // Every action gets an object name so TranslateMenu can find its caption.
    const auto item = [this](const char* name, const char* text, auto handler) {
        QAction* action = listMenu_->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    item("SelectAll1", "Select All", [this] { SetAllChecked(true); });
    item("DeselectAll1", "Deselect All", [this] { SetAllChecked(false); });
    listMenu_->addSeparator();
    item("Removeselected1", "Remove selected", [this] { Removeselected1Click(); });
    item("Clear1", "Clear", [this] { Clear1Click(); });
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeStartPathPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabAddStartPath", layout);
    layout->addWidget(Heading("LbStartPathTitle", "Add a source folder:"));
    layout->addWidget(Note("LbStartPathNote",
                           "Every file in this folder is processed; check the box below to "
                           "process its subfolders too."));
    layout->addWidget(Named<QLabel>("Label1", "folder selected:"));
    auto* row = new QHBoxLayout;
    startFolder_ = Named<QLineEdit>("EditTargetPath");
    startFolder_->setReadOnly(true);
    startFolder_->setFrame(false);
    row->addWidget(startFolder_, 1);
    row->addWidget(Button("BtnSelTargetPath", "Browse ..."));
    layout->addLayout(row);
    allSubFolders_ =
        Check("ChkAllSubFolders", "Process all subfolders ( Batch procession )", false);
    layout->addWidget(allSubFolders_);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeZipOptionsPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabSheet1", layout);
    layout->addWidget(Heading("LbZipOptionsTitle", "Zip options:"));
    zipPages_ = new TCompressPages(page, false);
    zipPages_->setObjectName("PageControlZipOptions");
    layout->addWidget(zipPages_, 1);
    // The wizard's "General" page: a shorter archive group, and the folders-mode packing item.
    auto* group = zipPages_->findChild<QGroupBox*>("GroupAddToArchive");
    group->setTitle("Add to archive: ");
    zipPages_->findChild<QLabel*>("Label4")->hide();
    zipPages_->findChild<QPushButton*>("ButtonAddToArchive")->setText("...");
    auto* general = zipPages_->findChild<QWidget*>("TabGeneral");
    depthCombo_ = Named<QComboBox>("ComboProcessFolderByDepth");
    depthCombo_->addItem("Pack each folder and all its subfolders to one separate archive");
    // The depth combo goes to the top of the General page; ApplyFoldersModeVisibility shows it
    // only in folders mode.
    static_cast<QVBoxLayout*>(general->layout())->insertWidget(0, depthCombo_);
    for (const char* name : {"ComboExclusion", "ComboProcessThese"})
        zipPages_->findChild<QWidget*>(name)->setToolTip(
            "Separate patterns with semicolons ;  for example ,  *.jpg;*.gif;*.exe)");
    // Also loads TargetFolders, which the target path page offers as its history.
    zipPages_->LoadMemory(CommentFileName());
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeExtractOptionsPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabSheet2", layout);
    layout->addWidget(Heading("LbExtractOptionsTitle", "Extract options:"));
    auto* types = Named<QGroupBox>("GroupExtractTypes", "Extract these file types: ");
    auto* typesLayout = new QHBoxLayout(types);
    auto* all = Named<QRadioButton>("RDextractAll", "All files");
    all->setChecked(true);
    typesLayout->addWidget(all);
    extractTypes_ = Named<QRadioButton>("RDextractFileTypes", "Files:");
    typesLayout->addWidget(extractTypes_);
    extractPatterns_ = Named<QLineEdit>("EdextractFileTypes");
    extractPatterns_->setToolTip(
        "Separate patterns with semicolons ;  for example ,  *.jpg;*.gif;*.exe)");
    typesLayout->addWidget(extractPatterns_, 1);
    layout->addWidget(types);
    // Two columns; the item index becomes Extract.OverwriteIndex in State().
    overwrite_ = new TRadioGroup("RGUnzExtract", "File Overwrite method:",
                                 {"Always ask user", "Overwrite", "Rename", "Skip"}, page, 2);
    overwrite_->SetItemIndex(0);
    layout->addWidget(overwrite_);
    recreateDirs_ =
        Check("chkRecreateDirsWhenExtract", "Extract all inner path info in archives", true,
              "If checked, any path names stored in the archive will be recreated.");
    makeFolder_ = Check("chkMakeFolderWhenUnz", "Using archive filename for folder", true);
    deleteSource_ = Check("chkunzDelSRC", "Delete source archive file when done", false);
    for (QCheckBox* box : {recreateDirs_, makeFolder_, deleteSource_}) layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeTargetPathPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabTargetPath", layout);
    layout->addWidget(Heading("LbTargetPathTitle", "Where to save the processed files?"));
    layout->addWidget(Note("LbTargetPathNote",
                           "Keep the results beside their sources, or put them all into one "
                           "folder of your choice."));
    auto* group =
        Named<QGroupBox>("GroupTargetPath", "Target Path ( path will be created if not exist ) :");
    auto* inner = new QVBoxLayout(group);
    auto* beside = Named<QRadioButton>("RDsavetosameDir", "Save to file source path");
    beside->setToolTip("Save processed files to the same folder as the source files");
    beside->setChecked(true);
    inner->addWidget(beside);
    appointedPath_ = Named<QRadioButton>("RDapponitedPath", "Save to user appointed path: ");
    inner->addWidget(appointedPath_);
    auto* row = new QHBoxLayout;
    targetCombo_ = Named<QComboBox>("ComboExtractPath");
    targetCombo_->setEditable(true);
    targetCombo_->setInsertPolicy(QComboBox::NoInsert);
    targetCombo_->setMinimumWidth(300);
    row->addWidget(targetCombo_, 1);
    targetBrowse_ = Button("btnBrowse", "Browse ...");
    row->addWidget(targetBrowse_);
    inner->addLayout(row);
    keepStructure_ =
        Check("chkKeepOriFolderStructure", "Rebuild folder structure of  source path", true);
    inner->addWidget(keepStructure_);
    layout->addWidget(group);
    layout->addStretch(1);

    std::vector<std::string> history;
    // Compression takes its target history from the zip pages' memory, which RunCompression saves
    // again. Extraction uses the kProfileLastSavePath profile list, which SaveTargetHistory writes
    // back.
    if (mode_ == TWizardMode::Compression)
        history = zipPages_->Memory().TargetFolders;
    else
        LoadProfileList(kProfileLastSavePath, history);
    FillCombo(*targetCombo_, history);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeStartNowPage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabStartNow", layout);
    layout->addWidget(Heading("LbStartNowTitle", "Ready to start now:"));
    layout->addWidget(
        Note("LbStartNowNote", "Click Start to run the task, or Back to change the options."));
    layout->addStretch(1);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeCompletePage() {
    QVBoxLayout* layout;
    QWidget* page = Page("TabComplete", layout);
    layout->addWidget(Heading("LbCompleteTitle", "The operation is complete:"));
    // The three titles are stacked; ShowOutcome shows only the one that matches the result.
    layout->addWidget(Heading("LbProblemsTitle", "The operation ended with problems:"));
    layout->addWidget(Heading("LbCancelledTitle", "The operation was cancelled:"));
    layout->addWidget(Note("LbProblemsNote", "These items were not processed:"));
    problems_ = Named<QListWidget>("ListProblems");
    problems_->setProperty(kTextsFromCode, true);
    problems_->setWordWrap(true);
    problems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(problems_, 1);
    layout->addWidget(
        Note("LbCompleteNote", "Click Next to start a new task, or Close to close the wizard."));
    layout->addStretch(0);
    return page;
}

QWidget* TfrmBatchWizardDLG::MakeButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    backButton_ = Button("BackButton", "< &Back");
    nextButton_ = Named<QPushButton>("NextButton", "&Next >");
    nextButton_->setDefault(true);
    startButton_ = Named<QPushButton>("StartButton", "&Start");
    QFont bold = startButton_->font();
    bold.setBold(true);
    startButton_->setFont(bold);
    // Hidden until updateStatus reports StartVisible for a page.
    startButton_->hide();
    auto* close = Button("CloseButton", "&Close");
    for (QPushButton* button : {backButton_, nextButton_, startButton_, close})
        layout->addWidget(button);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void TfrmBatchWizardDLG::ConnectHandlers() {
    // Connects a button found by name to a member handler through a pointer to member.
    const auto click = [this](const char* name, void (TfrmBatchWizardDLG::*handler)()) {
        connect(findChild<QAbstractButton*>(name), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    connect(backButton_, &QPushButton::clicked, this, [this] { BackButtonClick(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { NextButtonClick(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { GetFileClick(); });
    click("ButtonAddFile", &TfrmBatchWizardDLG::ButtonAddFileClick);
    click("ButtonAddFolder", &TfrmBatchWizardDLG::ButtonAddFolderClick);
    click("ListButton", &TfrmBatchWizardDLG::ListButtonClick);
    click("BtnSelTargetPath", &TfrmBatchWizardDLG::BtnSelTargetPathClick);
    connect(startFolder_, &QLineEdit::textChanged, this, [this] { EditTargetPathChange(); });
    // A callback rather than a signal: each status change of the pages re-checks Next on the zip
    // page.
    zipPages_->SetStatusChanged([this] { UpdateZipOptionsNext(); });
    for (auto* radio : {findChild<QRadioButton*>("RDextractAll"), extractTypes_})
        connect(radio, &QRadioButton::clicked, this, [this] {
            if (extractTypes_->isChecked()) extractPatterns_->setFocus();
            UpdateExtractOptionsNext();
        });
    connect(extractPatterns_, &QLineEdit::textChanged, this,
            [this] { UpdateExtractOptionsNext(); });
    // clicked fires only on user action, so the setChecked(false) in chkunzDelSRCClick does not
    // call the handler again.
    connect(deleteSource_, &QCheckBox::clicked, this,
            [this](bool checked) { chkunzDelSRCClick(checked); });
    for (auto* radio : {findChild<QRadioButton*>("RDsavetosameDir"), appointedPath_})
        connect(radio, &QRadioButton::clicked, this, [this] { RDapponitedPathClick(); });
    connect(targetBrowse_, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    // Follows typing as well as picks, so Next and the target controls track the combo's text.
    connect(targetCombo_, &QComboBox::editTextChanged, this, [this] { UpdateTargetStatus(); });
}

int TfrmBatchWizardDLG::PageIndex() const {
    return pages_->currentIndex();
}

TWizardState TfrmBatchWizardDLG::State() const {
    // Starts from state_ so the fields without widgets, such as source paths, mode, CurrentDir and
    // TargetArchiveName, carry over. No selection (-1) counts as item 0.
    TWizardState state = state_;
    state.ProcessMode = static_cast<TWizardProcessMode>(std::max(processMode_->ItemIndex(), 0));
    // Bounded by both counts so a list and state of different lengths cannot index past either.
    for (int i = 0; i < sources_->count() && i < int(state.Sources.size()); ++i) {
        state.Sources[i].Checked = sources_->item(i)->checkState() == Qt::Checked;
        state.Sources[i].Selected = sources_->item(i)->isSelected();
    }
    state.StartFolder = startFolder_->text().toStdString();
    const TCompressDlgState zip = zipPages_->State();
    // The subfolder box of the one-folder page, else the one of the "General" page.
    state.AllSubFolders = state.ProcessMode == TWizardProcessMode::OneFolder
                              ? allSubFolders_->isChecked()
                              : zip.AllSubFolders;
    // The zip page's replace choice is also the wizard's answer to existing files.
    state.ReplaceAnswer = zip.ReplaceExisting;
    state.Zip = zip;
    state.Extract.FileTypesChecked = extractTypes_->isChecked();
    state.Extract.FileTypes = extractPatterns_->text().toStdString();
    state.Extract.OverwriteIndex = std::max(overwrite_->ItemIndex(), 0);
    state.Extract.RecreateDirs = recreateDirs_->isChecked();
    state.Extract.MakeFolder = makeFolder_->isChecked();
    state.Extract.DeleteSource = deleteSource_->isChecked();
    state.Target.AppointedPath = appointedPath_->isChecked();
    state.Target.PathText = targetCombo_->currentText().toStdString();
    state.Target.PathItemCount = targetCombo_->count();
    state.Target.KeepStructure = keepStructure_->isChecked();
    return state;
}

// Every handler calls this first, so the app-layer functions judge the widgets as they are now.
void TfrmBatchWizardDLG::ReadControls() {
    state_ = State();
}

void TfrmBatchWizardDLG::ShowSources() {
    // Blocked while rebuilding, so clearing and refilling emit no list signals. Check and
    // selection marks come from state_.
    const QSignalBlocker quiet(sources_);
    sources_->clear();
    for (const TWizardSource& source : state_.Sources) {
        auto* item = new QListWidgetItem(QString::fromStdString(source.Path), sources_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(source.Checked ? Qt::Checked : Qt::Unchecked);
        item->setSelected(source.Selected);
    }
}

void TfrmBatchWizardDLG::NextButtonClick() {
    ReadControls();
    // Which page follows depends on state_ and the current page, as GetNextPageIndex reads them.
    GoToPage(GetNextPageIndex(state_, PageIndex()));
}

void TfrmBatchWizardDLG::BackButtonClick() {
    ReadControls();
    GoToPage(GetPreviousPageIndex(state_, PageIndex()));
}

void TfrmBatchWizardDLG::GoToPage(int page) {
    // Read again here because the constructor calls this without going through Next or Back.
    ReadControls();
    pages_->setCurrentIndex(page);
    const TPageStatus status = updateStatus(state_, page);
    // When updateStatus reports the sources cleared, the list and the start folder are emptied in
    // both the widgets and state_.
    if (status.SourcesCleared) {
        ShowSources();
        startFolder_->clear();
        state_.StartFolder.clear();
    }
    if (page == wpZipOptions) {
        const QSignalBlocker quiet(zipPages_);
        // Signals are blocked so setting the default archive does not trigger a page update.
        zipPages_->SetDefaultTarget(state_.Zip.ArchiveText);
        if (!state_.CurrentDir.empty()) QDir::setCurrent(QString::fromStdString(state_.CurrentDir));
    }
    ApplyFoldersModeVisibility();
    // The buttons are touched only when updateStatus reports a change.
    if (status.Changed) {
        backButton_->setEnabled(status.BackEnabled);
        nextButton_->setVisible(status.NextVisible);
        nextButton_->setEnabled(status.NextEnabled);
        startButton_->setVisible(status.StartVisible);
        findChild<QWidget*>("ListButton")->setEnabled(status.ListButtonEnabled);
    }
    if (page == wpZipOptions) UpdateZipOptionsNext();
    if (page == wpExtractOptions) UpdateExtractOptionsNext();
    if (page == wpTargetPath) UpdateTargetStatus();
    if (page == wpAddFiles)  // the page's first step: adding sources
        (addFileButton_->isHidden() ? findChild<QWidget*>("ButtonAddFolder") : addFileButton_)
            ->setFocus();
    if (status.Focus == TPageFocus::BrowseStartFolder)
        findChild<QWidget*>("BtnSelTargetPath")->setFocus();
    else if (status.Focus == TPageFocus::ArchiveCombo)
        zipPages_->findChild<QWidget*>("ComboAddToArchive")->setFocus();
    (status.StartVisible ? startButton_ : nextButton_)->setDefault(true);
}

void TfrmBatchWizardDLG::ApplyFoldersModeVisibility() {
    // The headings swap between the files and folders variants, and the zip pages show the
    // packing, archive and path controls that fit the mode.
    const TFoldersModeView view = FoldersModeVisibility(state_);
    addFilesHeading_->setVisible(!view.AddFoldersHeading);
    addFilesHint_->setVisible(!view.AddFoldersHeading);
    addFoldersHeading_->setVisible(view.AddFoldersHeading);
    addFoldersHint_->setVisible(view.AddFoldersHeading);
    addFileButton_->setVisible(view.AddFileButton);
    // Folders mode always takes the subfolders.
    zipPages_->findChild<QWidget*>("ChkAllSubFolders")->setVisible(view.ProcessModCombo);
    depthCombo_->setVisible(view.DepthCombo);
    zipPages_->findChild<QWidget*>("ComboZipProcessMod")->setVisible(view.ProcessModCombo);
    zipPages_->findChild<QWidget*>("GroupAddToArchive")->setVisible(view.ArchiveGroup);
    zipPages_->findChild<QWidget*>("ComboFilePath")->setEnabled(view.FilePathEnabled);
}

void TfrmBatchWizardDLG::UpdateSourceListBoxRelatedStatus() {
    ReadControls();
    // brx:: selects the free function; unqualified, the name would call this member again.
    const TSourceListStatus status = brx::UpdateSourceListBoxRelatedStatus(state_);
    findChild<QWidget*>("ListButton")->setEnabled(status.ListButtonEnabled);
    nextButton_->setEnabled(status.NextEnabled);
}

void TfrmBatchWizardDLG::UpdateZipOptionsNext() {
    // The callback can fire while another page shows, and Next then belongs to that page.
    if (PageIndex() != wpZipOptions) return;
    ReadControls();
    ApplyFoldersModeVisibility();  // the pages show their own group on a change of packing
    nextButton_->setEnabled(ZipOptionsNextEnabled(state_));
}

void TfrmBatchWizardDLG::UpdateExtractOptionsNext() {
    if (PageIndex() != wpExtractOptions) return;
    ReadControls();
    nextButton_->setEnabled(ExtractOptionsNextEnabled(state_.Extract));
}

void TfrmBatchWizardDLG::UpdateTargetStatus() {
    ReadControls();
    // Browse, combo and keep-structure follow the appointed-path choice, while Next is judged only
    // on the target page, since combo edits can arrive elsewhere.
    const bool targets = TargetControlsEnabled(state_.Target);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{targetBrowse_, targetCombo_, keepStructure_})
        widget->setEnabled(targets);
    if (PageIndex() == wpTargetPath) nextButton_->setEnabled(TargetNextEnabled(state_.Target));
}

void TfrmBatchWizardDLG::ButtonAddFileClick() {
    ReadControls();
    // The filter depends on the mode; an empty result means the picker was cancelled.
    const auto files =
        choosers_.Files(this, std::string(SourceFileFilter(mode_)), state_.CurrentDir);
    if (files.empty()) return;
    AddSourceFiles(state_, files);
    ShowSources();
    UpdateSourceListBoxRelatedStatus();
}

void TfrmBatchWizardDLG::ButtonAddFolderClick() {
    ReadControls();
    // In folders mode the depth window supplies the folders and SetDepthFolders takes them.
    // Otherwise one folder is added, and it also becomes the process's current folder.
    if (state_.ProcessMode == TWizardProcessMode::Folders) {
        const auto folders = choosers_.DepthFolders(this);
        if (!folders) return;
        SetDepthFolders(state_, *folders);
    } else {
        const std::string folder = choosers_.Folder(this, state_.CurrentDir);
        if (folder.empty()) return;
        QDir::setCurrent(QString::fromStdString(folder));
        AddSourceFolder(state_, folder);
    }
    ShowSources();
    UpdateSourceListBoxRelatedStatus();
}

void TfrmBatchWizardDLG::ListButtonClick() {
    listMenu_->popup(QCursor::pos());
}

void TfrmBatchWizardDLG::SetAllChecked(bool checked) {
    ReadControls();
    // The free function returns Next's new state only when it decides one; otherwise the button
    // keeps its state.
    const auto next = brx::SetAllChecked(state_, checked);
    ShowSources();
    if (next) nextButton_->setEnabled(*next);
}

void TfrmBatchWizardDLG::Removeselected1Click() {
    ReadControls();
    RemoveSelectedSources(state_);
    ShowSources();
    UpdateSourceListBoxRelatedStatus();
}

void TfrmBatchWizardDLG::Clear1Click() {
    ReadControls();
    ClearSources(state_);
    ShowSources();
    UpdateSourceListBoxRelatedStatus();
}

void TfrmBatchWizardDLG::BtnSelTargetPathClick() {
    ReadControls();
    const std::string folder = choosers_.Folder(this, state_.CurrentDir);
    if (folder.empty()) return;
    SetStartFolder(state_, folder);
    // The field shows the folder as SetStartFolder stored it, and its textChanged updates Next.
    startFolder_->setText(QString::fromStdString(state_.StartFolder));
}

void TfrmBatchWizardDLG::EditTargetPathChange() {
    // Only the start path page's Next depends on this field.
    if (PageIndex() == wpStartPath)
        nextButton_->setEnabled(StartFolderNextEnabled(startFolder_->text().toStdString()));
}

void TfrmBatchWizardDLG::RDapponitedPathClick() {
    // Refreshes state_.Target before TargetNeedsBrowse reads it.
    UpdateTargetStatus();
    if (TargetNeedsBrowse(state_.Target)) btnBrowseClick();
}

void TfrmBatchWizardDLG::btnBrowseClick() {
    const std::string folder =
        choosers_.Folder(this, targetCombo_->currentText().trimmed().toStdString());
    // A chosen folder joins the combo history; after a cancel, focus returns to the combo if it is
    // usable.
    if (!folder.empty())
        AddToComboHistory(*targetCombo_, folder, kTargetHistoryLimit);
    else if (targetCombo_->isEnabled())
        targetCombo_->setFocus();
    UpdateTargetStatus();
}

void TfrmBatchWizardDLG::chkunzDelSRCClick(bool checked) {
    // Stock question 0 must be confirmed; otherwise the box is unticked again.
    if (checked && !ConfirmStockQuestion(0, this)) deleteSource_->setChecked(false);
}

void TfrmBatchWizardDLG::GetFileClick() {
    ReadControls();
    // The history is saved before the run, so RunCompression's ComboItems already include the
    // typed path.
    SaveTargetHistory();
    StartNow();
    // The last page is set directly rather than through GoToPage, and Next is offered for a new
    // task.
    pages_->setCurrentIndex(wpComplete);
    nextButton_->setVisible(true);
    nextButton_->setEnabled(true);
    startButton_->setVisible(false);
    nextButton_->setDefault(true);
}

void TfrmBatchWizardDLG::SaveTargetHistory() {
    if (!TrimBlanks(state_.Target.PathText).empty())
        AddToComboHistory(*targetCombo_, TrimBlanks(state_.Target.PathText), kTargetHistoryLimit);
    // Compression keeps its history in the zip memory saved by RunCompression; only extraction
    // writes the profile list here.
    if (mode_ == TWizardMode::Extraction)
        SaveProfileList(kProfileLastSavePath, ComboItems(targetCombo_));
}

void TfrmBatchWizardDLG::StartNow() {
    TWizardOutcomeCollector collector;
    {
        // Disabled for the run, enabled again however it ends.
        struct TDisabled {
            QWidget* window;
            ~TDisabled() { window->setEnabled(true); }
        } disabled{this};
        setEnabled(false);
        try {
            if (mode_ == TWizardMode::Compression)
                RunCompression(collector);
            else
                RunExtraction(collector);
        } catch (const std::exception& e) {
            // A std::exception becomes one problem line with no detail.
            collector.ItemProblem(e.what(), "");
        }
    }
    outcome_ = collector.Outcome();
    // Brings the wizard back to the front after the job's own windows.
    raise();
    activateWindow();
    ShowOutcome();
    myOpenTargetFolder();
}

void TfrmBatchWizardDLG::RunCompression(TWizardOutcomeCollector& collector) {
    TCompressSettings& settings = GetCompressSettings(false);
    // Settings and the remembered zip options, including the target history, are written before
    // the job starts.
    SetZipOptions(state_, settings);
    TAddDlgMemory memory = zipPages_->Memory();
    memory.TargetFolders = ComboItems(targetCombo_);
    SaveAddDlgMemory(memory, CommentFileName());

    const auto body = [&](const TJobServices& services) {
        const auto run = [&](const std::vector<std::string>& items) {
            TCompressionJob job(settings, services);
            job.OnReport = [&](const TAddReport& report) {
                // Duplicates are not reported. A missing file reads "not found"; any other kind
                // reads "could not be read".
                if (report.Kind != TAddReport::Duplicate)
                    collector.ItemProblem(report.Name, report.Kind == TAddReport::NoSuchFile
                                                           ? "not found"
                                                           : "could not be read");
            };
            const TCompressTotals totals = job.RunBatchCompression(items);
            collector.JobDone(totals);
            return !totals.Cancelled;
        };
        if (state_.ProcessMode != TWizardProcessMode::Folders) {
            run(SourceItems(state_));
            return;
        }
        // Folders mode runs one job per listed folder, with options and archive name from
        // SetFolderRunOptions.
        for (const std::string& folder : SourceItems(state_)) {
            const TFolderRun folderRun = SetFolderRunOptions(state_, folder, settings);
            state_.TargetArchiveName = folderRun.TargetArchiveName;
            if (!run(folderRun.Items)) break;  // a cancel leaves the later folders untouched
        }
    };
    // The second argument is true for compression and false in RunExtraction. Without a runner,
    // the body runs here with default services.
    if (runner_.RunJob)
        runner_.RunJob(this, true, body);
    else
        body(TJobServices{});
}

void TfrmBatchWizardDLG::RunExtraction(TWizardOutcomeCollector& collector) {
    TDecompressSettings& settings = GetDecompressSettings(false);
    SetUnZipOptions(state_, settings);
    const auto body = [&](const TJobServices& services) {
        TExtractionJob job(settings, services);
        std::vector<std::pair<std::string, std::string>> skipped;  // of the archive in work
        // Every entry report other than Verified is held until its archive finishes.
        job.OnEntryReport = [&](const TEntryReport& report) {
            if (report.Kind != TEntryReport::Verified)
                skipped.emplace_back(report.Name, report.Detail);
        };
        job.OnArchiveDone = [&](const std::string& archive, const TArchiveOutcome&) {
            // Flushed per archive: archive "a.zip" with entry "x.txt" gives the problem "a.zip:
            // x.txt".
            for (const auto& [name, why] : skipped)
                collector.ItemProblem(archive + ": " + name, why);
            skipped.clear();
        };
        const std::vector<std::string> items = SourceItems(state_);
        // Sources that cannot be extracted are reported before the job runs.
        for (const auto& [item, why] : SourcesNotExtracted(items)) collector.ItemProblem(item, why);
        collector.JobDone(job.ExtractItems(items));
    };
    if (runner_.RunJob)
        runner_.RunJob(this, false, body);
    else
        body(TJobServices{});
}

void TfrmBatchWizardDLG::ShowOutcome() {
    // One title matches the result; the note and list show only when there are problems.
    const TWizardResult result = outcome_.Result;
    findChild<QWidget*>("LbCompleteTitle")->setVisible(result == TWizardResult::Complete);
    findChild<QWidget*>("LbProblemsTitle")->setVisible(result == TWizardResult::Problems);
    findChild<QWidget*>("LbCancelledTitle")->setVisible(result == TWizardResult::Cancelled);
    findChild<QWidget*>("LbProblemsNote")->setVisible(!outcome_.Problems.empty());
    problems_->clear();
    for (const std::string& line : outcome_.Problems)
        problems_->addItem(QString::fromStdString(line));
    problems_->setVisible(!outcome_.Problems.empty());
}

void TfrmBatchWizardDLG::myOpenTargetFolder() {
    const std::string folder = TargetFolderToOpen(state_);
    // Opens only when a folder is named and a runner supplies OpenFolder.
    if (!folder.empty() && runner_.OpenFolder) runner_.OpenFolder(folder);
}

}  // namespace brx
