// ZIP64 archives made by other tools where the format needs it: 100,000 files packed by Info-ZIP
// zip and by 7-Zip, a 5 GiB file packed by zip, and a 5 GiB stream packed by zip from a pipe.
// Each is listed field by field against Python's zipfile, tested, and extracted identically.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/compress/zip64_support.h"

namespace brx {
namespace {

using namespace test;

constexpr uint64_t k5GiB = 5ull << 30;

// 100,000 small files in 100 folders: text, empty and binary ones.
void MakeManyFiles(const std::string& root) {
    std::string script =
        "import os, sys\n"
        "root = sys.argv[1]\n"
        "for d in range(100):\n"
        "    os.makedirs(os.path.join(root, 'd%02d' % d))\n"
        "for i in range(100000):\n"
        "    data = b'' if i % 97 == 0 else (b'line %d\\n' % i) * (i % 13 + 1)\n"
        "    if i % 11 == 0: data = os.urandom(i % 300)\n"
        "    with open(os.path.join(root, 'd%02d' % (i % 100), 'f%d.txt' % i), 'wb') as f:\n"
        "        f.write(data)\n";
    ToolResult r = Shell("python3 -c " + Quote(script) + " " + Quote(root));
    ASSERT_EQ(r.status, 0) << r.output;
}

// Lists, tests and extracts the archive with the engine; the tree equals unzip's.
void ExpectReadsLikeTheTools(ScratchDir& dir, const std::string& archive, int files) {
    int count = ExpectSameListingAsPython(archive);
    EXPECT_GE(count, files);
    ExpectEngineTestPasses(archive, count);
    const std::string ours = dir / "ours", theirs = dir / "theirs";
    ExtractAll(archive, ours);
    ToolResult r = Shell("unzip -q " + Quote(archive) + " -d " + Quote(theirs));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ReadTree(ours) == ReadTree(theirs)) << "extracted trees differ";
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
}

TEST(ToolZip64, HundredThousandFilesByInfoZipAndSevenZip) {
    ScratchDir dir;
    MakeManyFiles(dir / "src");
    const std::string byZip = dir / "zip.zip", by7z = dir / "7z.zip";
    ToolResult r = Shell("cd " + Quote(dir / "src") + " && zip -q -r " + Quote(byZip) + " .");
    ASSERT_EQ(r.status, 0) << r.output;
    ExpectReadsLikeTheTools(dir, byZip, 100000);
    std::filesystem::remove(byZip);
    r = Shell("cd " + Quote(dir / "src") + " && 7z a -tzip -bd " + Quote(by7z) + " . >/dev/null");
    ASSERT_EQ(r.status, 0) << r.output;
    ExpectReadsLikeTheTools(dir, by7z, 100000);
}

// The engine's CRC check covers every byte; extraction is compared with the source without a
// second copy on disk.
void ExpectBigEntryReads(ScratchDir& dir, const std::string& archive, const std::string& name,
                         const std::string& source) {
    EXPECT_EQ(ExpectSameListingAsPython(archive), 1);
    ExpectEngineTestPasses(archive, 1);
    const std::string out = dir / "out";
    EXPECT_EQ(ExtractAll(archive, out), 1);
    ToolResult r = Shell("cmp " + Quote(out + "/" + name) + " " + Quote(source));
    EXPECT_EQ(r.status, 0) << r.output;
    std::filesystem::remove_all(out);
}

TEST(ToolZip64, FiveGiBFileAndFiveGiBStreamByInfoZip) {
    ScratchDir dir;
    const std::string huge = dir / "src/huge.bin", archive = dir / "big.zip";
    WriteFile(huge, "");
    std::filesystem::resize_file(huge, k5GiB);  // sparse: zeros
    ToolResult r = Shell("printf 'tail.' | dd of=" + Quote(huge) +
                         " bs=1 seek=" + std::to_string(k5GiB - 5) + " conv=notrunc 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.output;
    r = Shell("cd " + Quote(dir / "src") + " && zip -q -1 " + Quote(archive) + " huge.bin");
    ASSERT_EQ(r.status, 0) << r.output;
    ExpectBigEntryReads(dir, archive, "huge.bin", huge);
    std::filesystem::remove(archive);
    // From a pipe: sizes unknown in advance, so a ZIP64 data descriptor follows the data.
    const std::string streamed = dir / "streamed.zip";
    r = Shell("zip -q -1 - - < " + Quote(huge) + " > " + Quote(streamed));
    ASSERT_EQ(r.status, 0) << r.output;
    ExpectBigEntryReads(dir, streamed, "-", huge);
}

}  // namespace
}  // namespace brx
