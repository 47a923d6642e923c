#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/lang/lang_folder.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {

// A private home for one test: XDG folders, the profile file and a languages folder all lie
// in a new temporary folder, so the user's real settings are never read or written.
class LangTestEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_.path();
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        languages_ = root_ / "Languages";
        std::filesystem::create_directories(languages_);
        SetLanguagesFolder(languages_.string());
    }
    void TearDown() override { SetLanguagesFolder(""); }

    void WriteLanguage(const std::string& name, const std::string& bytes) {
        std::ofstream(languages_ / (name + ".lng"), std::ios::binary) << bytes;
    }

    static std::string ShippedLanguages() {
        return std::string(BRX_SOURCE_DIR) + "/data/Languages";
    }

    test::TestDir dir_;
    std::filesystem::path root_;
    std::filesystem::path languages_;
};

}  // namespace brx
