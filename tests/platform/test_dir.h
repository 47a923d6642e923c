#pragma once

#include <filesystem>
#include <string>

#include "platform/tempfile.h"

namespace brx::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TestDir {
  public:
    TestDir() : path_(MakeTempFolder(std::filesystem::temp_directory_path().string(), "brxtest")) {}
    ~TestDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace brx::test
