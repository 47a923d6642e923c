// The extraction job driver run headless with scripted fakes of the job services: where each
// command-line mode puts the files, the remembered answers, cancel, the error log, failures
// of one item, and when the source archive may be deleted.
#include "app/jobs/extract_job.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/jobs/extract_mode.h"
#include "tests/app/jobs/job_fakes.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::MakeEncryptedZip;
using test::MakeZip;
using test::Slurp;
using test::Tree;

// Shared fixture for the job tests. Members are built in declaration order, so the temporary home
// and the scratch folder exist before settings_ is constructed. services_ holds raw pointers to
// the fakes below, so every TExtractionJob built from it reports into this fixture's members.
class ExtractJobTest : public ::testing::Test {
  protected:
    // Defaults come first and MakeDirByFileName is then forced off, so a case that expects it on
    // proves that the mode itself turned it on. A test may still repoint a service, as the
    // cancel-inside-an-entry test does with Progress, but it must do so before the job is
    // constructed.
    ExtractJobTest() : settings_("", "TestUnZipOptions") {
        settings_.SetDefaults();
        settings_.MakeDirByFileName = false;  // each test sets what it needs
        services_.Prompter = &prompter_;
        services_.ErrorLog = &log_;
        services_.Progress = &progress_;
        services_.Cancel = &cancel_;
    }
    fs::path Dir() const { return scratch_.Path(); }
    // Absolute path as a string under the scratch folder. Assertions compare job output against
    // these exact strings, such as At("in") for the proposed target.
    std::string At(const std::string& rel) const { return (Dir() / rel).string(); }

    test::TempHome home_;
    test::TestPathDir scratch_;
    TDecompressSettings settings_;
    test::TScriptedPrompter prompter_;
    test::TListErrorLog log_;
    test::TRecordingProgress progress_;
    TCancelToken cancel_;
    TJobServices services_;
};

// The folder tree of the mode table: two archives in "in", a third (with an upper-case
// extension) in a subfolder, and a file that is no zip.
void MakeModeTree(const fs::path& dir) {
    // a.zip holds README, a name with no dot, so extraction cannot rely on extensions. C.ZIP sits
    // one level down with an upper-case extension, so only runs that walk subfolders reach it.
    test::MakeZips({{dir / "in/a.zip", {{"a.txt", "alpha"}, {"README", "no dot"}}},
                    {dir / "in/b.zip", {{"b.txt", "bravo"}}},
                    {dir / "in/sub/C.ZIP", {{"c.txt", "charlie"}}}});
    // A copy of b.zip under a .rar name. In the folder-walk cases no "data/" folder appears, so
    // content alone does not make a file an archive.
    test::RunArgs({"cp", (dir / "in/b.zip").string(), (dir / "in/data.rar").string()});
}

// One row of the mode table: the command-line mode, the items it gets, and the settings and new
// files the run must leave. PrintTo gives gtest a readable label, "mode 15", in place of raw
// bytes.
struct TModeCase {
    friend void PrintTo(const TModeCase& c, std::ostream* os) { *os << "mode " << c.Mode; }
    int Mode;
    std::vector<std::string> Items;  // below the scratch folder
    TTargetOption Target;
    bool MakeDirByFileName;
    bool Subfolders;
    // Compared with vector equality, so each list is written in byte order, with README before
    // a.txt.
    std::vector<std::string> Written;  // new files below "in"
};

class ExtractModeTest : public ExtractJobTest, public ::testing::WithParamInterface<TModeCase> {};

