#pragma once

// Opening a file or folder with the desktop's program for it. The windows use the desktop
// services, the terminal xdg-open; tests record the calls.

#include <string>

namespace brx {

class TJobShell {
  public:
    virtual ~TJobShell() = default;
    // False when nothing could be started.
    virtual bool OpenFile(const std::string& Path) = 0;
    virtual bool OpenFolder(const std::string& Folder) = 0;
    // Hands the file to the mail program as the attachment of a new message and returns once
    // it has taken the file; false when that failed (the default: no mail program).
    virtual bool MailFile(const std::string& Path) {
        (void)Path;
        return false;
    }
};

}  // namespace brx
