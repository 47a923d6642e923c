// Targets nothing had, above all in folders the run makes itself: the tree matches unzip's, a
// name another party takes meanwhile stays theirs, a failed entry leaves nothing, and the umask
// or the folder's default ACL decides the mode as for any new file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <map>

#include "engine/common/cancel.h"
#include "engine/common/errors.h"
#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"

namespace brx {
namespace {

using namespace brx::testing;

// Restores the process's umask when the test ends.
class TUmask {
  public:
    // umask returns the previous mask, kept to restore it. The mask is process-wide and children
    // inherit it, so it covers every file the test creates, the reference unzip run included.
    explicit TUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~TUmask() { ::umask(saved_); }

  private:
    mode_t saved_;
};

class NewTargetTest : public ::testing::Test {
  protected:
    // Only paths: "out" does not exist, so the run makes it, unless a test creates it first.
    void SetUp() override {
        archive_ = scratch_ / "a.zip";
        out_ = scratch_ / "out";
    }
    // DoAll and RecreateDirs extract every entry with its stored folders, Always is the default
    // overwrite mode, and the log's handlers are attached here, so a test that wraps one must call
    // Configure first.
    void Configure(TqvDeCompress& e, TUZOverwriteMode mode = Always) {
        e.SetZipName(archive_.string());
        e.SetDestDir(out_.string());
        e.DoAll = true;
        e.RecreateDirs = true;
        e.OverwriteMode = mode;
        log_.Attach(e);
    }

