#include "app/desktop/mimeapps.h"

#include "platform/xdg_folders.h"

namespace brx {

std::vector<std::string> UserDefaultApplications(std::string_view) {
    return {};
}

std::string UserApplicationsFolder() {
    return XdgDataHome() + "/applications";
}

}  // namespace brx
