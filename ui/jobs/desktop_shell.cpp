/*
 * Hands paths to the desktop through Qt's local-file URL opener; a folder opens the same way as a
 * file, and mailing is passed to MailAttachment.
 */
#include "ui/jobs/desktop_shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/shell_open.h"

namespace brx {

bool TDesktopShell::OpenFile(const std::string& Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Path)));
}

bool TDesktopShell::OpenFolder(const std::string& Folder) {
    return OpenFile(Folder);
}

bool TDesktopShell::MailFile(const std::string& Path) {
    return MailAttachment(Path);
}

}  // namespace brx
