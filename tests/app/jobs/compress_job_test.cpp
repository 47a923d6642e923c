// The compression job driver run headless with scripted fakes of the job services: the settings
// and archives of every command-line mode, the names of the archives, the file-type filter,
// cancel, a full disk, a new archive replacing an old one, attached files, random passwords and
// their report, mailing, and failures of one item.
#include "app/jobs/compress_job.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "app/jobs/compress_mode.h"
#include "app/jobs/compress_options.h"
#include "app/settings/profile.h"
#include "engine/common/errors.h"
#include "engine/compress/qv_compress.h"
#include "tests/app/jobs/compress_fakes.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::ToolsAccept;
using test::TZipView;
using test::ViewZips;

const std::string kUtf8 = "caf\xc3\xa9 \xe6\x96\x87";  // "café 文"
using TNames = std::vector<std::string>;

// Cancels the job when the given archive (counted from 1) is about to be written.
struct TCancellingProgress : test::TRecordingProgress {
    // While it is null, no cancel happens; CancelAt 0 never matches, because Archives has at least
    // one entry after the base call.
    TCancelToken* Token = nullptr;
    int CancelAt = 0;
    void ArchiveStarted(const std::string& a, int i, int n) override {
        TRecordingProgress::ArchiveStarted(a, i, n);
        // The base call has just recorded this archive, so the size is its number counted from 1:
        // with CancelAt 4, the fourth archive is cancelled as it starts.
        if (Token && int(Archives.size()) == CancelAt) Token->Cancel();
    }
};

