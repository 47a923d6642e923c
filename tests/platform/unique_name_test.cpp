// The "(n)" series of names and the exclusive creation that walks it.
#include "platform/unique_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// An n of 1 leaves the path unchanged; otherwise (n) goes before the last dot of the file name,
// never a folder's, and a name starting with a dot has no extension. A trailing (digits) or () is
// replaced, but (b) or a ( opening the name stays.
TEST(UniqueName, NumberedNames) {
    struct Case {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/x/a.txt", 1, "/x/a.txt"},
        {"/x/a.txt", 2, "/x/a(2).txt"},
        {"/x/a(2).txt", 3, "/x/a(3).txt"},
        {"/x/a(b).txt", 2, "/x/a(b)(2).txt"},
        {"/x/(7).txt", 2, "/x/(7)(2).txt"},  // a "(" at the start is part of the name
        {"/x/a().txt", 2, "/x/a(2).txt"},
        {"/x/.bashrc", 2, "/x/.bashrc(2)"},
        {"/x.d/noext", 12, "/x.d/noext(12)"},
        {"a.tar.gz", 2, "a.tar(2).gz"},
        {"Pwdlist240315_140509.html", 2, "Pwdlist240315_140509(2).html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberedFileName(c.path, c.n), c.expected) << c.path << " " << c.n;
}

TEST(UniqueName, TakesTheFirstFreeNameAndNeverFollowsALink) {
    TestDir dir;
    std::ofstream(dir / "r.html") << "old";
    // r(2).html is a link to a missing file; it must count as taken and not be created through, so
    // victim stays absent and r(3).html is made.
    fs::create_symlink(dir / "victim", dir / "r(2).html");
    UniqueFile made = CreateUniqueFile(dir / "r.html");
    EXPECT_EQ(made.path, dir / "r(3).html");
    EXPECT_EQ(StatFile(made.path).permissions(), 0600u);
    EXPECT_FALSE(fs::exists(dir / "victim"));
    // A free name is taken as given, with the passed mode instead of 0600.
    EXPECT_EQ(CreateUniqueFile(dir / "new.html", 0640).path, dir / "new.html");
    EXPECT_EQ(StatFile(dir / "new.html").permissions(), 0640u);
}

TEST(UniqueName, OtherFailuresThrow) {
    TestDir dir;
    EXPECT_THROW(CreateUniqueFile(dir / "missing/r.html"), EFileError);
}

}  // namespace
}  // namespace brx
