#pragma once

#include <string>
#include <vector>

namespace brx {

// The per-user base folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they hold an absolute path,
// else ~/.config and ~/.local/share. Read from the environment on every call.
std::string XdgConfigHome();
std::string XdgDataHome();
// $XDG_DATA_HOME, then the absolute folders of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share): where installed data is looked up, most important first.
std::vector<std::string> XdgDataFolders();

// Where Brindlex keeps its settings file, and its writable files (error log, password reports).
// Neither folder is created here.
std::string BrindlexConfigFolder();
std::string BrindlexDataFolder();
// The folder of the password reports of batch jobs (made 0700 by the report).
std::string BrindlexPasswordFolder();

}  // namespace brx