class CompressJobTest : public ::testing::Test {
  protected:
    // The body wires every service to a fake and shares cancel_ with progress_, so
    // TCancellingProgress cancels the same token the job checks.
    CompressJobTest() : settings_("", "TestZipOptions") {
        settings_.SetDefaults();
        services_.Prompter = &prompter_;
        services_.ErrorLog = &log_;
        services_.Progress = &progress_;
        services_.Cancel = &cancel_;
        services_.Shell = &shell_;
        progress_.Token = &cancel_;
        test::MakeSourceFolder(Dir());
        // Temporary folders of the job go below the scratch folder, where they can be seen.
        fs::create_directories(Dir() / "tmp");
        // Saved so the destructor can restore it for the rest of the process; an unset variable is
        // stored as empty and unset again.
        const char* saved = std::getenv("TMPDIR");
        savedTmp_ = saved ? saved : "";
        ::setenv("TMPDIR", (Dir() / "tmp").c_str(), 1);
    }
    ~CompressJobTest() override {
        if (savedTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    }
    fs::path Dir() const { return scratch_.Path(); }
    std::string At(const std::string& rel) const { return (Dir() / rel).string(); }
    std::vector<std::string> AtAll(const TNames& rel) const {
        std::vector<std::string> paths;
        for (const std::string& r : rel) paths.push_back(At(r));
        return paths;
    }
    // Every archive below the scratch folder, relative to it.
    TNames Zips() const {
        TNames zips;
        // Filters the relative names test::Tree returns to those ending in .zip.
        for (const std::string& f : test::Tree(Dir()))
            if (f.ends_with(".zip")) zips.push_back(f);
        return zips;
    }
    // Empty when the job removed every temporary file and folder it made.
    TNames TempLeftovers() const { return test::Tree(Dir() / "tmp"); }

    // Members are built in this order and destroyed in reverse, so the fakes outlive nothing that
    // points at them.
    test::TempHome home_;
    test::TestPathDir scratch_;
    std::string savedTmp_;
    TCompressSettings settings_;
    test::TScriptedPrompter prompter_;
    test::TListErrorLog log_;
    TCancellingProgress progress_;
    test::TRecordingShell shell_;
    TCancelToken cancel_;
    TJobServices services_;
};

// Takes a copy, so the caller's order is left as it was.
TNames Sorted(TNames names) {
    std::sort(names.begin(), names.end());
    return names;
}

// ---- the command-line modes ----

struct TModeCase {
    // gtest prints this for a failing case instead of a byte dump of the struct.
    friend void PrintTo(const TModeCase& c, std::ostream* os) {
        *os << "mode " << c.Mode << " over " << c.Items.size() << " item(s)";
    }
    int Mode;
    TNames Items;  // below the scratch folder
    TProcessMode Process;
    TTargetOption Target;
    // The expected value after a single folder item has been switched to S::Folder, as in mode 3
    // with {"a"}.
    TSourceListOption Source;  // after the one-item rule
    bool Subfolders;
    // Archive path mapped to the entry names expected inside it; folder entries end in '/'.
    std::map<std::string, TNames> Archives;  // below the scratch folder: the names inside
};

class CompressModeTest : public CompressJobTest, public ::testing::WithParamInterface<TModeCase> {};

TEST_P(CompressModeTest, SettingsArchivesAndContents) {
    const TModeCase& c = GetParam();
    TCompressionJob job(settings_, services_);
    std::vector<TCompressAskRequest> asked;
    // Answers every first question with yes, so the modes that ask still run to the end.
    job.OnAskFirst = [&](const TCompressAskRequest& r) {
        asked.push_back(r);
        return true;
    };
    TCompressTotals totals = job.RunCommandLineCompression(c.Mode, AtAll(c.Items));

    EXPECT_EQ(CompressExitStatus(totals), 0) << testing::PrintToString(totals.Failures);
    EXPECT_EQ(settings_.ProcessMod, c.Process);
    EXPECT_EQ(settings_.TargetOption, c.Target);
    EXPECT_EQ(settings_.SourceListOption, c.Source);
    EXPECT_EQ(settings_.IncludeAllSubFolders, c.Subfolders);
    // Only the modes that CompressionModeAsksFirst names ask, and they ask once.
    EXPECT_EQ(asked.size(), CompressionModeAsksFirst(c.Mode) ? 1u : 0u);
    TNames expected;
    for (const auto& [zip, names] : c.Archives) expected.push_back(zip);
    // ASSERT, because the checks below look the expected archives up and would only add noise.
    ASSERT_EQ(Zips(), expected);
    // Every archive is named once: no folder is zipped twice.
    EXPECT_EQ(Sorted(totals.Targets), AtAll(expected));
    std::map<std::string, TZipView> views = ViewZips(AtAll(expected));
    for (const auto& [zip, names] : c.Archives) {
        const TZipView& view = views[At(zip)];
        EXPECT_EQ(Sorted(view.Names), Sorted(names)) << zip;
        EXPECT_EQ(view.Test, "ok") << zip;
        EXPECT_EQ(view.Comment, " ") << zip;  // no comment file: one space
        EXPECT_TRUE(ToolsAccept(At(zip))) << zip;
    }
    // Runs after ToolsAccept, so anything left below tmp must be the job's.
    EXPECT_EQ(TempLeftovers(), TNames{});
}

// The top-level files only; kTreeOfA adds the subfolders, with their folder entries.
const TNames kFilesOfA = {".hidden", "README", kUtf8 + ".txt", "x.txt", "y.txt"};
const TNames kTreeOfA = {".hidden", "README",    kUtf8 + ".txt", "x.txt",         "y.txt",
                         "sub/",    "sub/s.txt", "sub/deep/",    "sub/deep/d.txt"};
const std::map<std::string, TNames> kEachFileOfA = {{"a/.hidden.zip", {".hidden"}},
                                                    {"a/README.zip", {"README"}},
                                                    {"a/" + kUtf8 + ".zip", {kUtf8 + ".txt"}},
                                                    {"a/x.zip", {"x.txt"}},
                                                    {"a/y.zip", {"y.txt"}}};

// insert keeps the existing value for a duplicate key, so base wins over more.
std::map<std::string, TNames> With(std::map<std::string, TNames> base,
                                   const std::map<std::string, TNames>& more) {
    base.insert(more.begin(), more.end());
    return base;
}

using P = TProcessMode;
using T = TTargetOption;
using S = TSourceListOption;

// Mode 3 shows the one-item rule: one folder gives S::Folder with subfolders, while two files keep
// S::Default. Modes 6 and 8 give one archive per folder without a/sub/deep; mode 7 adds it. Modes
// 10 and 11 give one archive per file, and only 10 goes into subfolders.
INSTANTIATE_TEST_SUITE_P(
    Modes, CompressModeTest,
    ::testing::Values(
        TModeCase{
            1, {"a/x.txt"}, P::AllInOne, T::BesideItem, S::File, false, {{"a/x.zip", {"x.txt"}}}},
        TModeCase{2,
                  {"a/x.txt", "a/sub"},
                  P::AllInOne,
                  T::RootFolder,
                  S::Items,
                  true,
                  {{"a/a.zip", {"x.txt", "sub/s.txt", "sub/deep/", "sub/deep/d.txt"}}}},
        TModeCase{3, {"a"}, P::AllInOne, T::RootFolder, S::Folder, true, {{"a/a.zip", kTreeOfA}}},
        TModeCase{3,
                  {"a/x.txt", "a/y.txt"},
                  P::AllInOne,
                  T::RootFolder,
                  S::Default,
                  false,
                  {{"a/a.zip", {"x.txt", "y.txt"}}}},
        TModeCase{6,
                  {"a"},
                  P::OnePerFolder,
                  T::BesideItem,
                  S::Folder,
                  false,
                  {{"a/a.zip", kFilesOfA}, {"a/sub/sub.zip", {"s.txt"}}}},
        TModeCase{7,
                  {"a"},
                  P::OnePerFolder,
                  T::BesideItem,
                  S::Folder,
                  true,
                  {{"a/a.zip", kFilesOfA},
                   {"a/sub/sub.zip", {"s.txt"}},
                   {"a/sub/deep/deep.zip", {"d.txt"}}}},
        TModeCase{8,
                  {"a"},
                  P::OnePerFolder,
                  T::BesideItem,
                  S::Folder,
                  false,
                  {{"a/a.zip", kFilesOfA}, {"a/sub/sub.zip", {"s.txt"}}}},
        TModeCase{9,
                  {"a/x.txt", "a/y.txt"},
                  P::OnePerFile,
                  T::BesideItem,
                  S::Items,
                  false,
                  {{"a/x.zip", {"x.txt"}}, {"a/y.zip", {"y.txt"}}}},
        TModeCase{
            10,
            {"a"},
            P::OnePerFile,
            T::BesideItem,
            S::Folder,
            true,
            With(kEachFileOfA, {{"a/sub/s.zip", {"s.txt"}}, {"a/sub/deep/d.zip", {"d.txt"}}})},
        TModeCase{11, {"a"}, P::OnePerFile, T::BesideItem, S::Folder, false, kEachFileOfA},
        TModeCase{11,
                  {"a/x.txt", "a/y.txt"},
                  P::OnePerFile,
                  T::BesideItem,
                  S::Default,
                  false,
                  {{"a/x.zip", {"x.txt"}}, {"a/y.zip", {"y.txt"}}}}));

TEST_F(CompressJobTest, TheDialogGetsTheDefaultNameAndMayEndTheJob) {
    TCompressionJob job(settings_, services_);
    std::vector<TCompressAskRequest> asked;
    job.OnAskFirst = [&](const TCompressAskRequest& r) {
        asked.push_back(r);
        return false;
    };
    TCompressTotals totals = job.RunCommandLineCompression(kZipAsk, {At("a/x.txt"), At("a/y.txt")});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Mode, kZipAsk);
    EXPECT_EQ(asked[0].DefaultName, At("a/a.zip"));
    EXPECT_TRUE(totals.Cancelled);
    EXPECT_EQ(Zips(), TNames{});
}

