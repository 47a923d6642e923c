#pragma once

#include <QDialog>
#include <string>

namespace brx {

// "Password required:": an encrypted entry cannot be opened with the current password. The
// typed password counts only when OK is pressed; Cancel and closing never extract.
class TPasswordDLG : public QDialog {
  public:
    explicit TPasswordDLG(QWidget* parent = nullptr);

    void SetEntryName(const std::string& name);
    void SetPassword(const std::string& password);
    std::string Password() const;  // as typed, untrimmed
    bool AlwaysSkip() const;       // "Always Skip" chosen for later entries

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace brx
