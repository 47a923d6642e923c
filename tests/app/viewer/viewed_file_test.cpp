/*
 * Checks the viewer's file loading. LooksBinary calls content binary when a byte below 6 lies in
 * its first 8192 bytes. PrintableBinary turns each control or high byte, except tab, CR and LF,
 * into one dot. ReadViewedFile applies both and returns the raw text, the dotted text, or nothing
 * for a missing path or a folder.
 */
#include "app/viewer/viewed_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

TEST(ViewedFile, BinaryMeansAByteBelowSixInTheFirst8K) {
    struct Case {
        std::string content;
        bool binary;
    };
    // Tab, CR, LF and 0x06 are not below 6, bytes from 0x80 up count as text, and the 0x01 after
    // 8192 letters lies just past the probe.
    const Case cases[] = {
        {"plain text\r\n\ttabbed", false},
        {std::string("a\0b", 3), true},
        {"\x05", true},
        {"\x06\x1B[31m", false},                   // escape codes are text for this test
        {std::string(8192, 'a') + '\x01', false},  // past the probe
        {"\xE4\xB8\xAD\xE6\x96\x87", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksBinary(c.content), c.binary) << c.content;
}

TEST(ViewedFile, BinaryContentKeepsTextAndLineBreaks) {
    // The length 11 keeps the embedded NUL; the six bytes from NUL to 0xFF become six dots.
    EXPECT_EQ(PrintableBinary(std::string("A\0\x01\x1F\x7F\x80\xFF\t\r\nz", 11)), "A......\t\r\nz");
}

TEST(ViewedFile, ReadsTextAsItIsAndMissingFilesAsNothing) {
    test::TestDir dir;
    std::string path = dir.path() + "/a.txt";
    std::ofstream(path, std::ios::binary) << "中文\nline\x1B";
    auto file = ReadViewedFile(path);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Binary);
    EXPECT_EQ(file->Text, "中文\nline\x1B");
    auto binary = dir.path() + "/b.bin";
    std::ofstream(binary, std::ios::binary) << std::string("a\0b", 3);
    file = ReadViewedFile(binary);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Binary);
    EXPECT_EQ(file->Text, "a.b");
    EXPECT_FALSE(ReadViewedFile(dir.path() + "/missing.txt"));
    EXPECT_FALSE(ReadViewedFile(dir.path()));  // a folder is no file to view
}

// A large file is read in parts, as text and as binary; the parts must join without a gap or an
// overlap.
TEST(ViewedFile, ReadsALargeFileWholeAndInOrder) {
    test::TestDir dir;
    std::string content;
    for (int i = 0; content.size() < (size_t(17) << 20) + 3; ++i)
        content += std::to_string(i) + (i % 5 ? " " : "\n");
    for (bool binary : {false, true}) {
        std::string path = dir.path() + "/big.txt";
        // Offset 5 is inside the probe, so the second pass makes the same text binary.
        if (binary) content[5] = '\x01';
        std::ofstream(path, std::ios::binary) << content;
        auto file = ReadViewedFile(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Binary, binary);
        ASSERT_EQ(file->Text.size(), content.size());
        EXPECT_TRUE(file->Text == (binary ? PrintableBinary(content) : content));
    }
}

}  // namespace
}  // namespace brx
