#pragma once

// The windows the browser opens that live in other modules, behind one call each.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace brx {

// "Open archive ...": a *.zip file that exists; empty when cancelled.
std::string ChooseArchiveToOpen(QWidget* owner);
// "Create new archive ...": the name as typed; autoShowAdd tells whether adding follows.
std::optional<std::string> AskNewArchive(QWidget* owner, bool& autoShowAdd);
// The add-files dialog: the chosen paths (options written to the compression settings).
std::vector<std::string> AskFilesToAddTo(QWidget* owner, const std::string& archive);
// The password for adding; never stored.
void AskAddPassword(QWidget* owner);
void ShowAboutBox(QWidget* owner);
// The splash on request, modal until clicked.
void ShowSplashOnRequest(QWidget* owner);
// The splash of an interactive start (null when there is none to show).
std::unique_ptr<QWidget> ShowStartSplash();
// The tips of the day at start, when their setting is on.
void OfferTipsAtStart(QWidget* owner);

}  // namespace brx