TEST_P(ExtractModeTest, SettingsAndTargetFolders) {
    const TModeCase& c = GetParam();
    MakeModeTree(Dir());
    // A snapshot taken before the run. Only files that were not there before count as written,
    // which keeps the archives themselves out of the comparison.
    std::vector<std::string> before = Tree(Dir() / "in");
    std::vector<std::string> items;
    for (const std::string& item : c.Items) items.push_back(At(item));
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.RunCommandLineExtraction(c.Mode, false, items);

    // The mode is checked through the settings it leaves behind, not only through the files it
    // writes.
    EXPECT_EQ(settings_.TargetOption, c.Target);
    EXPECT_EQ(settings_.MakeDirByFileName, c.MakeDirByFileName);
    EXPECT_EQ(settings_.IncludeAllSubFolders, c.Subfolders);
    std::vector<std::string> written;
    for (const std::string& f : Tree(Dir() / "in"))
        if (std::find(before.begin(), before.end(), f) == before.end()) written.push_back(f);
    EXPECT_EQ(written, c.Written);
    // Exit status 0 means no failure, skip or cancel. Other tests expect 1 for failures or skips
    // and 130 for a cancel.
    EXPECT_EQ(JobExitStatus(totals), 0);
    // Each written file must also have content, not merely exist.
    for (const std::string& f : c.Written) EXPECT_FALSE(Slurp(Dir() / "in" / f).empty()) << f;
}

// Mode 13 puts everything flat into the items' folder. Mode 14 extracts beside each archive, so
// sub/C.ZIP gives sub/c.txt. Mode 15 adds a folder named after the archive stem. Modes 17 to 19
// are the same three walking subfolders. Mode 19 keeps the stem's case, giving sub/C/c.txt. The
// second mode-15 row, with "in" and no subfolder walk, leaves sub/C.ZIP untouched.
INSTANTIATE_TEST_SUITE_P(
    Modes, ExtractModeTest,
    ::testing::Values(
        TModeCase{13,
                  {"in/a.zip", "in/b.zip", "in/data.rar"},
                  TTargetOption::RootFolder,
                  false,
                  false,
                  {"README", "a.txt", "b.txt"}},
        TModeCase{14,
                  {"in/a.zip", "in/sub/C.ZIP"},
                  TTargetOption::BesideItem,
                  false,
                  false,
                  {"README", "a.txt", "sub/c.txt"}},
        TModeCase{15,
                  {"in/a.zip", "in/b.zip"},
                  TTargetOption::BesideItem,
                  true,
                  false,
                  {"a/README", "a/a.txt", "b/b.txt"}},
        TModeCase{
            15, {"in"}, TTargetOption::BesideItem, true, false, {"a/README", "a/a.txt", "b/b.txt"}},
        TModeCase{17,
                  {"in"},
                  TTargetOption::RootFolder,
                  false,
                  true,
                  {"README", "a.txt", "b.txt", "c.txt"}},
        TModeCase{18,
                  {"in"},
                  TTargetOption::BesideItem,
                  false,
                  true,
                  {"README", "a.txt", "b.txt", "sub/c.txt"}},
        TModeCase{19,
                  {"in"},
                  TTargetOption::BesideItem,
                  true,
                  true,
                  {"a/README", "a/a.txt", "b/b.txt", "sub/C/c.txt"}}));

// The same job object runs twice, and asked collects from both runs, so the second run is read
// with asked.back().
TEST_F(ExtractJobTest, AskFirstShowsTheSingleDialogAndItsCancelExtractsNothing) {
    MakeModeTree(Dir());
    settings_.TargetOption = TTargetOption::TargetPath;
    TExtractionJob job(settings_, services_);
    std::vector<TExtractAskRequest> asked;
    job.OnAskFirst = [&](const TExtractAskRequest& r) {
        asked.push_back(r);
        // Returning false stands for the dialog's Cancel. Nothing is extracted, no archive is
        // counted, and the settings the dialog owns stay as they were.
        return false;
    };
    TJobTotals totals = job.RunCommandLineExtraction(kExtractAsk, true, {At("in/a.zip")});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].SingleArchive);
    // The proposed target for a single archive is its own folder.
    EXPECT_EQ(asked[0].ProposedTarget, At("in"));
    EXPECT_EQ(settings_.TargetOption, TTargetOption::TargetPath);  // left to the dialog
    EXPECT_EQ(settings_.SourceListOption, TSourceListOption::File);
    EXPECT_FALSE(fs::exists(Dir() / "in/a.txt"));
    EXPECT_EQ(totals.Archives, 0);

    job.OnAskFirst = [&](const TExtractAskRequest& r) {
        asked.push_back(r);
        // The accepting callback writes the target the way the dialog would, before returning
        // true.
        settings_.TargetPath = At("out");
        return true;
    };
    job.RunCommandLineExtraction(kExtractAsk, true, {At("in")});
    EXPECT_FALSE(asked.back().SingleArchive);  // a folder: the batch dialog
    // The out folder gets only the top-level archives of "in". No c.txt from the subfolder appears
    // and nothing comes from data.rar.
    EXPECT_EQ(Tree(Dir() / "out"), (std::vector<std::string>{"README", "a.txt", "b.txt"}));
}

