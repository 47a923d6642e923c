#include "ui/dialogs/add_password_dlg.h"

namespace brx {

bool AskAddPassword(QWidget* /*parent*/, TCompressSettings& /*settings*/) {
    return false;
}

std::optional<std::string> AskAddPassword(QWidget* /*parent*/) {
    return std::nullopt;
}

}  // namespace brx
