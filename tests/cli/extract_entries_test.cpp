// What brx extract makes of special entries: symbolic links (kept only when they stay inside the
// target folder), names that reduce to nothing, and the stored times of files and folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace {

namespace fs = std::filesystem;
using brx::test::RunTool;
using brx::test::TestDir;

const std::string kBrx = BRX_BIN;

void Touch(const fs::path& path, time_t mtime) {
    struct utimbuf times {
        mtime, mtime
    };
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

time_t MtimeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mtime;
}

// What a path holds after extraction: a link's text, "file", "folder" or nothing.
std::optional<std::string> Kind(const fs::path& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return std::nullopt;
    if (fs::is_symlink(status)) return "-> " + fs::read_symlink(path).string();
    return fs::is_directory(status) ? "folder" : "file";
}

// Folders are made as usual (the umask decides); files never take the bit from an entry.
void ExpectNothingWorldWritable(const fs::path& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << e.path();
        }
    }
}

// The same tree of links stored by two tools: relative ones inside the target folder come back
// as links, the others are skipped with the reason.
TEST(ExtractLinks, LinksFromZipAndBsdtar) {
    const std::vector<std::vector<std::string>> makers = {
        {"zip", "-qry", "../l.zip", "d"},
        {"bsdtar", "--format", "zip", "-cf", "../l.zip", "d"},
    };
    for (const auto& maker : makers) {
        TestDir dir;
        const fs::path src = fs::path(dir.path()) / "src";
        fs::create_directories(src / "d");
        std::ofstream(src / "d" / "f") << "data";
        fs::create_symlink("f", src / "d" / "in");
        fs::create_symlink("../d/f", src / "d" / "up_in");
        fs::create_symlink("../../x", src / "d" / "escape");
        fs::create_symlink("/etc/passwd", src / "d" / "absolute");
        ASSERT_EQ(RunTool(maker, src.string()).status, 0) << maker[0];

        auto r = RunTool({kBrx, "extract", "l.zip", "-d", "out"}, dir.path());
        const fs::path out = fs::path(dir.path()) / "out";
        EXPECT_EQ(r.status, 1) << maker[0] << r.err;
        EXPECT_EQ(Kind(out / "d" / "in"), "-> f") << maker[0];
        EXPECT_EQ(Kind(out / "d" / "up_in"), "-> ../d/f") << maker[0];
        EXPECT_EQ(Kind(out / "d" / "escape"), std::nullopt) << maker[0];
        EXPECT_EQ(Kind(out / "d" / "absolute"), std::nullopt) << maker[0];
        EXPECT_NE(r.err.find("d/escape: skipped: link target outside the target folder"),
                  std::string::npos)
            << maker[0] << r.err;
        EXPECT_NE(r.err.find("d/absolute: skipped: link target outside the target folder"),
                  std::string::npos)
            << maker[0] << r.err;
        ExpectNothingWorldWritable(out);
    }
}

// Entries written with Python's zipfile, the Unix mode in the external attributes, in order.
constexpr const char* kPythonLinks = R"(
import sys, zipfile
def entry(z, name, data, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    z.writestr(info, data)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    entry(z, 'ok.txt', 'ok', 0o100666)
    entry(z, 'w.txt', 'w', 0o100777)
    entry(z, 'lnk', 'ok.txt', 0o120777)
    entry(z, 's/', '', 0o40777)
    entry(z, 's/up', '../ok.txt', 0o120777)
    entry(z, 's/escape', '../..', 0o120777)
    entry(z, 'absolute', '/etc/passwd', 0o120777)
    entry(z, 'back', 's/../..', 0o120777)
    entry(z, 'self', '.', 0o120777)
    entry(z, 'self/through.txt', 'through a link', 0o100644)
    entry(z, 'parent', '..', 0o120777)
    entry(z, 'parent/outside.txt', 'through a link', 0o100644)
)";

