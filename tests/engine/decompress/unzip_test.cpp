// UnZip on archives built here: selection by patterns, folder handling, passwords, the overwrite
// matrix, read-only targets, damaged data, event order, and hostile names that must never write
// outside the target folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/crypto/crc32.h"
#include "engine/crypto/zip_cipher.h"
#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"
#include "tests/engine/decompress/overlap_archives.h"

namespace brx {
namespace {

using namespace brx::testing;

// The third field, where given, is the compression method, with 0 as in the damaged-data cases
// below. The names mix cases for the case-insensitive matching, and c.txt, at 70000 bytes, spans
// several read blocks.
std::vector<TPyEntry> SampleTree() {
    return {
        {"docs/a.txt", "alpha\n"},
        {"docs/B.TXT", "bravo\n", 0},
        {"docs/sub/c.txt", std::string(70000, 'c')},
        {"d.bin", "\x01\x02\x03", 0},
        {"docs/", "", 0},
    };
}

// Each test gets its own scratch folder, with the archive and the target folder inside it.
class UnZipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        archive_ = scratch_ / "a.zip";
        out_ = scratch_ / "out";
    }
    // An engine on archive_ extracting into out_ with everything but the selection set.
    void Configure(TqvDeCompress& e) {
        e.SetZipName(archive_.string());
        e.SetDestDir(out_.string());
        e.RecreateDirs = true;
        e.OverwriteMode = Always;
        // A handler assigned after this call takes the place of any the log installed for the same
        // event.
        log_.Attach(e);
    }

    TScratch scratch_;
    fs::path archive_;
    fs::path out_;
    TEventLog log_;
};

// ---- selection ----

struct PatternCase {
    std::vector<std::string> patterns;
    bool doAll;
    std::set<std::string> expected;  // files and folders below the target folder
};

class PatternTest : public UnZipTest, public ::testing::WithParamInterface<PatternCase> {};

// Patterns are written with backslashes, yet they match names stored with '/'. For example
// "docs\\?.txt" matches docs/a.txt and docs/B.TXT, each with one character before ".txt", but not
// docs/sub/c.txt. "*.txt" does reach that deeper file. The folders that hold the selected files
// also appear in the expected tree.
TEST_P(PatternTest, SelectsByFullNameIgnoringCase) {
    MakeZip(archive_, SampleTree());
    TqvDeCompress e;
    Configure(e);
    e.SetFilesList(GetParam().patterns);
    e.DoAll = GetParam().doAll;
    e.UnZip();
    EXPECT_EQ(TreeOf(out_), GetParam().expected);
    EXPECT_TRUE(e.FilesList().empty());  // emptied by every run
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(
        PatternCase{
            {"*.txt"}, false, {"docs/", "docs/a.txt", "docs/B.TXT", "docs/sub/", "docs/sub/c.txt"}},
        PatternCase{{"docs\\?.txt"}, false, {"docs/", "docs/a.txt", "docs/B.TXT"}},
        PatternCase{{"*.bin", "docs\\a*"}, false, {"d.bin", "docs/", "docs/a.txt"}},
        PatternCase{{"<a-c>*"}, false, {}}, PatternCase{{"*<!a-z>.bin"}, false, {}},
        PatternCase{{"nothing"}, false, {}},
        PatternCase{{},
                    true,
                    {"d.bin", "docs/", "docs/a.txt", "docs/B.TXT", "docs/sub/", "docs/sub/c.txt"}},
        // A folder entry is selected by a pattern like a file.
        PatternCase{{"docs\\"}, false, {"docs/"}}));

// ---- RecreateDirs and RootDir ----

struct FolderCase {
    bool recreateDirs;
    std::string rootDir;
    std::set<std::string> expected;
};

class FolderTest : public UnZipTest, public ::testing::WithParamInterface<FolderCase> {};

// The drive prefix of "C:\\temp\\d.txt" is dropped, and with RecreateDirs the remaining path
// stays, giving temp/d.txt. RootDir is stripped from the front of each name that starts with it,
// with either separator and in any case. Names outside it keep their whole path, and the docs/
// folder entry itself leaves nothing.
TEST_P(FolderTest, PlacesFiles) {
    MakeZip(archive_, {{"docs/sub/a.txt", "a"},
                       {"docs/b.txt", "b"},
                       {"c.txt", "c"},
                       {"C:\\temp\\d.txt", "d"},
                       {"docs/", ""}});
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.RecreateDirs = GetParam().recreateDirs;
    e.SetRootDir(GetParam().rootDir);
    e.UnZip();
    EXPECT_EQ(TreeOf(out_), GetParam().expected);
}

