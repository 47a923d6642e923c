#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>
#include <string>

#include "app/settings/job_settings.h"

namespace brx {

// "Password": the password for new archive entries, typed twice. On OK it sets the settings'
// PasswordOption and Password: the password when both fields agree and are not empty, else no
// password (after a mismatch message). Cancel leaves them alone and returns false. The
// password lives only in the record, never in the settings file.
bool AskAddPassword(QWidget* parent, TCompressSettings& settings);

// The same on the process-wide record of the windows (GetCompressSettings(false)): the
// password now in force ("" for none), or nothing when cancelled.
std::optional<std::string> AskAddPassword(QWidget* parent);

// The window behind AskAddPassword.
class TAddPasswordDlg : public QDialog {
  public:
    explicit TAddPasswordDlg(QWidget* parent = nullptr, TCompressSettings* settings = nullptr);

    void accept() override;  // OKBtnClick

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ChkMaskClick(bool masked);

    TCompressSettings& settings_;
};

}  // namespace brx
