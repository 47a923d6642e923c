#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/entry_table.h"
#include "app/browser/recent_archives.h"
#include "app/browser/view_entry.h"
#include "app/desktop/reg_file_type.h"
#include "ui/dialogs/add_files_dlg.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace brx {

class TArchiveModel;
class TArchiveView;
class TArchiveWatcher;

// Form1: the archive browser. It lists the entries of one open archive and starts the
// commands that work on it; what it lists, sorts, totals and titles comes from app/browser,
// the work from the job drivers and the dialogs.
class TForm1 : public QMainWindow {
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The archive named on the command line: opened on the first activation only, so a
    // dialog closing later never replaces the archive the user opened since.
    void SetStartArchive(const std::string& path) { startArchive_ = path; }

    const std::string& ArchiveName() const { return archiveName_; }
    const std::string& Comment() const { return comment_; }
    const TEntryTable& Table() const { return table_; }
    TArchiveView* ListView() const { return ListView1; }
    const TSortState& SortState() const { return sort_; }
    const TRecentArchives& Recent() const { return recent_; }
    const TViewFolders& ViewFolders() const { return viewFolders_; }
    TArchiveWatcher& Watcher() const { return *watcher_; }
    QString StatusText(int panel) const;

    // Operations (named as the commands of the window).
    bool OpenArchive(const std::string& path);  // CloseArchive, then ReloadZip on the path
    bool ReloadZip();
    void CloseArchive();
    void ListView1ColumnClick(int column);
    void DoReadZipClick();
    void NewZipClick();
    void ToolButtonSaddClick();
    void ToolButtonSExtractClick();
    void DeleteClick();
    void ToolButtonScommentClick();
    // The View command: the tool bar and the menu open the text viewer, a double-click in the
    // list the desktop's program.
    void ListView1DblClick(TViewSender sender = TViewSender::ToolButton);
    void ReopenClick(const std::string& path);
    void AddDroppedFiles(const std::vector<std::string>& paths);
    // Extracts the selected entries into a fresh folder and returns their paths.
    std::vector<std::string> ExtractSelectionForDrag();
    // Applies the current language to every text of the window.
    void Retranslate();

    // The add step, replaceable by tests: returns the chosen files (empty: cancelled).
    std::function<TAddFilesChoice(QWidget* owner, const std::string& archive)> AskFiles;
    // What a double-clicked entry is opened with (the desktop unless a test replaces it).
    TJobShell* ViewShell = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void InitialColumns();
    void SaveFColumnWidths();
    void SetAppCation();
    void DisplayTotal();
    void UpdateToolButtonStatus(bool enabled);
    void SortColumnNow();
    void SelectionChanged();
    void RebuildRecentMenus();
    void LanguageChosen();
    bool DoReadZip(const std::string& name);
    void ShowReadProgress(int done, int total);
    void ArchiveChangedOutside();

    TEntryTable table_;
    TArchiveModel* model_ = nullptr;
    TArchiveView* ListView1 = nullptr;
    TSortState sort_;
    TRecentArchives recent_;
    std::string archiveName_;
    std::string comment_;
    std::string startArchive_;
    bool activated_ = false;
    TRegFileType regFileType_;
    TEntryTotals selected_;
    std::string dragFolder_;  // entries extracted for dragging out; removed at the end
    TViewFolders viewFolders_;
    std::unique_ptr<TJobShell> desktopShell_;
    TArchiveWatcher* watcher_ = nullptr;

    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* reopenMenu_ = nullptr;
    QMenu* openDropDown_ = nullptr;
    QMenu* batchMenu_ = nullptr;
    QMenu* actionMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* reopenSeparator_ = nullptr;
    struct TActions;
    std::unique_ptr<TActions> act_;
};

}  // namespace brx
