#pragma once

// The windows the browser opens that live in other modules, behind one call each.

#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/add_files_dlg.h"

class QWidget;

namespace brx {

// "Open archive ...": a *.zip file that exists; empty when cancelled.
std::string ChooseArchiveToOpen(QWidget* owner);
// "Create new archive ...": the name as typed; autoShowAdd tells whether adding follows.
std::optional<std::string> AskNewArchive(QWidget* owner, bool& autoShowAdd);
// The add-files dialog: the chosen paths, or the one folder-and-pattern path of "Add with
// wildcards" (options written to the compression settings); no files when cancelled.
TAddFilesChoice AskFilesToAddTo(QWidget* owner, const std::string& archive);
// The password for adding; kept in the settings record only.
void AskPasswordForAdding(QWidget* owner);
void ShowAboutBox(QWidget* owner);
// The tips of the day at start, when their setting is on.
void OfferTipsAtStart(QWidget* owner);

}  // namespace brx
