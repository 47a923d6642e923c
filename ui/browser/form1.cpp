// Form1's construction: actions, menus, tool bar, list, status bar, columns, placement and the
// window's own events.
#include "ui/browser/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "app/lang/lang.h"
#include "app/settings/profile.h"
#include "ui/browser/archive_model.h"
#include "ui/browser/archive_view.h"
#include "ui/browser/archive_watcher.h"
#include "ui/browser/browser_dialogs.h"
#include "ui/browser/form1_actions.h"
#include "ui/dialogs/confirm_reg_zip_dlg.h"
#include "ui/dialogs/file_manager_menus_dlg.h"
#include "ui/dialogs/splash.h"
#include "ui/jobs/batch_wizard_run.h"
#include "ui/jobs/desktop_shell.h"
#include "ui/lang/language_menu.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {

namespace {

// A Form1 text from the current language file, by its index.
QString Text(int n) {
    return QString::fromStdString(LangText("Form1", n));
}

QAction* MakeAction(QWidget* owner, const char* name, QKeySequence key = {}) {
    auto* action = new QAction(owner);
    action->setObjectName(name);
    // The shortcut is set only when a key is given, and it works anywhere in this window but not
    // in other windows.
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Added to the window so the shortcut works even for an action that is in no menu or tool bar.
    owner->addAction(action);
    return action;
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, QStyle* style) {
    // Uses the theme's icon, or the style's standard pixmap when the theme has none.
    return QIcon::fromTheme(name, style->standardIcon(fallback));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), act_(std::make_unique<TActions>()) {
    setObjectName("Form1");
    setProperty(kTextsFromCode, true);
    model_ = new TArchiveModel(table_, this);
    ListView1 = new TArchiveView(table_, this);
    // The model must be set before the selection model is used below, because the view creates its
    // selection model in setModel.
    ListView1->setModel(model_);
    setCentralWidget(ListView1);
    // Order matters: menus and the tool bar use the actions, and Retranslate further down needs
    // all of them.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            [this] { ListView1DblClick(TViewSender::List); });
    ListView1->OnFilesDropped = [this](const std::vector<std::string>& paths) {
        AddDroppedFiles(paths);
    };
    ListView1->OnDragOut = [this] { return ExtractSelectionForDrag(); };
    // A replaceable hook for asking which files to add; by default it opens the add-files dialog.
    AskFiles = AskFilesToAddTo;
    desktopShell_ = std::make_unique<TDesktopShell>();
    ViewShell = desktopShell_.get();
    watcher_ = new TArchiveWatcher(this);
    watcher_->OnChange = [this] { ArchiveChangedOutside(); };
    // Jobs disable the window while they run, so outside changes wait until the job ends.
    watcher_->CanAsk = [this] { return isEnabled(); };  // never in the middle of a job
    setMinimumSize(470, 350);
    resize(627, 400);
    // The starting geometry is the fallback for any placement values that LoadFormPlacement does
    // not overwrite.
    TFormPlacement placement{y(), x(), height(), width()};
    LoadFormPlacement("Form1", placement);
    resize(placement.Width, placement.Height);
    // The window is moved only when the loaded position differs from where it already is.
    if (placement.Left != x() || placement.Top != y()) move(placement.Left, placement.Top);
    recent_.Load();
    InitialColumns();
    Retranslate();
    // Recent files are loaded before Retranslate rebuilds their menus; CloseArchive runs last to
    // leave the window in its empty, no-archive state.
    CloseArchive();
}

TForm1::~TForm1() {
    if (!dragFolder_.empty()) {
        std::error_code ignored;
        // The drag folder and everything in it are removed; errors are ignored so destruction
        // cannot fail.
        std::filesystem::remove_all(dragFolder_, ignored);
    }
}

void TForm1::CreateActions() {
    TActions& a = *act_;
    a.New = MakeAction(this, "NewZip", Qt::CTRL | Qt::Key_N);
    a.Open = MakeAction(this, "DoReadZip", Qt::CTRL | Qt::Key_O);
    a.Close = MakeAction(this, "Closearchive1", Qt::CTRL | Qt::ALT | Qt::Key_C);
    a.Exit = MakeAction(this, "FileExitItem1", Qt::CTRL | Qt::ALT | Qt::Key_X);
    a.BatchZip = MakeAction(this, "Batchzip1", Qt::CTRL | Qt::ALT | Qt::Key_Z);
    a.BatchExtract = MakeAction(this, "BatchExtract1", Qt::CTRL | Qt::ALT | Qt::Key_E);
    a.Add = MakeAction(this, "mnuAdd", Qt::ALT | Qt::Key_A);
    a.Extract = MakeAction(this, "mnuExtract", Qt::ALT | Qt::Key_E);
    a.Delete = MakeAction(this, "mnuDelete", Qt::Key_Delete);
    a.View = MakeAction(this, "mnuView", Qt::ALT | Qt::Key_V);
    a.Comment = MakeAction(this, "mnuComment", Qt::ALT | Qt::Key_C);
    a.Password = MakeAction(this, "mnuPassword");
    a.FileManagerMenus = MakeAction(this, "mnuFileManagerMenus");
    a.Contents = MakeAction(this, "HelpContentsItem1", Qt::Key_F1);
    a.Splash = MakeAction(this, "Splashscreen1", Qt::Key_F11);
    a.About = MakeAction(this, "HelpAboutItem1", Qt::Key_F12);
    a.ClearRecent = MakeAction(this, "ClearMRU");
    a.RemoveObsolete = MakeAction(this, "RemoveObsolete");
    QStyle* s = style();
    a.BatchZip->setIcon(ThemeIcon("package-x-generic", QStyle::SP_DirIcon, s));
    a.BatchExtract->setIcon(ThemeIcon("document-save-all", QStyle::SP_DirOpenIcon, s));
    // The tool bar has its own actions, with icons and texts of their own, wired below to the same
    // handlers as the menu actions.
    a.ToolNew = new QAction(ThemeIcon("document-new", QStyle::SP_FileIcon, s), {}, this);
    a.ToolOpen = new QAction(ThemeIcon("document-open", QStyle::SP_DirOpenIcon, s), {}, this);
    a.ToolAdd = new QAction(ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder, s), {}, this);
    a.ToolExtract =
        new QAction(ThemeIcon("archive-extract", QStyle::SP_DialogSaveButton, s), {}, this);
    a.ToolDelete = new QAction(ThemeIcon("edit-delete", QStyle::SP_TrashIcon, s), {}, this);
    a.ToolView =
        new QAction(ThemeIcon("document-preview", QStyle::SP_FileDialogContentsView, s), {}, this);
    a.ToolComment =
        new QAction(ThemeIcon("document-edit", QStyle::SP_FileDialogDetailedView, s), {}, this);
    // Connects an action's triggered signal to a TForm1 member that takes no arguments.
    auto on = [this](QAction* action, void (TForm1::*slot)()) {
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    on(a.New, &TForm1::NewZipClick);
    on(a.ToolNew, &TForm1::NewZipClick);
    on(a.Open, &TForm1::DoReadZipClick);
    on(a.ToolOpen, &TForm1::DoReadZipClick);
    on(a.Close, &TForm1::CloseArchive);
    on(a.Add, &TForm1::ToolButtonSaddClick);
    on(a.ToolAdd, &TForm1::ToolButtonSaddClick);
    on(a.Extract, &TForm1::ToolButtonSExtractClick);
    on(a.ToolExtract, &TForm1::ToolButtonSExtractClick);
    on(a.Delete, &TForm1::DeleteClick);
    on(a.ToolDelete, &TForm1::DeleteClick);
    connect(a.View, &QAction::triggered, this,
            [this] { ListView1DblClick(TViewSender::MenuItem); });
    connect(a.ToolView, &QAction::triggered, this,
            [this] { ListView1DblClick(TViewSender::ToolButton); });
    on(a.Comment, &TForm1::ToolButtonScommentClick);
    on(a.ToolComment, &TForm1::ToolButtonScommentClick);
    // Goes through close(), so closeEvent can refuse while a job runs.
    connect(a.Exit, &QAction::triggered, this, &QWidget::close);
    connect(a.Password, &QAction::triggered, this, [this] { AskPasswordForAdding(this); });
    connect(a.FileManagerMenus, &QAction::triggered, this, [this] {
        TFileManagerMenusDlg dialog(this);
        dialog.exec();
    });
    connect(a.Splash, &QAction::triggered, this, [this] { ShowSplash(this); });
    connect(a.About, &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(a.ClearRecent, &QAction::triggered, this, [this] {
        recent_.Clear();
        RebuildRecentMenus();
    });
    connect(a.RemoveObsolete, &QAction::triggered, this, [this] {
        // Keeps only the recent entries whose path still exists.
        recent_.RemoveObsolete([](const std::string& p) { return std::filesystem::exists(p); });
        RebuildRecentMenus();
    });
    connect(a.BatchZip, &QAction::triggered, this,
            [this] { RunBatchWizard(TWizardMode::Compression, this); });
    connect(a.BatchExtract, &QAction::triggered, this,
            [this] { RunBatchWizard(TWizardMode::Extraction, this); });
    // The help pages are not part of this window yet.
    a.Contents->setEnabled(false);
}

void TForm1::CreateMenus() {
    TActions& a = *act_;
    // Menu titles are empty here; Retranslate sets them in the current language.
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(a.New);
    fileMenu_->addAction(a.Open);
    reopenSeparator_ = fileMenu_->addSeparator();
    // Created without being placed in any menu; Retranslate gives it its title.
    reopenMenu_ = new QMenu(this);
    fileMenu_->addAction(a.Close);
    fileMenu_->addSeparator();
    fileMenu_->addAction(a.Exit);
    batchMenu_ = menuBar()->addMenu(QString());
    batchMenu_->addAction(a.BatchZip);
    batchMenu_->addAction(a.BatchExtract);
    actionMenu_ = menuBar()->addMenu(QString());
    for (QAction* action : {a.Add, a.Extract, a.Delete, a.View, a.Comment})
        actionMenu_->addAction(action);
    optionsMenu_ = menuBar()->addMenu(QString());
    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->addAction(a.Contents);
    helpMenu_->addAction(a.Splash);
    helpMenu_->addSeparator();
    helpMenu_->addAction(a.About);
}

void TForm1::CreateToolBar() {
    TActions& a = *act_;
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    openDropDown_ = new QMenu(this);
    // With the popup mode set below, clicking the Open button opens an archive, and its arrow
    // shows this menu.
    a.ToolOpen->setMenu(openDropDown_);
    for (QAction* action : {a.ToolNew, a.ToolOpen}) bar->addAction(action);
    bar->addSeparator();
    for (QAction* action : {a.ToolAdd, a.ToolExtract, a.ToolDelete, a.ToolView, a.ToolComment})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction* action : {a.BatchZip, a.BatchExtract}) bar->addAction(action);
    if (auto* open = qobject_cast<QToolButton*>(bar->widgetForAction(a.ToolOpen)))
        open->setPopupMode(QToolButton::MenuButtonPopup);
    // The tool bar creates its buttons itself, so each one is given the same property as the
    // window.
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action))
            button->setProperty(kTextsFromCode, true);
}

