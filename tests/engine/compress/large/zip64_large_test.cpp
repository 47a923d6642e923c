// ZIP64 where it is needed for real: more than 65,535 entries, an entry of 5 GiB (a sparse
// file, so the disk holds little) and the offsets past 4 GiB behind it. Each input is made
// here, checked against Python's zipfile, Info-ZIP and 7-Zip, and deleted.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file.h"
#include "tests/engine/compress/zip64_support.h"

namespace brx {
namespace {

using namespace test;

constexpr uint64_t k5GiB = 5ull << 30;

TEST(Zip64Large, PythonArchiveOfSeventyThousandEntriesReads) {
    ScratchDir dir;
    const std::string archive = dir / "a.zip", out = dir / "out", py = dir / "py";
    MakePython(archive, false, 70000);
    int count = ExpectSameListingAsPython(archive);
    EXPECT_EQ(count, 70000);
    ExpectEngineTestPasses(archive, count);
    EXPECT_EQ(ExtractAll(archive, out), count);
    ToolResult r = Shell("python3 -m zipfile -e " + Quote(archive) + " " + Quote(py));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ReadTree(out) == ReadTree(py)) << "extracted trees differ";
}

// More than 65,535 entries: our archive gets the ZIP64 end record, the tools accept it, and
// deleting, commenting and adding keep it valid.
TEST(Zip64Large, SeventyThousandEntriesPassTheToolsAndSurviveUpdates) {
    ScratchDir dir;
    const std::string zip = dir / "many.zip";
    WriteFile(dir / "src/file.txt", TextBytes(5000, 3));
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    z.SetStorePaths(true);
    z.SetRootDir(dir.path());
    z.SetRelativePaths(true);
    // Folder entries need no files.
    for (int i = 0; i < 70000; ++i) z.FilesList().push_back(dir / "f" + std::to_string(i) + "/");
    z.FilesList().push_back(dir / "src/file.txt");
    ASSERT_EQ(z.ZipFiles(), 70001);
    auto check = [&](int entries) {
        EXPECT_EQ(ExpectSameListingAsPython(zip), entries);
        ToolResult unzip = Shell("unzip -tq " + Quote(zip));
        EXPECT_EQ(unzip.status, 0) << unzip.output;
        ToolResult sevenZip = Shell("7z t " + Quote(zip));
        EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
        std::string bytes = ReadFile(zip);
        EXPECT_NE(bytes.find("PK\x06\x06"), std::string::npos) << "no ZIP64 end record";
    };
    check(70001);
    z.FilesList() = {"f17\\"};
    EXPECT_EQ(z.DeleteMatchingEntries(), 1);
    check(70000);
    z.ReadZip();
    z.SetZipComment("seventy thousand");
    z.SaveChangedArchive();
    check(70000);
    EXPECT_EQ(PyZip(zip).commentHex, Hex("seventy thousand"));
    WriteFile(dir / "src/more.txt", "more");
    z.FilesList() = {dir / "src/more.txt"};
    EXPECT_EQ(z.ZipFiles(), 1);
    check(70001);
    ToolResult r = Shell("unzip -p " + Quote(zip) + " src/file.txt");
    EXPECT_EQ(r.output, TextBytes(5000, 3));
}

// A 5 GiB entry and one behind it, past 4 GiB: ZIP64 sizes and offset. Every tool tests the
// archive; unzip streams the big entry out identical (compared without writing it to disk).
TEST(Zip64Large, FiveGiBEntryPassesTheToolsAndReadsBack) {
    ScratchDir dir;
    const std::string zip = dir / "big.zip", huge = dir / "src/huge.bin";
    WriteFile(huge, "");
    std::filesystem::resize_file(huge, k5GiB);  // sparse: zeros
    {
        File f(huge, FileMode::ReadWrite);
        f.seek(int64_t(k5GiB) - 5);
        f.write("tail.", 5);  // the end must come through too
    }
    WriteFile(dir / "src/after.txt", TextBytes(10000, 4));
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    z.PackLevel = 1;
    z.SetRootDir(dir / "src");
    z.SetRelativePaths(true);
    z.FilesList() = {huge, dir / "src/after.txt"};
    ASSERT_EQ(z.ZipFiles(), 2);
    EXPECT_EQ(ExpectSameListingAsPython(zip), 2);
    ExpectEngineTestPasses(zip, 2);
    EXPECT_EQ(Shell("unzip -tq " + Quote(zip)).status, 0);
    EXPECT_EQ(Shell("7z t " + Quote(zip)).status, 0);
    ToolResult r = Shell("unzip -p " + Quote(zip) + " huge.bin | cmp - " + Quote(huge));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Shell("unzip -p " + Quote(zip) + " after.txt").output, TextBytes(10000, 4));
}

}  // namespace
}  // namespace brx
