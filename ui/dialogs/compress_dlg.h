#pragma once

#include "ui/dialogs/decompress_dlg.h"

namespace brx {

// The compression progress window: "Compress", "Adding ...", the file being added and the
// archive it goes to. The extraction window's shape and behaviour; Cancel and closing the
// window cancel the job.
class TCompressDlg : public TDecompressDLG {
  public:
    explicit TCompressDlg(QWidget* parent = nullptr);
};

}  // namespace brx
