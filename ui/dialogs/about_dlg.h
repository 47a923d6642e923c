#pragma once

#include <QDialog>

namespace brx {

// About Brindlex: name, version, what it is, the licences of the libraries it carries, and the
// Qt version it runs on.
class TAboutDlg : public QDialog {
  public:
    explicit TAboutDlg(QWidget* parent = nullptr);
};

}  // namespace brx
