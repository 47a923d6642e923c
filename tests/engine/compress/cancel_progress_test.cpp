// Cancelling and byte progress of every run, on an archive with one large entry between two
// small ones: extraction, test, adding to it, deleting from it and editing its comment.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/compress/qv_compress.h"
#include "tests/engine/compress/test_util.h"

namespace brx::test {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// 24 << 20 is 25,165,824 bytes, so the large entry dwarfs a.txt (5000) and b.txt (7000). The
// halfway point of any run therefore falls inside big.bin, and the entry spans enough clock reads
// for CheckProgress to see at least three events.
constexpr size_t kBigSize = 24 << 20;

// A clock that moves 1 ms each time it is read, so the throttle can be watched without sleeping.
struct TFakeClock {
    // Each call to the returned clock adds 1 ms before returning, so the time depends only on how
    // often the engine reads it.
    TClock::time_point now{};
    // The lambda captures this, so the fixture's clock must outlive the engine that holds it.
    TProgressClock Get() {
        return [this] { return now += 1ms; };
    }
};

// Pairs a report with the fake time of the clock read that preceded it; Record reads now without
// advancing it.
struct TEvent {
    TByteProgress Progress;
    TClock::time_point At;
};

// Built once: src/ with small a.txt, big.bin and small b.txt, and arc.zip holding them in that
// order (deflated, so extraction runs through inflate).
class CancelProgressTest : public testing::Test {
  protected:
    // Built once for the whole suite. new.bin is random bytes and stays out of arc.zip; only the
    // "add" write case uses it.
    static void SetUpTestSuite() {
        shared_ = new ScratchDir;
        WriteFile(*shared_ / "src/a.txt", TextBytes(5000, 1));
        WriteFile(*shared_ / "src/big.bin", TextBytes(kBigSize, 2));
        WriteFile(*shared_ / "src/b.txt", TextBytes(7000, 3));
        WriteFile(*shared_ / "src/new.bin", RandomBytes(kBigSize, 4));
        TqvCompress z;
        z.SetZipName(*shared_ / "arc.zip");
        z.SetRootDir(*shared_ / "src");
        z.SetRelativePaths(true);
        z.DoProcessMessages = false;
        z.PackLevel = 1;
        // Pushed in this order so big.bin sits between the two small entries.
        for (const char* name : {"a.txt", "big.bin", "b.txt"})
            z.FilesList().push_back(*shared_ / ("src/" + std::string(name)));
        z.ZipFiles();
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    void SetUp() override {
        // Every test gets its own copy under arc/. That folder must hold nothing else afterwards,
        // and before keeps the bytes for comparison.
        archive = dir / "arc/arc.zip";
        WriteFile(archive, ReadFile(*shared_ / "arc.zip"));
        before = ReadFile(archive);
    }
    static std::string Src(const std::string& name) {
        return *shared_ / ("src/" + std::string(name));
    }

    // Every event, stamped with the fake clock's time.
    void Record(TqvDeCompress& z) {
        // The engine's throttle reads this clock instead of the real one.
        z.ProgressClock = clock.Get();
        z.OnProgress = [this](TqvDeCompress&, const TByteProgress& p) {
            events.push_back({p, clock.now});
            // onEvent is empty unless CancelPastHalf set it.
            if (onEvent) onEvent(p);
        };
    }

    // Monotone, one total, never past it, at most one event per 50 ms but the last, which
    // reaches the total exactly.
    void CheckProgress(int64_t total) {
        // ASSERT rather than EXPECT, because the loop and events.back() below need events to
        // exist.
        ASSERT_GE(events.size(), 3u) << "no progress during the large entry";
        for (size_t i = 0; i < events.size(); ++i) {
            const TByteProgress& p = events[i].Progress;
            EXPECT_EQ(p.Total, total);
            EXPECT_LE(p.Done, p.Total);
            EXPECT_LE(p.EntryDone, p.EntryTotal);
            if (i == 0) continue;
            EXPECT_GE(p.Done, events[i - 1].Progress.Done) << "event " << i;
            // The last event is exempt from the 50 ms gap, since the final report is delivered
            // however soon it follows the previous one.
            if (i + 1 < events.size()) {
                EXPECT_GE(events[i].At - events[i - 1].At, 50ms) << "event " << i;
            }
        }
        EXPECT_EQ(events.back().Progress.Done, total);
    }

    // Cancels once the run is past half: from the handler itself, or from another thread while
    // the handler waits, the engine then being in the middle of the large entry.
    void CancelPastHalf(TqvDeCompress& z, bool fromThread) {
        z.CancelToken = &token;
        onEvent = [this, fromThread](const TByteProgress& p) {
            // Returns while Done is at or below half. With Total 100, Done 50 gives 100 <= 100 and
            // nothing happens, while Done 51 cancels. Later events after the cancel are ignored
            // too.
            if (token.Cancelled() || p.Done * 2 <= p.Total) return;
            // True only if the cancel lands strictly inside an entry, not at its first or last
            // byte.
            midEntry = p.EntryDone > 0 && p.EntryDone < p.EntryTotal;
            if (!fromThread) return token.Cancel();
            // join makes the handler wait until the other thread has set the token, so the engine
            // meets it set at its next check.
            std::thread other([this] { token.Cancel(); });
            other.join();
        };
    }

    static ScratchDir* shared_;
    ScratchDir dir;
    std::string archive;
    std::string before;
    TFakeClock clock;
    std::vector<TEvent> events;
    std::function<void(const TByteProgress&)> onEvent;
    TCancelToken token;
    // The cancel test loops reset this before each case; the fixture starts it false.
    bool midEntry = false;
};

ScratchDir* CancelProgressTest::shared_ = nullptr;

// Sums compressed sizes: writing runs copy kept entries as stored bytes, so their share of the
// total is measured that way.
int64_t StoredBytes(TqvDeCompress& z) {
    int64_t total = 0;
    for (int i = 0; i < z.Count(); ++i) total += z.CompressedSize(i);
    return total;
}

// No "qvZ" file anywhere below root.
void ExpectNoTemporaryFiles(const std::string& root) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        EXPECT_FALSE(e.path().filename().string().starts_with("qvZ")) << e.path();
}

TEST_F(CancelProgressTest, ExtractionAndTestReportBytesUpToTheTotal) {
    // Extraction and test count uncompressed bytes: 5000 + 25,165,824 + 7000 = 25,177,824.
    const int64_t total = 5000 + kBigSize + 7000;
    for (bool testOnly : {false, true}) {
        SCOPED_TRACE(testOnly ? "test" : "extract");
        events.clear();
        TqvDeCompress z;
        z.SetZipName(archive);
        z.SetDestDir(dir / "out");
        z.DoAll = true;
        z.DoProcessMessages = false;
        Record(z);
        std::vector<int> percents;
        z.OnTotalPercentDone = [&](TqvDeCompress&, int p) { percents.push_back(p); };
        z.ReadZip();
        // Three entries processed in both modes.
        EXPECT_EQ(testOnly ? z.TestZip() : z.UnZip(), 3);
        CheckProgress(total);
        // One percent callback per byte event, ending at 100.
        EXPECT_EQ(percents.size(), events.size());
        EXPECT_EQ(percents.back(), 100);
    }
    // Checked once after the loop: the extract pass wrote big.bin, and the test pass must not have
    // disturbed it.
    EXPECT_EQ(ReadFile(dir / "out/big.bin"), ReadFile(Src("big.bin")));
}

TEST_F(CancelProgressTest, CancelledExtractionKeepsFinishedFilesAndNoTemporaryFile) {
    for (bool testOnly : {false, true}) {
        for (bool fromThread : {false, true}) {
            SCOPED_TRACE(std::string(testOnly ? "test" : "extract") +
                         (fromThread ? ", other thread" : ", handler"));
            std::string out =
                dir / (std::string("out") + (testOnly ? "t" : "x") + (fromThread ? "1" : "0"));
            std::filesystem::create_directories(out);
            // The previous combination left the token cancelled.
            token.Reset();
            events.clear();
            TqvDeCompress z;
            z.SetZipName(archive);
            z.SetDestDir(out);
            z.DoAll = true;
            z.DoProcessMessages = false;
            Record(z);
            CancelPastHalf(z, fromThread);
            std::vector<std::string> finished;
            z.OnEndUnZip = [&](TqvDeCompress&, int, const std::string& name) {
                finished.push_back(name);
            };
            z.ReadZip();
            EXPECT_THROW(testOnly ? z.TestZip() : z.UnZip(), EUserCanceled);
            EXPECT_TRUE(midEntry);
            // Since the cancel falls inside big.bin, only a.txt completed; b.txt was never
            // started.
            ASSERT_EQ(finished.size(), 1u);
            if (!testOnly) {
                // The half-written big.bin must not remain.
                EXPECT_EQ(ListFolder(out), std::vector<std::string>{"a.txt"});
                EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(Src("a.txt")));
            }
            EXPECT_TRUE(z.FilesList().empty());
            ExpectNoTemporaryFiles(out);
        }
    }
}

