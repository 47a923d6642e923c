/*
 * Exercises the profile text model and the file functions built on it. TIniText::Parse turns text
 * into a model that Read, Sections and Keys query by names matched without regard to ASCII case or
 * surrounding spaces, and Write, DeleteKey and EraseSection edit only the lines concerned before
 * Text renders it back. The file functions load a profile, apply one change or an IniUpdate
 * callback and put a new file in the old one's place, keeping its mode and writing through
 * symlinks. A lock file beside the profile lets two processes update it at once without losing
 * either change. Reads of a missing file give the caller's default and create nothing.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

using TempFolder = test::TestDir;

// Reads a whole file as bytes; Spit writes one, so tests can compare exact file text.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Covers text before any section, padded names and values, quotes, semicolons and backslashes kept
// literally, a ';' line skipped while '#' stays part of a key, a line without '=' ignored, and a
// section repeated under another case whose keys join the first one while an existing key keeps
// its first value.
const char* const kSample =
    "free text before any section\n"
    "Before=ignored\n"
    "[Main]\n"
    "  Name  =  value with spaces  \n"
    "Trailing=a,b,\n"
    "Quoted=\"quoted\"\n"
    "Single='x'\n"
    "Semi=a;b ; c\n"
    "Back=C:\\path\\to\\file\\\n"
    "Escapes=\\t\\n\\\"\n"
    "; Comment=skipped\n"
    "#Hash=kept\n"
    "NoEquals\n"
    "Empty=\n"
    "Gr\xC3\xB6\xC3\x9F"
    "e=umlaut\n"
    "\n"
    "[ second ]\n"
    "k=v\n"
    "[main]\n"
    "Late=from the repeated section\n"
    "NAME=the first key wins\n";

// An empty expected value means the key must read as absent.
struct ReadCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Lets gtest print a failing case as its section and key.
std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
    return os << "[" << c.section << "] " << c.key;
}

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsByTheProfileRules) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(TIniText::Parse(kSample).Read(c.section, c.key), c.expected);
}

// Section and key names match regardless of ASCII case and surrounding spaces, so " second " finds
// "[ second ]"; an empty key finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    testing::Values(ReadCase{"Main", "Before", std::nullopt},  // text before the first section
                    ReadCase{"main", "NAME", "value with spaces"},
                    ReadCase{"MAIN", "trailing", "a,b,"}, ReadCase{"Main", "Quoted", "\"quoted\""},
                    ReadCase{"Main", "Single", "'x'"}, ReadCase{"Main", "Semi", "a;b ; c"},
                    ReadCase{"Main", "Back", "C:\\path\\to\\file\\"},
                    ReadCase{"Main", "Escapes", "\\t\\n\\\""},
                    ReadCase{"Main", "; Comment", std::nullopt},
                    ReadCase{"Main", "Comment", std::nullopt}, ReadCase{"Main", "#hash", "kept"},
                    ReadCase{"Main", "NoEquals", std::nullopt}, ReadCase{"Main", "Empty", ""},
                    ReadCase{"Main",
                             "GR\xC3\xB6\xC3\x9F"
                             "E",
                             "umlaut"},  // only ASCII letters fold
                    ReadCase{"Main",
                             "GR\xC3\x96\xC3\x9F"
                             "E",
                             std::nullopt},
                    ReadCase{"Second", "K", "v"}, ReadCase{" second ", " k ", "v"},
                    ReadCase{"main", "Late", "from the repeated section"},
                    ReadCase{"Missing", "k", std::nullopt}, ReadCase{"Main", "", std::nullopt}));

// Each section is listed once in its first spelling; keys come in file order, the repeated NAME is
// not listed again, "Late" from the repeated section follows, and ignored lines give no keys.
TEST(IniText, EnumeratesInFileOrderOnce) {
    TIniText ini = TIniText::Parse(kSample);
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Main", "second"}));
    EXPECT_EQ(ini.Keys("MAIN"),
              (std::vector<std::string>{"Name", "Trailing", "Quoted", "Single", "Semi", "Back",
                                        "Escapes", "#Hash", "Empty",
                                        "Gr\xC3\xB6\xC3\x9F"
                                        "e",
                                        "Late"}));
    EXPECT_TRUE(ini.Keys("nothing").empty());
}

// The limit counts characters, not bytes: a two-byte UTF-8 sequence counts once, so the second
// value keeps 2 * 2047 = 4094 bytes.
TEST(IniText, CutsValuesAt2047Characters) {
    std::string ascii(3000, 'x'), wide;
    for (int i = 0; i < 3000; ++i) wide += "\xC3\xA9";  // é: two bytes, one character
    TIniText ini = TIniText::Parse("[s]\na=" + ascii + "\nb=" + wide + "\n");
    EXPECT_EQ(ini.Read("s", "a"), std::string(2047, 'x'));
    EXPECT_EQ(ini.Read("s", "b"), wide.substr(0, 2 * 2047));
}

// The byte order mark is skipped for reading but kept in Text, and an appended line ends in CRLF
// like the lines already there.
TEST(IniText, HandlesCrLfAndByteOrderMark) {
    TIniText ini = TIniText::Parse("\xEF\xBB\xBF[S]\r\nk = v \r\n");
    EXPECT_EQ(ini.Read("s", "K"), "v");
    ASSERT_TRUE(ini.Write("s", "n", "1"));
    EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[S]\r\nk = v \r\nn=1\r\n");
}

// Rewriting a key keeps its spelling but drops the spaces around '=', a new key goes right after
// the section's last key before the blank line, a new section follows a blank separator, and the
// value " v " is stored trimmed.
TEST(IniText, EditsChangeOnlyTheirLine) {
    TIniText ini = TIniText::Parse("; header comment\n[A]\n; about x\nX = 1\nY=2\n\n[B]\nZ=3\n");
    ASSERT_TRUE(ini.Write("a", "x", "10"));   // keeps the file's spelling of the key
    ASSERT_TRUE(ini.Write("A", "New", "n"));  // after the section's last key
    ASSERT_TRUE(ini.Write("C", "k", " v "));  // new section at the end
    EXPECT_EQ(ini.Text(),
              "; header comment\n[A]\n; about x\nX=10\nY=2\nNew=n\n\n[B]\nZ=3\n\n[C]\nk=v\n");
    // DeleteKey removes just one line; EraseSection removes the section header, its keys and the
    // blank line after them.
    ini.DeleteKey("a", "Y");
    ini.EraseSection("b");
    EXPECT_EQ(ini.Text(), "; header comment\n[A]\n; about x\nX=10\nNew=n\n\n[C]\nk=v\n");
}

// Line breaks or NUL in a value, and '=', a leading ';' or '[' or only spaces in a key, or ']' or
// nothing in a section name, are refused, and the text stays unchanged.
TEST(IniText, RefusesWhatWouldChangeTheFileStructure) {
    TIniText ini = TIniText::Parse("[A]\nk=v\n");
    const std::string before = ini.Text();
    EXPECT_FALSE(ini.Write("A", "k", "v\n[B]\nx=1"));
    EXPECT_FALSE(ini.Write("A", "k", "v\rw"));
    EXPECT_FALSE(ini.Write("A", "k=j", "v"));
    EXPECT_FALSE(ini.Write("A", ";k", "v"));
    EXPECT_FALSE(ini.Write("A", "[k", "v"));
    EXPECT_FALSE(ini.Write("A", " ", "v"));
    EXPECT_FALSE(ini.Write("A]", "k", "v"));
    EXPECT_FALSE(ini.Write("", "k", "v"));
    EXPECT_FALSE(ini.Write("A", "k", std::string("a\0b", 3)));
    EXPECT_EQ(ini.Text(), before);
}

// Spaces and a sign around digits are accepted; trailing letters, an empty value, hex and a number
// too large for int all give the default 42, and a boolean is true for any nonzero integer while
// text gives the default.
TEST(IniFile, NumbersAndBooleans) {
    TempFolder dir;
    std::string file = dir / "n.ini";
    Spit(file,
         "[n]\na=12\nb= -5 \nc=+7\nd=12abc\ne=\nf=0x10\ng=99999999999\n"
         "[b]\none=1\nzero=0\ntwo=2\nminus=-1\ntext=true\nyes=yes\n");
    struct {
        const char* key;
        int expected;
    } ints[] = {{"a", 12}, {"b", -5}, {"c", 7},  {"d", 42},
                {"e", 42}, {"f", 42}, {"g", 42}, {"missing", 42}};
    for (auto& c : ints) EXPECT_EQ(IniReadInteger(file, "N", c.key, 42), c.expected) << c.key;
    struct {
        const char* key;
        bool defaultValue, expected;
    } bools[] = {{"one", false, true},   {"zero", true, false},  {"two", false, true},
                 {"minus", false, true}, {"text", false, false}, {"text", true, true},
                 {"yes", true, true},    {"missing", true, true}};
    for (auto& c : bools)
        EXPECT_EQ(IniReadBool(file, "B", c.key, c.defaultValue), c.expected) << c.key;

    // Booleans are written as 1 and 0 and integers in decimal, in a new section appended at the
    // end.
    ASSERT_TRUE(IniWriteBool(file, "w", "on", true));
    ASSERT_TRUE(IniWriteBool(file, "w", "off", false));
    ASSERT_TRUE(IniWriteInteger(file, "w", "int", -300));
    EXPECT_NE(Slurp(file).find("[w]\non=1\noff=0\nint=-300\n"), std::string::npos);
}

// Commas, quotes, semicolons, a trailing backslash, a leading '#', percent signs and equals signs
// all come back byte for byte.
TEST(IniFile, ValuesThatOtherParsersRewriteComeBackAsWritten) {
    TempFolder dir;
    std::string file = dir / "p.ini";
    const std::string values[] = {"a,b,",      "\"quoted\"",   "x;y ; z",
                                  "C:\\dir\\", "/home/me/a b", "\\\\server",
                                  "#x",        "%PATH%",       "\xE4\xB8\xAD\xE6\x96\x87",
                                  "=a=b="};
    auto key = [](size_t i) { return std::string(1, 'k').append(std::to_string(i)); };
    for (size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(IniWriteString(file, "Values", key(i), values[i]));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(IniReadString(file, "VALUES", key(i), "?"), values[i]);
}

// Reading a missing profile gives defaults without creating it, and a refused write creates
// neither the file nor its folder.
TEST(IniFile, MissingFileGivesDefaultsAndIsNotCreated) {
    TempFolder dir;
    std::string file = dir / "none/missing.ini";
    EXPECT_EQ(IniReadString(file, "s", "k", "def"), "def");
    EXPECT_EQ(IniReadInteger(file, "s", "k", 7), 7);
    EXPECT_TRUE(IniReadSections(file).empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(IniWriteString(file, "s", "k", "a\nb"));
    EXPECT_FALSE(fs::exists(file));
}

// The first write creates the folder and a 0600 file; a later write installs a new file, seen by
// its new inode, with the old 0640 mode, and leaves only the lock file beside it.
TEST(IniFile, WriteReplacesTheFileAndKeepsItsMode) {
    TempFolder dir;
    std::string file = dir / "sub/m.ini";
    ASSERT_TRUE(IniWriteString(file, "s", "k", "1"));  // creates the folder
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    ::chmod(file.c_str(), 0640);
    struct stat before, after;
    ::stat(file.c_str(), &before);
    ASSERT_TRUE(IniWriteString(file, "s", "k", "2"));
    ::stat(file.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir / "sub")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.ini", "m.ini.lock"}));  // no temporary left
}

// Writing through a symlink updates the file it points to and leaves the link in place.
TEST(IniFile, SymlinkedProfileIsUpdatedWhereItPoints) {
    TempFolder dir;
    Spit(dir / "real.ini", "[s]\nk=1\n");
    fs::create_symlink(dir / "real.ini", dir / "link.ini");
    ASSERT_TRUE(IniWriteString(dir / "link.ini", "s", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(Slurp(dir / "real.ini"), "[s]\nk=2\n");
}

// IniUpdate writes only when the callback returns true; on false the file keeps its old content
// and the call returns false.
TEST(IniFile, UpdateWritesSeveralKeysAtOnce) {
    TempFolder dir;
    std::string file = dir / "u.ini";
    ASSERT_TRUE(IniUpdate(file, [](TIniText& ini) {
        return ini.Write("L", "LCount", "2") && ini.Write("L", "0", "a") &&
               ini.Write("L", "1", "b");
    }));
    EXPECT_EQ(Slurp(file), "[L]\nLCount=2\n0=a\n1=b\n");
    EXPECT_FALSE(IniUpdate(file, [](TIniText& ini) {
        ini.Write("L", "0", "changed");
        return false;
    }));
    EXPECT_EQ(IniReadString(file, "L", "0", ""), "a");
    // Deleting matches names regardless of case, and erasing a section that does not exist still
    // succeeds without changing the file.
    ASSERT_TRUE(IniDeleteKey(file, "l", "lcount"));
    ASSERT_TRUE(IniEraseSection(file, "nothing"));
    EXPECT_EQ(Slurp(file), "[L]\n0=a\n1=b\n");
}

// Two processes updating different keys of one file at the same moment: neither change is lost.
TEST(IniFile, TwoProcessesWritingAtOnceKeepBothChanges) {
    // Each forked child writes its own keys in a shared section plus a counter in its own section,
    // so a lost update would show as a missing key or a counter below its last value, 40 - 1 = 39.
    TempFolder dir;
    std::string file = dir / "shared.ini";
    constexpr int kWrites = 40;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            char byte;
            ::close(go[1]);
            if (::read(go[0], &byte, 1) != 0) ::_exit(3);  // wait until the parent lets both go
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                std::string key(1, char('a' + c));
                key += std::to_string(i);
                ok = IniWriteString(file, "Shared", key, key) && ok;
                ok = IniWriteInteger(file, c == 0 ? "First" : "Second", "n", i) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]);  // end of file: both children start
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Loads the final file once and checks all 80 shared keys and both counters.
    TIniText ini = IniLoad(file);
    for (int i = 0; i < kWrites; ++i)
        for (std::string prefix : {"a", "b"}) {
            std::string key = prefix + std::to_string(i);
            EXPECT_EQ(ini.Read("Shared", key), key);
        }
    EXPECT_EQ(ini.Read("first", "n"), std::to_string(kWrites - 1));
    EXPECT_EQ(ini.Read("second", "n"), std::to_string(kWrites - 1));
}

}  // namespace
}  // namespace brx
