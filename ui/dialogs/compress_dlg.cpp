/*
 * Makes the extraction progress window run in its compression form.
 */
#include "ui/dialogs/compress_dlg.h"

namespace brx {

TCompressDlg::TCompressDlg(QWidget* parent) : TDecompressDLG("CompressDlg", true, parent) {}

}  // namespace brx