// A folder archived into itself never holds its own archive, however often it is run.
TEST_F(CompressJobTest, AFolderArchivedIntoItselfLeavesItsArchiveOut) {
    struct TRerun {
        int Mode;
        std::map<std::string, TNames> Archives;
    };
    // A second run finds a/a.zip already inside a, and its entries must still be the same as after
    // one run.
    const TRerun cases[] = {
        {kZipAllInRoot, {{"a/a.zip", kTreeOfA}}},
        {kZipFolders, {{"a/a.zip", kFilesOfA}, {"a/sub/sub.zip", {"s.txt"}}}},
    };
    for (const TRerun& c : cases) {
        // Removed first, so each case starts without archives from the one before.
        for (const std::string& zip : Zips()) fs::remove(At(zip));
        for (int run = 0; run < 2; ++run) {
            // Reset on every run, since a run changes the settings, as the mode tests check.
            settings_.SetDefaults();
            TCompressionJob job(settings_, services_);
            TCompressTotals totals = job.RunCommandLineCompression(c.Mode, {At("a")});
            EXPECT_EQ(CompressExitStatus(totals), 0) << c.Mode;
        }
        for (const auto& [zip, names] : c.Archives)
            EXPECT_EQ(Sorted(ViewZips({At(zip)})[At(zip)].Names), Sorted(names)) << zip;
    }
}

// ---- names and options ----

TEST_F(CompressJobTest, TargetNames) {
    struct TNameCase {
        std::string Item;
        std::string Expected;
    };
    // Only the last extension is replaced (archive.tar.gz gives archive.tar.zip); a dot-file and a
    // name without a dot keep their whole name and gain .zip.
    const TNameCase cases[] = {
        {"d/report.doc", "d/report.zip"},
        {"d/archive.tar.gz", "d/archive.tar.zip"},
        {"d/.bashrc", "d/.bashrc.zip"},
        {"d/noext", "d/noext.zip"},
        {"d/" + kUtf8 + ".txt", "d/" + kUtf8 + ".zip"},
    };
    // Built once, yet it follows later changes to settings_, as the TargetPath case below shows.
    TCompressTargets targets(settings_);
    for (const TNameCase& c : cases)
        EXPECT_EQ(targets.GetzipTargetFullFname(At(c.Item)), At(c.Expected)) << c.Item;
    EXPECT_TRUE(fs::is_directory(At("d")));  // the archive's folder is made

    settings_.TargetOption = TTargetOption::TargetPath;
    settings_.TargetPath = At("out/deeper");
    EXPECT_EQ(targets.GetzipTargetFullFname(At("d/report.doc")), At("out/deeper/report.zip"));
    EXPECT_TRUE(fs::is_directory(At("out/deeper")));

    settings_.ProcessMod = TProcessMode::AllInOne;
    // Surrounding spaces are trimmed and ".zip" is added: "  <path>/mine " gives <path>/mine.zip.
    // An upper-case ".ZIP" is kept as typed and not doubled.
    settings_.FullTargetZipName = "  " + At("mine") + " ";
    EXPECT_EQ(targets.GetUserDefinedTargetFFname(), At("mine.zip"));
    settings_.FullTargetZipName = At("MINE.ZIP");
    EXPECT_EQ(targets.GetAllToOneZipDesFullName(At("a"), true), At("MINE.ZIP"));
    settings_.ProcessMod = TProcessMode::OnePerFile;  // a typed name is for one archive only
    EXPECT_EQ(targets.GetUserDefinedTargetFFname(), "");
}

