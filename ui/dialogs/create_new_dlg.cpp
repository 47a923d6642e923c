#include "ui/dialogs/create_new_dlg.h"

namespace brx {

std::optional<std::string> AskNewArchiveName(QWidget* /*parent*/, bool* /*autoShowAdd*/) {
    return std::nullopt;
}

}  // namespace brx
