// ZIP64 archives of other tools read as Python's zipfile reads them, and ours written only
// where they need ZIP64. The large inputs (more than 65,535 entries, entries and offsets past
// 4 GiB) are in large/zip64_large_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/byte_order.h"
#include "engine/records/zip64.h"
#include "tests/engine/compress/zip64_support.h"

namespace brx {
namespace {

using namespace test;

// A file streamed from a pipe into zip's standard output: a ZIP64 local header with zero sizes
// and a 24-byte data descriptor.
void MakeStreamed(const std::string& archive, const std::string& data) {
    std::string input = archive + ".in";
    WriteFile(input, data);
    ToolResult r = Shell("zip -q - - < " + Quote(input) + " | cat > " + Quote(archive));
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(Zip64Read, ArchivesOfOtherToolsListTestAndExtractAsPythonSees) {
    ScratchDir dir;
    struct {
        const char* label;
        std::function<void(const std::string&)> make;
    } makers[] = {
        {"python force_zip64", [](const std::string& a) { MakePython(a, true, 40); }},
        {"zip streamed", [](const std::string& a) { MakeStreamed(a, TextBytes(200000, 5)); }},
    };
    for (const auto& m : makers) {
        SCOPED_TRACE(m.label);
        const std::string archive = dir / "a.zip", out = dir / "out", py = dir / "py";
        std::filesystem::remove_all(out);
        std::filesystem::remove_all(py);
        m.make(archive);
        int count = ExpectSameListingAsPython(archive);
        ExpectEngineTestPasses(archive, count);
        EXPECT_EQ(ExtractAll(archive, out), count);
        ToolResult r = Shell("python3 -m zipfile -e " + Quote(archive) + " " + Quote(py));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(ReadTree(out) == ReadTree(py)) << "extracted trees differ";
    }
}

// Without its central directory, the streamed entry is rebuilt from its local header and its
// 24-byte descriptor.
TEST(Zip64Read, RebuildFromLocalHeadersReadsZip64Descriptors) {
    ScratchDir dir;
    const std::string archive = dir / "s.zip", cut = dir / "cut.zip";
    const std::string data = TextBytes(100000, 7);
    MakeStreamed(archive, data);
    PyListing py = PyZip(archive);
    ASSERT_EQ(py.entries.size(), 1u);
    std::string bytes = ReadFile(archive);
    WriteFile(cut, bytes.substr(0, py.entries[0].offset + 30 + 1 + 20 + py.entries[0].csize + 24));
    TqvDeCompress z;
    z.SetZipName(cut);
    z.IncompleteZipMode = izAssumeBad;
    z.ReadZip();
    ASSERT_EQ(z.Count(), 1);
    EXPECT_EQ(z.ArchiveStatus(), TArchiveStatus::Damaged);
    EXPECT_EQ(z.Entry(0).CRC32, py.entries[0].crc);
    EXPECT_EQ(uint64_t(z.Entry(0).CompressedSize), uint64_t(py.entries[0].csize));
    EXPECT_EQ(z.Entry(0).UncompressedSize, int64_t(data.size()));
    z.DoAll = true;
    EXPECT_EQ(z.TestZip(), 1);
}

// A central record holding 0xFFFFFFFF with no ZIP64 field to give the value is damage.
TEST(Zip64Read, SaturatedRecordWithoutItsFieldIsDamage) {
    ScratchDir dir;
    const std::string archive = dir / "a.zip";
    MakePython(archive, false, 3);
    std::string bytes = ReadFile(archive);
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    StoreLE32(reinterpret_cast<uint8_t*>(bytes.data() + central + 20), kSaturated32);
    WriteFile(archive, bytes);
    TqvDeCompress z;
    z.SetZipName(archive);
    z.ReadZip();
    EXPECT_EQ(z.ArchiveStatus(), TArchiveStatus::Damaged);
    EXPECT_NE(z.StatusMessage().find("ZIP64"), std::string::npos) << z.StatusMessage();
}

// An archive that needs none of it has no ZIP64 record anywhere.
TEST(Zip64Write, SmallArchivesCarryNoZip64Record) {
    ScratchDir dir;
    const std::string zip = dir / "small.zip";
    WriteFile(dir / "a.txt", TextBytes(100000, 2));
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    z.FilesList() = {dir / "a.txt"};
    ASSERT_EQ(z.ZipFiles(), 1);
    std::string bytes = ReadFile(zip);
    EXPECT_EQ(bytes.find("PK\x06\x06"), std::string::npos);
    EXPECT_EQ(bytes.find("PK\x06\x07"), std::string::npos);
    EXPECT_EQ(LoadLE16(reinterpret_cast<const uint8_t*>(bytes.data()) + 4), 20);  // version
}

}  // namespace
}  // namespace brx