TEST_F(CompressJobTest, AllToOneNames) {
    struct TAllCase {
        TTargetOption Target;
        TSourceListOption Source;
        std::string First;
        bool Single;
        std::string Expected;
    };
    // A single item is named after itself, and several after the first item's folder; RootFolder
    // puts the archive inside that folder; a "*.*" mask after a folder is ignored; ItemParent uses
    // the folder holding the first item.
    const TAllCase cases[] = {
        {T::BesideItem, S::Default, "a/x.txt", true, "a/x.zip"},
        {T::BesideItem, S::Default, "a/archive.tar.gz", true, "a/archive.tar.zip"},
        {T::BesideItem, S::Folder, "a/sub", true, "a/sub.zip"},
        {T::BesideItem, S::Default, "a/x.txt", false, "a/a.zip"},
        {T::RootFolder, S::Folder, "a/sub", true, "a/sub/sub.zip"},
        {T::RootFolder, S::Folder, "a/sub/*.*", true, "a/sub/sub.zip"},
        {T::RootFolder, S::Default, "a/sub", false, "a/a.zip"},
        {T::ItemParent, S::Default, "a/sub/s.txt", false, "a/sub/sub.zip"},
    };
    for (const TAllCase& c : cases) {
        settings_.TargetOption = c.Target;
        settings_.SourceListOption = c.Source;
        settings_.FirstItem = At(c.First);
        // A new targets object for each row, after the settings are set.
        TCompressTargets targets(settings_);
        EXPECT_EQ(targets.GetAllToOneZipDesFullName(At(c.First), c.Single), At(c.Expected))
            << c.First << " single " << c.Single;
    }
}

// ---- cancel, a full disk, a new archive ----

// Five files, one archive each; archives 4 and 5 exist from before.
class CancelTest : public CompressJobTest {
  protected:
    // Runs after the CompressJobTest constructor, so Dir() and the source tree already exist.
    void SetUp() override {
        fs::create_directories(At("f"));
        for (int i = 1; i <= 5; ++i)
            std::ofstream(At("f/" + std::to_string(i) + ".txt").c_str()) << "file " << i;
        for (int i = 4; i <= 5; ++i)
            test::MakeZip(At("f/" + std::to_string(i) + ".zip"), {{"old.txt", "old"}});
        // Saved byte for byte, so any rewrite of these archives shows up even when the entries are
        // the same.
        old4 = Slurp(At("f/4.zip"));
        old5 = Slurp(At("f/5.zip"));
    }
    TNames Files() const { return AtAll({"f/1.txt", "f/2.txt", "f/3.txt", "f/4.txt", "f/5.txt"}); }
    std::string old4, old5;
};

TEST_F(CancelTest, CancelAfterItemThreeTouchesNoLaterArchive) {
    // Both ways of writing must leave archives 4 and 5 alone once a cancel comes.
    for (bool forced : {false, true}) {
        settings_.IsForcedCreateNewZip = forced;
        // Archives 1 to 3 of the run before are removed, so each pass writes them anew.
        for (int i = 1; i <= 3; ++i) fs::remove(At("f/" + std::to_string(i) + ".zip"));
        progress_.Archives.clear();
        progress_.CancelAt = 4;
        TCompressionJob job(settings_, services_);
        TCompressTotals totals = job.ProcessFileOneByOne(Files());
        EXPECT_TRUE(totals.Cancelled);
        // A cancelled job exits with 130.
        EXPECT_EQ(CompressExitStatus(totals), 130);
        EXPECT_EQ(progress_.Archives.size(), 4u) << "archive 5 is never started";
        for (int i = 1; i <= 3; ++i) {
            std::string zip = At("f/" + std::to_string(i) + ".zip");
            EXPECT_EQ(ViewZips({zip})[zip].Names, TNames{std::to_string(i) + ".txt"});
        }
        EXPECT_EQ(Slurp(At("f/4.zip")), old4) << "forced " << forced;
        EXPECT_EQ(Slurp(At("f/5.zip")), old5) << "forced " << forced;
        // 5 source files and 5 archives; any temporary file left would make it 11.
        EXPECT_EQ(test::Tree(At("f")).size(), 10u) << "no temporary file";
    }
}

TEST_F(CancelTest, AForcedNewArchiveReplacesTheOldOneOnlyWhenComplete) {
    settings_.IsForcedCreateNewZip = true;
    TCompressionJob job(settings_, services_);
    EXPECT_EQ(CompressExitStatus(job.ProcessFileOneByOne({At("f/4.txt")})), 0);
    EXPECT_EQ(ViewZips({At("f/4.zip")})[At("f/4.zip")].Names, TNames{"4.txt"});
    // Updating instead keeps the old entry.
    settings_.IsForcedCreateNewZip = false;
    EXPECT_EQ(CompressExitStatus(job.ProcessFileOneByOne({At("f/5.txt")})), 0);
    EXPECT_EQ(Sorted(ViewZips({At("f/5.zip")})[At("f/5.zip")].Names), (TNames{"5.txt", "old.txt"}));
}

