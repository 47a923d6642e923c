#pragma once

#include "app/jobs/job_shell.h"

namespace brx {

// Opens files and folders with the desktop's programs for them, and mails files.
class TDesktopShell : public TJobShell {
  public:
    bool OpenFile(const std::string& Path) override;
    bool OpenFolder(const std::string& Folder) override;
    // xdg-email --attach, waited for.
    bool MailFile(const std::string& Path) override;
};

}  // namespace brx
