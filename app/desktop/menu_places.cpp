#include "app/desktop/menu_places.h"

#include <algorithm>

#include "app/desktop/thunar_actions.h"
#include "app/fileutil/files.h"
#include "platform/xdg_folders.h"

namespace brx {
namespace {

// The launcher's actions ride on the desktop entry; a user's own brindlex.desktop (the
// association writes one) hides the system's and has none.
constexpr std::string_view kLauncherMark = "--extract-here";

bool Holds(const std::string& file, TFileManager manager) {
    const std::string text = ReadWholeFile(file);
    if (manager == TFileManager::Launchers) return text.find(kLauncherMark) != std::string::npos;
    return !text.empty();
}

}  // namespace

const std::vector<TMenuPlace>& MenuPlaces() {
    static const std::vector<TMenuPlace> places = {
        {TFileManager::Launchers, {"applications/brindlex.desktop"}},
        {TFileManager::Dolphin,
         {"kio/servicemenus/brindlex-extract.desktop",
          "kservices5/ServiceMenus/brindlex-extract.desktop"}},
        {TFileManager::Nautilus, {"nautilus-python/extensions/brindlex.py"}},
        {TFileManager::Nemo, {"nemo/actions/brindlex-extract-here.nemo_action"}},
        {TFileManager::Caja, {"file-manager/actions/brindlex-extract-here.desktop"}},
        {TFileManager::PcmanfmQt, {"file-manager/actions/brindlex-extract-here.desktop"}},
        {TFileManager::Thunar, {}},
    };
    return places;
}

bool HasMenuEntries(TFileManager manager) {
    if (manager == TFileManager::Thunar) return HasOurActions(ReadWholeFile(ThunarActionsPath()));
    const auto& places = MenuPlaces();
    const auto place = std::find_if(places.begin(), places.end(), [manager](const TMenuPlace& p) {
        return p.Manager == manager;
    });
    for (const std::string& folder : XdgDataFolders()) {
        // The first desktop entry of that id decides, as it does for the launchers.
        for (const std::string& file : place->Files) {
            const std::string path = folder + "/" + file;
            if (manager == TFileManager::Launchers && !ReadWholeFile(path).empty())
                return Holds(path, manager);
            if (Holds(path, manager)) return true;
        }
    }
    return false;
}

}  // namespace brx
