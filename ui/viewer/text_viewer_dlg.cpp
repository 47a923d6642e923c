/*
 * A modal window that shows one file read-only in a FastFileEdit, with a File/Help menu bar and a
 * context menu. View builds the window, shows it, reads the file while a wait cursor is shown, and
 * then runs it modally. Closing removes the folder the file was extracted into, when View was
 * given one. The title and menu bar texts come from the numbered message list; the stored property
 * paths and the language font are applied after them.
 */
#include "ui/viewer/text_viewer_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>
#include <filesystem>

#include "app/lang/lang.h"
#include "app/viewer/viewed_file.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"
#include "ui/viewer/fast_file_edit.h"

namespace brx {
namespace {

// Message n of the current language, falling back to the given English.
QString Lang(int n, const char* english) {
    return QString::fromStdString(GetLangMessage(n, english));
}

}  // namespace

TTextViewerDLG::TTextViewerDLG(QWidget* parent) : QDialog(parent) {
    setObjectName("TextViewerDLG");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(760, 520);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    mnuFile = MainMenu1->addMenu(QString());
    mnuFile->setObjectName("mnuFile");
    // Exit closes the window, which runs closeEvent and with it the folder removal.
    mnuExit = mnuFile->addAction(QString(), this, &QDialog::close);
    mnuExit->setObjectName("mnuExit");
    mnuHelp = MainMenu1->addMenu(QString());
    mnuHelp->setObjectName("mnuHelp");
    // About does nothing until OnAbout is assigned.
    mnuAbout = mnuHelp->addAction(QString(), this, [this] {
        if (OnAbout) OnAbout();
    });
    mnuAbout->setObjectName("mnuAbout");

    FastFileEdit1 = new FastFileEdit(this);
    FastFileEdit1->setObjectName("FastFileEdit1");
    // Read-only, with no gutter and no Tab capture, so Tab keeps moving the focus.
    FastFileEdit1->SetReadOnly(true);
    FastFileEdit1->SetAutoLineNum(false);
    FastFileEdit1->SetGutterWidth(0);
    FastFileEdit1->SetWantTabs(false);
    // Modified lines get the normal background, so they show no different color in the viewer.
    FastFileEdit1->SetModifiedLineColor(FastFileEdit1->Color());
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The size is set in pixels, so it does not change with the screen's DPI.
    font.setPixelSize(17);
    FastFileEdit1->SetEditFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The menu bar sits above the edit, and the zero margins let the edit fill the rest of the
    // window.
    layout->setMenuBar(MainMenu1);
    layout->addWidget(FastFileEdit1);
    MakePopupMenu();
    setProperty(kTextsFromCode, true);  // the title and menus come from the message list
    // The message-list texts are set first, so TranslateWindow can then apply stored paths over
    // them and set the font.
    FormCreate();
    TranslateWindow(*this);
}

void TTextViewerDLG::FormCreate() {
    setWindowTitle(Lang(40, "TextViewer"));
    mnuExit->setText(Lang(41, "E&xit"));
    mnuFile->setTitle(Lang(42, "&File"));
    mnuHelp->setTitle(Lang(43, "&Help"));
    mnuAbout->setText(Lang(44, "&About"));
}

void TTextViewerDLG::View(const std::string& path, const std::string& ownedFolder,
                          QWidget* parent) {
    // An empty path opens nothing.
    if (path.empty()) return;
    // The window lives on the stack until exec returns, so its closeEvent cleanup runs within this
    // call.
    TTextViewerDLG window(parent);
    window.FileName = path;
    window.OwnedFolder = ownedFolder;
    window.SetAppCation(path);
    // Modal before it is first shown: exec() on a window already shown leaves it modeless.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // Events are processed once so the window is drawn before the file is read, which may take a
    // while.
    QApplication::processEvents();
    // A file that fails to load leaves the window open and empty after the error box.
    window.OpenFile();
    window.exec();
}

void TTextViewerDLG::SetAppCation(const std::string& path) {
    // The title shows only the last component of the path.
    std::string name = std::filesystem::path(path).filename().string();
    setWindowTitle(Lang(65, "View") + " - " + QString::fromStdString(name));
}

void TTextViewerDLG::OpenFile() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<TViewedFile> file = ReadViewedFile(FileName);
    if (file) {
        BinaryFile = file->Binary;
        FastFileEdit1->Lines().SetText(file->Text, std::move(file->Owner));
    }
    // The wait cursor is restored before any error box appears.
    QApplication::restoreOverrideCursor();
    if (!file) {
        std::string text = FormatLangText("Message", 50, {TFormatArg(FileName)});
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(MessageBoxTitle(3)),
                        QString::fromStdString(text), QMessageBox::Ok, this);
        // Plain text keeps a file name that looks like markup from being rendered as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void TTextViewerDLG::MakePopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Each action runs in the context of FastFileEdit1 and carries the standard shortcut for its
    // command.
    auto add = [this](const char* name, const char* text, QKeySequence keys, auto slot) {
        QAction* action = PopupMenu1->addAction(text, keys, FastFileEdit1, slot);
        action->setObjectName(name);
        return action;
    };
    mnuCut =
        add("mnuCut", "Cut(&X)", QKeySequence::Cut, [this] { FastFileEdit1->CutToClipboard(); });
    mnuCopy =
        add("mnuCopy", "&Copy", QKeySequence::Copy, [this] { FastFileEdit1->CopyToClipboard(); });
    mnuPaste = add("mnuPaste", "&Paste", QKeySequence::Paste,
                   [this] { FastFileEdit1->PasteFromClipboard(); });
    PopupMenu1->addSeparator();
    mnuSelectAll = add("mnuSelectAll", "Select &All", QKeySequence::SelectAll,
                       [this] { FastFileEdit1->Model().SelectAll(); });
}

void TTextViewerDLG::contextMenuEvent(QContextMenuEvent* event) {
    // Cut and Paste follow the edit's read-only state; Copy and Select All stay enabled.
    mnuCut->setEnabled(!FastFileEdit1->ReadOnly());
    mnuPaste->setEnabled(!FastFileEdit1->ReadOnly());
    PopupMenu1->exec(event->globalPos());
}

void TTextViewerDLG::closeEvent(QCloseEvent* event) {
    // The folder is removed before the base class handles the close.
    RemoveOwnedFolder();
    QDialog::closeEvent(event);
}

// Only the folder the file was extracted into for viewing is ever removed; links inside it are
// removed, never followed.
void TTextViewerDLG::RemoveOwnedFolder() {
    // With no folder given, nothing is removed. Clearing the folder makes a second close do
    // nothing, and removal errors are ignored.
    if (OwnedFolder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(OwnedFolder, ignored);
    OwnedFolder.clear();
}

}  // namespace brx