// The job in a child process whose files may not grow past `limit` bytes; its exit status.
int RunWithFileLimit(rlim_t limit, const std::function<int()>& job) {
    // The job runs in a child, so the file-size limit does not reach the test process. The child's
    // gtest failures are not seen by the parent: the result comes back only as the exit status.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit l {
            limit, limit
        };
        ::setrlimit(RLIMIT_FSIZE, &l);
        ::_exit(job());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CancelTest, AFullDiskOnItemTwoFailsThatItemOnly) {
    // 400000 random bytes, stored without compression, make only 2.zip pass the 200000-byte limit;
    // the other archives stay small.
    std::ofstream(At("f/2.txt"), std::ios::binary | std::ios::trunc)
        << test::Capture({"head", "-c", "400000", "/dev/urandom"});
    settings_.CompressRate = TCompressRate::Store;
    int status = RunWithFileLimit(200000, [&] {
        TCompressionJob job(settings_, services_);
        TCompressTotals totals = job.ProcessFileOneByOne(Files());
        bool named = totals.Failures.size() == 1 && totals.Failures[0].starts_with(At("f/2.txt"));
        // 99 marks a failure list that does not name exactly f/2.txt, which the parent then sees
        // as a wrong status.
        return named ? CompressExitStatus(totals) : 99;
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ToolsAccept(At("f/1.zip")));
    EXPECT_FALSE(fs::exists(At("f/2.zip")));
    EXPECT_TRUE(ToolsAccept(At("f/3.zip")));
    TNames left = test::Tree(At("f"));
    // The partial 2.zip is removed and no temporary file is left.
    EXPECT_EQ(left.size(), 9u) << testing::PrintToString(left);  // 5 files, 4 archives
}

// ---- filters ----

TEST(CompressOptions, CompressRateToLevel) {
    EXPECT_EQ(CompressionLevel(TCompressRate::Maximum), 9);
    EXPECT_EQ(CompressionLevel(TCompressRate::Normal), 6);
    EXPECT_EQ(CompressionLevel(TCompressRate::Fast), 4);
    EXPECT_EQ(CompressionLevel(TCompressRate::SuperFast), 1);
    EXPECT_EQ(CompressionLevel(TCompressRate::Store), 0);
    // A value outside the named rates gives the maximum level.
    EXPECT_EQ(CompressionLevel(static_cast<TCompressRate>(7)), 9);
}

TEST(CompressOptions, PatternLists) {
    struct TSplitCase {
        std::string Text;
        bool Drop;
        TNames Patterns;
    };
    // Pieces are split on ';' only, so ", *.doc" keeps its space. The text is trimmed as a whole,
    // and an inner empty piece is kept while a trailing blank one is dropped. Any all-files piece
    // clears the whole list, meaning no filter, unless Drop is false.
    const TSplitCase cases[] = {
        {"*.txt;*.doc", true, {"*.txt", "*.doc"}},
        {"*.txt, *.doc", true, {"*.txt", " *.doc"}},
        {"  *.txt;;*.doc;  ", true, {"*.txt", "", "*.doc"}},
        {"*.*", true, {}},
        {"*", true, {}},
        {"*.txt;*.*", true, {}},  // any all-files piece: no filter
        {"*.*", false, {"*.*"}},
        {"   ", true, {}},
    };
    for (const TSplitCase& c : cases)
        EXPECT_EQ(TextSplit2List(c.Text, c.Drop), c.Patterns) << c.Text;
    EXPECT_TRUE(IsInProcessThisFileTypeList({"*.*"}, "/a/README"));
    EXPECT_TRUE(IsInProcessThisFileTypeList({"*.TXT"}, "/a/x.txt"));
    EXPECT_FALSE(IsInProcessThisFileTypeList({" *.txt"}, "/a/x.txt"));
    EXPECT_TRUE(IsInProcessThisFileTypeList({"*/a/*.txt"}, "/a/x.txt"));
    EXPECT_FALSE(IsInProcessThisFileTypeList({"*.doc"}, "/a/x.txt"));
}

TEST_F(CompressJobTest, TypeFilterAndExclusions) {
    struct TFilterCase {
        std::string Types;
        std::string Exclusions;
        TNames Items;
        TNames Names;
    };
    // The type filter keeps folder entries such as "sub/" whatever their name. With three items,
    // the "*.txt" exclusion removes nothing and README is still filtered out by type; with the
    // single folder "a", the exclusion removes every .txt file.
    const TFilterCase cases[] = {
        {"*.txt",
         "",
         {"a"},
         {"x.txt", "y.txt", kUtf8 + ".txt", "sub/", "sub/s.txt", "sub/deep/", "sub/deep/d.txt"}},
        {"*.*", "", {"a"}, kTreeOfA},  // all files: README and .hidden too
        {"", "*.txt", {"a"}, {".hidden", "README", "sub/", "sub/deep/"}},
        {"*.txt",
         "*.txt",
         {"a/x.txt", "a/README", "a/sub"},
         {"x.txt", "sub/s.txt", "sub/deep/", "sub/deep/d.txt"}},
    };
    for (const TFilterCase& c : cases) {
        // Removed between cases, since adding to an old a/a.zip would keep the entries of the case
        // before.
        fs::remove(At("a/a.zip"));
        settings_.SetDefaults();
        settings_.ProcessFileTypeList = c.Types;
        settings_.ExclusionList = c.Exclusions;
        TCompressionJob job(settings_, services_);
        job.RunCommandLineCompression(kZipAllInRoot, AtAll(c.Items));
        EXPECT_EQ(Sorted(ViewZips({At("a/a.zip")})[At("a/a.zip")].Names), Sorted(c.Names))
            << c.Types << " / " << c.Exclusions;
    }
}

// ---- attached files, passwords, mail ----

TEST_F(CompressJobTest, AttachedFilesAreEncryptedWithTheArchive) {
    std::ofstream(At("notes/terms.txt")) << "terms";
    fs::create_directories(At("notes"));
    std::ofstream(At("notes/terms.txt")) << "terms";
    // The missing second file is skipped without failing the job, which still exits with 0.
    SaveProfileList("AttachedFiles", {At("notes/terms.txt"), At("notes/missing.txt")});
    settings_.AttachedFileCount = 2;
    settings_.PasswordOption = TPasswordOption::User;
    // The archives open with "secret", so the spaces around the password are dropped.
    settings_.Password = " secret ";
    TCompressionJob job(settings_, services_);
    TCompressTotals totals = job.ProcessFileOneByOne({At("a/x.txt"), At("a/y.txt")});
    EXPECT_EQ(CompressExitStatus(totals), 0);
    for (const std::string& zip : {At("a/x.zip"), At("a/y.zip")}) {
        TZipView view = ViewZips({zip}, "secret")[zip];
        EXPECT_EQ(view.Test, "ok");
        // The attached file is encrypted along with the archive's own entry.
        EXPECT_EQ(Sorted(view.Names), Sorted(view.Encrypted)) << "every entry encrypted";
        EXPECT_NE(std::find(view.Names.begin(), view.Names.end(), "terms.txt"), view.Names.end());
        EXPECT_TRUE(ToolsAccept(zip, "secret"));
    }
    EXPECT_EQ(TempLeftovers(), TNames{}) << "the copies' folder is removed";
}

// The windows list the ticked files first; the unticked rest stays out of the archives.
TEST_F(CompressJobTest, OnlyTheTickedAttachedFilesAreAdded) {
    fs::create_directories(At("notes"));
    for (const char* name : {"ticked.txt", "unticked.txt"})
        std::ofstream(At(std::string("notes/") + name)) << name;
    SaveProfileList("AttachedFiles", {At("notes/ticked.txt"), At("notes/unticked.txt")});
    // A count of 1 takes only the first file of the list.
    settings_.AttachedFileCount = 1;
    TCompressionJob job(settings_, services_);
    EXPECT_EQ(CompressExitStatus(job.ProcessFileOneByOne({At("a/x.txt")})), 0);
    EXPECT_EQ(Sorted(ViewZips({At("a/x.zip")})[At("a/x.zip")].Names),
              Sorted(TNames{"ticked.txt", "x.txt"}));
}

TEST_F(CompressJobTest, NothingToAttachRewritesNothingAndCancelAttachesNothing) {
    SaveProfileList("AttachedFiles", {At("notes/missing.txt")});
    settings_.AttachedFileCount = 1;
    TCompressionJob job(settings_, services_);
    // The only attached file is missing, so nothing is added and the archive is written once.
    job.ProcessFileOneByOne({At("a/x.txt")});
    EXPECT_EQ(progress_.Archives.size(), 1u) << "no second write of the archive";

    fs::create_directories(At("notes"));
    std::ofstream(At("notes/missing.txt")) << "now there";
    progress_.Archives.clear();
    // Cancels as the first archive starts; the file that now exists is not attached afterwards,
    // and no y.zip is left.
    progress_.CancelAt = 1;
    TCompressTotals totals = job.ProcessFileOneByOne({At("a/y.txt")});
    EXPECT_TRUE(totals.Cancelled);
    EXPECT_FALSE(fs::exists(At("a/y.zip")));
    EXPECT_EQ(progress_.Archives.size(), 1u);
}

// A fake symbolic link in the copies' folder must not lead the cleanup elsewhere.
TEST_F(CompressJobTest, TheCopiesFolderIsPrivateAndRemovedWithoutFollowingLinks) {
    fs::create_directories(At("notes"));
    fs::create_directories(At("precious"));
    std::ofstream(At("precious/keep.txt")) << "keep";
    std::ofstream(At("notes/terms.txt")) << "terms";
    SaveProfileList("AttachedFiles", {At("notes/terms.txt")});
    settings_.AttachedFileCount = 1;
    TCompressionJob job(settings_, services_);
    unsigned folderMode = 0;
    job.OnReport = nullptr;
    progress_.CancelAt = 0;
    // On each archive start it records the mode of each entry in tmp and plants a symlink to
    // precious inside it, so the cleanup must remove the link without deleting what it points to.
    struct TPlanting : test::TRecordingProgress {
        fs::path Tmp, Precious;
        unsigned* Mode;
        void ArchiveStarted(const std::string& a, int i, int n) override {
            TRecordingProgress::ArchiveStarted(a, i, n);
            for (const auto& e : fs::directory_iterator(Tmp)) {
                *Mode = test::ModeOf(e.path());
                fs::create_directory_symlink(Precious, e.path() / "link");
            }
        }
    } planting;
    planting.Tmp = Dir() / "tmp";
    planting.Precious = Dir() / "precious";
    planting.Mode = &folderMode;
    // planted is built after this swap, so its progress goes to planting.
    services_.Progress = &planting;
    TCompressionJob planted(settings_, services_);
    planted.ProcessFileOneByOne({At("a/x.txt")});
    // The loop keeps the last mode it saw; the copies' folder must be readable by its owner only.
    EXPECT_EQ(folderMode, 0700u);
    EXPECT_EQ(TempLeftovers(), TNames{});
    EXPECT_EQ(Slurp(At("precious/keep.txt")), "keep");
}

// Pairs each archive's link text with the text after the password marker on the next line, as in
// "target=_blank>NAME</a>...\n...<!--XRpassword Start-->PW<".
std::vector<std::pair<std::string, std::string>> ReportRows(const std::string& html) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The names of this test are plain ASCII: the link's text is the name as it is.
    std::regex row("target=_blank>([^<]*)</a>[^\\n]*\\n[^\\n]*<!--XRpassword Start-->([^<]*)<");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it)
        rows.emplace_back((*it)[1], (*it)[2]);
    return rows;
}

