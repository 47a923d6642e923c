// Ctrl-C in the middle of brx add, extract, delete, comment and repair: "Cancelled", exit
// status 130, the archive as it was and no temporary file left (nor a repaired copy).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

extern char** environ;

namespace brx {
namespace {

using namespace test;

constexpr size_t kBig = 64 << 20;

// Bytes the process has read so far; -1 once it is gone.
long long BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

struct TOutcome {
    int status = -1;  // exit status; -1 when killed by a signal
    bool interrupted = false;
    std::string output;
};

// Runs brx with args, sends SIGINT once it has read `after` bytes, and waits for it.
TOutcome InterruptBrx(const std::vector<std::string>& args, const std::string& cwd,
                      long long after) {
    std::string log = cwd + "/brx.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all = {BRX_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    TOutcome out;
    if (::posix_spawn(&pid, BRX_BIN, &actions, nullptr, argv.data(), environ) != 0) return out;
    posix_spawn_file_actions_destroy(&actions);
    for (;;) {
        long long read = BytesRead(pid);
        int status = 0;
        if (read < 0 || ::waitpid(pid, &status, WNOHANG) == pid) {
            out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

class BrxInterrupt : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        shared_ = new ScratchDir;
        WriteFile(*shared_ / "src/a.txt", TextBytes(3000, 1));
        WriteFile(*shared_ / "src/big.bin", RandomBytes(kBig, 2));
        WriteFile(*shared_ / "src/new.bin", RandomBytes(kBig, 3));
        ToolResult r = Shell("cd " + Quote(*shared_ / "src") + " && " + Quote(BRX_BIN) +
                             " add ../arc.zip a.txt big.bin --level 0");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    static std::string Shared(const std::string& name) { return *shared_ / name; }
    static ScratchDir* shared_;
};

ScratchDir* BrxInterrupt::shared_ = nullptr;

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
