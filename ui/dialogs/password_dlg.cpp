/*
 * Builds the password prompt: the entry's name, a masked password field with a toggle, a
 * two-choice group for later entries, and OK/Cancel. The setters and getters find their widgets by
 * the object names given here. showEvent puts focus in the password field each time the window
 * appears.
 */
#include "ui/dialogs/password_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/property_paths.h"
#include "ui/lang/translate_window.h"

namespace brx {

TPasswordDLG::TPasswordDLG(QWidget* parent) : QDialog(parent) {
    setObjectName("PasswordDLG");
    setProperty(kTextsFromCode, true);  // the title comes from code
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The icon spans rows 0 to 2 of column 0, beside the query, the name and the field.
    grid->addWidget(AppIconLabel("ImgAppIcon"), 0, 0, 3, 1, Qt::AlignTop);
    auto* query = Named<QLabel>("StQuery");
    SetCodeText(query, ProcessText(12));
    grid->addWidget(query, 0, 1);
    auto* entry = Named<QLabel>("st1");
    // The entry name is shown as plain text and left out of translation.
    entry->setProperty(kTextsFromCode, true);
    entry->setTextFormat(Qt::PlainText);
    entry->setFrameShape(QFrame::StyledPanel);
    entry->setWordWrap(true);
    grid->addWidget(entry, 1, 1);
    auto* edit = Named<QLineEdit>("EditPwd");
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(280);
    grid->addWidget(edit, 2, 1);
    auto* mask = Named<QCheckBox>("ChkMask");
    SetCodeText(mask, ProcessText(14));
    mask->setChecked(true);
    // Checked means masked; unchecking shows the typed text in clear.
    connect(mask, &QCheckBox::toggled, edit, [edit](bool masked) {
        edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    });
    grid->addWidget(mask, 3, 1);
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);

    // Item 1 of this group is the choice AlwaysSkip reports.
    auto* wrong =
        new TRadioGroup("RGunzPWD", ProcessText(30), {ProcessText(31), ProcessText(32)}, this);
    wrong->setProperty(kTextsFromCode, true);
    top->addWidget(wrong);

    top->addWidget(OkCancelButtons(*this, ProcessText(6), ProcessText(5), Qt::Horizontal));
    top->setSizeConstraint(QLayout::SetFixedSize);

    TranslateWindow(*this);
    setWindowTitle(ProcessText(33));
}

void TPasswordDLG::SetEntryName(const std::string& name) {
    findChild<QLabel*>("st1")->setText(QString::fromStdString(name));
}

void TPasswordDLG::SetPassword(const std::string& password) {
    findChild<QLineEdit*>("EditPwd")->setText(QString::fromStdString(password));
}

std::string TPasswordDLG::Password() const {
    return findChild<QLineEdit*>("EditPwd")->text().toStdString();
}

bool TPasswordDLG::AlwaysSkip() const {
    // Only index 1 reads as true; any other index reads as false.
    return findChild<TRadioGroup*>("RGunzPWD")->ItemIndex() == 1;
}

void TPasswordDLG::showEvent(QShowEvent* event) {
    // Focus is set after the base show handling, on every show, so typing goes straight into the
    // field.
    QDialog::showEvent(event);
    findChild<QLineEdit*>("EditPwd")->setFocus();
}

}  // namespace brx
