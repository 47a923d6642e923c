// brx prints names, comments and paths from archives and command lines to a terminal: control
// characters (bidirectional ones too) and bytes that are not UTF-8 must reach it as "?", while
// --json keeps every name exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using test::RunTool;
using test::TestDir;

struct HostileName {
    std::string stored;  // as written into the archive (UTF-8)
    std::string shown;   // as brx must print it
};

// ESC sequences (window title, clear screen), BEL, CR, TAB, newline, DEL and the C1 CSI.
const std::vector<HostileName> kNames = {
    {"title\x1b]0;owned\x07.txt", "title?]0;owned?.txt"},
    {"clear\x1b[2J.txt", "clear?[2J.txt"},
    {"back\rover.txt", "back?over.txt"},
    {"tab\tbed.txt", "tab?bed.txt"},
    {"new\nline.txt", "new?line.txt"},
    {"del\x7f.txt", "del?.txt"},
    {"csi\xc2\x9b"
     "31m.txt",
     "csi?31m.txt"},
    // Bidirectional controls would show the name reordered ("invoiceexe.txt").
    {"invoice\u202Etxt.exe", "invoice?txt.exe"},
    {"\u2066lrm\u200E\u2069.txt", "?lrm??.txt"},
    // Printable text beyond ASCII stays as it is.
    {"caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 \xc2\xa0nbsp.txt",
     "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 \xc2\xa0nbsp.txt"},
};
const std::string kComment = "first\x1b[31m line\r\nsecond\x07\x7f\xc2\x9bline";
const std::string kCommentShown = "first?[31m line\nsecond???line";

// Makes the archive with Python's zipfile, which stores these names as they are.
void MakeHostileArchive(const std::string& path) {
    std::string script =
        "import os, sys, zipfile\n"
        "names = [os.fsencode(n).decode('utf-8') for n in sys.argv[3:]]\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n in names:\n"
        "        z.writestr(n, 'data of ' + n)\n"
        "    z.comment = os.fsencode(sys.argv[2])\n";
    std::vector<std::string> args = {"python3", "-c", script, path, kComment};
    for (const HostileName& n : kNames) args.push_back(n.stored);
    auto made = RunTool(args);
    ASSERT_EQ(made.status, 0) << made.err;
}

// What a terminal must never receive: C0 controls other than the line end, DEL, C1 (as UTF-8
// or as raw bytes) and any byte outside valid UTF-8.
std::string FirstUnsafe(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f) return "control byte at " + std::to_string(i);
        if (c < 0x80) continue;
        size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        if (n == 0 || i + n > text.size()) return "bad UTF-8 at " + std::to_string(i);
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return "bad UTF-8 at " + std::to_string(i);
        if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return "C1 control at " + std::to_string(i);
        for (const char* bidi : {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C",
                                 "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069"})
            if (text.compare(i, n, bidi) == 0)
                return "bidirectional control at " + std::to_string(i);
        i += n - 1;
    }
    return {};
}

struct PrintCase {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> mustShow;  // escaped texts expected in stdout + stderr
};

TEST(BrxPrinting, ControlCharactersInNamesCommentsAndPathsAreEscaped) {
    TestDir dir;
    const std::string archive = dir / "hostile.zip";
    MakeHostileArchive(archive);
    const std::string badPath = dir / "odd\xff\x1b[1m.zip";  // not UTF-8, with an ESC
    std::filesystem::copy_file(archive, badPath);
    const std::string outDir = dir / "out\x1b[5m";
    const std::string badPathShown = dir / "odd??[1m.zip";

    std::vector<std::string> allNames;
    for (const HostileName& n : kNames) allNames.push_back(n.shown);
    std::vector<PrintCase> cases = {
        {"list", {"list", archive}, allNames},
        {"list comment", {"list", archive}, {kCommentShown}},
        {"list odd path", {"list", badPath}, {"Archive: " + badPathShown}},
        {"list missing odd path", {"list", badPath + "x"}, {"odd??[1m.zipx"}},
        {"test", {"test", archive}, allNames},
        {"extract", {"extract", archive, "-d", outDir}, {"extracted to " + dir / "out?[5m"}},
        // The targets now exist: every name is reported as kept.
        {"extract again", {"extract", archive, "-d", outDir, "--overwrite", "never"}, allNames},
        {"comment", {"comment", archive}, {kCommentShown}},
        {"add missing", {"add", dir / "new.zip", dir / "gone\x1b[8m"}, {"gone?[8m"}},
        {"delete odd path", {"delete", badPath + "x", "*"}, {"odd??[1m.zipx"}},
        {"delete", {"delete", archive, kNames[0].stored}, {}},
        {"list after delete", {"list", archive}, {kNames[1].shown, kCommentShown}},
        {"unknown command", {"\x1b[2Jlist"}, {"?[2Jlist"}},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {BRX_BIN};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunTool(args);
        std::string all = r.out + r.err;
        EXPECT_EQ(FirstUnsafe(all), "") << all;
        for (const std::string& s : c.mustShow) EXPECT_NE(all.find(s), std::string::npos) << s;
    }
    auto after = RunTool({BRX_BIN, "list", archive});
    EXPECT_EQ(after.out.find(kNames[0].shown), std::string::npos) << "the entry was not deleted";
}

TEST(BrxPrinting, JsonKeepsNamesAndCommentExact) {
    TestDir dir;
    const std::string archive = dir / "hostile.zip";
    MakeHostileArchive(archive);
    auto listed = RunTool({BRX_BIN, "list", "--json", archive});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Prints the hex of the comment and of each name, read back by a real JSON parser.
    auto parsed = RunTool({"python3", "-c",
                           "import json, sys\n"
                           "d = json.load(sys.stdin)\n"
                           "print(d['comment'].encode('utf-8').hex())\n"
                           "for e in d['entries']: print(e['name'].encode('utf-8').hex())\n"},
                          "", listed.out);
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    auto hex = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s) {
            const char* digits = "0123456789abcdef";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    std::string expected = hex(kComment) + "\n";
    for (const HostileName& n : kNames) expected += hex(n.stored) + "\n";
    EXPECT_EQ(parsed.out, expected);
}

}  // namespace
}  // namespace brx
