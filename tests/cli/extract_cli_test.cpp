// brx test and brx extract as a user and a script see them: exit statuses, what is reported
// where, terminal questions (passwords without echo), and results checked against unzip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/decompress/overlap_archives.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

// The spawning helpers pass the test's own environment on to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Folder of the prepared archives, fixed at build time.
const fs::path kFixtures = BRX_FIXTURES_DIR;

using Scratch = brx::test::TestPathDir;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders first and truncates any existing file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// status stays -1 when the program could not be started or was ended by a signal.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs a program without a terminal: standard input is /dev/null.
Result RunTool(const std::vector<std::string>& args, const fs::path& cwd) {
    // The two output files are written in cwd and removed after reading, so tests that expect cwd
    // to stay empty still hold.
    fs::path outFile = cwd / ".stdout", errFile = cwd / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    // argv needs char*; the strings in args outlive the spawn, so the pointers stay valid.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal
    pid_t pid;
    Result r;
    // posix_spawnp searches PATH, so bare names such as "unzip", "zip", "python3" and "7z"
    // resolve.
    if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

// Takes args by value so BRX_BIN can be put in front without touching the caller's list.
Result Brx(std::vector<std::string> args, const fs::path& cwd) {
    args.insert(args.begin(), BRX_BIN);
    return RunTool(args, cwd);
}

// Runs brx on a new terminal; each time the transcript ends with a prompt that contains the
// next key, the answer is typed. Returns the exit status; transcript gets what the terminal
// showed.
int BrxOnTerminal(const std::vector<std::string>& args, const fs::path& cwd,
                  const std::vector<std::pair<std::string, std::string>>& answers,
                  std::string& transcript) {
    int master = -1;
    // The child gets the terminal's slave side as its standard streams; 127 marks a failed chdir
    // or exec.
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(BRX_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(BRX_BIN, argv.data());
        ::_exit(127);
    }
    // next is the answer waited for. searchFrom is the transcript position just past the last
    // matched prompt, so the same prompt text is not answered twice.
    size_t next = 0, searchFrom = 0;
    for (;;) {
        struct pollfd pfd = {master, POLLIN, 0};
        // Ends after 20 s of silence, or when reading fails or returns nothing once brx has closed
        // the terminal.
        if (::poll(&pfd, 1, 20000) <= 0) break;
        char buf[4096];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        transcript.append(buf, size_t(n));
        // One read may hold several prompts, so answers are matched until one is not yet shown.
        while (next < answers.size()) {
            size_t at = transcript.find(answers[next].first, searchFrom);
            if (at == std::string::npos) break;
            searchFrom = at + answers[next].first.size();
            std::string line = answers[next].second + "\n";
            // Writing to the master side is what brx reads as typed input, newline included.
            if (::write(master, line.data(), line.size()) != ssize_t(line.size())) break;
            ++next;
        }
    }
    ::close(master);
    // Reaped after the terminal is closed, so a run that is still waiting for input sees the
    // terminal go away.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- usage ----

struct UsageCase {
    std::vector<std::string> args;
    int status;
};

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// Status 2 marks a usage error, and must come with the usage line on stderr.
TEST_P(UsageTest, ExitStatus) {
    Scratch scratch;
    Result r = Brx(GetParam().args, scratch.Path());
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    if (GetParam().status == 2) {
        EXPECT_NE(r.err.find("usage: brx"), std::string::npos);
    }
}

// Status 2 for a missing archive, an unknown option or a bad option value. --help gives 0. A
// well-formed run on a missing or non-ZIP file gives 1.
INSTANTIATE_TEST_SUITE_P(
    Usage, UsageTest,
    ::testing::Values(UsageCase{{"extract"}, 2}, UsageCase{{"test"}, 2},
                      UsageCase{{"extract", "a.zip", "--bogus"}, 2},
                      UsageCase{{"extract", "a.zip", "--overwrite", "maybe"}, 2},
                      UsageCase{{"extract", "a.zip", "--overwrite"}, 2},
                      UsageCase{{"extract", "a.zip", "-d"}, 2},
                      UsageCase{{"extract", "a.zip", "--junk-paths=yes"}, 2},
                      UsageCase{{"test", "a.zip", "-d", "out"}, 2},
                      UsageCase{{"test", "a.zip", "--junk-paths"}, 2},
                      UsageCase{{"extract", "--help"}, 0}, UsageCase{{"test", "--help"}, 0},
                      // Well formed, but there is no such archive.
                      UsageCase{{"extract", "missing.zip", "-d", "out"}, 1},
                      UsageCase{{"test", "/etc/hostname"}, 1}));

// ---- results against unzip ----

struct AgainstUnzipCase {
    // An empty password means the archive is extracted without one.
    const char* archive;
    const char* password;
};

class AgainstUnzipTest : public ::testing::TestWithParam<AgainstUnzipCase> {};

// brx extracts into "brx" and unzip into "ref", and "diff -r" must find the two trees equal. The
// password goes to brx through a file and to unzip with -P.
TEST_P(AgainstUnzipTest, SameTreeAsUnzip) {
    Scratch scratch;
    fs::path archive = kFixtures / GetParam().archive;
    std::vector<std::string> args = {"extract", archive.string(), "-d", "brx"};
    std::vector<std::string> unzip = {"unzip", "-q", "-d", "ref"};
    // Tests for a non-empty password string.
    if (*GetParam().password) {
        WriteFile(scratch / "pw", std::string(GetParam().password) + "\n");
        args.insert(args.end(), {"--password-file", "pw"});
        unzip.insert(unzip.end(), {"-P", GetParam().password});
    }
    unzip.push_back(archive.string());
    Result r = Brx(args, scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(RunTool(unzip, scratch.Path()).status, 0);
    EXPECT_EQ(RunTool({"diff", "-r", "brx", "ref"}, scratch.Path()).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AgainstUnzipTest,
                         ::testing::Values(AgainstUnzipCase{"deflate-pkzip2-dos.zip", ""},
                                           AgainstUnzipCase{"dirs-infozip-unix.zip", ""},
                                           AgainstUnzipCase{"comments-infozip.zip", ""},
                                           AgainstUnzipCase{"enc-deflate-dd.zip", "12345678"},
                                           AgainstUnzipCase{"enc-stored.zip", "test"},
                                           AgainstUnzipCase{"implode-8k-3trees-large.zip", ""}));

// ---- reports ----

TEST(BrxTest, PrintsALinePerEntryAndASummary) {
    // Each line is the status padded to eight columns, then the name. A failure gives the reason
    // with both CRCs. The summary counts the entries tested.
    Scratch scratch;
    Result r = Brx({"test", (kFixtures / "damaged-bad-crc-stored.zip").string()}, scratch.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("OK      test.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FAILED  gophercolor16x16.png: CRC mismatch (CRC 89b596b1, recorded "
                         "54d531fe)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 entries tested: 1 OK, 1 failed\n"), std::string::npos) << r.out;
    // RunTool removes its output files, so an empty cwd shows brx wrote nothing.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));  // testing writes nothing

    // The pattern limits testing to test.txt, and the whole stdout is compared.
    r = Brx({"test", (kFixtures / "archive-comment.zip").string(), "*.txt"}, scratch.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "OK      test.txt\n1 entries tested: 1 OK, 0 failed\n");
}

// With no password and no terminal, the encrypted entry is skipped and named on stderr, and the
// run exits 1.
TEST(BrxExtract, EncryptedEntriesWithoutPasswordOrTerminalAreSkippedAndNamed) {
    Scratch scratch;
    Result r =
        Brx({"extract", (kFixtures / "enc-deflate-dir.zip").string(), "-d", "out"}, scratch.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Folder/File.txt: skipped: encrypted, and no password given"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(scratch / "out" / "Folder" / "File.txt"));
}

// An entry that uses an unsupported method is skipped and named with the method, while the rest
// are extracted.
TEST(BrxExtract, DamagedEntriesAreNamedAndTheRestExtracted) {
    Scratch scratch;
    Result r = Brx({"extract", (kFixtures / "deflate64-unsupported-dd.zip").string(), "-d", "out"},
                   scratch.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("META-INF/MANIFEST.MF: skipped: compression method 9 (Deflate64) is "
                         "not supported"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(scratch / "out" / "META-INF"));
    EXPECT_TRUE(fs::exists(scratch / "out" / "test1.xml"));
    EXPECT_NE(r.out.find("4 of 5 entries extracted"), std::string::npos) << r.out;
}

// A file entry whose name ends in "/" (a folder) but which holds data: test and extract name
// it, say that its data was skipped and exit 1; extract still makes the folder and the rest.
TEST(BrxExtract, AFolderEntryHoldingDataIsNamedAndItsDataSkipped) {
    Scratch scratch;
    // "hidden data" is 11 bytes, the count the report must state.
    Result made = RunTool({"python3", "-c",
                           "import zipfile\n"
                           "with zipfile.ZipFile('dd.zip', 'w') as z:\n"
                           "    z.writestr('a.txt', 'a')\n"
                           "    z.writestr(zipfile.ZipInfo('d/'), 'hidden data')\n"
                           "    z.writestr('d/b.txt', 'b')\n"},
                          scratch.Path());
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string said =
        "d/: skipped: the name ends in \"/\" (a folder) but the entry holds "
        "11 bytes of data; the data was skipped";
    struct {
        std::vector<std::string> Args;
        bool ToStdout;  // test reports on stdout, extract on stderr
    } cases[] = {
        {{"test", "dd.zip"}, true},
        {{"extract", "dd.zip", "-d", "out"}, false},
        {{"extract", "dd.zip", "-d", "flat", "--junk-paths"}, false},
    };
    for (const auto& c : cases) {
        Result r = Brx(c.Args, scratch.Path());
        EXPECT_EQ(r.status, 1) << c.Args[0] << " " << c.Args.back();
        EXPECT_NE((c.ToStdout ? r.out : r.err).find(said), std::string::npos)
            << c.Args.back() << ": " << r.out << r.err;
    }
    // The folder and its file are still written. With --junk-paths, b.txt lands directly in
    // "flat".
    EXPECT_TRUE(fs::is_directory(scratch / "out" / "d"));
    EXPECT_EQ(Slurp(scratch / "out" / "d" / "b.txt"), "b");
    EXPECT_EQ(Slurp(scratch / "flat" / "b.txt"), "b");
}

// The non-recursive zip bomb and an entry stretched over the next one: brx test and extract
// expand none of the overlapping entries, name each, write nothing of them and exit 1, as
// unzip refuses them too; the entry clear of the overlap is extracted.
TEST(BrxExtract, OverlappingEntriesAreRefusedAndNothingOfThemIsWritten) {
    Scratch scratch;
    // The bomb archive is built by a shared helper; the checks below expect ten entries in it.
    ASSERT_TRUE(brx::test::MakeQuotedHeadersBomb((scratch / "bomb.zip").string(), 10, 1000000));
    WriteFile(scratch / "a.txt", std::string(3000, 'a'));
    WriteFile(scratch / "b.txt", "bravo");
    WriteFile(scratch / "c.txt", "charlie");
    ASSERT_EQ(
        RunTool({"zip", "-q", "-X", "plain.zip", "a.txt", "b.txt", "c.txt"}, scratch.Path()).status,
        0);
    // The first entry of plain.zip is stretched 40 bytes. The checks below expect b.txt to be
    // reported as overlapping and only c.txt to come out.
    WriteFile(scratch / "stretched.zip",
              brx::test::StretchEntry(Slurp(scratch / "plain.zip"), 0, 40));
    // Only the two test archives stay in the folder.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "plain.zip"}) fs::remove(scratch / name);

    // unzip is run first as the reference, which must also fail and say "overlapped".
    Result unzip = RunTool({"unzip", "-t", "bomb.zip"}, scratch.Path());
    EXPECT_NE(unzip.status, 0);
    EXPECT_NE((unzip.out + unzip.err).find("overlapped"), std::string::npos) << unzip.out;

    Result test = Brx({"test", "bomb.zip"}, scratch.Path());
    EXPECT_EQ(test.status, 1);
    EXPECT_NE(test.err.find("the archive is damaged: entries overlap"), std::string::npos)
        << test.err;
    EXPECT_NE(test.out.find("FAILED  bomb09.txt: skipped: entries overlap: it starts inside the "
                            "data of \"bomb00.txt\""),
              std::string::npos)
        << test.out;
    EXPECT_NE(test.out.find("10 entries tested: 0 OK, 10 failed"), std::string::npos) << test.out;

    Result bomb = Brx({"extract", "bomb.zip", "-d", "out"}, scratch.Path());
    EXPECT_EQ(bomb.status, 1);
    EXPECT_NE(bomb.out.find("0 of 10 entries extracted"), std::string::npos) << bomb.out;
    // Either no output folder was made or it is empty.
    EXPECT_TRUE(!fs::exists(scratch / "out") || fs::is_empty(scratch / "out"));

    Result stretched = Brx({"extract", "stretched.zip", "-d", "out2"}, scratch.Path());
    EXPECT_EQ(stretched.status, 1);
    EXPECT_NE(stretched.err.find("b.txt: skipped: entries overlap"), std::string::npos)
        << stretched.err;
    std::vector<std::string> written;
    // Both files and folders are collected, so only c.txt may appear at all.
    for (const auto& f : fs::recursive_directory_iterator(scratch / "out2"))
        written.push_back(f.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"c.txt"});
    EXPECT_EQ(Slurp(scratch / "out2" / "c.txt"), "charlie");
}

// Patterns ignore letter case ("*.TXT"). --junk-paths drops the folder part. --root strips the
// given prefix. A pattern that matches nothing exits 1 and writes no file.
TEST(BrxExtract, PatternsFoldersAndRoot) {
    Scratch scratch;
    fs::path archive = kFixtures / "comments-infozip.zip";  // readme.txt random.bin docs/notes.txt
    struct Case {
        std::vector<std::string> extra;
        std::set<std::string> files;
        int status;
    } cases[] = {
        {{"docs/*"}, {"docs/notes.txt"}, 0},
        {{"*.TXT"}, {"readme.txt", "docs/notes.txt"}, 0},
        {{"*.txt", "--junk-paths"}, {"readme.txt", "notes.txt"}, 0},
        {{"docs/*", "--root", "docs"}, {"notes.txt"}, 0},
        {{"nothing*"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        fs::remove_all(scratch / "out");
        std::vector<std::string> args = {"extract", archive.string(), "-d", "out"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Result r = Brx(args, scratch.Path());
        EXPECT_EQ(r.status, c.status) << r.err;
        std::set<std::string> files;
        // The output folder may not exist when nothing matched.
        if (fs::exists(scratch / "out"))
            for (const auto& item : fs::recursive_directory_iterator(scratch / "out"))
                if (item.is_regular_file())
                    files.insert(item.path().lexically_relative(scratch / "out").string());
        EXPECT_EQ(files, c.files);
    }
}

// The summary counts the selected entries, each once; folders are not selected when
// --junk-paths leaves them out.
TEST(BrxExtract, TheSummaryCountsTheSelectedEntries) {
    Scratch scratch;
    for (const char* file : {"t/x", "t/a/y", "t/a/b/z", "t/c/w"}) WriteFile(scratch / file, file);
    ASSERT_EQ(RunTool({"zip", "-q", "-r", "j.zip", "t"}, scratch.Path()).status, 0);  // 4 folders
    struct Case {
        std::vector<std::string> extra;
        const char* summary;
    } cases[] = {
        {{}, "8 of 8 entries extracted"},
        {{"--junk-paths"}, "4 of 4 entries extracted"},
        {{"t/a/*", "--junk-paths"}, "2 of 2 entries extracted"},
        {{"*", "--junk-paths"}, "4 of 4 entries extracted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        fs::remove_all(scratch / "out");
        std::vector<std::string> args = {"extract", "j.zip", "-d", "out"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Result r = Brx(args, scratch.Path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    }
}

// python3 -c kSizeLie OUT METHOD DELTA: one entry "a.txt" whose compressed size in the central
// directory is off by DELTA bytes.
constexpr const char* kSizeLie = R"(
import struct, sys, zipfile
out, method, delta = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(out, "w", method) as z:
    z.writestr("a.txt", b"hello world " * 100)
data = bytearray(open(out, "rb").read())
at = data.find(b"PK\x01\x02") + 20
struct.pack_into("<I", data, at, struct.unpack_from("<I", data, at)[0] + delta)
open(out, "wb").write(data)
)";

// Python's zipfile as the oracle: exit 0 when every entry reads back with its CRC.
constexpr const char* kPythonTest = R"(
import sys, zipfile
sys.exit(0 if zipfile.ZipFile(sys.argv[1]).testzip() is None else 1)
)";

// A compressed size one byte short leaves the Deflate stream's end past it, yet all the data
// comes out with its CRC: test and extract both read it, as Python does. Shorter lies leave
// the data short: both refuse it. A refusal never shows two equal CRCs as a difference.
TEST(BrxExtract, TestAndExtractAgreeOnACompressedSizeThatLies) {
    // Method 8 is Deflate and 0 is stored; delta is added to the central compressed size.
    struct Case {
        int method, delta;
        bool good;
    } cases[] = {
        {8, -1, true}, {8, -2, false}, {8, -10, false}, {0, -1, false}, {0, -600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << c.method << ", size " << c.delta);
        Scratch scratch;
        ASSERT_EQ(RunTool({"python3", "-c", kSizeLie, "lie.zip", std::to_string(c.method),
                           std::to_string(c.delta)},
                          scratch.Path())
                      .status,
                  0);
        // Python's result must match the case first, so brx is measured against a known verdict.
        int expected = c.good ? 0 : 1;
        ASSERT_EQ(RunTool({"python3", "-c", kPythonTest, "lie.zip"}, scratch.Path()).status,
                  expected);
        Result test = Brx({"test", "lie.zip"}, scratch.Path());
        Result extract = Brx({"extract", "lie.zip", "-d", "out"}, scratch.Path());
        EXPECT_EQ(test.status, expected) << test.out;
        EXPECT_EQ(extract.status, expected) << extract.err;
        EXPECT_EQ(fs::exists(scratch / "out" / "a.txt"), c.good);
        std::string text;
        // 100 copies of "hello world " give the 1200 bytes the entry holds.
        for (int i = 0; i < 100; ++i) text += "hello world ";
        if (c.good) {
            EXPECT_EQ(Slurp(scratch / "out" / "a.txt"), text);
        }
        // A report that gives "(CRC x, recorded y)" must show two different values. The initial 0
        // and 1 are compared only when both fields parse.
        for (const std::string& said : {test.out, extract.err}) {
            unsigned crc = 0, recorded = 1;
            size_t at = said.find("(CRC ");
            if (at != std::string::npos &&
                std::sscanf(said.c_str() + at, "(CRC %x, recorded %x)", &crc, &recorded) == 2) {
                EXPECT_NE(crc, recorded) << said;
            }
        }
    }
}

// Archives of methods brx does not expand, made by 7z: each entry is named with its method.
TEST(BrxTest, UnsupportedMethodsAreNamed) {
    // 7z packs s.txt with each method in turn; the last case encrypts with AES under password
    // "PW".
    Scratch scratch;
    WriteFile(scratch / "s.txt", std::string(5000, 's'));
    struct Case {
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        {{"-mm=BZip2"}, "compression method 12 (BZip2) is not supported"},
        {{"-mm=LZMA"}, "compression method 14 (LZMA) is not supported"},
        {{"-mm=PPMd"}, "compression method 98 (PPMd) is not supported"},
        {{"-mm=Deflate64"}, "compression method 9 (Deflate64) is not supported"},
        {{"-pPW", "-mem=AES256"}, "encrypted with AES (method 99), which is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove(scratch / "m.zip");
        std::vector<std::string> make = {"7z", "a", "-bd", "-tzip", "m.zip", "s.txt"};
        make.insert(make.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunTool(make, scratch.Path()).status, 0);
        Result r = Brx({"test", "m.zip"}, scratch.Path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(std::string("FAILED  s.txt: skipped: ") + c.reason), std::string::npos)
            << r.out;
    }
}

// Each listed word must appear after the synopsis, where options are explained line by line.
TEST(BrxExtract, HelpDescribesEveryOption) {
    Scratch scratch;
    struct Case {
        const char* command;
        std::vector<const char*> words;
    } cases[] = {
        {"test", {"--password-file", "PATTERN ", "CRC", "Exit status"}},
        {"extract",
         {"-d DIR", "--junk-paths ", "--root PREFIX ", "--overwrite ", "newer", "PATTERN ",
          "--password-file ", "Exit status"}},
    };
    for (const Case& c : cases) {
        Result r = Brx({c.command, "--help"}, scratch.Path());
        EXPECT_EQ(r.status, 0);
        for (const char* word : c.words) {
            // Past the synopsis: each option is also explained on a line of its own.
            size_t synopsisEnd = r.out.find("]\n", r.out.rfind("[--"));
            EXPECT_NE(r.out.find(word, synopsisEnd), std::string::npos)
                << c.command << ": " << word << "\n"
                << r.out;
        }
    }
}

// Without a terminal the existing file is kept and named on stderr. The other entry is still
// extracted, and the run exits 1.
TEST(BrxExtract, AskWithoutTerminalKeepsTheExistingFile) {
    Scratch scratch;
    WriteFile(scratch / "out" / "test.txt", "old");
    Result r =
        Brx({"extract", (kFixtures / "archive-comment.zip").string(), "-d", "out"}, scratch.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Slurp(scratch / "out" / "test.txt"), "old");
    EXPECT_NE(r.err.find("test.txt: skipped: the target exists (no terminal to ask)"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(scratch / "out" / "gophercolor16x16.png"));
}

// ---- on a terminal ----

TEST(BrxTerminal, AsksForThePasswordWithoutEcho) {
    // One prompt answer is given, yet both entries come out at full size. The transcript never
    // contains the typed password, because it is not echoed.
    Scratch scratch;
    std::string transcript;
    int status =
        BrxOnTerminal({"extract", (kFixtures / "enc-deflate-dd.zip").string(), "-d", "out"},
                      scratch.Path(), {{"Password for ", "12345678"}}, transcript);
    EXPECT_EQ(status, 0) << transcript;
    EXPECT_NE(transcript.find("Password for bar.txt: "), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("12345678"), std::string::npos) << transcript;
    EXPECT_EQ(Slurp(scratch / "out" / "foo.txt").size(), 495u);
    EXPECT_EQ(Slurp(scratch / "out" / "bar.txt").size(), 495u);
}

// An empty answer is taken as a wrong password: the entry is skipped and the run exits 1.
TEST(BrxTerminal, AnEmptyAnswerGivesUpOnTheEntry) {
    Scratch scratch;
    std::string transcript;
    int status = BrxOnTerminal({"test", (kFixtures / "enc-implode.zip").string()}, scratch.Path(),
                               {{"Password for ", ""}}, transcript);
    EXPECT_EQ(status, 1) << transcript;
    EXPECT_NE(transcript.find("HEADER.TXT: skipped: wrong password"), std::string::npos)
        << transcript;
}

// "n" keeps the 3-byte "old" and exits 1. "y" replaces it with the 26-byte entry. "r" leaves it
// and writes test(2).txt.
TEST(BrxTerminal, AsksBeforeReplacing) {
    Scratch scratch;
    for (const char* answer : {"n", "y", "r"}) {
        fs::remove_all(scratch / "out");
        WriteFile(scratch / "out" / "test.txt", "old");
        std::string transcript;
        int status = BrxOnTerminal(
            {"extract", (kFixtures / "archive-comment.zip").string(), "test.txt", "-d", "out"},
            scratch.Path(), {{"Replace ", answer}}, transcript);
        bool yes = *answer == 'y', rename = *answer == 'r';
        EXPECT_EQ(status, yes || rename ? 0 : 1) << transcript;
        EXPECT_EQ(Slurp(scratch / "out" / "test.txt").size(), yes ? 26u : 3u);
        // Rename extracts beside the existing file under the first free numbered name.
        EXPECT_EQ(fs::exists(scratch / "out" / "test(2).txt"), rename);
        if (rename) {
            EXPECT_EQ(Slurp(scratch / "out" / "test(2).txt").size(), 26u);
        }
        if (*answer == 'n') {
            EXPECT_NE(transcript.find("test.txt: skipped: the target exists (not overwritten: "
                                      "answered no)"),
                      std::string::npos)
                << transcript;
            // On a terminal the reason names the answer, never the missing terminal.
            EXPECT_EQ(transcript.find("no terminal"), std::string::npos) << transcript;
        }
    }
}

// The letters of the overwrite window: "M" (rename to all) answers once for every later file.
TEST(BrxTerminal, RenameToAllAsksOnce) {
    // Two files collide, but only one prompt appears. Both collisions get numbered names, and the
    // originals stay.
    Scratch scratch;
    WriteFile(scratch / "out" / "test.txt", "old");
    WriteFile(scratch / "out" / "gophercolor16x16.png", "old");
    std::string transcript;
    int status =
        BrxOnTerminal({"extract", (kFixtures / "archive-comment.zip").string(), "-d", "out"},
                      scratch.Path(), {{"Replace ", "M"}}, transcript);
    EXPECT_EQ(status, 0) << transcript;
    size_t first = transcript.find("Replace ");
    ASSERT_NE(first, std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("Replace ", first + 1), std::string::npos) << transcript;
    EXPECT_EQ(Slurp(scratch / "out" / "test(2).txt").size(), 26u);
    EXPECT_TRUE(fs::exists(scratch / "out" / "gophercolor16x16(2).png"));
    EXPECT_EQ(Slurp(scratch / "out" / "test.txt"), "old");
}

// ---- sizes beyond 2 GiB ----

// A Deflate stream of one literal 0 and then count matches of 258 bytes at distance 1, in one
// fixed-code block: 13 bits per match.
std::string ZerosDeflate(uint64_t matches) {
    // The output is 1 + 258 * matches bytes of zeros. The bit count is 3 header + 8 literal + 13
    // per match + 7 end. With one match that is 31 bits, padded to 4 bytes.
    std::string out;
    uint64_t bits = 0;
    int count = 0;
    // DEFLATE packs bits low first: pending bits sit in bits, count of them, and each full byte is
    // flushed.
    auto put = [&](uint32_t value, int n) {  // value's low n bits, first bit first
        bits |= uint64_t(value) << count;
        count += n;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    auto putCode = [&](uint32_t code, int n) {
        // Reverses the n bits, so the code's most significant bit is sent first. For example, 110
        // becomes 011.
        uint32_t reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1) << (n - 1 - i);
        put(reversed, n);
    };
    put(1, 1);         // last block
    put(1, 2);         // fixed codes
    // In the fixed table, literals 0 to 143 use 8-bit codes starting at 0x30.
    putCode(0x30, 8);  // literal 0
    for (uint64_t i = 0; i < matches; ++i) {
        // Lengths 280 to 287 use 8-bit codes from 0xC0, so 285 is 0xC5, with no extra bits.
        putCode(0xC5, 8);  // length code 285: 258 bytes
        putCode(0, 5);     // distance code 0: distance 1
    }
    // End of block, symbol 256, is the 7-bit code 0.
    putCode(0, 7);  // end of block
    // Zero bits fill the last byte.
    if (count) put(0, 8 - count);
    return out;
}

// block holds the CRC of `length` zeros and doubles each round. Each set bit of size appends that
// block to result. For size 5 (101b): 1 zero, then 4 more, giving the CRC of 5 zeros. result
// starts as the CRC of nothing.
uint32_t CrcOfZeros(uint64_t size) {
    // Doubling with crc32_combine: the CRC of 2^k zeros from that of 2^(k-1).
    uint32_t result = 0;
    uint64_t done = 0;
    uLong block = crc32(0, Z_NULL, 0);
    const Bytef zero = 0;
    block = crc32(block, &zero, 1);
    for (uint64_t length = 1; done < size; length *= 2) {
        if (size & length) {
            result = uint32_t(crc32_combine(result, block, z_off_t(length)));
            done += length;
        }
        block = crc32_combine(block, block, z_off_t(length));
    }
    return result;
}

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

TEST(BrxTest, AnEntryOfThreeGibibytesChecksOut) {
    Scratch scratch;
    // 1 + 258 * 12,500,000 = 3,225,000,001 bytes, above 3 GiB yet below 2^32, so the 32-bit size
    // fields hold it without Zip64. The Deflate data is 162,500,018 bits, that is 20,312,503
    // bytes.
    const uint64_t matches = 12'500'000;
    const uint64_t size = 1 + 258 * matches;  // 3,225,000,001 bytes
    ASSERT_GT(size, 3ull << 30);
    std::string data = ZerosDeflate(matches);
    uint32_t crc = CrcOfZeros(size);
    std::string name = "zeros.bin", zip;
    // Writes the fields shared by the local header and the central record, from version needed
    // (20) through extra length (0). Method 8 is Deflate.
    auto fields = [&](std::string& rec) {
        Put(rec, 20, 2);
        Put(rec, 0, 2);
        Put(rec, 8, 2);
        Put(rec, 0x50CF6000, 4);  // 2020-06-15 12:00:00
        Put(rec, crc, 4);
        Put(rec, data.size(), 4);
        Put(rec, size, 4);
        Put(rec, name.size(), 2);
        Put(rec, 0, 2);
    };
    Put(zip, 0x04034B50, 4);
    fields(zip);
    zip += name + data;
    uint64_t central = zip.size();
    Put(zip, 0x02014B50, 4);
    // Version made by: high byte 3 (Unix) and low byte 20. Unix makes the external attributes
    // below a mode.
    Put(zip, 0x0314, 2);
    fields(zip);
    // Comment length, disk number and internal attributes, all zero.
    Put(zip, 0, 2 + 2 + 2);
    Put(zip, 0100644u << 16, 4);
    Put(zip, 0, 4);
    zip += name;
    uint64_t centralSize = zip.size() - central;
    // End record: two zero disk numbers, one entry on this disk and in all, then directory size
    // and offset, and no comment.
    Put(zip, 0x06054B50, 4);
    Put(zip, 0, 4);
    Put(zip, 1, 2);
    Put(zip, 1, 2);
    Put(zip, centralSize, 4);
    Put(zip, central, 4);
    Put(zip, 0, 2);
    WriteFile(scratch / "big.zip", zip);
    // Frees the roughly 20 MB copy before brx runs.
    zip.clear();
    Result r = Brx({"test", "big.zip"}, scratch.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "OK      zeros.bin\n1 entries tested: 1 OK, 0 failed\n");
}

}  // namespace
