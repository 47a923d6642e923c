#include "app/desktop/reg_file_type.h"

#include "app/desktop/mimeapps.h"

namespace brx {

TRegFileType::TRegFileType() = default;

std::string TRegFileType::DesktopEntryPath() const {
    return UserApplicationsFolder() + "/" + DesktopId;
}

bool TRegFileType::IsAssociated() const {
    return false;
}

void TRegFileType::Associate() {}

}  // namespace brx
