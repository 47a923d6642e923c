// Archives made here by Info-ZIP zip, 7-Zip, bsdtar and Python's zipfile extract to files
// identical to their sources, with modification times and permission bits restored.
#include <gtest/gtest.h>

#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"

namespace brx {
namespace {

using namespace brx::testing;

// One file to archive: its path relative to the source folder, its contents, and the permission
// bits set before archiving and expected back after extraction.
struct SourceFile {
    std::string name;
    std::string data;
    mode_t mode;
};

// The seven files cover several cases: repetitive text (2000 lines cycling numbers 0 to 96),
// 100,000 pseudo-random bytes, an empty file, executable and read-only modes, a nested path and a
// name with a space.
std::vector<SourceFile> SourceFiles() {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 97) + " of some text\n";
    std::string noise;
    // This is a fixed-seed linear congruential generator, so the noise is the same on every run.
    uint32_t x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245 + 12345;
        // Only the top byte is kept, because the low bits of this generator repeat after short
        // periods.
        noise += char(x >> 24);
    }
    return {
        {"text.txt", text, 0644},
        {"random.bin", noise, 0600},
        {"empty.dat", "", 0644},
        {"script.sh", "#!/bin/sh\necho hi\n", 0755},
        {"readonly.txt", "do not touch\n", 0444},
        {"sub/deeper/nested.txt", text.substr(0, 3000), 0640},
        {"space name.txt", "spaces\n", 0664},
    };
}

// Local noon on distinct summer days, even seconds: DOS times hold them exactly.
int64_t SourceTime(int i) {
    std::tm tm{};
    tm.tm_year = 119;
    tm.tm_mon = 6;
    tm.tm_mday = 1 + i;
    tm.tm_hour = 12;
    tm.tm_min = 34;
    // With i from 0 to 6, the seconds run 0, 2, … 12 and the days run 1 to 7, so every file gets a
    // different time.
    tm.tm_sec = 2 * i;
    // A value of -1 lets mktime work out daylight saving itself, so the result is local noon
    // whatever the season.
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// The label names the test instance. The password is empty for unencrypted archives.
struct ToolCase {
    const char* label;
    std::vector<std::string> command;  // run in the source folder; "ARCHIVE" is replaced
    const char* password;
};

// This lets gtest print a parameter by its label in failure messages.
std::ostream& operator<<(std::ostream& os, const ToolCase& c) {
    return os << c.label;
}

// The script is run with python3 -c. argv[1] is the archive path and argv[2] picks stored or
// deflated. Sorting the folders and names fixes the entry order, and entries are stored under
// names relative to the source folder.
const char* kPythonZip = R"(
import os, sys, zipfile
method = zipfile.ZIP_STORED if sys.argv[2] == "stored" else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(sys.argv[1], "w", method) as z:
    for folder, dirs, files in os.walk("."):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            z.write(path, os.path.relpath(path, "."))
)";

class ToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolTest, ExtractsByteIdenticalWithTimesAndModes) {
    const ToolCase& c = GetParam();
    TScratch scratch;
    fs::path src = scratch / "src";
    std::vector<SourceFile> files = SourceFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        WriteFile(src / files[i].name, files[i].data);
        // The mode is applied after writing, so the 0444 file could still be written. The mtime is
        // set last, so nothing changes the file afterwards.
        fs::permissions(src / files[i].name, fs::perms(files[i].mode));
        SetMtime(src / files[i].name, SourceTime(int(i)));
    }
    fs::path archive = scratch / "made.zip";
    // The parameter is copied so that substituting the archive path leaves it unchanged.
    std::vector<std::string> command = c.command;
    for (std::string& arg : command)
        if (arg == "ARCHIVE") arg = archive.string();
    // The tool runs in the source folder, so "." and the script's walk both start there.
    ASSERT_EQ(RunProgram(command, src), 0) << c.label;

    fs::path out = scratch / "out";
    TqvDeCompress e;
    e.SetZipName(archive.string());
    e.SetDestDir(out.string());
    e.DoAll = true;
    e.RecreateDirs = true;
    // The output folder is fresh, so with Never nothing should be skipped. Any skip lands in
    // problems.
    e.OverwriteMode = Never;
    e.Password = c.password;
    std::vector<std::string> problems;
    // The callbacks collect failures instead of stopping, so one run reports every bad entry.
    e.OnBadCRC = [&](TqvDeCompress& s, uint32_t, uint32_t, int i) {
        problems.push_back("crc " + s.Entry(i).FullName());
    };
    e.OnSkippingFile = [&](TqvDeCompress& s, TSkipReason, const std::string& name, int, bool&) {
        problems.push_back("skip " + name + ": " + s.SkipDetail);
    };
    e.UnZip();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // umask can only be read by setting it, so the old value is put back at once.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        fs::path got = out / files[i].name;
        ASSERT_TRUE(fs::is_regular_file(got));
        EXPECT_EQ(RunProgram({"cmp", (src / files[i].name).string(), got.string()}), 0);
        EXPECT_EQ(MtimeOf(got), SourceTime(int(i)));
        // the stored mode, less the umask and never writable by others
        EXPECT_EQ(ModeOf(got), files[i].mode & ~(umask | S_IWOTH));
    }
}

// Labels become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolTest,
    ::testing::Values(
        ToolCase{"zip_stored", {"zip", "-q", "-r", "-0", "ARCHIVE", "."}, ""},
        ToolCase{"zip_best", {"zip", "-q", "-r", "-9", "ARCHIVE", "."}, ""},
        ToolCase{"zip_descriptors", {"zip", "-q", "-r", "-fd", "ARCHIVE", "."}, ""},
        ToolCase{"zip_encrypted_descriptors",
                 {"zip", "-q", "-r", "-e", "-P", "s3cret", "ARCHIVE", "."},
                 "s3cret"},
        ToolCase{"sevenzip_deflate", {"7z", "a", "-tzip", "-mm=Deflate", "ARCHIVE", "."}, ""},
        ToolCase{"sevenzip_store", {"7z", "a", "-tzip", "-mm=Copy", "ARCHIVE", "."}, ""},
        ToolCase{"sevenzip_encrypted",
                 {"7z", "a", "-tzip", "-ps3cret", "-mem=ZipCrypto", "ARCHIVE", "."},
                 "s3cret"},
        ToolCase{"bsdtar", {"bsdtar", "--format", "zip", "-cf", "ARCHIVE", "."}, ""},
        ToolCase{"python_deflated", {"python3", "-c", kPythonZip, "ARCHIVE", "deflated"}, ""},
        ToolCase{"python_stored", {"python3", "-c", kPythonZip, "ARCHIVE", "stored"}, ""}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brx
