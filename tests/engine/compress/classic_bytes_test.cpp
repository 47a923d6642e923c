// An archive that fits the classic format keeps the bytes the writer made before it learnt
// ZIP64: the hashes below are of today's output, for a table of inputs, levels and edits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// A fixed mtime for every source file, so the DOS time fields stored in the archive are the same
// on each run.
constexpr time_t kT = 1700000000;

uint64_t Fnv64(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Each byte is xored in and then multiplied with 64-bit wraparound, so changing or reordering
    // any byte changes the result.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

std::string HexOf(uint64_t v) {
    char buf[17];
    // Zero-padded to 16 hex digits, the form of the table's strings; 17 leaves room for the
    // terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

struct TClassicCase {
    const char* label;
    int level;
    const char* edit;  // "", "update", "delete" or "comment", applied after the first add
    const char* hash;
};

std::ostream& operator<<(std::ostream& os, const TClassicCase& c) {
    return os << c.label;
}

class ClassicBytes : public testing::TestWithParam<TClassicCase> {
  protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);  // DOS times are local times
        ::tzset();
        src = dir / "src";
        MakeSourceTree(src);
        WriteFile(src + "/big.txt", TextBytes(300000, 9));
        for (const std::string& name : Files()) {
            ::chmod(name.c_str(), 0644);
            SetMtime(name, kT);
        }
    }
    // Named one by one, so that the order does not depend on the folder's listing order.
    std::vector<std::string> Files() const {
        return {src + "/text.txt", src + "/random.bin", src + "/empty.txt",
                src + "/run.dat",  src + "/big.txt",    src + "/sub/deep/one.txt"};
    }

    ScratchDir dir;
    std::string src;
};

TEST_P(ClassicBytes, ArchiveBytesAreUnchanged) {
    const TClassicCase& c = GetParam();
    const std::string zip = dir / "a.zip";
    {
        // Scoped so this writer is gone before the second one opens the same file for the edit.
        TqvCompress z;
        z.SetZipName(zip);
        z.SetRootDir(src);
        z.SetRelativePaths(true);
        z.PackLevel = c.level;
        z.DoProcessMessages = false;
        z.FilesList() = Files();
        ASSERT_EQ(z.ZipFiles(), 6);
    }
    const std::string edit = c.edit;
    TqvCompress z;
    z.SetZipName(zip);
    z.SetRootDir(src);
    z.SetRelativePaths(true);
    z.PackLevel = c.level;
    z.DoProcessMessages = false;
    if (edit == "update") {
        // Content, mode and mtime all change, so the updated entry differs from the old one in
        // each.
        WriteFile(src + "/run.dat", std::string(50000, 'y'));
        ::chmod((src + "/run.dat").c_str(), 0600);
        SetMtime(src + "/run.dat", kT + 60);
        z.FilesList() = {src + "/run.dat"};
        ASSERT_EQ(z.ZipFiles(), 1);
    } else if (edit == "delete") {
        z.FilesList() = {"text.txt", "sub\\deep\\one.txt"};
        // Exactly two of the six entries must match and be removed.
        ASSERT_EQ(z.DeleteMatchingEntries(), 2);
    } else if (edit == "comment") {
        // Unlike the other edits, the comment edit needs the archive read first.
        z.ReadZip();
        z.SetZipComment("a comment for the archive");
        z.SaveChangedArchive();
    }
    EXPECT_EQ(HexOf(Fnv64(ReadFile(zip))), c.hash);
}

// Each instance is named by its label, e.g. ArchiveBytesAreUnchanged/update.
INSTANTIATE_TEST_SUITE_P(Table, ClassicBytes,
                         testing::Values(TClassicCase{"stored", 0, "", "90d07234a0762c49"},
                                         TClassicCase{"fastest", 1, "", "7f399c125c9a3ab0"},
                                         TClassicCase{"normal", 6, "", "f66fcdf79d3c91fc"},
                                         TClassicCase{"best", 9, "", "087af49a775925de"},
                                         TClassicCase{"update", 6, "update", "10ed811a2738ddff"},
                                         TClassicCase{"delete", 6, "delete", "dbd4a01b6197ce34"},
                                         TClassicCase{"comment", 1, "comment", "a17fdafba6524e9f"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brx
