// Many files in one run are read and compressed ahead on a second thread. The archive, the
// events and the progress must be exactly those of adding the files one run at a time (a
// single file is never read ahead), whatever the sizes, the levels and the files that cannot be
// read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/cancel.h"
#include "engine/common/errors.h"
#include "engine/compress/qv_compress.h"
#include "tests/engine/compress/test_util.h"

namespace brx::test {
namespace {

// What a run showed its caller while adding files, in order: the events, and the progress
// reports between a file's start and its end.
struct TRunLog {
    std::vector<std::string> Events;
    bool InFile = false;
};

struct TCase {
    const char* Label;
    int Level;
    bool RenameToStored;  // OnStartZip renames .txt entries onto the no-compress list
};

class PrefetchTest : public testing::TestWithParam<TCase> {
  protected:
    void SetUp() override {
        src = dir / "src";
        // Sizes around every boundary: empty, tiny, Deflate's 65,534-byte reads, the worker's
        // 1 MiB limit, data that does not shrink, and names on the no-compress list.
        const size_t sizes[] = {0,     1,      100,    3000,    65533,   65534,
                                65535, 140000, 400000, 1048576, 1048577, 1500000};
        for (int i = 0; i < 40; ++i) {
            size_t size = sizes[i % std::size(sizes)] + (i / std::size(sizes)) * 7 % 5;
            std::string base = src + "/f" + std::to_string(1000 + i);
            std::string name = base + (i % 5 == 3 ? ".png" : i % 3 ? ".txt" : ".bin");
            WriteFile(name,
                      i % 4 == 1 ? RandomBytes(size, unsigned(i)) : TextBytes(size, unsigned(i)));
            SetMtime(name, 1700000000 + i * 60);
            files.push_back(name);
        }
        // Turned into FIFOs or removed once the walk is done: the worker cannot read them.
        fifo = files[2];
        vanishing = files[22];
    }

    void Configure(TqvCompress& z, const std::string& archive, TRunLog& log) {
        const TCase& c = GetParam();
        z.SetZipName(archive);
        z.SetRootDir(src);
        z.SetRelativePaths(true);
        z.DoProcessMessages = false;
        z.PackLevel = c.Level;
        z.NoCompressList = {"*.png", "*.stored"};
        auto tick = std::make_shared<std::chrono::steady_clock::time_point>();
        z.ProgressClock = [tick] { return *tick += std::chrono::seconds(1); };  // report every step
        z.OnProgress = [&log](TqvDeCompress&, const TByteProgress& p) {
            if (log.InFile)
                log.Events.push_back(std::to_string(p.EntryDone) + " of " +
                                     std::to_string(p.EntryTotal));
        };
        z.OnStartZipInfo = [this](TqvCompress&, int, int64_t, TEndCentral&, bool&) {
            BreakSources();
        };
        z.OnStartZip = [&log, c](TqvCompress&, const std::string& n, TZipHeaderInfo& rec, bool&) {
            log.Events.push_back("start " + n);
            log.InFile = true;
            std::string name = rec.FileName();
            if (c.RenameToStored && name.ends_with(".txt")) rec.SetFileName(name + ".stored");
        };
        z.OnEndZip = [&log](TqvCompress&, const std::string& n, int64_t size, int64_t packed,
                            int64_t written) {
            log.Events.push_back("end " + n + " " + std::to_string(size) + " " +
                                 std::to_string(packed) + " " + std::to_string(written));
            log.InFile = false;
        };
        z.OnSkippingFile = [&log](TqvDeCompress&, TSkipReason r, const std::string& n, int,
                                  const std::string&, bool&) {
            log.Events.push_back("skip " + std::to_string(int(r)) + " " + n);
            log.InFile = false;
        };
    }

    // Both runs meet the same broken sources after their walk.
    void BreakSources() {
        if (::access(fifo.c_str(), F_OK) == 0 && ::unlink(fifo.c_str()) == 0)
            ::mkfifo(fifo.c_str(), 0644);
        ::unlink(vanishing.c_str());
    }
    void RestoreSources() {
        ::unlink(fifo.c_str());
        WriteFile(fifo, "was a fifo");
        WriteFile(vanishing, "came back");
    }

    ScratchDir dir;
    std::string src;
    std::vector<std::string> files;
    std::string fifo, vanishing;
};

TEST_P(PrefetchTest, ManyFilesGiveTheBytesEventsAndProgressOfOneFileAtATime) {
    const std::string together = dir / "together.zip";
    TRunLog all;
    {
        TqvCompress z;
        Configure(z, together, all);
        z.FilesList() = files;
        z.ZipFiles();
    }

    const std::string single = dir / "single.zip";
    TRunLog one;
    for (const std::string& name : files) {
        RestoreSources();
        TqvCompress z;
        Configure(z, single, one);
        z.FilesList() = {name};
        z.ZipFiles();
    }
    EXPECT_EQ(all.Events, one.Events);
    EXPECT_GT(std::count_if(all.Events.begin(), all.Events.end(),
                            [](const std::string& e) { return e.ends_with(" of 140000"); }),
              0);
    EXPECT_EQ(ReadFile(together), ReadFile(single));
    EXPECT_EQ(Shell("unzip -tq " + Quote(together)).status, 0);
}

// Cancelled while the worker is ahead: the run ends at once with nothing written.
TEST_P(PrefetchTest, CancelInTheMiddleLeavesNoArchiveAndNothingBeside) {
    const std::string archive = dir / "cancelled.zip";
    TRunLog log;
    TqvCompress z;
    Configure(z, archive, log);
    TCancelToken token;
    z.CancelToken = &token;
    int ended = 0;
    z.OnEndZip = [&](TqvCompress&, const std::string&, int64_t, int64_t, int64_t) {
        if (++ended == 12) token.Cancel();
    };
    z.FilesList() = files;
    EXPECT_THROW(z.ZipFiles(), EUserCanceled);
    EXPECT_EQ(ended, 12);
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"src"});
}

INSTANTIATE_TEST_SUITE_P(Table, PrefetchTest,
                         testing::Values(TCase{"level6", 6, false}, TCase{"level0", 0, false},
                                         TCase{"level1", 1, false},
                                         TCase{"level9_renamed", 9, true}),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace brx::test