TEST_F(CompressJobTest, RandomPasswordsOneRowPerArchiveInAPrivateReport) {
    const std::string folder = home_.root() + "/data/brindlex/Password";
    fs::create_directories(folder);
    // Made readable by others first, so the mode check below shows that the job tightens an
    // existing folder.
    fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
    TCompressionJob job(settings_, services_);
    EXPECT_EQ(job.PasswordFolder, folder);
    // The batch add dialog, as the user answers it: random passwords.
    job.OnAskFirst = [this](const TCompressAskRequest&) {
        settings_.PasswordOption = TPasswordOption::RandomPerArchive;
        return true;
    };
    TCompressTotals totals =
        job.RunCommandLineCompression(kZipFilesAsk, {At("a/x.txt"), At("a/y.txt"), At("a/README")});
    EXPECT_EQ(CompressExitStatus(totals), 0);
    ASSERT_EQ(shell_.Opened.size(), 1u);
    const test::TRecordingShell::TCall& opened = shell_.Opened[0];
    EXPECT_EQ(opened.Path, totals.PasswordReport);
    // The footer must already be written when the report is opened.
    EXPECT_TRUE(opened.Content.find("<!-- Footer End -->") != std::string::npos)
        << "opened only when complete";
    EXPECT_EQ(test::ModeOf(folder), 0700u);
    EXPECT_EQ(test::ModeOf(opened.Path), 0600u);
    auto rows = ReportRows(opened.Content);
    ASSERT_EQ(rows.size(), 3u);
    std::set<std::string> passwords;
    for (const auto& [zip, password] : rows) {
        // Seven upper-case hex digits, then eight letters; three distinct passwords for three
        // archives.
        EXPECT_TRUE(std::regex_match(password, std::regex("[0-9A-F]{7}[a-zA-Z]{8}"))) << password;
        passwords.insert(password);
        // Each password opens its own archive, and a wrong one is refused.
        EXPECT_EQ(test::RunQuiet({"unzip", "-qq", "-t", "-P", password, zip}), 0) << zip;
        EXPECT_NE(test::RunQuiet({"unzip", "-qq", "-t", "-P", "wrong", zip}), 0) << zip;
    }
    EXPECT_EQ(passwords.size(), 3u);
}

