#include "ui/dialogs/add_files_dlg.h"

namespace brx {

bool AskFilesToAdd(QWidget* /*parent*/, TAddFilesChoice& /*choice*/) {
    return false;
}

}  // namespace brx
