// Form1 and its archive: reading it into the list, closing it, the sort, the selection, the
// title, the status panels and the recent archives.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <filesystem>

#include "app/browser/browser_texts.h"
#include "app/browser/read_archive.h"
#include "app/fileutil/shorten_path.h"
#include "app/lang/lang.h"
#include "app/settings/job_settings.h"
#include "ui/browser/archive_model.h"
#include "ui/browser/archive_view.h"
#include "ui/browser/archive_watcher.h"
#include "ui/browser/form1.h"
#include "ui/browser/form1_actions.h"
#include "ui/dialogs/wait_cursor.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

class TFontMeasurer : public ITextMeasurer {
  public:
    explicit TFontMeasurer(const QFont& font) : metrics_(font) {}
    int TextWidth(std::string_view text) const override {
        return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }

  private:
    QFontMetrics metrics_;
};

}  // namespace

// Panel 0 holds the selection totals; any other panel number returns panel 1, which holds the
// totals of the whole archive.
QString TForm1::StatusText(int panel) const {
    return panel == 0 ? panel0_->text() : panel1_->text();
}

// Closing first clears the list, the comment and the job settings, so nothing of the previous
// archive survives even when the new one fails to read.
bool TForm1::OpenArchive(const std::string& path) {
    CloseArchive();
    archiveName_ = path;
    return ReloadZip();
}

// Rereads archiveName_ from disk and, on success, refreshes the title, the enabled commands, the
// recent list with its menus, and the totals. A name of only spaces or tabs closes quietly. A
// missing file with a real name closes and shows a message naming it. Example: "  " gives false
// with no message; an absent "/tmp/a.zip" gives false and a message naming "/tmp/a.zip".
bool TForm1::ReloadZip() {
    const bool blank = archiveName_.find_first_not_of(" \t") == std::string::npos;
    if (blank || !FileExists(archiveName_)) {
        // Copied because CloseArchive clears archiveName_ before the message is built.
        const std::string missing = archiveName_;
        CloseArchive();
        if (!blank) ShowInformation(FormatLangText("Message", 16, {missing}), this);
        return false;
    }
    TWaitCursor wait;
    if (!DoReadZip(archiveName_)) {
        CloseArchive();
        return false;
    }
    SetAppCation();
    UpdateToolButtonStatus(true);
    // Only an archive that was read successfully enters the recent list.
    recent_.Add(archiveName_);
    RebuildRecentMenus();
    DisplayTotal();
    return true;
}

