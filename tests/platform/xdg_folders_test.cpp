// The per-user folders: the XDG variables when absolute, else the fallbacks below HOME.
#include "platform/xdg_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace brx {
namespace {

void Set(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

// Each row sets both variables, or unsets them for nullptr; an empty or relative value falls back
// to .config and .local/share under HOME, fixed at /home/u for every row.
TEST(XdgFolders, Table) {
    struct Case {
        const char* config;
        const char* data;
        std::string configHome, dataHome;
    } cases[] = {
        {"/c", "/d", "/c", "/d"},
        {nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
        {"", "", "/home/u/.config", "/home/u/.local/share"},
        {"relative/c", "relative/d", "/home/u/.config", "/home/u/.local/share"},
    };
    ::setenv("HOME", "/home/u", 1);
    for (const Case& c : cases) {
        Set("XDG_CONFIG_HOME", c.config);
        Set("XDG_DATA_HOME", c.data);
        EXPECT_EQ(XdgConfigHome(), c.configHome);
        EXPECT_EQ(XdgDataHome(), c.dataHome);
        // The program's own folders are built on the resolved homes, so they follow the same
        // fallback.
        EXPECT_EQ(BrindlexConfigFolder(), c.configHome + "/brindlex");
        EXPECT_EQ(BrindlexDataFolder(), c.dataHome + "/brindlex");
        EXPECT_EQ(BrindlexPasswordFolder(), c.dataHome + "/brindlex/Password");
    }
}

}  // namespace
}  // namespace brx