// The writing runs on the archive; each returns the run total it should report.
struct TWriteCase {
    const char* name;
    std::function<void(TqvCompress&, const std::string& src)> prepare;
    std::function<void(TqvCompress&)> run;
    // Taken after ReadZip and before prepare, so for "delete" the stored bytes of a.txt still
    // count toward the total.
    std::function<int64_t(TqvCompress&)> total;  // from the archive as read before the run
};

const std::vector<TWriteCase>& WriteCases() {
    static const std::vector<TWriteCase> cases = {
        {"add",
         [](TqvCompress& z, const std::string& src) {
             z.SetRootDir(src);
             z.SetRelativePaths(true);
             z.PackLevel = 1;
             z.FilesList() = {src + "/new.bin"};
         },
         [](TqvCompress& z) { z.ZipFiles(); },
         [](TqvCompress& z) { return StoredBytes(z) + int64_t(kBigSize); }},
        {"delete", [](TqvCompress& z, const std::string&) { z.FilesList() = {"a.txt"}; },
         [](TqvCompress& z) { z.DeleteMatchingEntries(); }, StoredBytes},
        {"comment", [](TqvCompress& z, const std::string&) { z.SetZipComment("a new comment"); },
         [](TqvCompress& z) { z.SaveChangedArchive(); }, StoredBytes},
    };
    return cases;
}