// Every scripted target already holds "old", so each entry is a conflict. After the second answer
// no more questions are asked, even for the second archive.
TEST_F(ExtractJobTest, RenameToAllAtTheSecondPromptHoldsForTheRestOfTheJob) {
    MakeZip(Dir() / "one.zip", {{"x.txt", "new x"}, {"y.txt", "new y"}, {"z.txt", "new z"}});
    MakeZip(Dir() / "two.zip", {{"w.txt", "new w"}});
    fs::create_directories(Dir() / "out");
    for (const char* name : {"x.txt", "y.txt", "z.txt", "w.txt"})
        std::ofstream(Dir() / "out" / name) << "old";
    settings_.TargetOption = TTargetOption::TargetPath;
    settings_.TargetPath = At("out");
    // Answers are consumed in order: No for x.txt, then RenameToAll for y.txt.
    prompter_.OverwriteAnswers = {TOverwriteAnswer::No, TOverwriteAnswer::RenameToAll};
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.ExtractItems({At("one.zip"), At("two.zip")});

    ASSERT_EQ(prompter_.OverwriteQuestions.size(), 2u);
    EXPECT_EQ(prompter_.OverwriteQuestions[0].EntryName, "x.txt");
    EXPECT_EQ(prompter_.OverwriteQuestions[1].EntryName, "y.txt");
    // ExistingSize 3 is the length of "old" and EntrySize 5 is the length of "new y", so the
    // question carries both sizes.
    EXPECT_EQ(prompter_.OverwriteQuestions[1].ExistingSize, 3);
    EXPECT_EQ(prompter_.OverwriteQuestions[1].EntrySize, 5);
    EXPECT_EQ(Slurp(Dir() / "out/x.txt"), "old");
    EXPECT_EQ(Slurp(Dir() / "out/y.txt"), "old");
    EXPECT_EQ(Slurp(Dir() / "out/y(2).txt"), "new y");
    EXPECT_EQ(Slurp(Dir() / "out/z(2).txt"), "new z");
    EXPECT_EQ(Slurp(Dir() / "out/w(2).txt"), "new w");
    // The to-all answer is written back into the settings, which is how later entries and two.zip
    // are handled without prompting.
    EXPECT_EQ(settings_.OverwriteAction, TOverwriteAction::RenameAll);
    EXPECT_EQ(totals.Skipped, 1);  // x.txt, answered no
    ASSERT_EQ(log_.Lines.size(), 1u);
    EXPECT_NE(log_.Lines[0].find("skipped [ Overwrite option has been set to No"),
              std::string::npos)
        << log_.Lines[0];
}

// The entry self.zip would land on the archive being read.
TEST_F(ExtractJobTest, AnArchiveNeverReplacesItselfAndIsNotAskedAbout) {
    MakeZip(Dir() / "self.zip", {{"self.zip", "inner"}});
    ApplyExtractionMode(kExtractHere, settings_);
    TExtractionJob job(settings_, services_);
    job.ExtractItems({At("self.zip")});
    EXPECT_TRUE(prompter_.OverwriteQuestions.empty());
    // The entry is renamed to self(2).zip without any question.
    EXPECT_EQ(Slurp(Dir() / "self(2).zip"), "inner");
    // The archive is still larger than the 5-byte "inner", so it was not overwritten by its own
    // entry.
    EXPECT_GT(fs::file_size(Dir() / "self.zip"), 5u);
}

