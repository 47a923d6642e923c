/*
 * Builds the yes/no dialog that asks whether to associate the program with archives, and connects
 * it to CheckArchiveAssociation. The dialog gives the answer and the state of the "never prompt"
 * tick. A failed association is shown in an error box that opens with the same question text.
 */
#include "ui/dialogs/confirm_reg_zip_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/desktop/association_check.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/message_box.h"
#include "ui/lang/translate_window.h"

namespace brx {
namespace {

// "&Yes" (the default) accepts, "&No" and closing the window reject.
QDialogButtonBox* YesNoButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(Qt::Horizontal);
    // Yes and No are connected straight to accept and reject, so the button box's own accepted and
    // rejected signals play no part.
    auto* yes = Named<QPushButton>("BtnYes", "&Yes");
    yes->setDefault(true);
    auto* no = Named<QPushButton>("BtnNo", "&No");
    buttons->addButton(yes, QDialogButtonBox::YesRole);
    buttons->addButton(no, QDialogButtonBox::NoRole);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

TConfirmRegZipDlg::TConfirmRegZipDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("ConfirmRegZipDlg");
    setWindowTitle("Brindlex");
    auto* grid = new QGridLayout(this);
    grid->addWidget(AppIconLabel("Image1", 32), 0, 0, Qt::AlignTop);
    auto* text = Named<QLabel>("Label1");
    // Two numbered texts are joined with a line break to make one framed paragraph.
    SetCodeText(text, MessageText(27) + '\n' + MessageText(28));
    text->setFrameShape(QFrame::StyledPanel);
    text->setMargin(10);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    grid->addWidget(text, 0, 1, 1, 2);
    auto* never = Named<QCheckBox>("ChkNeverPrompt");
    SetCodeText(never, MessageText(29));
    grid->addWidget(never, 1, 1);
    grid->addWidget(YesNoButtons(*this), 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // With a fixed size constraint the window cannot be resized and always takes the layout's size
    // hint.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(*this);
}

bool TConfirmRegZipDlg::NeverPrompt() const {
    // This is read after exec has returned, while the dialog object is still alive.
    return findChild<QCheckBox*>("ChkNeverPrompt")->isChecked();
}

void CheckArchiveReg(QWidget* parent, TRegFileType& regFileType) {
    // A new modal dialog is built for each question. Only Accepted counts as yes, and the tick is
    // read whatever the answer was.
    const auto ask = [parent] {
        TConfirmRegZipDlg dialog(parent);
        const bool yes = dialog.exec() == QDialog::Accepted;
        return TAssociationAnswer{yes, dialog.NeverPrompt()};
    };
    const auto report = [parent](const std::string& reason) {
        // The question text comes first, then a blank line, then the failure reason that
        // CheckArchiveAssociation passes in.
        ShowError((MessageText(27) + "\n\n").toStdString() + reason, parent);
    };
    // regFileType is passed by reference, so the check can record its outcome in it.
    CheckArchiveAssociation(regFileType, ask, report);
}

}  // namespace brx
