#include "ui/jobs/desktop_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace brx {

bool TDesktopShell::OpenFile(const std::string& Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Path)));
}

bool TDesktopShell::OpenFolder(const std::string& Folder) {
    return OpenFile(Folder);
}

}  // namespace brx