    TScratch scratch_;
    fs::path archive_;
    fs::path out_;
    TEventLog log_;
};

// What a tree holds per path: the bytes (or "<folder>"), the permission bits and the time.
struct TNode {
    std::string Data;
    mode_t Mode;
    int64_t Mtime;
    bool operator==(const TNode&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TNode& n) {
    return os << n.Data.size() << " bytes, mode " << std::oct << n.Mode << std::dec << ", time "
              << n.Mtime;
}

// Maps each relative path to its contents, mode and time; folders carry "<folder>" instead of
// bytes, but their mode and time still count.
std::map<std::string, TNode> Snapshot(const fs::path& root) {
    std::map<std::string, TNode> nodes;
    for (const std::string& rel : TreeOf(root)) {
        fs::path path = root / rel;
        bool folder = rel.ends_with('/');
        nodes[rel] = {folder ? "<folder>" : Slurp(path), ModeOf(path), MtimeOf(path)};
    }
    return nodes;
}

// 240 files spread over d0..d6/s0..s2: i = 5 gives d5/s2/f5.txt and i = 4 gives d4/s1/f4, as every
// fourth file has no extension. Sizes are the top 12 bits of a 32-bit generator, so 0 to 4095;
// files with i % 3 == 0 hold random bytes, the rest letters. Modes cycle through six values and
// times step by 3601 seconds.
TEST_F(NewTargetTest, TreeMatchesUnzipInNamesBytesModesAndTimes) {
    fs::path src = scratch_ / "src";
    const mode_t modes[] = {0644, 0755, 0600, 0444, 0640, 0700};
    uint32_t x = 2024;
    for (int i = 0; i < 240; ++i) {
        std::string data;
        int size = int((x = x * 1103515245 + 12345) >> 20);  // 0..4095 bytes
        for (int b = 0; b < size; ++b)
            data += i % 3 ? char('a' + (b * 7 + i) % 26) : char((x = x * 69069 + 1) >> 24);
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "d%d/s%d/f%d%s", i % 7, i % 3, i, i % 4 ? ".txt" : "");
        fs::path file = src / leaf;
        WriteFile(file, data);
        fs::permissions(file, fs::perms(modes[i % 6]));
        SetMtime(file, 1'500'000'000 + i * 3'601);
    }
    WriteFile(src / "empty", "");
    fs::create_directories(src / "hollow");
    // Folder times are set after all files are written, since writing into a folder changes its
    // time; the root's too.
    for (auto& it : fs::recursive_directory_iterator(src))
        if (it.is_directory()) SetMtime(it.path(), 1'400'000'000);
    SetMtime(src, 1'400'000'000);
    // zip runs inside src with ".", so stored names are relative and folders are stored too.
    ASSERT_EQ(RunProgram({"zip", "-q", "-r", "-6", archive_.string(), "."}, src), 0);

    // A fixed mask, so both extractions start alike.
    TUmask umask(022);
    TqvDeCompress e;
    Configure(e, Never);
    // Never mode on an empty target: each file and folder of the source is extracted and counted
    // once.
    EXPECT_EQ(e.UnZip(), int(TreeOf(src).size()));
    EXPECT_TRUE(log_.Skipped.empty()) << ::testing::PrintToString(log_.Skipped);
    fs::path ref = scratch_ / "ref";
    // The reference extraction; names, bytes, modes and times must all match ours.
    ASSERT_EQ(RunProgram({"unzip", "-q", archive_.string(), "-d", ref.string()}), 0);
    std::map<std::string, TNode> ours = Snapshot(out_), theirs = Snapshot(ref);
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [name, node] : theirs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ours.count(name));
        EXPECT_EQ(ours[name], node);
    }
}

struct TakenCase {
    const char* label;
    TUZOverwriteMode mode;
    bool freshFolder;  // the folder is made by the run, else it was there before
    bool kept;         // the other party's file stays
};

std::ostream& operator<<(std::ostream& os, const TakenCase& c) {
    return os << c.label;
}

class TakenMeanwhileTest : public NewTargetTest, public ::testing::WithParamInterface<TakenCase> {};

// Another party creates the name while the entry is expanded, after it was found free (or, in a
// folder the run made, taken as free): theirs is never silently replaced.
TEST_P(TakenMeanwhileTest, NameTakenWhileTheEntryIsExpanded) {
    // Two stored entries in sub/; without freshFolder the folder is there before the run.
    MakeZip(archive_, {{"sub/a.txt", "ours a", 0}, {"sub/b.txt", "ours b", 0}});
    if (!GetParam().freshFolder) fs::create_directories(out_ / "sub");
    TqvDeCompress e;
    Configure(e, GetParam().mode);
    bool armed = false;
    auto started = e.OnStartUnZip;
    // Chains to the logging handler, then arms only when b.txt starts.
    e.OnStartUnZip = [&](TqvDeCompress& s, int i, std::string& name, bool& skip) {
        started(s, i, name, skip);
        armed = name.ends_with("b.txt");
    };
    // Writes the other party's file once, at the first buffer request of b.txt, after the engine
    // has chosen where b.txt goes.
    e.OnGetNextBuffer = [&](TqvDeCompress&, uint8_t*, size_t&) {
        if (armed) WriteFile(out_ / "sub" / "b.txt", "theirs");
        armed = false;
    };
    // When theirs stays, only a.txt counts, and b.txt is reported once as srNoOverwrite under its
    // target path.
    EXPECT_EQ(e.UnZip(), GetParam().kept ? 1 : 2);
    EXPECT_EQ(Slurp(out_ / "sub" / "a.txt"), "ours a");
    EXPECT_EQ(Slurp(out_ / "sub" / "b.txt"), GetParam().kept ? "theirs" : "ours b");
    // Either way no temporary or second copy is left.
    EXPECT_EQ(TreeOf(out_), (std::set<std::string>{"sub/", "sub/a.txt", "sub/b.txt"}));
    std::vector<std::string> skipped;
    if (GetParam().kept)
        skipped.push_back(std::to_string(int(srNoOverwrite)) + ":" +
                          (out_ / "sub" / "b.txt").string());
    EXPECT_EQ(log_.Skipped, skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TakenMeanwhileTest,
    ::testing::Values(TakenCase{"never_fresh_folder", Never, true, true},
                      TakenCase{"never_existing_folder", Never, false, true},
                      TakenCase{"prompt_fresh_folder", Prompt, true, true},
                      TakenCase{"prompt_existing_folder", Prompt, false, true},
                      TakenCase{"if_newer_fresh_folder", ifNewer, true, true},
                      TakenCase{"always_fresh_folder", Always, true, false},
                      TakenCase{"always_existing_folder", Always, false, false}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.label); });

// Two entries of one name in a folder the run makes: the second meets the first's file and goes
// through the overwrite decision like any existing target, the question included.
TEST_F(NewTargetTest, SecondEntryOfTheSameNameIsAnExistingTarget) {
    // Never keeps "one", Always writes "two", Prompt follows the answer; only Prompt asks, once,
    // for the second entry.
    struct Case {
        TUZOverwriteMode mode;
        bool answer;  // to the overwrite question, in Prompt mode
        const char* expected;
        int questions;
    };
    for (const Case& c : {Case{Never, false, "one", 0}, Case{Always, false, "two", 0},
                          Case{Prompt, true, "two", 1}, Case{Prompt, false, "one", 1}}) {
        SCOPED_TRACE(int(c.mode) * 10 + c.answer);
        // Removed each round, so the folder is always one the run makes.
        fs::remove_all(out_);
        MakeZip(archive_, {{"d/x.txt", "one"}, {"d/x.txt", "two"}});
        TqvDeCompress e;
        Configure(e, c.mode);
        int questions = 0;
        if (c.mode == Prompt)
            e.OnPromptForOverwrite = [&](TqvDeCompress&, bool& replace, int, std::string&) {
                ++questions;
                replace = c.answer;
            };
        e.UnZip();
        EXPECT_EQ(Slurp(out_ / "d" / "x.txt"), c.expected);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(TreeOf(out_), (std::set<std::string>{"d/", "d/x.txt"}));
    }
}

// Fixed pseudo-random bytes, the top byte of each step of a 32-bit generator seeded with 7, the
// same on every run.
std::string Noise(size_t size) {
    std::string noise;
    uint32_t x = 7;
    for (size_t i = 0; i < size; ++i) noise += char((x = x * 1103515245 + 12345) >> 24);
    return noise;
}

struct AheadCase {
    const char* label;
    TUZOverwriteMode mode;
    bool oldFiles;        // the folder holds an older file of every name
    std::string takenBy;  // what another party writes at the chosen entry's name meanwhile
    std::string moveTo;   // where a handler sends the chosen entry instead ("" keeps it)
};

std::ostream& operator<<(std::ostream& os, const AheadCase& c) {
    return os << c.label;
}

class AheadTest : public NewTargetTest, public ::testing::WithParamInterface<AheadCase> {};

// Many small entries in one folder: their files are written ahead of the run, and still each
// goes where the run decides when it comes to it, as one written there and then would.
TEST_P(AheadTest, FilesWrittenAheadGoWhereTheRunDecides) {
    // 300 entries in d/: odd ones deflated, even ones stored, dated day 1 + i % 28 of January 2021
    // at 10:00, every third 0600 and the rest 0644. The chosen f200 is stored, dated the 5th, mode
    // 0644.
    const AheadCase& c = GetParam();
    std::vector<TPyEntry> entries;
    std::set<std::string> tree = {"d/"};
    for (int i = 0; i < 300; ++i) {
        std::string leaf = "f" + std::to_string(i) + ".txt";
        entries.push_back({"d/" + leaf,
                           "entry " + std::to_string(i) + Noise(size_t(i * 13)),
                           i % 2 ? 8 : 0,
                           {2021, 1, 1 + i % 28, 10, 0, 0},
                           i % 3 ? 0644 : 0600});
        tree.insert("d/" + leaf);
        if (c.oldFiles) WriteFile(out_ / "d" / leaf, "old");
    }
    MakeZip(archive_, entries);
    const std::string chosen = (out_ / "d" / "f200.txt").string();
    TqvDeCompress e;
    Configure(e, c.mode);
    auto started = e.OnStartUnZip;
    // At the chosen entry's start the handler may write another party's file at its name, or
    // redirect the entry by changing name in place.
    e.OnStartUnZip = [&](TqvDeCompress& s, int i, std::string& name, bool& skip) {
        started(s, i, name, skip);
        if (name != chosen) return;
        if (!c.takenBy.empty()) WriteFile(chosen, c.takenBy);
        if (!c.moveTo.empty()) name = (out_ / c.moveTo).string();
    };
    e.UnZip();

    // A move drops f200 from the expected tree and adds the new path; a move out of d/ also adds
    // its folder, so "e/moved.txt" adds "e/".
    if (!c.moveTo.empty()) {
        tree.erase("d/f200.txt");
        tree.insert(c.moveTo);
        if (!c.moveTo.starts_with("d/")) tree.insert(c.moveTo.substr(0, c.moveTo.find('/') + 1));
    }
    EXPECT_EQ(TreeOf(out_), tree);
    for (int i = 0; i < 300; ++i) {
        const bool isChosen = i == 200;
        fs::path file = out_ / (isChosen && !c.moveTo.empty() ? c.moveTo : entries[size_t(i)].Name);
        SCOPED_TRACE(file.string());
        std::string expected = entries[size_t(i)].Data;
        // Never keeps another party's file, and keeps each old file except at a moved entry's new
        // name, which was free.
        if (c.mode == Never && isChosen && !c.takenBy.empty()) expected = c.takenBy;
        if (c.mode == Never && c.oldFiles && !(isChosen && !c.moveTo.empty())) expected = "old";
        EXPECT_EQ(Slurp(file), expected);
        // Mode and time are checked only where the entry's own bytes landed.
        if (expected != entries[size_t(i)].Data) continue;
        EXPECT_EQ(ModeOf(file), mode_t(i % 3 ? 0644 : 0600));
        // Zip times are local: tm_year 121 is 2021, tm_mon stays 0 for January, and tm_isdst -1
        // lets mktime decide on daylight time.
        std::tm local{};
        local.tm_year = 121;
        local.tm_mday = 1 + i % 28;
        local.tm_hour = 10;
        local.tm_isdst = -1;
        EXPECT_EQ(MtimeOf(file), int64_t(std::mktime(&local)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AheadTest,
    ::testing::Values(AheadCase{"plain", Never, false, "", ""},
                      AheadCase{"taken_meanwhile_kept", Never, false, "theirs", ""},
                      AheadCase{"taken_meanwhile_replaced", Always, false, "theirs", ""},
                      AheadCase{"renamed_in_its_folder", Never, false, "", "d/renamed.txt"},
                      AheadCase{"moved_to_another_folder", Never, false, "", "e/moved.txt"},
                      AheadCase{"old_files_kept", Never, true, "", ""},
                      AheadCase{"old_files_replaced", Always, true, "", ""}),
    [](const ::testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.label); });

// Inverts the byte past bytes after the first occurrence of marker and rewrites the archive; a
// failed ASSERT_NE returns only from this helper.
void FlipByteAt(const fs::path& archive, const std::string& marker, size_t past) {
    std::string bytes = Slurp(archive);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at + past] = char(bytes[at + past] ^ 0xFF);
    WriteFile(archive, bytes);
}

enum class Failure { BadCrc, DamagedDeflate, CutStored, Cancelled, CancelledAtStart };

struct FailureCase {
    const char* label;
    Failure failure;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.label;
}

class FailureTest : public NewTargetTest, public ::testing::WithParamInterface<FailureCase> {};

// Nothing is left of the failing entry, and the entries before it are complete.
TEST_P(FailureTest, FailedEntryLeavesNothing) {
    // 200000 random bytes, doubled for the deflated case.
    std::string big = Noise(200000);
    switch (GetParam().failure) {
        case Failure::BadCrc:
            // Inverting the M of MARKER inside stored data keeps every size and spoils only the
            // CRC.
            MakeZip(archive_, {{"ok.txt", "fine"}, {"sub/bad.txt", "stored MARKER data", 0}});
            FlipByteAt(archive_, "MARKER", 0);
            break;
        case Failure::DamagedDeflate:
            MakeZip(archive_, {{"ok.txt", "fine"}, {"sub/bad.bin", big + big}});
            // The first "sub/bad.bin" is the local header's name, which the data follows directly,
            // so 4000 bytes past it lies inside the deflated data.
            FlipByteAt(archive_, "sub/bad.bin", 4000);
            break;
        case Failure::CutStored: {
            MakeZip(archive_, {{"ok.txt", "fine"}, {"sub/bad.bin", big, 0}});
            // Half the bytes cut bad.bin's stored data and drop the central directory; with
            // izAssumeBad that is fatal.
            std::string bytes = Slurp(archive_);
            WriteFile(archive_, bytes.substr(0, bytes.size() / 2));
            break;
        }
        case Failure::Cancelled:
        case Failure::CancelledAtStart:
            MakeZip(archive_, {{"ok.txt", "fine"}, {"sub/bad.bin", big, 0}});
            break;
    }
    TqvDeCompress e;
    Configure(e);
    TCancelToken cancel;
    e.CancelToken = &cancel;
    int buffers = 0;
    // Cancels at the second buffer, with the entry partly written.
    if (GetParam().failure == Failure::Cancelled)
        e.OnGetNextBuffer = [&](TqvDeCompress&, uint8_t*, size_t&) {
            if (++buffers == 2) cancel.Cancel();
        };
    // Cancelled once the entry is under way, whether expanded ahead or not.
    auto started = e.OnStartUnZip;
    if (GetParam().failure == Failure::CancelledAtStart)
        e.OnStartUnZip = [&](TqvDeCompress& s, int i, std::string& name, bool& skip) {
            started(s, i, name, skip);
            if (name.ends_with("bad.bin")) cancel.Cancel();
        };
    if (GetParam().failure == Failure::CutStored) {
        e.IncompleteZipMode = izAssumeBad;
        EXPECT_THROW(e.UnZip(), EFatalUnzipError);
    } else if (GetParam().failure == Failure::Cancelled ||
               GetParam().failure == Failure::CancelledAtStart) {
        EXPECT_THROW(e.UnZip(), EUserCanceled);
    } else {
        // The bad entry is reported once and not counted.
        EXPECT_EQ(e.UnZip(), 1);
        EXPECT_EQ(log_.BadCrc.size(), 1u);
    }
    // In every case ok.txt is whole, the sub/ folder made for the failed entry stays, and no file
    // of that entry remains.
    EXPECT_EQ(Slurp(out_ / "ok.txt"), "fine");
    EXPECT_EQ(TreeOf(out_), (std::set<std::string>{"ok.txt", "sub/"}));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(FailureCase{"bad_crc", Failure::BadCrc},
                      FailureCase{"damaged_deflate", Failure::DamagedDeflate},
                      FailureCase{"archive_cut_inside_stored_data", Failure::CutStored},
                      FailureCase{"cancelled_mid_entry", Failure::Cancelled},
                      FailureCase{"cancelled_as_the_entry_starts", Failure::CancelledAtStart}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(info.param.label);
    });

// Under umask 027, 0666 becomes 0640, 0775 becomes 0750, 0600 stays, and the entry with no mode
// gets 0640.
TEST_F(NewTargetTest, UmaskDecidesTheModeOfNewFiles) {
    MakeZip(archive_, {{"rw.txt", "a", 8, {2020, 6, 15, 12, 30, 44}, 0666},
                       {"x/run.sh", "b", 8, {2020, 6, 15, 12, 30, 44}, 0775},
                       {"x/own.txt", "c", 8, {2020, 6, 15, 12, 30, 44}, 0600},
                       {"plain.txt", "d", 8, {2020, 6, 15, 12, 30, 44}, -1}});
    TUmask umask(027);
    TqvDeCompress e;
    Configure(e);
    ASSERT_EQ(e.UnZip(), 4);
    EXPECT_EQ(ModeOf(out_ / "rw.txt"), 0640u);
    EXPECT_EQ(ModeOf(out_ / "x" / "run.sh"), 0750u);
    EXPECT_EQ(ModeOf(out_ / "x" / "own.txt"), 0600u);
    EXPECT_EQ(ModeOf(out_ / "plain.txt"), 0640u);  // no stored mode: what any new file gets
}

// A folder with a default ACL gives new files its bits instead of the umask's, also in the
// folders the extraction makes below it.
TEST_F(NewTargetTest, DefaultAclDecidesTheModeOfNewFiles) {
    // The default ACL gives owner and group everything and others nothing, and the umask 077 is
    // then not used: 0664 becomes 0660, 0644 becomes 0640 and 0775 becomes 0770, also in deep/ and
    // deep/er/, which the run makes. setfacl must succeed for the test to go on.
    fs::create_directories(out_);
    ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u::rwx,g::rwx,o::---", out_.string()}), 0);
    MakeZip(archive_, {{"top.txt", "a", 8, {2020, 6, 15, 12, 30, 44}, 0664},
                       {"deep/er/low.txt", "b", 8, {2020, 6, 15, 12, 30, 44}, 0644},
                       {"deep/run.sh", "c", 8, {2020, 6, 15, 12, 30, 44}, 0775}});
    TUmask umask(077);
    TqvDeCompress e;
    Configure(e);
    ASSERT_EQ(e.UnZip(), 3);
    EXPECT_EQ(ModeOf(out_ / "top.txt"), 0660u);
    EXPECT_EQ(ModeOf(out_ / "deep" / "er" / "low.txt"), 0640u);
    EXPECT_EQ(ModeOf(out_ / "deep" / "run.sh"), 0770u);
}

}  // namespace
}  // namespace brx
