#pragma once

#include "ui/dialogs/extract_dlg_base.h"

namespace brx {

// "Batch extract to ...": where and how to extract many archives: beside each archive or into
// one chosen folder, optionally rebuilding the source folders and searching subfolders.
class TBatchExtractToDlg : public TExtractToDlgBase {
  public:
    explicit TBatchExtractToDlg(QWidget* parent = nullptr);

    // Deleting the source is offered only in a command-line run; all files are checked.
    void Prepare(bool commandLineRun);

  private:
    void RDapponitedPathClick();
};

}  // namespace brx