// The maximum is total + 1, so the bar never looks full while reading goes on: 10 of 10 shows as
// 10 of 11. processEvents repaints the bar but skips user input, so no command can start in the
// middle of a read.
void TForm1::ShowReadProgress(int done, int total) {
    progress_->setMaximum(total + 1);
    progress_->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// table_ is refilled between BeginRefill and EndRefill, so the model sees one reset. A throw from
// the reader or a NotAnArchive status becomes an error text. The error is shown only after the
// list is whole and the progress bar is hidden.
bool TForm1::DoReadZip(const std::string& name) {
    if (name.empty()) return false;
    model_->BeginRefill();
    table_.Clear();
    progress_->setValue(0);
    progress_->show();
    TReadArchive read;
    std::string error;
    try {
        read = ReadArchiveInto(
            name, table_, [](TqvDeCompress& engine) { engine.IncompleteZipMode = izAssumeBad; },
            [this](int done, int total) { ShowReadProgress(done, total); });
        if (read.Status == TArchiveStatus::NotAnArchive)
            error = LangText("Message", 54) + "\n" + LangText("Message", 55);
    } catch (const std::exception& e) {
        error = e.what();
    }
    const bool ok = error.empty();
    // Rows from a failed read are dropped, so the list never shows half an archive.
    if (!ok) table_.Clear();
    // Sorting with sort_ makes a reload keep the column and direction the user chose.
    table_.Sort(sort_);
    model_->EndRefill();
    progress_->hide();
    comment_ = ok ? read.Comment : std::string();
    // The old selection totals refer to rows that no longer exist.
    selected_ = {};
    if (ok && table_.RowCount() > 0) ListView1->resizeColumnToContents(0);
    if (!ok) ShowError(error, this);  // once the list is whole again
    return ok;
}

// Puts the window in its no-archive state: empty name, comment and list, a title that also hands
// the empty name to the watcher, disabled commands and zeroed totals.
void TForm1::CloseArchive() {
    archiveName_.clear();
    comment_.clear();
    model_->BeginRefill();
    table_.Clear();
    model_->EndRefill();
    selected_ = {};
    SetAppCation();
    UpdateToolButtonStatus(false);
    DisplayTotal();
    ReleaseJobSettings();  // the next job starts from the defaults
}

// The watcher follows archiveName_ here, so each path that changes the name and then calls this
// also changes what is watched. The check covers watcher_ while it is still nullptr.
void TForm1::SetAppCation() {
    setWindowTitle(QString::fromStdString(BrowserTitle(archiveName_)));
    if (watcher_) watcher_->SetFileName(archiveName_);
}

// Only a Yes rereads the archive; any other answer leaves the list showing the archive as it was
// last read.
void TForm1::ArchiveChangedOutside() {
    const std::string question =
        FormatLangText("Message", 17, {archiveName_}) + "\n" + LangText("Message", 19);
    if (AskQuestion(question, false, this) == QMessageBox::Yes) ReloadZip();
}

void TForm1::DisplayTotal() {
    panel0_->setText(QString::fromStdString(SelectedStatusText(selected_)));
    panel1_->setText(QString::fromStdString(TotalStatusText(table_.Totals())));
}

// Switches the commands that need an open archive, in both their menu and tool bar forms, and
// Password as well.
void TForm1::UpdateToolButtonStatus(bool enabled) {
    const TActions& a = *act_;
    for (QAction* action : {a.Add, a.Extract, a.View, a.Delete, a.Comment, a.ToolAdd, a.ToolExtract,
                            a.ToolDelete, a.ToolView, a.ToolComment})
        action->setEnabled(enabled);
    a.Password->setEnabled(enabled);
}

// Columns outside 0..kColumnCount-1 are ignored. sort_.Click picks the column and direction from
// its current state, and SortColumnNow applies them.
void TForm1::ListView1ColumnClick(int column) {
    if (column < 0 || column >= kColumnCount) return;
    TWaitCursor wait;
    sort_.Click(static_cast<TColumn>(column));
    SortColumnNow();
}

void TForm1::SortColumnNow() {
    model_->SortRows(sort_);
    ListView1->horizontalHeader()->setSortIndicator(
        int(sort_.Column), sort_.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TForm1::SelectionChanged() {
    selected_ = table_.SelectionTotals(ListView1->SelectedRows());
    DisplayTotal();
}

// Rebuilds the File menu's reopen submenu and the Open drop-down from recent_. The submenu is
// removed from the File menu and put back before reopenSeparator_ only when there is a path, so an
// empty list shows no reopen entry. Each item shows the full path as its status tip and captures
// its own copy of the path.
void TForm1::RebuildRecentMenus() {
    reopenMenu_->clear();
    openDropDown_->clear();
    fileMenu_->removeAction(reopenMenu_->menuAction());
    if (recent_.Paths().empty()) return;
    const TFontMeasurer measurer(QApplication::font());
    for (size_t k = 0; k < recent_.Paths().size(); ++k) {
        const std::string& path = recent_.Paths()[k];
        const QString caption = QString::fromStdString(
            TRecentArchives::Caption(k, ShortenPathToFit(path, measurer, 400)));
        for (QMenu* menu : {reopenMenu_, openDropDown_}) {
            QAction* item = menu->addAction(caption);
            item->setStatusTip(QString::fromStdString(path));
            connect(item, &QAction::triggered, this, [this, path] { ReopenClick(path); });
        }
    }
    reopenMenu_->addSeparator();
    reopenMenu_->addAction(act_->ClearRecent);
    reopenMenu_->addAction(act_->RemoveObsolete);
    fileMenu_->insertMenu(reopenSeparator_, reopenMenu_);
}

// PrepareReopen checks the path with FileExists. When it refuses, the menus are rebuilt to show
// recent_ as it is afterwards. On success the name is set and read directly, without the
// CloseArchive that OpenArchive does first.
void TForm1::ReopenClick(const std::string& path) {
    if (!PrepareReopen(recent_, path, FileExists)) {
        ShowInformation(FormatLangText("Message", 16, {path}), this);
        RebuildRecentMenus();
        return;
    }
    archiveName_ = path;
    ReloadZip();
}

}  // namespace brx
