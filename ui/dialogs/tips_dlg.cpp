#include "ui/dialogs/tips_dlg.h"

namespace brx {

bool ShowTips(QWidget* /*parent*/, bool /*onStart*/) {
    return false;
}

}  // namespace brx
