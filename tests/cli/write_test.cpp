// brx add, delete and comment end to end: wrong usage, what other tools find in the archives
// written, the path and update options, split output, moving files, and failures that must
// leave the old archive as it was.
#include <gtest/gtest.h>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;

const std::string kBrx = BRX_BIN;

// Runs brx through the shell, so quotes and globs in args are read by the shell and never reach
// brx. With no cwd it runs in the test's own folder, which is enough for the usage cases that
// never touch a file.
ToolResult Brx(const std::string& args, const std::string& cwd = "") {
    return Shell((cwd.empty() ? "" : "cd " + Quote(cwd) + " && ") + Quote(kBrx) + " " + args);
}

// Each test gets a fresh source tree: compressible text, random bytes, an empty file, a nested
// folder with a .tmp file for the exclude tests, and an empty folder. Only the path of a.zip is
// set here; no archive exists until a test adds one.
class BrxWrite : public testing::Test {
  protected:
    void SetUp() override {
        src = dir / "src";
        WriteFile(src + "/text.txt", TextBytes(30000, 1));
        WriteFile(src + "/random.bin", RandomBytes(20000, 2));
        WriteFile(src + "/empty.txt", "");
        WriteFile(src + "/data.csv", TextBytes(20000, 3));
        WriteFile(src + "/sub/one.txt", "1");
        WriteFile(src + "/sub/skip.tmp", "tmp");
        std::filesystem::create_directories(src + "/sub/empty");
        zip = dir / "a.zip";
    }
    ScratchDir dir;
    std::string src, zip;
};

struct UsageCase {
    const char* args;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c) {
    return os << c.args;
}

class BrxUsage : public testing::TestWithParam<UsageCase> {};