TEST_F(CompressJobTest, MailHandsOverTheArchiveAndDeletesItAfterwards) {
    // Both mail modes build one archive, named after the items' folder, in a private folder below
    // TMPDIR. It exists when it is handed to the mail program and is deleted afterwards, with
    // nothing left in tmp.
    for (int mode : {kZipMail, kZipMailAlt}) {
        shell_.Mailed.clear();
        settings_.SetDefaults();
        TCompressionJob job(settings_, services_);
        TCompressTotals totals = job.RunCommandLineCompression(mode, {At("a/x.txt"), At("a/sub")});
        EXPECT_EQ(CompressExitStatus(totals), 0);
        ASSERT_EQ(shell_.Mailed.size(), 1u);
        const test::TRecordingShell::TCall& mailed = shell_.Mailed[0];
        EXPECT_TRUE(mailed.Existed);
        EXPECT_TRUE(mailed.Path.starts_with(At("tmp/brxmail"))) << mailed.Path;
        EXPECT_EQ(mailed.FolderMode, 0700u);
        EXPECT_EQ(fs::path(mailed.Path).filename(), "a.zip");
        EXPECT_FALSE(fs::exists(mailed.Path));
        EXPECT_EQ(TempLeftovers(), TNames{});
    }
}

TEST_F(CompressJobTest, AFailedMailKeepsTheArchiveAndSaysSo) {
    // The fake reports the mail as failed; the job exits with 1, keeps the archive and names its
    // path in the error.
    shell_.MailWorks = false;
    TCompressionJob job(settings_, services_);
    TCompressTotals totals = job.RunCommandLineCompression(kZipMail, {At("a/x.txt")});
    EXPECT_EQ(CompressExitStatus(totals), 1);
    ASSERT_EQ(shell_.Mailed.size(), 1u);
    EXPECT_TRUE(fs::exists(shell_.Mailed[0].Path));
    ASSERT_EQ(prompter_.Errors.size(), 1u);
    EXPECT_NE(prompter_.Errors[0].Detail.find(shell_.Mailed[0].Path), std::string::npos);
}

// ---- failures ----

TEST_F(CompressJobTest, AFailingItemIsNamedAndTheOthersAreWritten) {
    // A file that is not an archive sits where x.txt's archive goes: that item fails with "path:
    // reason", the file is left untouched, and y.txt is still archived.
    std::ofstream(At("a/x.zip")) << "these are notes, not an archive";
    TCompressionJob job(settings_, services_);
    TCompressTotals totals =
        job.RunCommandLineCompression(kZipFiles, {At("a/x.txt"), At("a/y.txt")});
    EXPECT_EQ(CompressExitStatus(totals), 1);
    ASSERT_EQ(totals.Failures.size(), 1u);
    EXPECT_TRUE(totals.Failures[0].starts_with(At("a/x.txt") + ": ")) << totals.Failures[0];
    EXPECT_EQ(Slurp(At("a/x.zip")), "these are notes, not an archive");
    EXPECT_TRUE(ToolsAccept(At("a/y.zip")));
    ASSERT_EQ(prompter_.Errors.size(), 1u);
    // One error prompt for the failed items and one line in the log.
    EXPECT_EQ(prompter_.Errors[0].Message, TJobMessage::FailedItems);
    EXPECT_EQ(log_.Lines.size(), 1u);
}

