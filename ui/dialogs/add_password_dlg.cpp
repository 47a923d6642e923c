/*
 * Asks for a new archive password typed twice, with a box that shows or masks both fields. OK
 * hands both texts to ApplyAddPassword, which writes the given compression settings record. When
 * it returns false the fields are cleared and a message is shown, but the window still closes as
 * accepted. The optional-returning AskAddPassword reads the password back from the process-wide
 * record afterwards.
 */
#include "ui/dialogs/add_password_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/add_files_options.h"
#include "app/lang/lang.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"
#include "ui/lang/translate_window.h"

namespace brx {

TAddPasswordDlg::TAddPasswordDlg(QWidget* parent, TCompressSettings* settings)
    : QDialog(parent), settings_(settings ? *settings : GetCompressSettings(false)) {
    setObjectName("AddPasswordDlg");
    setWindowTitle("Password");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The key icon spans all four rows of labels and edits in column 0.
    grid->addWidget(AppIconLabel("ImageKey"), 0, 0, 4, 1, Qt::AlignTop);
    const std::pair<const char*, const char*> rows[] = {{"Label1", "Enter your password:"},
                                                        {"Label2", "Enter your password again:"}};
    int row = 0;
    // The row counter advances twice per pass: label 0 and edit 1 in the first pass, label 2 and
    // edit 3 in the second. The check row == 1 therefore names the first edit EditPWD1 and the
    // second EditPWD2, and the mask box lands on row 4.
    for (auto [label, text] : rows) {
        auto* caption = Named<QLabel>(label);
        caption->setText(text);
        grid->addWidget(caption, row++, 1);
        auto* edit = Named<QLineEdit>(row == 1 ? "EditPWD1" : "EditPWD2");
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(260);
        grid->addWidget(edit, row++, 1);
    }
    auto* mask = Named<QCheckBox>("ChkMask");
    mask->setText("Mask password");
    mask->setChecked(true);
    connect(mask, &QCheckBox::toggled, this, [this](bool masked) { ChkMaskClick(masked); });
    grid->addWidget(mask, row, 1);
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);
    top->addWidget(OkCancelButtons(*this, ProcessText(6), ProcessText(5), Qt::Horizontal));
    top->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(*this);
}

void TAddPasswordDlg::ChkMaskClick(bool masked) {
    // The edits are found by their object names, so those names must match the ones given in the
    // constructor.
    for (const char* name : {"EditPWD1", "EditPWD2"})
        findChild<QLineEdit*>(name)->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TAddPasswordDlg::accept() {
    auto* first = findChild<QLineEdit*>("EditPWD1");
    auto* second = findChild<QLineEdit*>("EditPWD2");
    // Cleared after a mismatch or an empty entry. The window still accepts, so the caller sees
    // true and the record holds whatever ApplyAddPassword set.
    if (!ApplyAddPassword(first->text().toStdString(), second->text().toStdString(), settings_)) {
        first->clear();
        second->clear();
        ShowError(LangText("Message", 57), this);
    }
    QDialog::accept();
}

void TAddPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the first field each time the window shows, after the base handling.
    findChild<QLineEdit*>("EditPWD1")->setFocus();
}

bool AskAddPassword(QWidget* parent, TCompressSettings& settings) {
    TAddPasswordDlg dialog(parent, &settings);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> AskAddPassword(QWidget* parent) {
    TCompressSettings& settings = GetCompressSettings(false);
    if (!AskAddPassword(parent, settings)) return std::nullopt;
    // Read from the same record the window just wrote.
    return settings.Password;
}

}  // namespace brx
