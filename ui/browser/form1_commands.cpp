// Form1's commands on the open archive: new, open, add, extract, delete, comment, view, and
// what is dropped on or dragged out of the list.
#include <QAction>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "app/browser/browser_texts.h"
#include "app/fileutil/paths.h"
#include "app/jobs/extract_mode.h"
#include "app/lang/lang.h"
#include "platform/tempfile.h"
#include "ui/browser/archive_view.h"
#include "ui/browser/archive_watcher.h"
#include "ui/browser/browser_dialogs.h"
#include "ui/browser/browser_jobs.h"
#include "ui/browser/form1.h"
#include "ui/browser/form1_actions.h"
#include "ui/dialogs/comment_dlg.h"
#include "ui/dialogs/delete_confirm_dlg.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/dialogs/wait_cursor.h"
#include "ui/lang/message_box.h"
#include "ui/viewer/text_viewer_dlg.h"

namespace brx {
namespace {

// Any file system entry counts, not only regular files; errors give false instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

// An empty path means the chooser was cancelled; the totals are redrawn either way.
void TForm1::DoReadZipClick() {
    const std::string path = ChooseArchiveToOpen(this);
    if (!path.empty()) OpenArchive(path);
    DisplayTotal();
}

// Closes the current archive and takes the typed name through NewArchiveName. autoShowAdd starts
// true, is handed to AskNewArchive, and is read afterwards to decide whether the add dialog
// follows.
void TForm1::NewZipClick() {
    bool autoShowAdd = true;
    const std::optional<std::string> typed = AskNewArchive(this, autoShowAdd);
    if (!typed || typed->empty()) return;
    CloseArchive();
    archiveName_ = NewArchiveName(*typed);
    // An existing file is not replaced: Yes reads it as the open archive, and any other answer
    // leaves no archive open.
    if (Exists(archiveName_)) {
        const std::string question = FormatLangText("Message", 15, {archiveName_}) + "\n" +
                                     LangText("Message", 13) + " " + LangText("Message", 14);
        if (AskQuestion(question, false, this) == QMessageBox::Yes)
            ReloadZip();
        else
            archiveName_.clear();
        return;
    }
    // A new name waits for its first files.
    SetAppCation();
    // Only Add is enabled, because a name without a file has nothing to extract, delete or view.
    act_->Add->setEnabled(true);
    act_->ToolAdd->setEnabled(true);
    if (autoShowAdd) ToolButtonSaddClick();
}

// TWatchPause keeps the watcher quiet about the change this add makes, for the whole method. An
// empty choice means cancelled. The archive is reread only if it exists afterwards, since a new
// name becomes a file only once files are added to it.
void TForm1::ToolButtonSaddClick() {
    if (archiveName_.empty() || !AskFiles) return;
    TWatchPause ownChange(*watcher_);
    const TAddFilesChoice choice = AskFiles(this, archiveName_);
    if (choice.Files.empty()) return;
    AddFilesToArchive(this, archiveName_, choice.Files, choice.WildcardMode);
    if (Exists(archiveName_)) ReloadZip();
}

// Dropped paths go to the same add job as the dialog, under the same watcher pause, but without
// the wildcard mode.
void TForm1::AddDroppedFiles(const std::vector<std::string>& paths) {
    if (archiveName_.empty() || paths.empty()) return;
    TWatchPause ownChange(*watcher_);
    AddFilesToArchive(this, archiveName_, paths);
    if (Exists(archiveName_)) ReloadZip();
}

// Selected rows are extracted by their stored names when the selection option is checked and no
// file types are given. The whole archive goes to the extract job when the file-types box is
// unchecked or holds types.
void TForm1::ToolButtonSExtractClick() {
    if (archiveName_.empty()) return;
    const std::vector<int> rows = ListView1->SelectedRows();
    TSingleExtractToDlg dialog(this);
    // The selection option is offered only when rows are selected, and the archive's own folder is
    // the proposed target.
    dialog.PrepareForBrowser(!rows.empty(), FolderOf(archiveName_));
    if (dialog.exec() != QDialog::Accepted) return;
    // Looked up by object name; if the button is not found, it counts as not checked.
    const auto* selected = dialog.findChild<QRadioButton*>("RDextractSelected");
    const TExtractDlgState state = dialog.State();
    const bool typesGiven = state.FileTypesChecked && !TrimBlanks(state.FileTypes).empty();
    if (selected && selected->isChecked() && !typesGiven)
        ExtractNamedEntries(this, archiveName_, table_.StoredNames(rows));
    else if (!state.FileTypesChecked || typesGiven)
        ExtractWholeArchive(this, archiveName_);
    SetAppCation();
}

// Also refuses while Delete is disabled, so a key press cannot run the command when no menu or
// button can. The archive is reread afterwards so the list matches what the delete left.
void TForm1::DeleteClick() {
    if (archiveName_.empty() || !act_->Delete->isEnabled()) return;
    const std::vector<int> rows = ListView1->SelectedRows();
    TDeleteComfirmDlg dialog(this);
    dialog.Prepare(!rows.empty());
    if (dialog.exec() != QDialog::Accepted) return;
    TWatchPause ownChange(*watcher_);
    switch (dialog.Choice()) {
        case TDeleteComfirmDlg::TChoice::Selected:
            DeleteNamedEntries(this, archiveName_, table_.StoredNames(rows));
            break;
        case TDeleteComfirmDlg::TChoice::All:
            // Deleting everything is a delete of the names that match "*".
            DeleteMatchingEntries(this, archiveName_, {"*"});
            break;
        case TDeleteComfirmDlg::TChoice::FileTypes:
            DeleteMatchingEntries(this, archiveName_, ExtractionPatterns(dialog.FileTypes()));
            break;
    }
    SetAppCation();
    ReloadZip();
}

void TForm1::ToolButtonScommentClick() {
    if (archiveName_.empty()) return;
    TWatchPause ownChange(*watcher_);
    TCommentDLG dialog(this);
    // The dialog is given the write step, which runs under TJobLock, and it starts from comment_
    // as last read.
    dialog.SetArchive(archiveName_, [this](const std::string& archive, const std::string& text) {
        TJobLock lock(this);
        SetArchiveComment(archive, text);
    });
    dialog.SetComment(comment_);
    dialog.exec();
    // The comment is what the archive holds now: text left unsaved in the window never is.
    ReloadZip();
}

// dragFolder_ is made once under the system temp folder, and each drag gets a new subfolder inside
// it. Only files found after extraction are returned, each by the last part of its stored name.
// For example, the stored name "docs/a.txt" is looked for as a.txt directly inside the drag's
// subfolder.
std::vector<std::string> TForm1::ExtractSelectionForDrag() {
    const std::vector<int> rows = ListView1->SelectedRows();
    if (archiveName_.empty() || rows.empty()) return {};
    if (dragFolder_.empty())
        dragFolder_ = MakeTempFolder(std::filesystem::temp_directory_path().string(), "brxdrag");
    const std::string folder =
        MakeTempFolder(dragFolder_, "out");  // one folder per drag: names never collide
    const std::vector<std::string> names = table_.StoredNames(rows);
    ExtractForDrag(this, archiveName_, names, folder);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + FileNameOf(name);
        if (Exists(path)) paths.push_back(path);
    }
    return paths;
}

// Views one entry: the current row if it is among the selected rows, otherwise the first selected
// row. With rows {2,5} selected, a current row of 5 views row 5, and a current row of 7 views row
// 2. SaysSelectFirst decides whether an empty selection gets a message.
void TForm1::ListView1DblClick(TViewSender sender) {
    if (archiveName_.empty()) return;
    const std::vector<int> rows = ListView1->SelectedRows();
    if (rows.empty()) {
        if (SaysSelectFirst(sender)) ShowInformation(LangText("Message", 12), this);
        return;
    }
    const int current = ListView1->currentIndex().row();
    const bool currentSelected = std::find(rows.begin(), rows.end(), current) != rows.end();
    const std::string name =
        table_.Row(size_t(currentSelected ? current : rows.front())).StoredName;
    // The viewer receives its steps as services: extraction under a wait cursor, the text viewer,
    // ViewShell, and error display. ViewOpenerFor(sender) chooses which opener is used.
    TViewServices services;
    services.Extract = [this](const std::string& archive, const std::string& entry,
                              const std::string& folder) {
        TWaitCursor wait;
        ExtractEntryForView(this, archive, entry, folder);
    };
    services.OpenInViewer = [this](const std::string& file) {
        TTextViewerDLG::View(file, FolderOf(file), this);
    };
    services.Shell = ViewShell;
    services.ShowError = [this](const std::string& text) { ShowError(text, this); };
    ViewEntryInTempFolder(viewFolders_, services, archiveName_, name, ViewOpenerFor(sender));
    SetAppCation();
}

}  // namespace brx
