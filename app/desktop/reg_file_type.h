#pragma once

#include <string>
#include <vector>

#include "platform/errors.h"

namespace brx {

// An association step failed; the text names the step and what went wrong.
class EAssociationError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// Makes Brindlex the user's program for archives, in the freedesktop.org way and for the
// current user only: a desktop entry in $XDG_DATA_HOME/applications made the default for the
// MIME types with xdg-mime. Nothing outside the home folder is touched.
class TRegFileType {
  public:
    TRegFileType();

    std::vector<std::string> MimeTypes{"application/zip"};
    std::string DesktopId = "brindlex.desktop";
    std::string ProgramPath;         // absolute; the running program unless set
    std::string ParamString = "%f";  // the Exec field code after the program
    bool Checked = false;            // the start-up check has run (CheckArchiveAssociation)

    // The desktop entry the association writes.
    std::string DesktopEntryPath() const;

    // True when, for every MIME type, the user's default application is DesktopId, and that
    // entry in the user's applications folder runs ProgramPath (exact comparison).
    bool IsAssociated() const;

    // Writes the desktop entry (replacing the file whole), runs `xdg-mime default` for the MIME
    // types and `update-desktop-database` on the folder. Throws EAssociationError at the
    // first step that fails.
    void Associate();
};

}  // namespace brx