// Without RecreateDirs every file lands directly in the target folder and the folder entry makes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderTest,
    ::testing::Values(
        FolderCase{false, "", {"a.txt", "b.txt", "c.txt", "d.txt"}},
        FolderCase{
            true,
            "",
            {"docs/", "docs/sub/", "docs/sub/a.txt", "docs/b.txt", "c.txt", "temp/", "temp/d.txt"}},
        FolderCase{true, "docs\\", {"sub/", "sub/a.txt", "b.txt", "c.txt", "temp/", "temp/d.txt"}},
        FolderCase{true, "DOCS/", {"sub/", "sub/a.txt", "b.txt", "c.txt", "temp/", "temp/d.txt"}}));

// An empty target folder resolves against the current folder, so the test moves into out_ and
// moves back before it checks anything. The target path is then relative, which is why Ended holds
// "x/y.txt" as it stands.
TEST_F(UnZipTest, EmptyTargetFolderIsTheCurrentFolder) {
    MakeZip(archive_, {{"x/y.txt", "y"}});
    fs::create_directories(out_);
    fs::path saved = fs::current_path();
    fs::current_path(out_);
    TqvDeCompress e;
    Configure(e);
    e.SetDestDir("");
    e.DoAll = true;
    int count = e.UnZip();
    fs::current_path(saved);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Slurp(out_ / "x" / "y.txt"), "y");
    ASSERT_EQ(log_.Ended.size(), 1u);
    EXPECT_EQ(log_.Ended[0], "x/y.txt");
}

// ---- hostile names ----

struct HostileCase {
    bool recreateDirs;
    // Paths relative to the scratch folder, so the archive and the outside folder belong to it
    // too.
    std::set<std::string> tree;        // the whole scratch folder afterwards
    std::vector<std::string> skipped;  // "reason:name", in order
};

class HostileTest : public UnZipTest, public ::testing::WithParamInterface<HostileCase> {};