// Five archives, each holding one 100000-byte entry, extracted into folders named after them.
TEST_F(ExtractJobTest, CancelAfterArchiveThreeOfFiveLeavesTheRestUntouched) {
    std::vector<std::string> items;
    std::vector<std::pair<fs::path, test::TFiles>> zips;
    for (int i = 1; i <= 5; ++i) {
        std::string name = "a" + std::to_string(i);
        zips.push_back({Dir() / (name + ".zip"), {{"f.txt", std::string(100000, 'x')}}});
        items.push_back(At(name + ".zip"));
    }
    test::MakeZips(zips);
    ApplyExtractionMode(kExtractToFolders, settings_);
    TExtractionJob job(settings_, services_);
    job.OnArchiveDone = [&](const std::string& archive, const TArchiveOutcome&) {
        // The cancel fires in OnArchiveDone for a3, so a1 to a3 are complete and a4 is never
        // opened.
        if (archive == items[2]) cancel_.Cancel();  // the Cancel button, after archive 3
    };
    TJobTotals totals = job.ExtractItems(items);

    EXPECT_TRUE(totals.Cancelled);
    // 130 is the cancelled exit status. Cancelling is not a failure, so the error log stays empty.
    EXPECT_EQ(JobExitStatus(totals), 130);
    EXPECT_EQ(progress_.Archives, (std::vector<std::string>{items[0], items[1], items[2]}));
    EXPECT_EQ(Tree(Dir()), (std::vector<std::string>{"a1.zip", "a1/f.txt", "a2.zip", "a2/f.txt",
                                                     "a3.zip", "a3/f.txt", "a4.zip", "a5.zip"}));
    EXPECT_FALSE(fs::exists(Dir() / "a4"));
    EXPECT_TRUE(log_.Lines.empty());

    // The next job starts with the token cleared.
    TJobTotals again = job.ExtractItems({items[3]});
    EXPECT_FALSE(again.Cancelled);
    EXPECT_EQ(Slurp(Dir() / "a4/f.txt").size(), 100000u);
}

TEST_F(ExtractJobTest, CancelInsideAnEntryLeavesNoTemporaryFile) {
    fs::create_directories(Dir() / "src");
    // 8 << 20 is 8388608 bytes, large enough that the entry is still being written when the cancel
    // arrives.
    std::ofstream(Dir() / "src/big.bin") << std::string(8 << 20, 'b');
    std::ofstream(Dir() / "src/z.txt") << "z";
    test::ZipFolder(Dir() / "big.zip", Dir() / "src");
    ApplyExtractionMode(kExtractToFolders, settings_);
    // The progress sink cancels from EntryStarted, before any byte of the first entry is written.
    struct TCancelOnBytes : test::TRecordingProgress {
        TCancelToken* Token = nullptr;
        // The window's Cancel as the first entry starts: the engine is about to write it.
        void EntryStarted(const std::string&, const std::string&) override { Token->Cancel(); }
    } sink;
    sink.Token = &cancel_;
    services_.Progress = &sink;
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.ExtractItems({At("big.zip")});
    EXPECT_TRUE(totals.Cancelled);
    // After the cancel only the archive remains: no "big" folder, no partial entry and no
    // temporary file.
    EXPECT_EQ(Tree(Dir()), std::vector<std::string>{"big.zip"});
}

TEST_F(ExtractJobTest, WrongPasswordThenCancelWritesOneErrorLogLine) {
    MakeEncryptedZip(Dir() / "secret.zip", "s.txt", "hidden text", "right");
    ApplyExtractionMode(kExtractHere, settings_);
    // The first reply is a wrong password. The second is Skip, which declines this entry and does
    // not cancel the job.
    prompter_.PasswordReplies = {{TPasswordAnswer::Ok, "wrong"}, {TPasswordAnswer::Skip, ""}};
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.ExtractItems({At("secret.zip")});

    ASSERT_EQ(prompter_.PasswordQuestions.size(), 2u);
    EXPECT_FALSE(prompter_.PasswordQuestions[0].PreviousWrong);
    // The second question is marked as following a wrong password.
    EXPECT_TRUE(prompter_.PasswordQuestions[1].PreviousWrong);
    ASSERT_EQ(log_.Lines.size(), 1u);
    EXPECT_NE(log_.Lines[0].find("s.txt  skipped [ Password is incorrect"), std::string::npos)
        << log_.Lines[0];
    ASSERT_EQ(prompter_.Information.size(), 1u);
    // One information message and one log line describe the same skipped entry. Exit status 1
    // reports the skip, and Cancelled stays false.
    EXPECT_EQ(prompter_.Information[0].Message, TJobMessage::InvalidPassword);
    EXPECT_FALSE(fs::exists(Dir() / "s.txt"));
    EXPECT_EQ(JobExitStatus(totals), 1);
    EXPECT_FALSE(totals.Cancelled);
}