// Every row is a mistake in the arguments: a missing archive or file name, a level out of range,
// an option without its value, an unknown action, paths mode or option, a split size that is too
// small or unreadable, or options that clash. Each must give status 2 and a message that names
// brx.
TEST_P(BrxUsage, WrongUsageEndsWithStatus2AndOneReason) {
    ToolResult r = Brx(GetParam().args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("brx "), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrxUsage,
    testing::Values(UsageCase{"add"}, UsageCase{"add a.zip"}, UsageCase{"add a.zip f --level 10"},
                    UsageCase{"add a.zip f --level"}, UsageCase{"add a.zip f --action merge"},
                    UsageCase{"add a.zip f --paths some"}, UsageCase{"add a.zip f --split 1k"},
                    UsageCase{"add a.zip f --split 10x"}, UsageCase{"add a.zip f --bogus"},
                    UsageCase{"add a.zip f --paths full --root /tmp"}, UsageCase{"delete a.zip"},
                    UsageCase{"delete a.zip x --force"}, UsageCase{"comment"},
                    UsageCase{"comment a.zip b.zip"}, UsageCase{"comment a.zip --set x --from y"},
                    UsageCase{"comment a.zip --entry"}));

TEST_F(BrxWrite, AddedTreesPassTheToolsAndExtractExactly) {
    WriteFile(dir / "pw", "pass word\n");
    ToolResult r = Brx("add a.zip src -r --level 9 --password-file pw", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Shell("unzip -tq -P 'pass word' " + Quote(zip)).status, 0);
    EXPECT_EQ(Shell("7z t '-ppass word' " + Quote(zip)).status, 0);
    PyListing py = PyZip(zip, "pass word");
    EXPECT_EQ(py.test, "ok") << py.raw;
    // The folder entry comes first in the stored order, before any file under it.
    EXPECT_EQ(py.Names().front(), "src/");
    std::string out = dir / "out";
    ASSERT_EQ(Shell("unzip -q -P 'pass word' " + Quote(zip) + " -d " + Quote(out)).status, 0);
    EXPECT_EQ(ReadTree(out + "/src"), ReadTree(src));
}

struct PathCase {
    const char* options;
    std::vector<std::string> names;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << c.options;
}

class BrxPaths : public BrxWrite, public testing::WithParamInterface<PathCase> {};

TEST_P(BrxPaths, StoredNamesFollowPathsAndRoot) {
    ToolResult r = Brx("add a.zip src/sub/one.txt src/text.txt " + std::string(GetParam().options),
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> expected;
    // A name starting with '/' stands for an absolute path. The scratch dir is put in front of it
    // and the leading slash is dropped, so with dir "/tmp/x", "/src/text.txt" becomes
    // "tmp/x/src/text.txt", which is how --paths full stores it.
    for (const std::string& n : GetParam().names)
        expected.push_back(n[0] == '/' ? (dir.path() + n).substr(1) : n);
    EXPECT_EQ(PyZip(zip).Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrxPaths,
    testing::Values(PathCase{"", {"src/sub/one.txt", "src/text.txt"}},
                    PathCase{"--paths relative --root src", {"sub/one.txt", "text.txt"}},
                    PathCase{"--paths none", {"one.txt", "text.txt"}},
                    PathCase{"--paths full", {"/src/sub/one.txt", "/src/text.txt"}}));

// Both exclude patterns apply in a recursive add, and src/sub/ is still stored once its only other
// file is excluded. --store '*.txt' gives text.txt method 0 (stored), while data.csv keeps method
// 8 (deflate).
TEST_F(BrxWrite, ExcludeStoreFreshenAndMove) {
    ASSERT_EQ(Brx("add a.zip src -r --exclude '*.tmp' --exclude 'src/sub/one*' --store '*.txt'",
                  dir.path())
                  .status,
              0);
    PyListing py = PyZip(zip);
    EXPECT_FALSE(py.Find("src/sub/skip.tmp"));
    EXPECT_FALSE(py.Find("src/sub/one.txt"));
    EXPECT_TRUE(py.Find("src/sub/"));
    ASSERT_TRUE(py.Find("src/text.txt"));
    EXPECT_EQ(py.Find("src/text.txt")->method, 0u);
    EXPECT_EQ(py.Find("src/data.csv")->method, 8u);

    // freshen touches only what is in the archive already
    WriteFile(src + "/text.txt", "changed");
    // The new time is 10 seconds ahead, so freshen sees the file as newer than its entry even if
    // both writes fall in the same second.
    SetMtime(src + "/text.txt", time(nullptr) + 10);
    WriteFile(src + "/new.txt", "new");
    // Freshen replaces text.txt but must not add new.txt, which the archive does not hold yet.
    ASSERT_EQ(Brx("add a.zip src/text.txt src/new.txt --action freshen", dir.path()).status, 0);
    EXPECT_EQ(Shell("unzip -p " + Quote(zip) + " src/text.txt").output, "changed");
    EXPECT_FALSE(PyZip(zip).Find("src/new.txt"));

    // --move deletes the source file only after it is in the archive; the unzip check below
    // confirms the data arrived.
    ASSERT_EQ(Brx("add a.zip src/new.txt --move", dir.path()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(src + "/new.txt"));
    EXPECT_EQ(Shell("unzip -p " + Quote(zip) + " src/new.txt").output, "new");
}

TEST_F(BrxWrite, SplitVolumesJoinBackWithZip) {
    // Info-ZIP zip (3.0) joins an entry wrongly when it spans more than two volumes, so no
    // entry here is larger than a volume.
    for (int i = 0; i < 4; ++i)
        WriteFile(src + "/big" + std::to_string(i) + ".bin", RandomBytes(50000, 5 + i));
    // Four incompressible 50000-byte files plus the text make well over three 64 KiB volumes.
    ToolResult r = Brx("add set.zip src -r --split 64k --level 1", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> volumes;
    // brx numbers every volume, the last one included, as set.001, set.002 and so on; only
    // single-digit numbers are looked for.
    for (int n = 1; n < 10; ++n) {
        std::string v = dir / ("set.00" + std::to_string(n));
        if (std::filesystem::exists(v)) volumes.push_back(v);
    }
    ASSERT_GE(volumes.size(), 4u);
    std::string join = dir / "join";
    std::filesystem::create_directories(join);
    // The volumes are renamed to zip's own scheme: set.z01, set.z02 and so on, with the last one
    // as set.zip, so zip -s 0 can join them into one archive.
    for (size_t i = 0; i < volumes.size(); ++i)
        std::filesystem::rename(
            volumes[i],
            join + (i + 1 == volumes.size() ? "/set.zip" : "/set.z0" + std::to_string(i + 1)));
    ASSERT_EQ(Shell("cd " + Quote(join) + " && zip -q -s 0 set.zip --out joined.zip").status, 0);
    EXPECT_EQ(Shell("unzip -tq " + Quote(join + "/joined.zip")).status, 0);
    ASSERT_EQ(
        Shell("unzip -q " + Quote(join + "/joined.zip") + " -d " + Quote(join + "/out")).status, 0);
    EXPECT_EQ(ReadTree(join + "/out/src"), ReadTree(src));
}

TEST_F(BrxWrite, DeleteAndCommentWork) {
    ASSERT_EQ(Brx("add a.zip src -r", dir.path()).status, 0);
    EXPECT_EQ(Brx("delete a.zip '*.tmp' src/sub/one.txt", dir.path()).status, 0);
    PyListing py = PyZip(zip);
    EXPECT_FALSE(py.Find("src/sub/skip.tmp"));
    EXPECT_FALSE(py.Find("src/sub/one.txt"));
    EXPECT_TRUE(py.Find("src/text.txt"));
    // A pattern that matches nothing gives status 1, not success.
    ToolResult none = Brx("delete a.zip 'no-such-*'", dir.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("no entry matches"), std::string::npos);

    EXPECT_EQ(Brx("comment a.zip --set 'the archive'", dir.path()).status, 0);
    WriteFile(dir / "c.txt", "entry\ncomment");
    EXPECT_EQ(Brx("comment a.zip --entry src/text.txt --from c.txt", dir.path()).status, 0);
    // The stored comment "the archive" is printed with a single newline added. A comment read with
    // --from keeps its inner newline.
    EXPECT_EQ(Brx("comment a.zip", dir.path()).output, "the archive\n");
    EXPECT_EQ(Brx("comment a.zip --entry src/text.txt", dir.path()).output, "entry\ncomment\n");
    py = PyZip(zip);
    EXPECT_EQ(py.commentHex, Hex("the archive"));
    EXPECT_EQ(py.Find("src/text.txt")->commentHex, Hex("entry\ncomment"));
    EXPECT_EQ(py.test, "ok");
    EXPECT_EQ(Brx("comment a.zip --entry no/such", dir.path()).status, 1);
}

struct RefusalCase {
    const char* label;
    std::string args;
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
    return os << c.label;
}

class BrxRefusals : public BrxWrite, public testing::WithParamInterface<RefusalCase> {};

// The listing and the bytes are taken before long.txt is written, so after a refusal the folder
// must hold exactly the old names plus long.txt. Any leftover temporary file, or any change to
// a.zip, fails the test.
TEST_P(BrxRefusals, TheOldArchiveStaysAsItWas) {
    ASSERT_EQ(Brx("add a.zip src -r", dir.path()).status, 0);
    std::string before = ReadFile(zip);
    auto folder = ListFolder(dir.path());
    // At 70000 bytes, long.txt is longer than the 65,535 bytes a ZIP comment can hold. It is also
    // too large to write under the file size limit.
    WriteFile(dir / "long.txt", std::string(70000, 'c'));
    ToolResult r = Brx(GetParam().args, dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().reason), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(zip), before);
    folder.push_back("long.txt");
    std::sort(folder.begin(), folder.end());
    EXPECT_EQ(ListFolder(dir.path()), folder);
}

// In the full-disk row, Brx's own brx call only prints the version. The shell then sets the file
// size limit and runs brx again with a stored add of long.txt. The exit status is that of this
// last command.
INSTANTIATE_TEST_SUITE_P(Table, BrxRefusals,
                         testing::Values(RefusalCase{"comment too long",
                                                     "comment a.zip --from long.txt", "65,535"},
                                         RefusalCase{"split over an archive",
                                                     "add a.zip src/text.txt --split 64k", "split"},
                                         RefusalCase{"full disk (a file size limit)",
                                                     "--version >/dev/null; ulimit -f 60; " + kBrx +
                                                         " add a.zip long.txt --level 0",
                                                     "not enough room"}));

// All three writing commands must refuse a file that is not an archive, and the file must keep its
// bytes.
TEST_F(BrxWrite, AFileThatIsNoArchiveIsLeftAlone) {
    WriteFile(zip, "plain text\n");
    ToolResult r = Brx("add a.zip src/text.txt", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("not a readable archive"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(zip), "plain text\n");
    EXPECT_EQ(Brx("delete a.zip '*'", dir.path()).status, 1);
    EXPECT_EQ(Brx("comment a.zip --set x", dir.path()).status, 1);
    EXPECT_EQ(ReadFile(zip), "plain text\n");
}

// An end record counting 0 entries (as a damaged or a wrapped count does) must not make a
// writing command drop the entries: it either refuses and leaves the file byte-identical, or
// writes an archive holding every old entry with its mode, comment and data.
TEST_F(BrxWrite, AnEndRecordCountingNoEntriesLosesNoEntry) {
    ASSERT_EQ(Brx("add a.zip src -r", dir.path()).status, 0);
    ASSERT_EQ(Brx("comment a.zip --entry src/text.txt --set 'kept comment'", dir.path()).status, 0);
    const std::string original = dir / "original.zip";
    WriteFile(original, ReadFile(zip));
    std::string zeroed = ReadFile(zip);
    // The end record is the last 22 bytes, because the archive itself has no comment; only an
    // entry comment was set. The record's two entry counts sit at offsets 8 and 10 within it. For
    // a 1000-byte file, bytes 986-987 and 988-989 are zeroed.
    for (size_t at : {zeroed.size() - 22 + 8, zeroed.size() - 22 + 10})
        zeroed[at] = zeroed[at + 1] = 0;
    WriteFile(dir / "new.txt", "new");
    struct Case {
        const char* args;
        const char* deleted;
    };
    const Case cases[] = {{"delete a.zip nomatch", ""},
                          {"add a.zip new.txt", ""},
                          {"comment a.zip --set x", ""},
                          {"delete a.zip src/empty.txt", "src/empty.txt"}};
    // Slot 0 holds the original archive, so slot i+1 belongs to cases[i]. A refused case keeps an
    // empty path, which is left out of the listing and skipped later.
    std::vector<std::pair<std::string, std::string>> written = {{original, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        WriteFile(zip, zeroed);
        ToolResult r = Brx(c.args, dir.path());
        std::string after = ReadFile(zip);
        // A refusal counts only if the file is byte-identical and the status is nonzero.
        if (after == zeroed) {
            EXPECT_NE(r.status, 0) << r.output;  // refused, the file left as it was
            written.push_back({"", ""});
            continue;
        }
        // Each written archive gets its own copy, named after its slot (after1.zip to after4.zip),
        // because the next case overwrites a.zip.
        written.push_back({dir / ("after" + std::to_string(written.size()) + ".zip"), ""});
        WriteFile(written.back().first, after);
    }
    std::vector<std::pair<std::string, std::string>> toCheck;
    for (const auto& w : written)
        if (!w.first.empty()) toCheck.push_back(w);
    // All archives are read by Python in one call; the results are looked up by path.
    auto listings = PyZipMany(toCheck);
    const PyListing& old = listings[original];
    ASSERT_EQ(old.test, "ok") << old.raw;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string& path = written[i + 1].first;
        if (path.empty()) continue;
        SCOPED_TRACE(cases[i].args);
        const PyListing& now = listings[path];
        EXPECT_EQ(now.test, "ok") << now.raw;
        // Every old entry must come back with its CRC, its external attributes (which carry the
        // mode) and its comment. The exception is the entry that was deleted in that case, which
        // must be absent.
        for (const PyEntry& e : old.entries) {
            const PyEntry* kept = now.Find(e.name);
            if (e.name == cases[i].deleted) {
                EXPECT_EQ(kept, nullptr);
                continue;
            }
            ASSERT_NE(kept, nullptr) << e.name << "\n" << now.raw;
            EXPECT_EQ(kept->crc, e.crc) << e.name;
            EXPECT_EQ(kept->externalAttr, e.externalAttr) << e.name;
            EXPECT_EQ(kept->commentHex, e.commentHex) << e.name;
        }
    }
}

// 2600 MiB plus the 4-byte tail is 2726297604 bytes. That lies between 2^31 (2147483648) and 2^32
// (4294967296), so it does not fit in a signed 32-bit size.
TEST_F(BrxWrite, AFileBetween2And4GiBKeepsItsTrueSizes) {
    // Sparse zeros with a tail: cheap to read and to deflate. Its CRC was checked once by
    // unzip -t inflating the whole entry, which is too slow to repeat here.
    std::string huge = dir / "huge.bin";
    WriteFile(huge, "");
    // Growing the file this way leaves zeros that file systems with holes need not store.
    std::filesystem::resize_file(huge, 2600ull << 20);
    // Append mode puts "tail" after the zeros rather than at offset 0.
    std::ofstream(huge, std::ios::binary | std::ios::app) << "tail";
    ToolResult r = Brx("add h.zip huge.bin --level 1", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    // Headers only: 7z reads the sizes and CRC without expanding the entry.
    ToolResult seven = Shell("7z l -slt " + Quote(dir / "h.zip"));
    EXPECT_NE(seven.output.find("Size = 2726297604"), std::string::npos) << seven.output;
    EXPECT_NE(seven.output.find("CRC = 220C7E65"), std::string::npos) << seven.output;
    // brx's own JSON listing must report the same full size as 7z.
    ToolResult listing = Brx("list --json h.zip", dir.path());
    EXPECT_NE(listing.output.find("\"uncompressed_size\": 2726297604"), std::string::npos)
        << listing.output;
}

}  // namespace
}  // namespace brx