void TForm1::CreateStatusBar() {
    panel0_ = new QLabel(this);
    panel1_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->hide();
    // Stretch factors of 1, 1 and 2: when shown, the progress bar takes half of the bar's width.
    statusBar()->addWidget(panel0_, 1);
    statusBar()->addWidget(panel1_, 1);
    statusBar()->addWidget(progress_, 2);
    statusBar()->setSizeGripEnabled(true);
}

void TForm1::Retranslate() {
    TActions& a = *act_;
    fileMenu_->setTitle(Text(0));
    batchMenu_->setTitle(Text(5));
    actionMenu_->setTitle(Text(8));
    optionsMenu_->setTitle(Text(14));
    helpMenu_->setTitle(Text(16));
    reopenMenu_->setTitle(Text(29));
    const std::pair<QAction*, int> texts[] = {
        {a.New, 1},
        {a.Open, 2},
        {a.Close, 3},
        {a.Exit, 4},
        {a.BatchZip, 6},
        {a.BatchExtract, 7},
        {a.Add, 9},
        {a.Extract, 10},
        {a.Delete, 11},
        {a.View, 12},
        {a.Comment, 13},
        {a.Password, 15},
        {a.FileManagerMenus, 33},
        {a.Contents, 17},
        {a.Splash, 18},
        {a.About, 19},
        {a.ClearRecent, 30},
        {a.RemoveObsolete, 31},
        {a.ToolNew, 20},
        {a.ToolOpen, 21},
        {a.ToolAdd, 9},
        {a.ToolExtract, 10},
        {a.ToolDelete, 11},
        {a.ToolView, 12},
        {a.ToolComment, 13},
    };
    // Menu actions and tool bar actions share texts 9 to 13, so both show the same words.
    for (auto [action, n] : texts) action->setText(Text(n));
    const std::pair<QAction*, int> hints[] = {
        {a.ToolNew, 22},    {a.ToolOpen, 23}, {a.ToolAdd, 24},     {a.ToolExtract, 25},
        {a.ToolDelete, 26}, {a.ToolView, 27}, {a.ToolComment, 28}, {a.New, 22},
        {a.Open, 23},       {a.Add, 24},      {a.Extract, 25},     {a.Delete, 26},
        {a.View, 27},       {a.Comment, 28},
    };
    for (auto [action, n] : hints) {
        // The tooltip gets a plain version of the text, and the status bar gets it as it is.
        action->setToolTip(PlainToolTip(Text(n)));
        action->setStatusTip(Text(n));
    }
    delete languageMenu_;  // clear() would leave the old submenu behind
    // The Options menu is emptied and filled again on every language change, so its language list
    // is built fresh each time.
    optionsMenu_->clear();
    optionsMenu_->addAction(a.Password);
    optionsMenu_->addAction(a.FileManagerMenus);
    languageMenu_ = BuildLanguageMenu(*optionsMenu_, [this](const std::string&) {
        // The menu that fired is rebuilt here: do it once its signal has returned.
        QTimer::singleShot(0, this, [this] { LanguageChosen(); });
    });
    // The column captions and Yes/No texts change with the language as well.
    model_->Retranslate();
    ApplyLanguageFont(*this);
    RebuildRecentMenus();
    SetAppCation();
    DisplayTotal();
}

