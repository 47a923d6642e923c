/*
 * Builds the About dialog in code: an icon on the left, then a column with the enlarged bold
 * program name, the version row, a one-line description, the library licences, the running Qt
 * version and an OK button. Every widget gets an object name through Named. TranslateWindow runs
 * last, once every widget exists.
 */
#include "ui/dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"
#include "ui/lang/translate_window.h"

namespace brx {

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDlg");
    setWindowTitle("About Brindlex");
    auto* top = new QHBoxLayout(this);
    top->addWidget(AppIconLabel("ImgAppIcon", 48, QStyle::SP_MessageBoxInformation), 0,
                   Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* name = Named<QLabel>("LbName");
    SetCodeText(name, "Brindlex");
    QFont bold = name->font();
    bold.setBold(true);
    // The name is 1.4 times the label's own point size, so 9 pt becomes 12.6 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    column->addWidget(name);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(Named<QLabel>("LbVersion", "Version"));
    auto* number = Named<QLabel>("LbVersionNumber");
    SetCodeText(number, BRX_VERSION);
    versionRow->addWidget(number, 1);
    column->addLayout(versionRow);
    column->addWidget(Named<QLabel>("LbWhat", "A ZIP archive manager for the Linux desktop."));
    column->addWidget(Named<QLabel>("LbLicence",
                                    "Uses Qt (GNU LGPL version 3) and OpenSSL's libcrypto "
                                    "(Apache License 2.0)."));
    auto* qt = Named<QLabel>("LbQtVersion");
    SetCodeText(qt, QString("Qt %1").arg(qVersion()));
    column->addWidget(qt);
    auto* buttons = new QDialogButtonBox;
    auto* ok = Named<QPushButton>("OKBtn");
    // OK is the default button, so Enter accepts and closes the dialog.
    SetCodeText(ok, ProcessText(6));
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    top->addLayout(column, 1);
    // The dialog takes the size of its contents and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(*this);
}

}  // namespace brx
