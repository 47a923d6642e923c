#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace brx {

class EShellOpenError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// Hands the file to the desktop's default application (xdg-open, found on PATH, given the
// absolute path as its one argument, with the file's folder as working folder). Success means
// the opener started; it runs on its own and is never waited for. On failure with raiseOnError,
// throws EShellOpenError "<system message> \n( <path> )".
bool ShellOpenFile(std::string_view path, bool raiseOnError);
// Opens an existing folder in the file manager the same way; false when it does not exist.
bool OpenFolderInExplorer(std::string_view folder);

// Starts program (looked up on PATH when it has no "/") with the arguments as given, no shell
// in between, in workingFolder (when not empty), detached so no zombie is left behind. Returns 0
// when the program started, else the errno of what failed.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder);

// Runs program (looked up on PATH when it has no "/") with the arguments as given, no shell in
// between, and waits for it to end, calling whileWaiting (when set) every few milliseconds
// meanwhile. Returns its exit status; -1 when it could not be started or was killed.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               const std::function<void()>& whileWaiting);

// Hands the file to the desktop's mail program as the attachment of a new message
// (xdg-email --attach, the absolute path as one argument) and waits until xdg-email returns.
// True when it ended with status 0, that is, the mail program has taken the file.
bool MailAttachment(std::string_view path, const std::function<void()>& whileWaiting);

}  // namespace brx
