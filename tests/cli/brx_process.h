#pragma once

// brx run as a separate process the test can watch, freeze and signal while it works, and a
// suite-wide archive big enough that a run is surely caught half way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

extern char** environ;

namespace brx::test {

// Bytes the process has read so far; -1 once it is gone.
inline long long BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Starts brx with args in cwd, its output (both streams) going to log; -1 when it cannot start.
inline pid_t SpawnBrx(const std::vector<std::string>& args, const std::string& cwd,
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

// The exit status of a waitpid result; -1 when the process was killed by a signal.
inline int ExitStatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// src/ holds a.txt, big.bin and new.bin (bigSize random bytes each); arc.zip holds a.txt and
// big.bin stored. Made once per suite: it takes a while.
class BigArchiveSuite : public testing::Test {
  protected:
    static void MakeShared(size_t bigSize) {
        shared_ = new ScratchDir;
        WriteFile(*shared_ / "src/a.txt", TextBytes(3000, 1));
        WriteFile(*shared_ / "src/big.bin", RandomBytes(bigSize, 2));
        WriteFile(*shared_ / "src/new.bin", RandomBytes(bigSize, 3));
        ToolResult r = Shell("cd " + Quote(*shared_ / "src") + " && " + Quote(BRX_BIN) +
                             " add ../arc.zip a.txt big.bin --level 0");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    static std::string Shared(const std::string& name) { return *shared_ / name; }
    static inline ScratchDir* shared_ = nullptr;
};

}  // namespace brx::test
