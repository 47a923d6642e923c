// Every archive the desktop passes is opened: the first by this run, the rest by runs of their own.
#include "app/desktop/open_each.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/fileutil/files.h"
#include "tests/app/desktop/desktop_home.h"

namespace brx {
namespace {

using Args = std::vector<std::string>;

TEST(OpenEachTest, OnlyPlainArgumentsAfterTheFirst) {
    // Each pair is an argument list and the archives expected beyond the first. The program name
    // and the first archive are never returned, and a list holding an option, before or after the
    // archives, yields none.
    const std::pair<Args, Args> cases[] = {
        {{"brindlex"}, {}},
        {{"brindlex", "/a/one.zip"}, {}},
        {{"brindlex", "/a/one.zip", "/b/two words.zip", "/c/3.ZIP"},
         {"/b/two words.zip", "/c/3.ZIP"}},
        {{"brindlex", "--extract-here", "--", "/a/one.zip", "/b/two.zip"}, {}},
        {{"brindlex", "/a/one.zip", "--zip"}, {}},
    };
    for (const auto& [args, further] : cases) EXPECT_EQ(FurtherArchives(args), further);
}

TEST(OpenEachTest, EachFurtherArchiveGetsARunOfItsOwn) {
    test::DesktopHome home;
    // A stand-in program that notes its arguments, one file per run.
    home.StandIn("brindlex-stand-in",
                 "printf '%s|' \"$#\" \"$@\" > \"" + home / "run-" + "$(basename \"$1\")\"");
    const Args args = {"brindlex", "/a/one.zip", "/b/two words.zip", "/c/three.zip"};
    // Starting the runs succeeds, so no failure lines come back.
    EXPECT_EQ(OpenFurtherArchives(args, "brindlex-stand-in"), Args{});
    for (const char* name : {"two words.zip", "three.zip"}) {
        const std::string record = home / ("run-" + std::string(name));
        // The test does not wait on the runs themselves, so it polls each record up to 500 times,
        // 10 ms apart (about five seconds).
        for (int i = 0; i < 500 && ReadWholeFile(record).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // "1|/" shows each run got exactly one argument, an absolute path.
        EXPECT_NE(ReadWholeFile(record).find(std::string("1|/")), std::string::npos) << name;
        EXPECT_NE(ReadWholeFile(record).find(name), std::string::npos) << name;
    }
    // The first archive belongs to this run, so no run was started for it.
    EXPECT_FALSE(std::filesystem::exists(home / "run-one.zip"));

    // With a program that does not exist, each of the two further archives gives one failure line:
    // program, archive, then the system's error text.
    const Args failures = OpenFurtherArchives(args, "/no/such/brindlex");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "/no/such/brindlex /b/two words.zip: No such file or directory");
}

}  // namespace
}  // namespace brx