// Python's zipfile adds an entry to `archive` at the first progress report of a run, when the
// writer has read the archive and is writing its new one.
struct TForeignAppend : test::TRecordingProgress {
    std::string Archive;
    bool Done = false;
    // Appends only once; Done also lets the test check that a progress report came.
    void BytesDone(const TByteProgress&) override {
        if (Done) return;
        Done = true;
        EXPECT_EQ(test::RunArgs({"python3", "-c",
                                 "import zipfile,sys; zipfile.ZipFile(sys.argv[1], "
                                 "'a').writestr('other.txt', 'the other program')",
                                 Archive}),
                  0);
    }
};

TEST_F(CompressJobTest, AnotherProgramsChangeDuringAJobIsKeptAndTheItemFails) {
    // A large stored entry makes the archive being rewritten big enough for progress to be
    // reported.
    const test::TFiles old = {{"old.txt", std::string(100000, 'o')}, {"keep.txt", "k"}};
    TForeignAppend other;
    other.Archive = At("a/x.zip");
    services_.Progress = &other;
    const TNames afterChange = {"keep.txt", "old.txt", "other.txt"};
    {
        SCOPED_TRACE("batch add");
        test::MakeZip(At("a/x.zip"), old);
        settings_.CompressRate = TCompressRate::Store;
        TCompressionJob job(settings_, services_);
        TCompressTotals totals = job.RunCommandLineCompression(kZipFiles, {At("a/x.txt")});
        ASSERT_TRUE(other.Done);
        ASSERT_EQ(totals.Failures.size(), 1u);
        // The item fails and the other program's entry survives beside the old ones, while x.txt
        // is not added.
        EXPECT_NE(totals.Failures[0].find("another program changed"), std::string::npos)
            << totals.Failures[0];
        EXPECT_EQ(Sorted(ViewZips({At("a/x.zip")})[At("a/x.zip")].Names), afterChange);
    }
    {
        SCOPED_TRACE("the window's delete");
        test::MakeZip(At("a/x.zip"), old);
        other.Done = false;
        TCompressionJob job(settings_, services_);
        // The delete throws EArchiveChanged and leaves keep.txt in place.
        EXPECT_THROW(job.DeleteArchiveEntries(At("a/x.zip"), {"keep.txt"}), EArchiveChanged);
        ASSERT_TRUE(other.Done);
        EXPECT_EQ(Sorted(ViewZips({At("a/x.zip")})[At("a/x.zip")].Names), afterChange);
    }
    EXPECT_EQ(TempLeftovers(), TNames{});
}

TEST_F(CompressJobTest, DeleteArchiveEntriesTakesExactNames) {
    test::MakeZip(At("d.zip"), {{"a*.txt", "1"}, {"ab.txt", "2"}, {"A*.TXT", "3"}});
    TCompressionJob job(settings_, services_);
    // By default "a*.txt" is a literal name: only that entry goes, and the count removed is 1.
    EXPECT_EQ(job.DeleteArchiveEntries(At("d.zip"), {"a*.txt"}), 1);
    EXPECT_EQ(ViewZips({At("d.zip")})[At("d.zip")].Names, (TNames{"A*.TXT", "ab.txt"}));
    // The delete window's file types are patterns, letter case ignored.
    EXPECT_EQ(
        job.DeleteArchiveEntries(At("d.zip"), {"a*.txt"}, TCompressionJob::TNameMatch::Patterns),
        2);
    EXPECT_TRUE(ViewZips({At("d.zip")})[At("d.zip")].Names.empty());
}

// The archive browser adds to the open archive without wiping the comment the user gave it;
// the command-line jobs set the comment file's text (a space without one).
TEST_F(CompressJobTest, KeepArchiveCommentLeavesTheCommentOfAnArchiveThatExists) {
    for (const bool keep : {true, false}) {
        const std::string zip = At(keep ? "kept.zip" : "replaced.zip");
        test::MakeZip(zip, {{"old.txt", "1"}});
        TqvCompress commenter;
        commenter.SetZipName(zip);
        // Read first, so the comment is saved onto the existing archive.
        commenter.ReadZip();
        commenter.SetZipComment("the user's words");
        commenter.SaveChangedArchive();
        TCompressionJob job(settings_, services_);
        job.KeepArchiveComment = keep;
        // x.txt is added beside old.txt. Only with KeepArchiveComment does the user's comment
        // survive; otherwise it becomes the single space.
        job.ZipAllFilesToOne({At("a/x.txt")}, zip);
        const TZipView view = ViewZips({zip})[zip];
        EXPECT_EQ(view.Names, (TNames{"old.txt", "x.txt"})) << zip;
        EXPECT_EQ(view.Comment, keep ? "the user's words" : " ") << zip;
    }
}

}  // namespace
}  // namespace brx
