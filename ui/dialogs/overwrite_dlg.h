#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "app/settings/setting_codes.h"

class QLabel;

namespace brx {

// What the overwrite question shows about the two files.
struct TOverwriteFiles {
    std::string EntryName;     // the entry, shown centred
    std::string ExistingPath;  // the file on disk, the name's tooltip
    std::string ExistingTime;
    int64_t ExistingSize = 0;
    std::string EntryTime;
    int64_t EntrySize = 0;
};

// "Overwrite file:": a file about to be extracted exists. Six answers; closing the window
// without one answers No, so nothing is ever overwritten unasked.
class TOverwriteDLG : public QDialog {
  public:
    explicit TOverwriteDLG(QWidget* parent = nullptr);

    void SetFiles(const TOverwriteFiles& files);
    TOverwriteAction Answer() const { return answer_; }

  private:
    void OnBtnClick(int tag);
    QWidget* MakeFileRow(const char* image, const char* caption, int captionText, const char* time,
                         const char* size);

    TOverwriteAction answer_;
};

}  // namespace brx
