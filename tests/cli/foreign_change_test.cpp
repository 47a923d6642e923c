// Another program changing the archive while brx rewrites it: brx is frozen (SIGSTOP) half way
// through its reading, zip or Python changes the archive, and brx, let go, must drop its new
// archive, leave the other program's one and exit 1 saying so.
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

constexpr long long kBig = 48 << 20;
// brx is stopped once it has read this much, and the stop counts only when it has read less
// than kSure: every run reads at least kBig before it can put its archive in place.
constexpr long long kStopAt = 4 << 20;
constexpr long long kSure = kBig / 2;

long long BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

struct TRun {
    int status = -1;
    bool changedMidRun = false;  // the other program ran while brx surely had not finished
    std::string output;
};

pid_t SpawnBrx(const std::vector<std::string>& args, const std::string& cwd,
               const std::string& log) {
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
    if (::posix_spawn(&pid, BRX_BIN, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs brx, freezes it once it is reading, runs `change`, lets brx go on and waits for it.
TRun RunWithChange(const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& change) {
    TRun run;
    const std::string log = cwd + "/brx.log";
    pid_t pid = SpawnBrx(args, cwd, log);
    if (pid < 0) return run;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.output = ReadFile(log);
            return run;  // ended before it could be frozen
        }
        if (BytesRead(pid) >= kStopAt) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGSTOP);
    ::waitpid(pid, &status, WUNTRACED);
    const long long read = BytesRead(pid);
    run.changedMidRun = read >= 0 && read < kSure;
    if (run.changedMidRun) {
        EXPECT_EQ(Shell(change).status, 0) << change;
    }
    ::kill(pid, SIGCONT);
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(log);
    return run;
}

struct TWriter {
    const char* name;
    std::vector<std::string> args;  // run in the folder of arc.zip
};

struct TChanger {
    const char* name;
    std::string command;  // ARC is the archive; adds the entry b.txt
};

class BrxForeignChange : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        shared_ = new ScratchDir;
        WriteFile(*shared_ / "src/a.txt", TextBytes(3000, 1));
        WriteFile(*shared_ / "src/big.bin", RandomBytes(kBig, 2));
        WriteFile(*shared_ / "src/new.bin", RandomBytes(kBig, 3));
        WriteFile(*shared_ / "src/b.txt", "the other program's entry");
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

ScratchDir* BrxForeignChange::shared_ = nullptr;

TEST_F(BrxForeignChange, EveryWriterKeepsTheOtherProgramsChangeAndSaysSo) {
    const std::string src = Shared("src");
    const std::vector<TWriter> writers = {
        {"add", {"add", "arc.zip", src + "/new.bin", "--level", "1"}},
        {"delete", {"delete", "arc.zip", "a.txt"}},
        {"comment", {"comment", "arc.zip", "--set", "new comment"}},
        {"repair onto itself", {"repair", "arc.zip", "-o", "arc.zip"}},
    };
    const std::vector<TChanger> changers = {
        // in place: the same file, longer and newer
        {"python appends",
         "python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1], 'a').write(sys.argv[2], "
         "'b.txt')\" ARC " +
             Quote(src + "/b.txt")},
        // a new file put in its place
        {"zip replaces", "cd " + Quote(src) + " && zip -q ARC b.txt"},
    };
    const std::string original = ReadFile(Shared("arc.zip"));
    for (const TWriter& w : writers) {
        for (const TChanger& c : changers) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            ScratchDir work;
            const std::string arc = work / "arc.zip";
            std::string change = c.command;
            change.replace(change.find("ARC"), 3, Quote(arc));
            TRun run;
            // A busy machine may let brx read past the mark before it is frozen: try again.
            for (int attempt = 0; attempt < 5 && !run.changedMidRun; ++attempt) {
                WriteFile(arc, original);
                run = RunWithChange(w.args, work.path(), change);
            }
            ASSERT_TRUE(run.changedMidRun) << run.output;
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("another program changed"), std::string::npos) << run.output;
            PyListing py = PyZip(arc);
            EXPECT_EQ(py.test, "ok") << py.raw;
            EXPECT_EQ(py.Names(), (std::vector<std::string>{"a.txt", "big.bin", "b.txt"}));
            EXPECT_EQ(py.commentHex, "");
            EXPECT_EQ(ListFolder(work.path()), (std::vector<std::string>{"arc.zip", "brx.log"}));
        }
    }
}

}  // namespace
}  // namespace brx
