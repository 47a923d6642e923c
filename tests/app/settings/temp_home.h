#pragma once

#include <stdlib.h>

#include <string>

#include "tests/platform/test_dir.h"

namespace brx::test {

// A private temporary folder that stands in for the user's configuration and data folders, so
// no test touches the real home.
class TempHome {
  public:
    TempHome() {
        ::setenv("XDG_CONFIG_HOME", (root() + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root() + "/data").c_str(), 1);
    }
    const std::string& root() const { return dir_.path(); }

  private:
    TestDir dir_;
};

}  // namespace brx::test