// A folder symlink and a file symlink inside out_ both point outside it. The archive then tries
// every common way out: parent steps, absolute paths, drive letters, and writing through the
// links.
TEST_P(HostileTest, WritesNothingOutsideTheTargetFolder) {
    fs::create_directories(out_);
    fs::create_directories(scratch_ / "elsewhere");
    WriteFile(scratch_ / "elsewhere" / "victim", "keep");
    fs::create_directory_symlink(scratch_ / "elsewhere", out_ / "link");
    fs::create_symlink(scratch_ / "elsewhere" / "victim", out_ / "filelink");
    // With RecreateDirs, entries that climb out are skipped as unsafe, and their names are
    // reported with backslashes. "/abs" loses its leading slash, and both drive forms become
    // out/x. Writing through link fails with a create error, and "filelink" replaces the link
    // itself. Without RecreateDirs only the last part of each name is used, so nothing climbs out
    // and nothing is skipped.
    MakePyZip(archive_, {{"../x", "1"},
                         {"/abs", "2"},
                         {"a/../../x", "3"},
                         {"C:\\x", "4"},
                         {"C:x", "5"},
                         {"a\\..\\..\\x", "6"},
                         {"link/evil", "7"},
                         {"link/", ""},
                         {"filelink", "8"},
                         {"..\\..\\y", "9"},
                         {"ok.txt", "ok"}});
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.RecreateDirs = GetParam().recreateDirs;
    e.UnZip();
    EXPECT_EQ(TreeOf(scratch_.Path()), GetParam().tree);
    EXPECT_EQ(Slurp(scratch_ / "elsewhere" / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(out_ / "filelink"));  // the link itself was replaced
    EXPECT_EQ(Slurp(out_ / "filelink"), "8");
    std::vector<std::string> skipped;
    // Only the first occurrence of the target path is replaced by "OUT", so the expected table
    // does not depend on where the scratch folder lies.
    for (std::string line : log_.Skipped) {
        if (size_t at = line.find(out_.string()); at != std::string::npos)
            line.replace(at, out_.string().size(), "OUT");
        skipped.push_back(line);
    }
    EXPECT_EQ(skipped, GetParam().skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileTest,
    ::testing::Values(HostileCase{true,
                                  {"a.zip", "elsewhere/", "elsewhere/victim", "out/", "out/link",
                                   "out/filelink", "out/abs", "out/x", "out/ok.txt"},
                                  {std::to_string(srUnsafeName) + ":..\\x",
                                   std::to_string(srUnsafeName) + ":a\\..\\..\\x",
                                   std::to_string(srUnsafeName) + ":a\\..\\..\\x",
                                   std::to_string(srCreateError) + ":" + "OUT/link/evil",
                                   std::to_string(srCreateError) + ":" + "OUT/link",
                                   std::to_string(srUnsafeName) + ":..\\..\\y"}},
                      HostileCase{
                          false,
                          {"a.zip", "elsewhere/", "elsewhere/victim", "out/", "out/link",
                           "out/filelink", "out/abs", "out/x", "out/evil", "out/y", "out/ok.txt"},
                          {}}));

// ---- passwords ----

// Archives encrypted by the tools: zip -e writes data descriptors (check byte from the DOS time),
// 7z writes none (check byte from the CRC).
enum class EncryptTool { ZipDescriptors, SevenZip };

// Runs the external zip or 7z program, which must be on the PATH, in src so that the stored name
// carries no folders. For 7z, -mem=ZipCrypto selects the traditional ZIP encryption the engine
// checks. A failed tool is recorded with EXPECT, and the test then fails later on the missing
// archive.
fs::path MakeEncrypted(const TScratch& scratch, EncryptTool tool, const std::string& password) {
    fs::path src = scratch / "src";
    WriteFile(src / "secret.txt", std::string(5000, 's') + "end\n");
    fs::path archive = scratch / (tool == EncryptTool::SevenZip ? "e7.zip" : "ez.zip");
    int rc =
        tool == EncryptTool::SevenZip
            ? RunProgram({"7z", "a", "-tzip", "-p" + password, "-mem=ZipCrypto", archive.string(),
                          "secret.txt"},
                         src)
            : RunProgram({"zip", "-q", "-e", "-P", password, archive.string(), "secret.txt"}, src);
    EXPECT_EQ(rc, 0);
    return archive;
}

// extracted is the count UnZip must return, and handlerCalls the number of OnBadPassword calls.
struct PasswordCase {
    EncryptTool tool;
    std::string password;
    std::vector<std::string> answers;  // what OnBadPassword says, call by call; none: no handler
    bool handler;
    int extracted;
    int handlerCalls;
};

class PasswordTest : public UnZipTest, public ::testing::WithParamInterface<PasswordCase> {};

// Once the answers run out, the handler leaves the password unchanged, so the same one comes back.
// Trace of the fifth case: "wrong" fails, call 1 answers "other", which fails, call 2 answers
// "right", which fits, giving 1 extracted and 2 calls. In the last case the single answer repeats
// the failed password, so the engine gives up after one call and reports srBadPassword.
TEST_P(PasswordTest, TriesAnswersUntilOneFitsOrTheSameComesBack) {
    const PasswordCase& c = GetParam();
    archive_ = MakeEncrypted(scratch_, c.tool, "right");
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.Password = c.password;
    int calls = 0;
    if (c.handler) {
        e.OnBadPassword = [&](TqvDeCompress&, int, std::string& password) {
            if (calls < int(c.answers.size())) password = c.answers[size_t(calls)];
            ++calls;
        };
    }
    EXPECT_EQ(e.UnZip(), c.extracted);
    EXPECT_EQ(calls, c.handlerCalls);
    if (c.extracted) {
        EXPECT_EQ(Slurp(out_ / "secret.txt"), std::string(5000, 's') + "end\n");
        EXPECT_EQ(e.Password, "right");  // the answer stays for later entries
        EXPECT_TRUE(log_.Skipped.empty());
    } else {
        EXPECT_TRUE(TreeOf(out_).empty());
        EXPECT_EQ(log_.Skipped,
                  std::vector<std::string>{std::to_string(srBadPassword) + ":secret.txt"});
    }
}

// The cases cover right passwords for both tools, wrong ones with no handler, retries until a fit,
// and the give-up on a repeated answer.
INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordTest,
    ::testing::Values(PasswordCase{EncryptTool::ZipDescriptors, "right", {}, true, 1, 0},
                      PasswordCase{EncryptTool::SevenZip, "right", {}, true, 1, 0},
                      PasswordCase{EncryptTool::ZipDescriptors, "wrong", {}, false, 0, 0},
                      PasswordCase{EncryptTool::SevenZip, "wrong", {}, false, 0, 0},
                      PasswordCase{
                          EncryptTool::ZipDescriptors, "wrong", {"other", "right"}, true, 1, 2},
                      PasswordCase{EncryptTool::SevenZip, "", {"other", "right"}, true, 1, 2},
                      // The same answer gives up.
                      PasswordCase{EncryptTool::SevenZip, "wrong", {"wrong"}, true, 0, 1}));

TEST_F(UnZipTest, WrongPasswordPassingTheCheckByteIsCaughtByTheCrcAndRetried) {
    archive_ = MakeEncrypted(scratch_, EncryptTool::SevenZip, "right");
    // Find a wrong password whose check byte matches, as one in 256 does.
    std::string bytes = Slurp(archive_);
    // The local header is 30 bytes, followed by the name, whose length is the little-endian value
    // at bytes 26–27, and the extra field, whose length is at 28–29. The encryption header starts
    // right after them.
    size_t data = 30 + uint8_t(bytes[26]) + 256 * uint8_t(bytes[27]) + uint8_t(bytes[28]) +
                  256 * uint8_t(bytes[29]);
    std::array<uint8_t, kEncryptionHeaderSize> header;
    std::copy_n(bytes.begin() + long(data), header.size(), header.begin());
    CipherKeys keys;
    uint8_t expected = CheckPassword("right", header, keys);
    std::string impostor;
    // Tries p0, p1, … until one yields the same check byte as the right password. With a
    // one-in-256 match this takes about 256 tries on average.
    for (int i = 0; impostor.empty(); ++i)
        if (CheckPassword("p" + std::to_string(i), header, keys) == expected)
            impostor = "p" + std::to_string(i);

    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.Password = impostor;
    int calls = 0;
    e.OnBadPassword = [&](TqvDeCompress&, int, std::string& password) {
        ++calls;
        password = "right";
    };
    // The impostor passes the check byte, decrypts to bytes that fail the CRC, and is then handled
    // like a wrong password: OnBadPassword is asked once, and the right answer succeeds.
    EXPECT_EQ(e.UnZip(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Slurp(out_ / "secret.txt"), std::string(5000, 's') + "end\n");
    // Exactly one "end " line: the attempt with the impostor password is never reported as ended.
    EXPECT_EQ(std::count_if(log_.Lines.begin(), log_.Lines.end(),
                            [](const std::string& l) { return l.starts_with("end "); }),
              1);
}

// ---- overwriting ----

// 2020-06-15 12:30:44 local time, the date SampleEntry carries.
int64_t EntrySeconds() {
    // std::tm counts years from 1900 and months from zero. A tm_isdst of -1 lets mktime decide
    // whether daylight saving applies, so the result matches the local time stored in the entry.
    // The seconds value is even, and ZIP times store seconds in steps of two, so the offset 0
    // cases compare exactly equal.
    std::tm tm{};
    tm.tm_year = 120;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    tm.tm_min = 30;
    tm.tm_sec = 44;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// NoHandler leaves OnPromptForOverwrite unassigned.
enum class Answer { NoHandler, Yes, No };

struct OverwriteCase {
    TUZOverwriteMode mode;
    // Negative means the existing file is older than the entry.
    int64_t existingOffset;  // existing file's time relative to the entry's, in seconds
    Answer answer;
    bool replaced;
};

class OverwriteTest : public UnZipTest, public ::testing::WithParamInterface<OverwriteCase> {};

// ifNewer replaces only an existing file older than the entry; for example an offset of -kDay
// gives a replacement. ifOlder replaces only a newer one. At equal times neither mode replaces.
// The prompt handler must find overwrite set to false before it answers.
TEST_P(OverwriteTest, Matrix) {
    const OverwriteCase& c = GetParam();
    MakeZip(archive_, {{"f.txt", "new"}});
    WriteFile(out_ / "f.txt", "old");
    SetMtime(out_ / "f.txt", EntrySeconds() + c.existingOffset);
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.OverwriteMode = c.mode;
    int asked = 0;
    if (c.answer != Answer::NoHandler) {
        e.OnPromptForOverwrite = [&](TqvDeCompress&, bool& overwrite, int, std::string&) {
            EXPECT_FALSE(overwrite);
            overwrite = c.answer == Answer::Yes;
            ++asked;
        };
    }
    EXPECT_EQ(e.UnZip(), c.replaced ? 1 : 0);
    EXPECT_EQ(Slurp(out_ / "f.txt"), c.replaced ? "new" : "old");
    EXPECT_EQ(asked, c.mode == Prompt && c.answer != Answer::NoHandler ? 1 : 0);
    if (c.replaced) {
        // A replaced file takes the entry's time, not the time of writing.
        EXPECT_EQ(MtimeOf(out_ / "f.txt"), EntrySeconds());
        EXPECT_TRUE(log_.Skipped.empty());
    } else {
        // A kept file is reported as srNoOverwrite under its full target path.
        EXPECT_EQ(log_.Skipped, std::vector<std::string>{std::to_string(srNoOverwrite) + ":" +
                                                         (out_ / "f.txt").string()});
    }
    EXPECT_EQ(TreeOf(out_), std::set<std::string>{"f.txt"});
}

constexpr int64_t kDay = 86400;

INSTANTIATE_TEST_SUITE_P(Matrix, OverwriteTest,
                         ::testing::Values(OverwriteCase{Always, -kDay, Answer::NoHandler, true},
                                           OverwriteCase{Always, 0, Answer::NoHandler, true},
                                           OverwriteCase{Always, kDay, Answer::NoHandler, true},
                                           OverwriteCase{Never, -kDay, Answer::NoHandler, false},
                                           OverwriteCase{Never, kDay, Answer::NoHandler, false},
                                           OverwriteCase{ifNewer, -kDay, Answer::NoHandler, true},
                                           OverwriteCase{ifNewer, 0, Answer::NoHandler, false},
                                           OverwriteCase{ifNewer, kDay, Answer::NoHandler, false},
                                           OverwriteCase{ifOlder, -kDay, Answer::NoHandler, false},
                                           OverwriteCase{ifOlder, 0, Answer::NoHandler, false},
                                           OverwriteCase{ifOlder, kDay, Answer::NoHandler, true},
                                           OverwriteCase{Prompt, 0, Answer::Yes, true},
                                           OverwriteCase{Prompt, 0, Answer::No, false},
                                           // No handler and no prompter: the safe answer.
                                           OverwriteCase{Prompt, 0, Answer::NoHandler, false}));

// The first run sets the file's time to the entry's time, so the second run with ifNewer sees
// equal times and skips. Both engines log into the same log_, so exactly one skip is counted
// across the two runs.
TEST_F(UnZipTest, ExtractingTwiceWithIfNewerKeepsTheFirstCopy) {
    MakeZip(archive_, {{"f.txt", "new"}});
    for (int run = 0; run < 2; ++run) {
        TqvDeCompress e;
        Configure(e);
        e.DoAll = true;
        e.OverwriteMode = ifNewer;
        EXPECT_EQ(e.UnZip(), run == 0 ? 1 : 0);
    }
    EXPECT_EQ(log_.Skipped.size(), 1u);
}

TEST_F(UnZipTest, EntryDateThatIsNoCalendarDateIsReportedNotFatal) {
    MakeZip(archive_, {{"feb31.txt", "new", 8, {2020, 2, 31, 10, 0, 0}}, {"next.txt", "n"}});
    for (TUZOverwriteMode mode : {ifNewer, ifOlder}) {
        WriteFile(out_ / "feb31.txt", "old");
        fs::remove(out_ / "next.txt");
        TqvDeCompress e;
        Configure(e);
        e.DoAll = true;
        e.OverwriteMode = mode;
        std::string detail;
        e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason reason, const std::string& name, int,
                               const std::string& why, bool&) {
            EXPECT_EQ(reason, srNoOverwrite);
            EXPECT_EQ(name, (out_ / "feb31.txt").string());
            detail = why;
        };
        EXPECT_EQ(e.UnZip(), 1);  // the run goes on to next.txt
        EXPECT_EQ(Slurp(out_ / "feb31.txt"), "old");
        EXPECT_NE(detail.find("calendar"), std::string::npos) << detail;
    }
    // Written anew, such an entry keeps the time of writing.
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    EXPECT_EQ(e.UnZip(), 2);
    EXPECT_EQ(Slurp(out_ / "feb31.txt"), "new");
}

struct ReadOnlyCase {
    bool replaceReadOnly;
    bool replaced;
};

class ReadOnlyTest : public UnZipTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

// Mode 0444 makes the existing file read-only. With ReplaceReadOnly the file is replaced and takes
// the entry's mode. Without it the file, its mode and its content stay, and a create error is
// reported under the full path.
TEST_P(ReadOnlyTest, ReplacedOnlyWhenAllowed) {
    MakeZip(archive_, {{"ro.txt", "new"}});
    WriteFile(out_ / "ro.txt", "old");
    fs::permissions(out_ / "ro.txt", fs::perms(0444));
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.ReplaceReadOnly = GetParam().replaceReadOnly;
    EXPECT_EQ(e.UnZip(), GetParam().replaced ? 1 : 0);
    EXPECT_EQ(Slurp(out_ / "ro.txt"), GetParam().replaced ? "new" : "old");
    if (GetParam().replaced) {
        EXPECT_EQ(ModeOf(out_ / "ro.txt"), 0644u);  // the entry's mode
    } else {
        EXPECT_EQ(ModeOf(out_ / "ro.txt"), 0444u);
        EXPECT_EQ(log_.Skipped, std::vector<std::string>{std::to_string(srCreateError) + ":" +
                                                         (out_ / "ro.txt").string()});
    }
    EXPECT_EQ(TreeOf(out_), std::set<std::string>{"ro.txt"});
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, ReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{true, true}, ReadOnlyCase{false, false}));

// ---- damaged data ----

void FlipByteOf(const fs::path& archive, const std::string& marker) {
    // Only the first occurrence of the marker is flipped. In a stored entry the marker sits
    // verbatim in the data.
    std::string bytes = Slurp(archive);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = char(bytes[at] ^ 0xFF);
    WriteFile(archive, bytes);
}

// Index 7 of "stored MARKER data" is the 'M' that FlipByteOf flipped, so calc is the CRC of the
// data as read and stored is the CRC of the data as written. The old bad.txt survives, and the
// single extracted entry is good.txt.
TEST_F(UnZipTest, CorruptedCrcReportsBothCrcsAndLeavesTheOldFile) {
    MakeZip(archive_, {{"bad.txt", "stored MARKER data", 0}, {"good.txt", "fine"}});
    FlipByteOf(archive_, "MARKER");
    WriteFile(out_ / "bad.txt", "old");
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    uint32_t calc = 0, stored = 0;
    e.OnBadCRC = [&](TqvDeCompress&, uint32_t c, uint32_t s, int, const std::string&) {
        calc = c, stored = s;
    };
    EXPECT_EQ(e.UnZip(), 1);
    EXPECT_EQ(stored, Crc32(reinterpret_cast<const uint8_t*>("stored MARKER data"), 18));
    std::string flipped = "stored MARKER data";
    flipped[7] = char(flipped[7] ^ 0xFF);
    EXPECT_EQ(calc, Crc32(reinterpret_cast<const uint8_t*>(flipped.data()), flipped.size()));
    EXPECT_EQ(Slurp(out_ / "bad.txt"), "old");
    EXPECT_EQ(TreeOf(out_), (std::set<std::string>{"bad.txt", "good.txt"}));
}

struct PrematureCase {
    int method;
    // Method 0 is Stored and 8 is Deflate. A cut Stored entry ends the run with EFatalUnzipError,
    // while a cut Deflate entry is reported as a bad CRC.
    bool fatal;  // only Deflate keeps the run going
};

class PrematureEndTest : public UnZipTest, public ::testing::WithParamInterface<PrematureCase> {};

TEST_P(PrematureEndTest, CutArchive) {
    std::string noise;
    // The bytes come from a fixed formula, so every run builds the same archive.
    for (int i = 0; i < 100000; ++i) noise += char((i * 7919 + (i >> 3) * 31) & 0xFF);
    MakeZip(archive_, {{"cut.bin", noise, GetParam().method}});
    std::string bytes = Slurp(archive_);
    // Keeping the first half drops the end of the entry's data along with the central directory.
    WriteFile(archive_, bytes.substr(0, bytes.size() / 2));
    WriteFile(out_ / "cut.bin", "old");
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.IncompleteZipMode = izAssumeBad;  // the central directory went with the cut
    if (GetParam().fatal) {
        EXPECT_THROW(e.UnZip(), EFatalUnzipError);
    } else {
        EXPECT_EQ(e.UnZip(), 0);
        EXPECT_EQ(log_.BadCrc, std::vector<std::string>{"cut.bin"});
    }
    // The completion event comes once even when UnZip throws.
    EXPECT_EQ(log_.Completed, 1);
    EXPECT_EQ(Slurp(out_ / "cut.bin"), "old");
    EXPECT_EQ(TreeOf(out_), std::set<std::string>{"cut.bin"});  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Premature, PrematureEndTest,
                         ::testing::Values(PrematureCase{0, true}, PrematureCase{8, false}));

// Sets the compression method to the given value. It sits at offset 8 of each local header and
// offset 10 of each central directory header, and only the low byte is written. Any "PK" found
// inside data is left alone unless the full four-byte signature matches.
void PatchMethod(const fs::path& archive, uint16_t method) {
    std::string bytes = Slurp(archive);
    for (size_t at = 0; (at = bytes.find("PK", at)) != std::string::npos; at += 2) {
        if (bytes.compare(at, 4, "PK\x03\x04") == 0) bytes[at + 8] = char(method);
        if (bytes.compare(at, 4, "PK\x01\x02") == 0) bytes[at + 10] = char(method);
    }
    WriteFile(archive, bytes);
}

// Method 99 is reported as unsupported before the entry's folder newdir is created. Nothing
// reaches the CRC check, and the reported name uses backslashes.
TEST_F(UnZipTest, UnsupportedMethodIsReportedBeforeAnythingIsCreated) {
    MakeZip(archive_, {{"newdir/x.txt", "x", 0}});
    PatchMethod(archive_, 99);
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    EXPECT_EQ(e.UnZip(), 0);
    EXPECT_EQ(log_.Skipped,
              std::vector<std::string>{std::to_string(srUnsupportedMethod) + ":newdir\\x.txt"});
    EXPECT_TRUE(log_.BadCrc.empty());
    EXPECT_TRUE(TreeOf(out_).empty());
}

// ---- overlapping entries ----

// Entries whose data overlap are skipped as damaged, naming the overlap, before anything is
// expanded or created; the entries clear of them are extracted as usual.
TEST_F(UnZipTest, OverlappingEntriesAreSkippedAndNothingOfThemIsWritten) {
    // The plain archive is the source for the two malformed ones derived from it. Stretching entry
    // 0 by 20 bytes makes its data run over b.txt's header, so only c.txt stays clear of the
    // overlap.
    MakeZip(archive_, {{"a.txt", std::string(5000, 'a')}, {"b.txt", "bravo"}, {"c.txt", "c"}});
    const std::string plain = Slurp(archive_);
    fs::path bomb = scratch_ / "bomb.zip";
    ASSERT_TRUE(test::MakeQuotedHeadersBomb(bomb.string(), 8, 200000));
    struct Case {
        const char* what;
        std::string bytes;
        std::set<std::string> written;
    };
    const Case cases[] = {
        {"quoted local headers", Slurp(bomb), {}},
        {"one local header for all", test::ShareFirstLocalHeader(plain), {}},
        {"data over the next header", test::StretchEntry(plain, 0, 20), {"c.txt"}},
    };
    for (const Case& c : cases) {
        // Each damaged archive runs through TestZip and UnZip alike, each time with a fresh target
        // folder and a fresh log.
        for (bool testOnly : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (testOnly ? ", test" : ", extract"));
            WriteFile(archive_, c.bytes);
            fs::remove_all(out_);
            TEventLog log;
            TqvDeCompress e;
            Configure(e);
            log.Attach(e);
            e.DoAll = true;
            int skipped = 0, expanded = 0;
            e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason reason, const std::string&, int,
                                   const std::string& detail, bool&) {
                ++skipped;
                EXPECT_EQ(reason, srDamaged);
                EXPECT_EQ(detail.rfind("entries overlap: ", 0), 0u) << detail;
            };
            e.OnFilePercentDone = [&](TqvDeCompress&, int) { ++expanded; };
            // Each call moves the clock one second ahead, so no progress report is held back and
            // every block is counted.
            e.ProgressClock = [t = std::chrono::steady_clock::time_point{}]() mutable {
                return t += std::chrono::seconds(1);  // no block's report is held back
            };
            int done = testOnly ? e.TestZip() : e.UnZip();
            EXPECT_EQ(done, int(c.written.size()));
            // Count() covers every entry, so each entry not written must have been skipped as
            // overlapping.
            EXPECT_EQ(skipped, e.Count() - int(c.written.size()));
            // One block each, none for the skipped, and the closing report.
            EXPECT_EQ(expanded, int(c.written.size()) + 1);
            EXPECT_TRUE(log.BadCrc.empty());
            EXPECT_EQ(TreeOf(out_), testOnly ? std::set<std::string>{} : c.written);
        }
    }
}

