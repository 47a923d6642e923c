#pragma once

#include <QDialog>
#include <functional>
#include <string>

namespace brx {

// "Comment": view, edit, clear and save an archive's comment. Saving goes through the routine
// the caller supplies; closing with unsaved edits asks whether to save them.
class TCommentDLG : public QDialog {
  public:
    using TSaveComment = std::function<void(const std::string& archive, const std::string& text)>;

    explicit TCommentDLG(QWidget* parent = nullptr);

    void SetArchive(const std::string& path, TSaveComment save);
    void SetComment(const std::string& text);
    std::string Comment() const;

  protected:
    // Closing in any way (button, Escape, the title bar) runs the close query.
    void reject() override;

  private:
    void UpdateButtons();
    void BtnSaveClick();
    void BtnClearClick();
    void CloseQuery();

    std::string archive_;
    TSaveComment save_;
};

}  // namespace brx
