#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace brx::test {

// A private temporary folder that stands in for the user's configuration and data folders, so
// no test touches the real home.
class TempHome {
  public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brx-home-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& root() const { return root_; }

  private:
    std::string root_;
};

}  // namespace brx::test
