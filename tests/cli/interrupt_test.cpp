// Ctrl-C in the middle of brx add, extract, delete, comment and repair: "Cancelled", exit
// status 130, the archive as it was and no temporary file left (nor a repaired copy).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/cli/brx_process.h"

namespace brx {
namespace {

using namespace test;

constexpr size_t kBig = 64 << 20;

struct TOutcome {
    int status = -1;  // exit status; -1 when killed by a signal
    bool interrupted = false;
    std::string output;
};

// Runs brx with args, sends SIGINT once it has read `after` bytes, and waits for it.
TOutcome InterruptBrx(const std::vector<std::string>& args, const std::string& cwd,
                      long long after) {
    std::string log = cwd + "/brx.log";
    TOutcome out;
    pid_t pid = SpawnBrx(args, cwd, log);
    if (pid < 0) return out;
    for (;;) {
        long long read = BytesRead(pid);
        int status = 0;
        if (read < 0 || ::waitpid(pid, &status, WNOHANG) == pid) {
            out.status = ExitStatusOf(status);
            out.output = ReadFile(log);
            return out;  // ended before it could be interrupted
        }
        if (read >= after) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGINT);
    out.interrupted = true;
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.status = ExitStatusOf(status);
    out.output = ReadFile(log);
    return out;
}

// No name starting with "qvZ" below root.
std::vector<std::string> TemporaryFiles(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.path().filename().string().starts_with("qvZ")) found.push_back(e.path());
    return found;
}

class BrxInterrupt : public BigArchiveSuite {
  protected:
    static void SetUpTestSuite() { MakeShared(kBig); }
};

struct TInterruptCase {
    const char* name;
    std::vector<std::string> args;  // run in a folder holding arc.zip; SRC is the sources
};

TEST_F(BrxInterrupt, CtrlCCancelsAndLeavesTheArchiveAsItWas) {
    const std::string src = Shared("src");
    const std::vector<TInterruptCase> cases = {
        {"add", {"add", "arc.zip", src + "/new.bin", "--level", "0"}},
        {"extract", {"extract", "arc.zip", "-d", "out"}},
        {"delete", {"delete", "arc.zip", "a.txt"}},
        {"comment", {"comment", "arc.zip", "--set", "new comment"}},
        {"repair", {"repair", "arc.zip"}},
    };
    const std::string original = ReadFile(Shared("arc.zip"));
    for (const TInterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir work;
        TOutcome out;
        // A busy machine may let a run finish before the signal lands: try again.
        for (int attempt = 0; attempt < 5 && !out.interrupted; ++attempt) {
            std::filesystem::remove_all(work / "out");
            WriteFile(work / "arc.zip", original);
            out = InterruptBrx(c.args, work.path(), 8 << 20);
        }
        ASSERT_TRUE(out.interrupted) << out.output;
        EXPECT_EQ(out.status, 130) << out.output;
        EXPECT_NE(out.output.find("Cancelled"), std::string::npos) << out.output;
        EXPECT_TRUE(ReadFile(work / "arc.zip") == original) << "the archive changed";
        EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(work / "arc.repaired.zip"));
        if (std::string(c.name) == "extract") {  // the small first entry was finished
            EXPECT_EQ(ListFolder(work / "out"), std::vector<std::string>{"a.txt"});
            EXPECT_EQ(ReadFile(work / "out/a.txt"), TextBytes(3000, 1));
        }
    }
}

}  // namespace
}  // namespace brx