void TForm1::LanguageChosen() {
    Retranslate();
}

void TForm1::InitialColumns() {
    QHeaderView* header = ListView1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    for (int n = 0; n < kColumnCount; ++n) {
        const bool shown = ReadColumnChecked(n);
        // Hidden columns keep their stored width, which is not applied here.
        ListView1->setColumnHidden(n, !shown);
        if (shown) ListView1->setColumnWidth(n, ReadColumnWidth(n));
    }
    // The sort arrow starts on sort_'s column, ascending.
    header->setSortIndicator(int(sort_.Column), Qt::AscendingOrder);
}

void TForm1::SaveFColumnWidths() {
    // Column 0 sizes itself to its names; its width is not kept.
    for (int n = 1; n < kColumnCount; ++n)
        if (!ListView1->isColumnHidden(n)) WriteColumnWidth(n, ListView1->columnWidth(n));
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        // Once only: reopening after every dialog would replace what the user opened since.
        QTimer::singleShot(0, this, [this] {
            CheckArchiveReg(this, regFileType_);
            if (!startArchive_.empty()) OpenArchive(startArchive_);
        });
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!isEnabled()) {  // a job is running: it ends first (its window's Cancel)
        event->ignore();
        return;
    }
    // Saved in the order top, left, height, width, the same order used when the placement was read
    // in the constructor.
    SaveFormPlacement("Form1", {y(), x(), height(), width()});
    SaveFColumnWidths();
    recent_.Save();
    // View folders are deleted only when the close is accepted.
    viewFolders_.DeleteViewFolders();
    event->accept();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Escape with no modifier goes through close(), so closeEvent can still refuse while a job
    // runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace brx
