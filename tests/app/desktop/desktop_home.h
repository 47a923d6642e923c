#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_program.h"
#include "tests/platform/test_dir.h"

namespace brx::test {

// A private home for association tests: HOME and the XDG folders inside a scratch folder, no
// desktop named (so xdg-mime takes its generic way), and a folder put first on PATH for
// stand-ins of the desktop tools.
class DesktopHome {
  public:
    DesktopHome() : savedPath_(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin") {
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::unsetenv("DESKTOP_SESSION");
        std::filesystem::create_directories(dir_ / "home");
        std::filesystem::create_directories(dir_ / "bin");
        ::setenv("PATH", (dir_ / "bin" + ":" + savedPath_).c_str(), 1);
    }
    ~DesktopHome() { ::setenv("PATH", savedPath_.c_str(), 1); }

    std::string operator/(const std::string& name) const { return dir_ / name; }

    // A program of that name, first on PATH, running the shell script body.
    void StandIn(const std::string& name, const std::string& body) const {
        const std::string path = dir_ / ("bin/" + name);
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
    }

    // What `xdg-mime query default <type>` answers, without its line end.
    static std::string QueryDefault(const std::string& mimeType) {
        std::string out = RunProgram("xdg-mime", {"query", "default", mimeType}).Output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

  private:
    TestDir dir_;
    std::string savedPath_;
};

}  // namespace brx::test