TEST(ExtractLinks, PythonEntriesInsideKeptOthersSkipped) {
    TestDir dir;
    ASSERT_EQ(RunTool({"python3", "-c", kPythonLinks, "l.zip"}, dir.path()).status, 0);
    auto r = RunTool({kBrx, "extract", "l.zip", "-d", "out"}, dir.path());
    const fs::path out = fs::path(dir.path()) / "out";
    EXPECT_EQ(r.status, 1) << r.err;

    const std::map<std::string, std::optional<std::string>> expected = {
        {"ok.txt", "file"},       {"w.txt", "file"},          {"lnk", "-> ok.txt"},
        {"s/up", "-> ../ok.txt"}, {"s/escape", std::nullopt}, {"absolute", std::nullopt},
        {"back", std::nullopt},   {"self", "-> ."},           {"through.txt", std::nullopt},
        {"parent", "folder"},  // the link was skipped; a real folder took its place
    };
    for (const auto& [name, kind] : expected) EXPECT_EQ(Kind(out / name), kind) << name;
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "outside.txt"));
    EXPECT_NE(r.err.find("self/through.txt: skipped"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("7 of 12 entries extracted"), std::string::npos) << r.out;
    ExpectNothingWorldWritable(out);

    // test and list read link entries as plain data
    EXPECT_EQ(RunTool({kBrx, "test", "l.zip"}, dir.path()).status, 0);
    EXPECT_EQ(RunTool({kBrx, "list", "l.zip"}, dir.path()).status, 0);
}

TEST(ExtractLinks, OverwriteRulesApplyToLinks) {
    TestDir dir;
    ASSERT_EQ(RunTool({"python3", "-c", kPythonLinks, "l.zip"}, dir.path()).status, 0);
    const fs::path out = fs::path(dir.path()) / "out";
    fs::create_directories(out);
    std::ofstream(out / "lnk") << "mine";
    auto kept =
        RunTool({kBrx, "extract", "l.zip", "lnk", "-d", "out", "--overwrite", "never"}, dir.path());
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(Kind(out / "lnk"), "file");
    auto replaced = RunTool({kBrx, "extract", "l.zip", "lnk", "-d", "out", "--overwrite", "always"},
                            dir.path());
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(Kind(out / "lnk"), "-> ok.txt");
}

// "/" and "//" name the target folder itself and are passed over; "" names nothing and is
// skipped with a reason. Neither counts as extracted.
TEST(ExtractNames, NamesThatReduceToNothingWriteNothing) {
    TestDir dir;
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in ['', '/', '//', 'a.txt']:
        z.writestr(zipfile.ZipInfo(name, (1999, 1, 1, 0, 0, 0)), 'x' if name else '')
)";
    ASSERT_EQ(RunTool({"python3", "-c", script, "e.zip"}, dir.path()).status, 0);
    auto r = RunTool({kBrx, "extract", "e.zip", "-d", "out"}, dir.path());
    // "/" and "//" hold a byte each: folder entries whose data is skipped, and said so.
    EXPECT_NE(r.out.find("1 of 4 entries extracted"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("the entry has no name"), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("brx: //: skipped: the name ends in \"/\" (a folder) but the entry holds 1 "
                   "byte of data; the data was skipped"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.status, 1);
    const fs::path out = fs::path(dir.path()) / "out";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
    EXPECT_GT(MtimeOf(out), 946684800);  // the target folder keeps its own time, not 1999's
}

// zip stores the exact time in the extended-timestamp field; the DOS time has 2-second steps.
TEST(ExtractTimes, FilesGetTheExtendedTimeFoldersTheirStoredTime) {
    TestDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    fs::create_directories(src / "d" / "e");
    std::ofstream(src / "d" / "odd.txt") << "odd second";
    std::ofstream(src / "d" / "e" / "plain.txt") << "no extended time";
    const time_t odd = 981173107, folderD = 1009843200, folderE = 1041379201;
    Touch(src / "d" / "odd.txt", odd);
    Touch(src / "d" / "e" / "plain.txt", odd);
    Touch(src / "d" / "e", folderE);
    Touch(src / "d", folderD);
    ASSERT_EQ(RunTool({"zip", "-qr", "../t.zip", "d/", "d/odd.txt", "d/e/"}, src.string()).status,
              0);
    ASSERT_EQ(RunTool({"zip", "-qX", "../t.zip", "d/e/plain.txt"}, src.string()).status, 0);

    auto r = RunTool({kBrx, "extract", "t.zip", "-d", "out"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path out = fs::path(dir.path()) / "out";
    EXPECT_EQ(MtimeOf(out / "d" / "odd.txt"), odd);
    const time_t plain = MtimeOf(out / "d" / "e" / "plain.txt");
    EXPECT_TRUE(plain == odd - 1 || plain == odd + 1) << plain;  // the DOS time
    EXPECT_EQ(MtimeOf(out / "d"), folderD);
    EXPECT_EQ(MtimeOf(out / "d" / "e"), folderE);
}

}  // namespace
