// Another program changing the archive while brx rewrites it: brx is frozen (SIGSTOP) half way
// through its reading, zip or Python changes the archive, and brx, let go, must drop its new
// archive, leave the other program's one and exit 1 saying so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/cli/brx_process.h"

namespace brx {
namespace {

using namespace test;

constexpr size_t kBig = 48 << 20;
// brx is stopped once it has read this much, and the stop counts only when it has read less
// than kSure: every run reads at least kBig before it can put its archive in place.
constexpr long long kStopAt = 4 << 20;
constexpr long long kSure = kBig / 2;

struct TRun {
    int status = -1;
    bool changedMidRun = false;  // the other program ran while brx surely had not finished
    std::string output;
};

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
            run.status = ExitStatusOf(status);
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
    run.status = ExitStatusOf(status);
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

class BrxForeignChange : public BigArchiveSuite {
  protected:
    static void SetUpTestSuite() {
        MakeShared(kBig);
        WriteFile(Shared("src/b.txt"), "the other program's entry");
    }
};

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
