/*
 * Runs the file search over a fixed tree and the mask matcher over a table. SetUp builds the tree
 * shown above the fixture, including a directory symlink back to R so that recursion can be seen
 * not to follow it. Run calls SearchFiles with the shared stop flag and no message callback, then
 * cuts the temporary root off each result so that the expected lists read R/... in the order
 * SearchFiles produced them. Those lists therefore also fix the order: the names of one folder in
 * byte order, with the results of subfolders after their parent's.
 */
#include "app/fileutil/search_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// R/a.zip R/B.ZIP R/.hidden.zip R/note.txt R/sub/c.zip R/sub/deep/d.zip R/z.zip.d/ R/loop -> R
class SearchFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* f :
             {"a.zip", "B.ZIP", ".hidden.zip", "note.txt", "sub/c.zip", "sub/deep/d.zip"}) {
            // The parent folders are made before each file, because ofstream does not create them.
            fs::create_directories(fs::path(R(f)).parent_path());
            std::ofstream(R(f)) << "x";
        }
        // A folder whose name looks like an archive, to show that the kind filter goes by type,
        // not by name.
        fs::create_directories(R("z.zip.d"));
        // The link points at R itself, so following it would loop.
        fs::create_directory_symlink(R(""), R("loop"));
    }
    std::string R(const std::string& rest) const { return home.root() + "/R/" + rest; }
    // self decides whether the starting folder itself is reported; depth 0 sets no limit.
    Paths Run(const char* mask, bool recurse, int kind, bool self, int depth) {
        Paths out;
        SearchFiles(stop, out, home.root() + "/R", mask, recurse, nullptr, kind, self, depth);
        // Removes the root and its slash: "<root>/R/a.zip" becomes "R/a.zip".
        for (std::string& p : out) p = p.substr(home.root().size() + 1);
        return out;
    }
    test::TempHome home;
    // Passed by reference, so the message callback can end a search that is running.
    bool stop = false;
};

// The mask ignores letter case (B.ZIP matches *.zip), dot-files are not skipped, "*.*" also
// matches names without a dot such as "sub", and '?' stands for exactly one character.
TEST_F(SearchFilesTest, Kinds) {
    EXPECT_EQ(Run("*.zip", false, skFiles, true, 0),
              (Paths{"R/.hidden.zip", "R/B.ZIP", "R/a.zip"}));
    EXPECT_EQ(Run("*.*", false, skFolders, true, 0), (Paths{"R", "R/loop", "R/sub", "R/z.zip.d"}));
    EXPECT_EQ(Run("*.zip*", false, skFilesAndFolders, false, 0),
              (Paths{"R/.hidden.zip", "R/B.ZIP", "R/a.zip", "R/z.zip.d"}));
    EXPECT_EQ(Run("?.zip", false, skFiles, false, 0), (Paths{"R/B.ZIP", "R/a.zip"}));
}

// The loop link is listed as a folder but never entered: no R/loop/... entry appears.
TEST_F(SearchFilesTest, RecursionReportsEachFolderOnceAndSkipsLinks) {
    EXPECT_EQ(Run("*.zip", true, skFiles, true, 0),
              (Paths{"R/.hidden.zip", "R/B.ZIP", "R/a.zip", "R/sub/c.zip", "R/sub/deep/d.zip"}));
    EXPECT_EQ(Run("*", true, skFolders, true, 0),
              (Paths{"R", "R/loop", "R/sub", "R/z.zip.d", "R/sub/deep"}));
    // A folder the mask leaves out is still reported when its own search starts.
    EXPECT_EQ(Run("*.zip", true, skFilesAndFolders, false, 0),
              (Paths{"R/.hidden.zip", "R/B.ZIP", "R/a.zip", "R/sub", "R/sub/c.zip", "R/sub/deep",
                     "R/sub/deep/d.zip", "R/z.zip.d"}));
}

TEST_F(SearchFilesTest, Depth) {
    // With depth 2 nothing below R's own entries is reported; with 3, R/sub's contents are
    // included but not R/sub/deep's. Depth 1 gives the same five files as no limit.
    EXPECT_EQ(Run("*", true, skFolders, false, 2), (Paths{"R/loop", "R/sub", "R/z.zip.d"}));
    EXPECT_EQ(Run("*.zip", true, skFiles, false, 3),
              (Paths{"R/.hidden.zip", "R/B.ZIP", "R/a.zip", "R/sub/c.zip"}));
    EXPECT_EQ(Run("*.zip", true, skFiles, false, 1).size(), 5u);
}

// The callback sets stop on its second call, and the search ends with exactly two results,
// matching the count of calls.
TEST_F(SearchFilesTest, StopFlagAndMessagesAndBlankFolder) {
    Paths out;
    int pumped = 0;
    SearchFiles(
        stop, out, R(""), "*", true,
        [&] {
            if (++pumped == 2) stop = true;
        },
        skFiles, false, 0);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(pumped, 2);
    // Cleared first, or the searches below would end at once and the empty check would prove
    // nothing.
    stop = false;
    out.clear();
    // A blank folder and a missing folder both add nothing and do not throw.
    SearchFiles(stop, out, "  ", "*", true, nullptr, skFilesAndFolders, true, 0);
    SearchFiles(stop, out, R("missing"), "*", true, nullptr, skFiles, true, 0);
    EXPECT_TRUE(out.empty());
}

// ASCII letter case is ignored, but two names that differ in one byte of a multi-byte character do
// not match. '?' covers a whole multi-byte character, brackets are literal, the angle-bracket form
// matches "b.zip" here, and "*" matches the empty name.
TEST(MatchesMask, Table) {
    struct Case {
        const char* name;
        const char* mask;
        bool expected;
    } cases[] = {
        {"a.zip", "*.ZIP", true},
        {"noext", "*.*", true},
        {"a.zip", "a.zi?", true},
        {"a.zip", "?.zip?", false},
        {"abc", "a*c*", true},
        {"abd", "a*c", false},
        {"[x].txt", "[x]*", true},
        {"x.txt", "[x]*", false},
        {"\xC3\x89.txt", "\xC3\xA9*", false},
        {"\xC3\xA9.zip", "?.zip", true},
        {"b.zip", "<a-c>.ZIP", true},
        {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected) << c.name << " " << c.mask;
}

}  // namespace
}  // namespace brx