// p1 and p2 share the password "right", while q and r each use one that is never offered.
TEST_F(ExtractJobTest, PasswordRetriesAndAlwaysSkip) {
    MakeEncryptedZip(Dir() / "p1.zip", "one.txt", "first", "right");
    MakeEncryptedZip(Dir() / "p2.zip", "two.txt", "second", "right");
    MakeEncryptedZip(Dir() / "q.zip", "three.txt", "third", "other");
    MakeEncryptedZip(Dir() / "r.zip", "four.txt", "fourth", "another");
    ApplyExtractionMode(kExtractHere, settings_);
    // The replies go wrong, then right (both for p1), then SkipAll (for q). p2 gets no question
    // because the password found for p1 is tried first.
    prompter_.PasswordReplies = {{TPasswordAnswer::Ok, "wrong"},
                                 {TPasswordAnswer::Ok, "right"},
                                 {TPasswordAnswer::SkipAll, ""}};
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.ExtractItems({At("p1.zip"), At("p2.zip"), At("q.zip"), At("r.zip")});

    EXPECT_EQ(Slurp(Dir() / "one.txt"), "first");
    EXPECT_EQ(Slurp(Dir() / "two.txt"), "second");      // the password found is tried first
    // There are three questions: two for p1 and one for q. SkipAll sets PasswordOption to Skip, so
    // r is skipped silently.
    EXPECT_EQ(prompter_.PasswordQuestions.size(), 3u);  // r.zip is skipped without a question
    EXPECT_EQ(settings_.PasswordOption, TWrongPasswordAction::Skip);
    // The two skips are q and r, and each writes one log line.
    EXPECT_EQ(totals.Skipped, 2);
    EXPECT_EQ(log_.Lines.size(), 2u);
}

TEST_F(ExtractJobTest, AFailingItemIsCountedAndTheJobGoesOn) {
    MakeZip(Dir() / "good.zip", {{"g.txt", "good"}});
    std::ofstream(Dir() / "junk.zip") << "this is no archive at all";
    ApplyExtractionMode(kExtractHere, settings_);
    // Log writes fail, yet the good archive must still be extracted.
    log_.Broken = true;  // and a log that cannot be written ends nothing
    TExtractionJob job(settings_, services_);
    TJobTotals totals = job.ExtractItems({At("missing.zip"), At("junk.zip"), At("good.zip")});

    EXPECT_EQ(Slurp(Dir() / "g.txt"), "good");
    ASSERT_EQ(totals.Failures.size(), 2u);
    // rfind with position 0 is a starts-with test. Failures keep item order and start with the
    // item's path followed by ": ".
    EXPECT_EQ(totals.Failures[0].rfind(At("missing.zip") + ": ", 0), 0u) << totals.Failures[0];
    EXPECT_EQ(totals.Failures[1].rfind(At("junk.zip") + ": ", 0), 0u) << totals.Failures[1];
    EXPECT_EQ(JobExitStatus(totals), 1);
    // The unreadable archive is said at once, the failures together at the end.
    ASSERT_EQ(prompter_.Errors.size(), 2u);
    // The unreadable archive raises NotAnArchive when it is met. The missing file raises nothing
    // until the closing FailedItems summary, whose Detail names it.
    EXPECT_EQ(prompter_.Errors[0].Message, TJobMessage::NotAnArchive);
    EXPECT_EQ(prompter_.Errors[1].Message, TJobMessage::FailedItems);
    EXPECT_NE(prompter_.Errors[1].Detail.find(At("missing.zip")), std::string::npos);
    // Finished is reported once for the whole job, not once per item.
    EXPECT_EQ(progress_.Finished, 1);
}

// One case of source deletion. Deleted is whether src.zip must be gone after the run.
struct TDeleteCase {
    friend void PrintTo(const TDeleteCase& c, std::ostream* os) { *os << c.Name; }
    const char* Name;
    const char* Patterns;  // ExtractFileTypeList
    bool TargetExists;     // one target exists and the answer is no
    bool Cancel;           // cancelled during the archive
    bool Deleted;
};

