#include "ui/dialogs/confirm_reg_zip_dlg.h"

#include "app/desktop/association_check.h"

namespace brx {

TConfirmRegZipDlg::TConfirmRegZipDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("ConfirmRegZipDlg");
}

bool TConfirmRegZipDlg::NeverPrompt() const {
    return false;
}

void CheckArchiveReg(QWidget*, TRegFileType& regFileType) {
    CheckArchiveAssociation(regFileType, {}, {});
}

}  // namespace brx
