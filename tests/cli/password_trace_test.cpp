// A job with a password leaves no copy of it behind: not in the archive, not in a settings or
// data file under the user's folders, not in a temporary file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;
namespace fs = std::filesystem;

TEST(PasswordTrace, NoFileWrittenByAJobHoldsThePassword) {
    ScratchDir dir;
    const std::string password = "Qz7-unlikely-Secret-4711";
    WriteFile(dir / "secret/pw.txt", password + "\n");
    WriteFile(dir / "work/src/text.txt", TextBytes(80000, 5));
    WriteFile(dir / "work/src/small.txt", "tiny");
    // Every folder a job may write settings, data or temporary files to lies in the scratch dir.
    std::string env =
        "env HOME=" + Quote(dir / "home") + " XDG_CONFIG_HOME=" + Quote(dir / "home/config") +
        " XDG_DATA_HOME=" + Quote(dir / "home/data") +
        " XDG_CACHE_HOME=" + Quote(dir / "home/cache") +
        " XDG_STATE_HOME=" + Quote(dir / "home/state") + " TMPDIR=" + Quote(dir / "tmp") + " ";
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    const std::string zip = Quote(dir / "work/a.zip");
    const std::string pw = " --password-file " + Quote(dir / "secret/pw.txt");
    const std::string brx = "cd " + Quote(dir / "work") + " && " + env + Quote(BRX_BIN);
    const std::vector<std::string> jobs = {
        brx + " add " + zip + " src/text.txt" + pw,
        brx + " add " + zip + " src/small.txt --level 0" + pw,
        brx + " test " + zip + pw,
        brx + " extract " + zip + " -d out" + pw,
        brx + " comment " + zip + " --set 'a comment'",
        brx + " delete " + zip + " src/small.txt",
        brx + " add " + Quote(dir / "work/split.zip") + " src/text.txt --split 64k" + pw,
    };
    for (const std::string& job : jobs) {
        ToolResult r = Shell(job);
        EXPECT_EQ(r.status, 0) << job << "\n" << r.output;
    }
    ASSERT_EQ(Shell("unzip -tq -P " + Quote(password) + " " + zip).status, 0);

    int scanned = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
        if (!item.is_regular_file() || item.path() == fs::path(dir / "secret/pw.txt")) continue;
        ++scanned;
        EXPECT_EQ(ReadFile(item.path().string()).find(password), std::string::npos) << item.path();
    }
    EXPECT_GE(scanned, 5);  // the archives, the volumes and the extracted files
}

}  // namespace
}  // namespace brx