// ---- events ----

TEST_F(UnZipTest, EventsComeInOrder) {
    // "info 2 40001" gives the entry count and the total size, 40000 bytes plus 1. The reports
    // come in a fixed order: info, then start and end for each entry, then complete.
    MakeZip(archive_, {{"a.txt", std::string(40000, 'a')}, {"b.txt", "b"}});
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    std::vector<int> filePercents, totalPercents;
    e.OnFilePercentDone = [&](TqvDeCompress&, int p) { filePercents.push_back(p); };
    e.OnTotalPercentDone = [&](TqvDeCompress&, int p) { totalPercents.push_back(p); };
    e.ProgressClock = [t = std::chrono::steady_clock::time_point{}]() mutable {
        return t += std::chrono::seconds(1);  // no block's report is held back
    };
    EXPECT_EQ(e.UnZip(), 2);
    std::string a = (out_ / "a.txt").string(), b = (out_ / "b.txt").string();
    EXPECT_EQ(log_.Lines, (std::vector<std::string>{"info 2 40001", "start 0 " + a, "end 0 " + a,
                                                    "start 1 " + b, "end 1 " + b, "complete 2"}));
    // 40,000 bytes come in two blocks of at most 32 KB, then one block for b.txt, then the
    // closing report.
    EXPECT_EQ(filePercents, (std::vector<int>{82, 100, 100, 100}));
    EXPECT_EQ(totalPercents.back(), 100);
    EXPECT_TRUE(std::is_sorted(totalPercents.begin(), totalPercents.end()));
}

