/*
 * Runs real programs through RunProgram and checks the TProgramRun it returns: arguments arrive
 * untouched, both output streams and the exit status are kept in full, and each kind of failure
 * fills its own field and reads back through DescribeFailure.
 */
#include "platform/run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

TEST(RunProgramTest, ArgumentsReachTheProgramAsGivenWithoutAShell) {
    // sh -c takes "sh" as $0, so printf prints the remaining five strings in brackets; spaces,
    // $HOME, * and ; staying literal and the empty string giving [] show no shell reread them.
    const std::vector<std::string> args = {"-c", "printf '[%s]' \"$@\"", "sh", "a b",
                                           "$HOME", "*", "; echo no", ""};
    TProgramRun run = RunProgram("sh", args);
    EXPECT_TRUE(run.Succeeded());
    EXPECT_EQ(run.Output, "[a b][$HOME][*][; echo no][]");
    EXPECT_EQ(run.Errors, "");
}

TEST(RunProgramTest, KeepsBothStreamsAndTheExitStatus) {
    // More than a pipe holds on both streams at once: neither may block the other.
    TProgramRun run = RunProgram(
        "sh", {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2; read x; exit 3"});
    EXPECT_FALSE(run.Succeeded());
    EXPECT_EQ(run.StartError, 0);
    EXPECT_EQ(run.ExitStatus, 3);
    EXPECT_EQ(run.Output.size(), 300000u);
    EXPECT_EQ(run.Errors.size(), 200000u);
}

TEST(RunProgramTest, ReportsWhatFailed) {
    TProgramRun missing = RunProgram("brx-no-such-program", {"x"});
    EXPECT_EQ(missing.StartError, ENOENT);
    EXPECT_EQ(DescribeFailure("brx-no-such-program", {"x"}, missing),
              "brx-no-such-program x: No such file or directory");

    test::TestDir dir;
    std::ofstream(dir / "not-executable") << "#!/bin/sh\n";
    TProgramRun denied = RunProgram(dir / "not-executable", {});
    EXPECT_EQ(denied.StartError, EACCES);

    TProgramRun failed = RunProgram("sh", {"-c", "echo 'cannot do it' >&2; exit 2"});
    EXPECT_EQ(DescribeFailure("tool", {"a", "b"}, failed), "tool a b: exit status 2: cannot do it");

    // The shell sends SIGTERM to itself, so Signal is 15 while ExitStatus stays -1.
    TProgramRun killed = RunProgram("sh", {"-c", "kill -TERM $$"});
    EXPECT_EQ(killed.Signal, SIGTERM);
    EXPECT_EQ(killed.ExitStatus, -1);
    EXPECT_EQ(DescribeFailure("tool", {}, killed), "tool: ended by signal 15");

    // A run that succeeded describes as the empty string.
    EXPECT_EQ(DescribeFailure("sh", {}, RunProgram("true", {})), "");
}

}  // namespace
}  // namespace brx