TEST_F(CancelProgressTest, WritingRunsReportBytesIncludingKeptEntries) {
    for (const TWriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.name);
        // The previous case rewrote the archive; every case starts from the suite's original.
        WriteFile(archive, before);
        events.clear();
        TqvCompress z;
        z.SetZipName(archive);
        z.DoProcessMessages = false;
        z.ReadZip();
        const int64_t total = c.total(z);
        c.prepare(z, *shared_ / "src");
        Record(z);
        c.run(z);
        CheckProgress(total);
        // Guards against a run that reports progress but writes nothing.
        EXPECT_NE(ReadFile(archive), before);
    }
}

TEST_F(CancelProgressTest, CancelledWritingRunLeavesTheArchiveAsItWas) {
    for (const TWriteCase& c : WriteCases()) {
        for (bool fromThread : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromThread ? ", other thread" : ", handler"));
            token.Reset();
            midEntry = false;
            events.clear();
            TqvCompress z;
            z.SetZipName(archive);
            z.DoProcessMessages = false;
            z.ReadZip();
            c.prepare(z, *shared_ / "src");
            Record(z);
            CancelPastHalf(z, fromThread);
            EXPECT_THROW(c.run(z), EUserCanceled);
            EXPECT_TRUE(midEntry);
            EXPECT_TRUE(ReadFile(archive) == before) << "the archive changed";
            // No temporary or partial file may remain beside the archive.
            EXPECT_EQ(ListFolder(dir / "arc"), std::vector<std::string>{"arc.zip"});
        }
    }
}

// A token cancelled before the run ends it before anything is written.
TEST_F(CancelProgressTest, TokenSetBeforeTheRunStopsItAtOnce) {
    token.Cancel();
    TqvCompress z;
    z.SetZipName(archive);
    z.DoProcessMessages = false;
    z.CancelToken = &token;
    z.SetDestDir(dir / "out");
    z.DoAll = true;
    z.ReadZip();
    EXPECT_THROW(z.UnZip(), EUserCanceled);
    // The output folder may be created or not, but must hold nothing.
    EXPECT_TRUE(!std::filesystem::exists(dir / "out") || ListFolder(dir / "out").empty());
    // "*" matches every entry, so only the cancel can keep the archive unchanged.
    z.FilesList() = {"*"};
    EXPECT_THROW(z.DeleteMatchingEntries(), EUserCanceled);
    EXPECT_TRUE(ReadFile(archive) == before);
    // Searched from the test's root, covering both out/ and arc/.
    ExpectNoTemporaryFiles(dir.path());
}

}  // namespace
}  // namespace brx::test
