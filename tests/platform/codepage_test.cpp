// Code page 437 and the rules that decide how stored names are read and written.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace brx {
namespace {

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += char(b);
    return s;
}

std::string RunPython(const std::string& code) {
    std::string cmd = "python3 -c \"" + code + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    size_t n;
    while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    return out;
}

// Python's own cp437 codec is the independent reference for the whole table.
TEST(CodePage, TableMatchesPythonCodec) {
    std::string expected = RunPython(
        "import sys; sys.stdout.buffer.write(bytes(range(256)).decode('cp437').encode())");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Cp437ToUtf8(AllBytes()), expected);
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(AllBytes()), &lossless), AllBytes());
    EXPECT_TRUE(lossless);
    EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC x \xFF", &lossless), "? x ?");  // euro sign, bad byte
    EXPECT_FALSE(lossless);
}

TEST(CodePage, Utf8Validity) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9t\xC3\xA9", true},  // été
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong "/"
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // lone continuation
        {"\x82\xA9", false},          // CP437 "éc"... not UTF-8
        {"a\xE9z", false},            // Latin-1
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CodePage, ReadingRule) {
    const std::string utf8 = "\xC3\xA9t\xC3\xA9.txt";  // été.txt
    const std::string cp437 = "\x82t\x82.txt";         // été.txt in CP437
    struct Case {
        std::string stored;
        uint16_t flags;
        uint8_t host;
        std::string expected;
    } cases[] = {
        {utf8, kFlagUtf8, 0, utf8},       // the flag wins over a DOS host
        {utf8, 0, 3, utf8},               // Unix host, valid UTF-8
        {cp437, 0, 3, utf8},              // Unix host, not UTF-8: CP437
        {utf8, 0, 0, Cp437ToUtf8(utf8)},  // DOS host: always CP437
        {cp437, 0, 0, utf8},
        {cp437, 0, 11, utf8},         // NTFS as Info-ZIP numbers it
        {cp437, 0, 14, utf8},         // VFAT
        {cp437, kFlagUtf8, 3, utf8},  // a false flag still gives valid text
        {"plain/name.txt", 0, 0, "plain/name.txt"},
    };
    for (const Case& c : cases) {
        std::string got = DecodeStoredName(c.stored, c.flags, c.host);
        EXPECT_EQ(got, c.expected) << "host " << int(c.host) << " flags " << c.flags;
        EXPECT_TRUE(IsValidUtf8(got));
    }
}

TEST(CodePage, WritingRuleAndRoundTrip) {
    StoredName ascii = EncodeNewName("dir/readme.txt");
    EXPECT_EQ(ascii.bytes, "dir/readme.txt");
    EXPECT_FALSE(ascii.utf8);
    StoredName accented = EncodeNewName("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(accented.bytes, "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(accented.utf8);
    StoredName raw = EncodeNewName("a\xE9z");  // a Latin-1 file name on disk
    EXPECT_EQ(raw.bytes, "a\xE9z");
    EXPECT_FALSE(raw.utf8);

    EXPECT_EQ(OemRoundTrip("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    // Bytes that are not UTF-8 read back as CP437, so the round trip shows that.
    EXPECT_EQ(OemRoundTrip("a\xE9z"), DecodeStoredName(raw.bytes, 0, 3));
}

}  // namespace
}  // namespace brx