// The block hooks see the entry's stored bytes as read from the archive, in order.
TEST_F(UnZipTest, OnGetNextBufferSeesEveryBlockOfTheStoredData) {
    // Stored data of 70000 bytes passes through in several blocks. Joined in order, they must
    // equal the data, in both test and extract mode.
    const std::string data(70000, 'g');
    MakeZip(archive_, {{"g.bin", data, 0}});
    for (bool testOnly : {false, true}) {
        TqvDeCompress e;
        Configure(e);
        e.DoAll = true;
        std::string seen;
        e.OnGetNextBuffer = [&](TqvDeCompress&, uint8_t* buffer, size_t& count) {
            seen.append(reinterpret_cast<const char*>(buffer), count);
        };
        EXPECT_EQ(testOnly ? e.TestZip() : e.UnZip(), 1);
        EXPECT_EQ(seen, data);
    }
}

// A handler that decrypts (here with its own keys, from the 12-byte header) replaces the
// built-in cipher; one that leaves the bytes as they are makes the entry fail its check.
TEST_F(UnZipTest, OnDecryptTakesOverTheDecryption) {
    // The encryption header is found the same way as in the impostor test. CheckPassword fills the
    // handler's own keys from it, and DecryptBuffer then runs over each block the engine hands
    // over. When the handler leaves the bytes as they are, the data stay encrypted and fail the
    // check, so no file appears. A count of 1 in the decrypting case shows the built-in cipher was
    // not applied on top.
    archive_ = MakeEncrypted(scratch_, EncryptTool::ZipDescriptors, "right");
    const std::string bytes = Slurp(archive_);
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t dataAt = 30 + size_t(raw[26] | raw[27] << 8) + size_t(raw[28] | raw[29] << 8);
    std::array<uint8_t, kEncryptionHeaderSize> header;
    std::copy_n(raw + dataAt, header.size(), header.begin());
    for (bool decrypts : {true, false}) {
        SCOPED_TRACE(decrypts);
        fs::remove_all(out_);
        TqvDeCompress e;
        Configure(e);
        e.DoAll = true;
        e.Password = "right";
        CipherKeys own;
        CheckPassword("right", header, own);
        size_t decrypted = 0;
        e.OnDecrypt = [&](TqvDeCompress&, uint8_t* buffer, size_t length, const std::string& pw) {
            EXPECT_EQ(pw, "right");
            if (decrypts) own.DecryptBuffer(buffer, length);
            decrypted += length;
        };
        EXPECT_EQ(e.UnZip(), decrypts ? 1 : 0);
        EXPECT_GT(decrypted, 0u);
        EXPECT_EQ(fs::exists(out_ / "secret.txt"), decrypts);
        if (decrypts) {
            EXPECT_EQ(Slurp(out_ / "secret.txt"), std::string(5000, 's') + "end\n");
        }
    }
}

