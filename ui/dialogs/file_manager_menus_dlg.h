#pragma once

#include <QDialog>

class QGridLayout;

namespace brx {

// Options > "File manager menus...": which file managers show Brindlex's context-menu entries
// (the package installs them for all but Thunar), and buttons that add ours to or remove them
// from Thunar's uca.xml in the user's home. Nothing is written without one of those buttons.
class TFileManagerMenusDlg : public QDialog {
  public:
    explicit TFileManagerMenusDlg(QWidget* parent = nullptr);

    // Reads the places again and shows each file manager's state.
    void Refresh();

  private:
    void ChangeThunar(bool add);

    QGridLayout* states_ = nullptr;
};

}  // namespace brx
