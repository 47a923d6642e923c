/*
 * Lets the user view, edit, clear and save one archive's comment. The Save and Clear buttons
 * follow the memo's document: Save is on only while the text is modified, and Clear is on only
 * while it is not empty. SetArchive must run before a save can reach the caller's routine, and
 * SetComment loads text without counting it as an edit. Every close goes through reject, which
 * offers to save unsaved edits first.
 */
#include "ui/dialogs/comment_dlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {

TCommentDLG::TCommentDLG(QWidget* parent) : QDialog(parent) {
    setObjectName("CommentDLG");
    setProperty(kTextsFromCode, true);  // the title comes from code
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(250, 250);
    resize(460, 320);
    auto* top = new QVBoxLayout(this);
    auto* memo = Named<QPlainTextEdit>("MemoComment");
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(memo, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::pair<const char*, int> buttons[] = {
        {"BtnSave", 36}, {"BtnClear", 37}, {"BtnClose", 38}};
    // Each entry pairs a button's object name with the message number of its caption; later code
    // finds the buttons again by these names.
    for (auto [name, text] : buttons) {
        auto* button = Named<QPushButton>(name);
        SetCodeText(button, MessageText(text));
        // With auto-default off, Enter does not press whichever button last had focus; Close stays
        // the one default button.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    top->addLayout(row);
    auto* save = findChild<QPushButton*>("BtnSave");
    // This is the starting state, and UpdateButtons at the end of the constructor sets the real
    // state.
    save->setEnabled(false);
    findChild<QPushButton*>("BtnClose")->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(findChild<QPushButton*>("BtnClear"), &QPushButton::clicked, this,
            [this] { BtnClearClick(); });
    connect(findChild<QPushButton*>("BtnClose"), &QPushButton::clicked, this, &QDialog::close);
    // Every edit re-derives both buttons, so typing into a loaded comment turns Save on.
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
    TranslateWindow(*this);
    setWindowTitle(MessageText(39));
    UpdateButtons();
}

void TCommentDLG::SetArchive(const std::string& path, TSaveComment save) {
    archive_ = path;
    save_ = std::move(save);
}

// setPlainText emits textChanged while the document may still count as modified, so the flag is
// reset afterwards and the buttons are derived again. Without that, a freshly loaded comment would
// enable Save and make closing ask.
void TCommentDLG::SetComment(const std::string& text) {
    auto* memo = findChild<QPlainTextEdit*>("MemoComment");
    memo->setPlainText(QString::fromStdString(text));
    memo->document()->setModified(false);
    UpdateButtons();
}

std::string TCommentDLG::Comment() const {
    return findChild<QPlainTextEdit*>("MemoComment")->toPlainText().toStdString();
}

void TCommentDLG::UpdateButtons() {
    auto* memo = findChild<QPlainTextEdit*>("MemoComment");
    // Save follows the document's modified flag, not whether the text differs from what was
    // loaded: undoing back to the old text still leaves Save enabled.
    findChild<QPushButton*>("BtnSave")->setEnabled(memo->document()->isModified());
    findChild<QPushButton*>("BtnClear")->setEnabled(!memo->document()->isEmpty());
}

// Save is turned off first. With no save routine set, the click only clears the modified flag.
// Clearing that flag emits no textChanged, so UpdateButtons does not run again here.
void TCommentDLG::BtnSaveClick() {
    findChild<QPushButton*>("BtnSave")->setEnabled(false);
    if (save_) save_(archive_, Comment());
    findChild<QPlainTextEdit*>("MemoComment")->document()->setModified(false);
}

// Emptying by this button is not an edit: closing afterwards does not ask.
void TCommentDLG::BtnClearClick() {
    auto* memo = findChild<QPlainTextEdit*>("MemoComment");
    if (memo->document()->isEmpty()) return;
    // Blocking the memo's signals keeps textChanged from calling UpdateButtons, which would switch
    // Save off because the document is no longer modified. Save stays on so the empty comment can
    // still be saved.
    const QSignalBlocker quiet(memo);
    memo->clear();
    memo->document()->setModified(false);
    findChild<QPushButton*>("BtnSave")->setEnabled(true);
    findChild<QPushButton*>("BtnClear")->setEnabled(false);
}

// Asks only when the memo holds unsaved edits. A yes saves through the same path as the Save
// button; a no closes with the edits dropped.
void TCommentDLG::CloseQuery() {
    if (findChild<QPlainTextEdit*>("MemoComment")->document()->isModified() &&
        ConfirmStockQuestion(8, this))
        BtnSaveClick();
}

// The query runs before the dialog hides, so the question still has a visible owner.
void TCommentDLG::reject() {
    CloseQuery();
    QDialog::reject();
}

}  // namespace brx
