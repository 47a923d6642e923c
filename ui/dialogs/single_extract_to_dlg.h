#pragma once

#include <string>

#include "ui/dialogs/extract_dlg_base.h"

namespace brx {

// "Extract to ...": where and how to extract one archive.
class TSingleExtractToDlg : public TExtractToDlgBase {
  public:
    explicit TSingleExtractToDlg(QWidget* parent = nullptr);

    // For the command-line start: all files; deleting the source is offered only in a
    // command-line run. The path becomes the archive's folder.
    void PrepareForCommandLine(bool commandLineRun, const std::string& folder);
    // For the archive browser: no archive-named folder and no deleting; "Selected files" is
    // offered and checked when entries are selected.
    void PrepareForBrowser(bool entriesSelected, const std::string& folder);

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace brx
