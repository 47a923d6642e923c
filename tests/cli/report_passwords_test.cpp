// Random passwords end to end: archives encrypted by brx add with drawn passwords, listed in a
// report, and every password read back from the report opens its archive with unzip.
#include <gtest/gtest.h>

#include "engine/passwords/pass_list.h"
#include "engine/passwords/random_password.h"
#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;

TEST(PasswordReport, EveryListedPasswordOpensItsArchive) {
    ScratchDir dir;
    WriteFile(dir / "src/text.txt", TextBytes(5000, 7));
    const std::vector<std::string> names = {dir / "one.zip", dir / "two & <three>.zip",
                                            dir / "中文.zip"};
    std::vector<std::string> args;
    TxrPassList report(dir / "reports");
    for (size_t i = 0; i < names.size(); ++i) {
        std::string password = NewArchivePassword();
        std::string passwordFile = dir / ("pw" + std::to_string(i));
        WriteFile(passwordFile, password + "\n");
        ToolResult add =
            Shell("cd " + Quote(dir / "src") + " && " + Quote(BRX_BIN) + " add " + Quote(names[i]) +
                  " text.txt --password-file " + Quote(passwordFile));
        ASSERT_EQ(add.status, 0) << add.output;
        report.Add(names[i], password);
        args.push_back(Quote(names[i]));
        args.push_back(Quote(password));
    }
    report.WriteFooter();

    std::string command =
        "python3 " + Quote(std::string(BRX_SOURCE_DIR) + "/tests/engine/passwords/read_report.py") +
        " --open-archives " + Quote(report.FileName());
    for (const std::string& a : args) command += " " + a;
    ToolResult check = Shell(command);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "ok\n");
}

}  // namespace
}  // namespace brx
