#pragma once

#include <QDialog>

#include "app/desktop/reg_file_type.h"

namespace brx {

// The question whether to associate Brindlex with archives: the application's icon, the framed
// question, "&Yes" (the default) and "&No", and "Never show this message again".
class TConfirmRegZipDlg : public QDialog {
  public:
    explicit TConfirmRegZipDlg(QWidget* parent = nullptr);

    bool NeverPrompt() const;  // ChkNeverPrompt is ticked
};

// The start-up association check of the main window, run on its activation (see
// CheckArchiveAssociation): asks with TConfirmRegZipDlg centred on parent at most once per
// regFileType, and shows a failed association in an error box.
void CheckArchiveReg(QWidget* parent, TRegFileType& regFileType);

}  // namespace brx