// A skip chosen by the caller in OnStartUnZip is not reported through the skip event.
TEST_F(UnZipTest, SkippingEveryEntryAtStartExtractsNothingAndReportsNothing) {
    MakeZip(archive_, SampleTree());
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.RecreateDirs = false;
    e.OnStartUnZip = [](TqvDeCompress&, int, std::string&, bool& skip) { skip = true; };
    EXPECT_EQ(e.UnZip(), 0);  // without folders the folder entry is not even selected
    EXPECT_TRUE(log_.Skipped.empty());
    EXPECT_TRUE(TreeOf(out_).empty());
}

// Stopping in OnStartUnZipInfo ends the run before the first entry, yet the completion event still
// comes once.
TEST_F(UnZipTest, StopNowEndsTheRunBeforeAnyEntry) {
    MakeZip(archive_, SampleTree());
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.OnStartUnZipInfo = [](TqvDeCompress&, int, int64_t, bool& stop) { stop = true; };
    EXPECT_EQ(e.UnZip(), 0);
    EXPECT_TRUE(TreeOf(out_).empty());
    EXPECT_EQ(log_.Completed, 1);
}

// Entry 0 is redirected outside the target folder, and the missing folders of the new path are
// created. b.txt already exists, so Prompt asks. The handler redirects that entry to a new name
// and answers yes, which leaves the old b.txt untouched.
TEST_F(UnZipTest, HandlersMayRenameTheTarget) {
    MakeZip(archive_, {{"a.txt", "A"}, {"b.txt", "B"}});
    WriteFile(out_ / "b.txt", "old");
    fs::path elsewhere = scratch_ / "chosen" / "deep" / "a-renamed.txt";
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    e.OverwriteMode = Prompt;
    e.OnStartUnZip = [&](TqvDeCompress&, int index, std::string& name, bool&) {
        if (index == 0) name = elsewhere.string();  // the caller's own choice, anywhere
    };
    e.OnPromptForOverwrite = [&](TqvDeCompress&, bool& overwrite, int, std::string& name) {
        name = (out_ / "sub" / "b-copy.txt").string();
        overwrite = true;
    };
    EXPECT_EQ(e.UnZip(), 2);
    EXPECT_EQ(Slurp(elsewhere), "A");
    EXPECT_EQ(Slurp(out_ / "b.txt"), "old");
    EXPECT_EQ(Slurp(out_ / "sub" / "b-copy.txt"), "B");
}

// a.txt passes and counts. bad.txt, stored with a flipped marker, fails its CRC. The folder entry
// is neither counted nor ended, and TestZip never creates the target folder.
TEST_F(UnZipTest, TestZipWritesNothing) {
    MakeZip(archive_, {{"a.txt", "A"}, {"bad.txt", "MARKER", 0}, {"dir/", ""}});
    FlipByteOf(archive_, "MARKER");
    TqvDeCompress e;
    Configure(e);
    e.DoAll = true;
    EXPECT_EQ(e.TestZip(), 1);
    EXPECT_EQ(log_.Ended, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(log_.BadCrc, std::vector<std::string>{"bad.txt"});
    EXPECT_FALSE(fs::exists(out_));
}

}  // namespace
}  // namespace brx
