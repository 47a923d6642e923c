#pragma once

#include <QDialog>
#include <string>

namespace brx {

// "Delete files:": which entries to delete from the archive.
class TDeleteComfirmDlg : public QDialog {
  public:
    enum class TChoice { Selected, All, FileTypes };

    explicit TDeleteComfirmDlg(QWidget* parent = nullptr);

    // "Selected files" is offered and checked only when entries are selected; otherwise
    // "Files:" starts checked.
    void Prepare(bool entriesSelected);
    TChoice Choice() const;
    std::string FileTypes() const;  // as typed

  private:
    void RDdeleteFileTypesClick();
};

}  // namespace brx
