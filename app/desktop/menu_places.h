#pragma once

// Where Brindlex's context-menu entries are found for each file manager: the package installs
// them into the system's data folders, Thunar's live in the user's uca.xml.

#include <string>
#include <vector>

namespace brx {

enum class TFileManager { Launchers, Dolphin, Nautilus, Nemo, Caja, PcmanfmQt, Thunar };

struct TMenuPlace {
    TFileManager Manager;
    std::vector<std::string> Files;  // below a data folder; any one of them is enough
};

// Every file manager with the files that hold our entries for it.
const std::vector<TMenuPlace>& MenuPlaces();
// Whether the file manager shows our entries: one of its files in XdgDataFolders(), for
// Thunar our actions in uca.xml.
bool HasMenuEntries(TFileManager manager);

}  // namespace brx
