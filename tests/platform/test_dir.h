#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tempfile.h"

namespace brx::test {

// A fresh folder under the system's temporary folder, removed with everything in it (kept when
// BRX_KEEP_SCRATCH is set, for looking at a failure).
class TestDir {
  public:
    TestDir() : path_(MakeTempFolder(std::filesystem::temp_directory_path().string(), "brxtest")) {}
    ~TestDir() {
        if (std::getenv("BRX_KEEP_SCRATCH")) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        // Read-only folders made by a test must not stop the cleanup.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The same folder, its paths as std::filesystem::path.
class TestPathDir : public TestDir {
  public:
    std::filesystem::path Path() const { return path(); }
    std::filesystem::path operator/(const std::string& name) const {
        return std::filesystem::path(path()) / name;
    }
};

}  // namespace brx::test
