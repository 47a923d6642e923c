// The events of a run: what they report, and the answers the engine reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <numeric>

#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

TEST_F(WriterTest, EventsReportTheWalkEachFileAndTheEnd) {
    TqvCompress z;
    Configure(z, zip);
    std::vector<std::string> walked, ended;
    int64_t infoBytes = -1;
    int infoFiles = -1, completed = -1, lastTotal = -1;
    z.OnRecursingFile = [&](TqvCompress&, const std::string& n) { walked.push_back(n); };
    z.OnStartZipInfo = [&](TqvCompress&, int files, int64_t bytes, TEndCentral& end, bool&) {
        infoFiles = files;
        infoBytes = bytes;
        end.SetComment("set by the handler");
    };
    z.OnEndZip = [&](TqvCompress&, const std::string& n, int64_t size, int64_t packed,
                     int64_t archive) {
        ended.push_back(n);
        EXPECT_LE(packed, size + 64) << n;
        if (n.back() == '/')
            EXPECT_EQ(archive, 0) << n;  // folders report three zeros
        else
            EXPECT_GT(archive, 0) << n;
    };
    z.OnTotalPercentDone = [&](TqvDeCompress&, int p) {
        EXPECT_GE(p, lastTotal);
        lastTotal = p;
    };
    z.OnZipComplete = [&](TqvCompress&, int count) { completed = count; };
    EXPECT_EQ(AddTree(z), 9);
    EXPECT_EQ(walked.size(), 9u);  // every file and folder the walk met
    EXPECT_EQ(infoFiles, 9);
    EXPECT_EQ(infoBytes, 60000 + 40000 + 70000 + 1 + 3000);
    EXPECT_EQ(ended.size(), 9u);
    EXPECT_EQ(completed, 9);
    EXPECT_EQ(lastTotal, 100);
    EXPECT_EQ(PyZip(zip).commentHex, Hex("set by the handler"));
}

TEST_F(WriterTest, OnEncryptTakesOverTheEncryptionOfTheData) {
    TqvCompress z;
    z.SetZipName(zip);
    z.PackLevel = 0;
    z.Password = "pw";
    size_t handed = 0;
    z.OnEncrypt = [&](TqvCompress&, uint8_t*, size_t length, const std::string& password) {
        EXPECT_EQ(password, "pw");
        handed += length;  // leaves the bytes as they are
    };
    z.FilesList() = {src + "/text.txt"};
    ASSERT_EQ(z.ZipFiles(), 1);
    const TZipHeaderInfo& e = z.Entry(0);
    EXPECT_EQ(handed, 60000u);
    // The header is still encrypted by the engine; the data is what the handler made of it.
    std::string bytes = ReadFile(zip);
    size_t data = 30 + e.FileNameLength + e.LocalExtraFieldLength + 12;
    EXPECT_EQ(bytes.substr(data, 60000), ReadFile(src + "/text.txt"));
}

// The file turns into a FIFO between the walk and its turn, so it cannot be opened as a regular
// file even by root (CI runs as root, which reads files whose mode forbids it).
TEST_F(WriterTest, OnSkippingFileMayRetryAFileThatCannotBeOpened) {
    std::string source = dir / "source.txt";
    WriteFile(source, "content");
    TqvCompress z;
    z.SetZipName(zip);
    z.OnStartZipInfo = [&](TqvCompress&, int, int64_t, TEndCentral&, bool&) {
        ASSERT_EQ(::unlink(source.c_str()), 0);
        ASSERT_EQ(::mkfifo(source.c_str(), 0644), 0);
    };
    int asked = 0;
    z.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string& name, int,
                           bool& retry) {
        EXPECT_EQ(r, srOpenError);
        EXPECT_EQ(name, source);
        retry = ++asked == 1;  // the first time: fix the fault and ask again
        if (retry) {
            ::unlink(source.c_str());
            WriteFile(source, "content");
        }
    };
    z.FilesList() = {source};
    EXPECT_EQ(z.ZipFiles(), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Shell("unzip -p " + Quote(zip) + " source.txt").output, "content");
}

TEST(WriterSettings, SettersKeepThePathOptionsConsistentAndAssignCopiesThem) {
    TqvCompress a;
    a.SetRelativePaths(true);
    EXPECT_TRUE(a.StorePaths());
    EXPECT_TRUE(a.Recurse);
    a.SetStorePaths(false);
    EXPECT_FALSE(a.RelativePaths());
    a.SetStoreVolumes(true);
    EXPECT_TRUE(a.StorePaths());
    a.PackLevel = 3;
    a.ExcludeList = {"*.o"};
    a.SetMultiMode(mmBlocks);
    a.OnZipComplete = [](TqvCompress&, int) {};
    TqvCompress b;
    b.Assign(a);
    EXPECT_EQ(b.PackLevel, 3);
    EXPECT_TRUE(b.StoreVolumes());
    EXPECT_EQ(b.ExcludeList, a.ExcludeList);
    EXPECT_EQ(b.MultiMode(), mmBlocks);
    EXPECT_TRUE(bool(b.OnZipComplete));
}

}  // namespace
}  // namespace brx