class DeleteSourceTest : public ExtractJobTest,
                         public ::testing::WithParamInterface<TDeleteCase> {};

// src.zip has a folder entry, a nested file, an extensionless README and a .dat file. Deletion
// must happen only when every entry was written.
TEST_P(DeleteSourceTest, OnlyAfterACompleteExtraction) {
    const TDeleteCase& c = GetParam();
    MakeZip(Dir() / "src.zip", {{"dir/", ""}, {"dir/a.txt", "a"}, {"b.dat", "b"}, {"README", "r"}});
    ApplyExtractionMode(kExtractToFolders, settings_);
    settings_.DeleteSourceFileWhenDone = true;
    // An empty list or "*" selects every entry. "*.txt" selects only dir/a.txt, which leaves the
    // extraction partial and keeps the archive.
    settings_.ExtractFileTypeList = c.Patterns;
    if (c.TargetExists) {
        fs::create_directories(Dir() / "src");
        // A README already in the target, which the case declines to overwrite, so one entry is
        // not written.
        std::ofstream(Dir() / "src/README") << "old";
    }
    TExtractionJob job(settings_, services_);
    job.OnEntryReport = [&](const TEntryReport&) {
        // The first entry report cancels, so the archive is left part-way.
        if (c.Cancel) cancel_.Cancel();  // after the first entry
    };
    job.ExtractItems({At("src.zip")});
    EXPECT_EQ(fs::exists(Dir() / "src.zip"), !c.Deleted) << c.Name;
    if (c.Deleted) {
        EXPECT_EQ(Slurp(Dir() / "src/dir/a.txt"), "a");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSourceTest,
    ::testing::Values(TDeleteCase{"complete", "", false, false, true},
                      TDeleteCase{"every entry by pattern", "*", false, false, true},
                      TDeleteCase{"some entries chosen", "*.txt", false, false, false},
                      TDeleteCase{"an entry kept", "", true, false, false},
                      TDeleteCase{"cancelled", "", false, true, false}),
    [](const auto& info) {
        // gtest parameter names allow only letters, digits and underscores, so "every entry by
        // pattern" becomes every_entry_by_pattern. The cast to unsigned char keeps isalnum defined
        // for bytes above 127.
        std::string name = info.param.Name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(ExtractJobTest, DeleteSourceKeepsAnEncryptedArchiveWhoseEntryWasSkipped) {
    MakeEncryptedZip(Dir() / "enc.zip", "e.txt", "e", "pw");
    ApplyExtractionMode(kExtractHere, settings_);
    // With Skip chosen beforehand, the encrypted entry is dropped without any question. A skipped
    // entry makes the extraction incomplete, so the archive stays.
    settings_.DeleteSourceFileWhenDone = true;
    settings_.PasswordOption = TWrongPasswordAction::Skip;
    TExtractionJob job(settings_, services_);
    job.ExtractItems({At("enc.zip")});
    EXPECT_TRUE(fs::exists(Dir() / "enc.zip"));
    EXPECT_TRUE(prompter_.PasswordQuestions.empty());
}

// A folder entry ("d/") holding data: the job makes the folder, counts the entry as skipped
// with its reason in the error log, and so keeps the archive it was asked to delete.
TEST_F(ExtractJobTest, AFolderEntryHoldingDataIsReportedAsSkipped) {
    // "hidden data" is 11 bytes, the count expected in the log line below.
    MakeZip(Dir() / "src.zip", {{"d/", "hidden data"}, {"d/a.txt", "a"}});
    ApplyExtractionMode(kExtractToFolders, settings_);
    settings_.DeleteSourceFileWhenDone = true;
    std::vector<TEntryReport> skipped;
    TExtractionJob job(settings_, services_);
    job.OnEntryReport = [&](const TEntryReport& r) {
        // Verified reports are filtered out, so only the one skip is collected.
        if (r.Kind != TEntryReport::Verified) skipped.push_back(r);
    };
    TJobTotals totals = job.ExtractItems({At("src.zip")});

    EXPECT_EQ(Slurp(Dir() / "src/d/a.txt"), "a");
    // The folder and its file are still written, but the data skip counts and gives exit status 1.
    EXPECT_EQ(totals.Skipped, 1);
    EXPECT_EQ(JobExitStatus(totals), 1);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].Name, "d/");
    EXPECT_EQ(skipped[0].Reason, srFolderData);
    ASSERT_EQ(log_.Lines.size(), 1u);
    EXPECT_NE(log_.Lines[0].find("d/  skipped [ "), std::string::npos) << log_.Lines[0];
    EXPECT_NE(log_.Lines[0].find("holds 11 bytes of data; the data was skipped"), std::string::npos)
        << log_.Lines[0];
    EXPECT_TRUE(fs::exists(Dir() / "src.zip"));
}

// Entry names are passed as a list and are not split on commas the way the file-type list is, so
// only "a,b.txt" is written and neither "a" nor "b.txt" is.
TEST_F(ExtractJobTest, ExtractEntriesKeepsNamesWithCommasWhole) {
    MakeZip(Dir() / "n.zip", {{"a,b.txt", "comma"}, {"a", "not this"}, {"b.txt", "nor this"}});
    settings_.TargetOption = TTargetOption::TargetPath;
    settings_.TargetPath = At("out");
    TExtractionJob job(settings_, services_);
    job.ExtractEntries(At("n.zip"), {"a,b.txt"});
    EXPECT_EQ(Tree(Dir() / "out"), std::vector<std::string>{"a,b.txt"});
}

// Selected entries are exact names: one named like a wildcard acts only on itself, and letter
// case counts as Linux names do.
TEST_F(ExtractJobTest, ExtractEntriesTakesNamesExactlyNotAsPatterns) {
    // Each of these decoys would match if a selected name were read as a pattern, or if case were
    // ignored.
    MakeZip(Dir() / "w.zip", {{"*.txt", "star"},
                              {"a.txt", "not this"},
                              {"d/[x]?.txt", "brackets"},
                              {"d/<x>1.txt", "angles"},
                              {"d/x1.txt", "nor this"},
                              {"D/X1.TXT", "nor this either"}});
    settings_.TargetOption = TTargetOption::TargetPath;
    settings_.TargetPath = At("out");
    TExtractionJob job(settings_, services_);
    // Every requested name is written under its own name, wildcard and bracket characters
    // included.
    job.ExtractEntries(At("w.zip"), {"*.txt", "d/<x>1.txt", "d/[x]?.txt"});
    EXPECT_EQ(Tree(Dir() / "out"), (std::vector<std::string>{"*.txt", "d/<x>1.txt", "d/[x]?.txt"}));
}

// Commas, semicolons and newlines all separate patterns, and spaces after a separator are dropped.
// Blank text yields no patterns. A doubled ";;" keeps an empty pattern between its neighbours,
// while a single trailing ";" adds nothing.
TEST(ExtractionPatterns, Table) {
    struct {
        const char* Text;
        std::vector<std::string> Patterns;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"*.txt", {"*.txt"}},
        {"*.txt,*.doc", {"*.txt", "*.doc"}},
        {"*.txt, *.doc", {"*.txt", "*.doc"}},
        {"*.txt;;*.doc", {"*.txt", "", "*.doc"}},
        {"*.txt;", {"*.txt"}},
        {"a.txt\nb.txt", {"a.txt", "b.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractionPatterns(c.Text), c.Patterns) << c.Text;
}

// Only a final ".zip", in any letter case, counts. A bare "zip" has no dot, and ".zipx" is a
// different suffix. The mode-table walk reaches C.ZIP because case is ignored here.
TEST(HasZipExtension, LetterCaseIgnored) {
    EXPECT_TRUE(HasZipExtension("a.zip"));
    EXPECT_TRUE(HasZipExtension("/x/Data.ZIP"));
    EXPECT_TRUE(HasZipExtension("b.Zip"));
    EXPECT_FALSE(HasZipExtension("data.rar"));
    EXPECT_FALSE(HasZipExtension("zip"));
    EXPECT_FALSE(HasZipExtension("a.zipx"));
}

}  // namespace
}  // namespace brx
