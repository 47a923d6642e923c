/*
 * Checks the platform's open calls against scripts named xdg-open and xdg-email, written into a
 * folder placed first on PATH. ShellOpenFile and OpenFolderInExplorer start the opener detached,
 * so the fixture polls for the record file the script leaves behind. MailAttachment waits for the
 * mailer and reports its exit status. The recorded working folder and arguments show that each
 * name reaches the program as one absolute argument, not through a shell.
 */
#include "platform/shell_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

std::string RecordOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in xdg-open on PATH that writes its working folder and each argument on a line.
class ShellOpenTest : public testing::Test {
  protected:
    void SetUp() override {
        // PATH is changed for the whole process, so it is saved here and put back in TearDown; an
        // unset PATH comes back as an empty one.
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        fs::create_directories(T("bin"));
        // The script writes record.tmp and then renames it to record, so once record exists
        // Record() reads it complete.
        std::ofstream(T("bin/xdg-open")) << "#!/bin/sh\n"
                                            "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \""
                                         << T("record.tmp") << "\"\nmv \"" << T("record.tmp")
                                         << "\" \"" << T("record") << "\"\n";
        ::chmod(T("bin/xdg-open").c_str(), 0755);
        ::setenv("PATH", (T("bin") + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }
    std::string T(const std::string& rest) const { return dir.path() + "/" + rest; }
    // The opener runs detached: wait for its record.
    std::string Record() const {
        // Polls up to 500 times at 10 ms, about five seconds, then reads whatever is there; a
        // missing record reads as empty and fails the comparison.
        for (int i = 0; i < 500 && !fs::exists(T("record")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(T("record"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    test::TestDir dir;
    std::string savedPath;
};

TEST_F(ShellOpenTest, PassesTheNameAsOneArgumentWithoutAShell) {
    // The name holds $(...), backticks, a semicolon, both quote kinds and a leading -n; it must
    // appear as one bracketed argument, and no pwned file may appear in either folder.
    const std::string name = "-n $(touch pwned) `id` ; a'b\".txt";
    fs::create_directories(T("my dir"));
    std::ofstream(T("my dir/" + name)) << "x";
    ASSERT_TRUE(ShellOpenFile(T("my dir/" + name), true));
    // The first record line is the script's pwd, so the opener ran in the file's own folder.
    EXPECT_EQ(Record(), T("my dir") + "\n[" + T("my dir/" + name) + "]\n");
    EXPECT_FALSE(fs::exists(T("my dir/pwned")));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ShellOpenTest, RelativeNamesBecomeAbsolute) {
    std::string saved = fs::current_path();
    fs::current_path(dir.path());
    std::ofstream("-rf") << "x";
    bool ok = ShellOpenFile("-rf", false);
    // The current folder is restored before any assertion, so a failing check cannot leave the
    // process inside the folder TestDir removes.
    fs::current_path(saved);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Record(), dir.path() + "\n[" + T("-rf") + "]\n");
}

TEST_F(ShellOpenTest, OpensExistingFoldersOnly) {
    EXPECT_FALSE(OpenFolderInExplorer(T("missing")));
    fs::create_directories(T("sub dir"));
    // The trailing slash is dropped from the argument, and the opener runs in the folder's parent.
    ASSERT_TRUE(OpenFolderInExplorer(T("sub dir/")));
    EXPECT_EQ(Record(), dir.path() + "\n[" + T("sub dir") + "]\n");
}

TEST_F(ShellOpenTest, WithoutAnOpenerItFailsOrRaises) {
    ::setenv("PATH", T("empty").c_str(), 1);
    // With no opener on PATH, a false second argument gives a false return, while true throws
    // EShellOpenError whose message ends with the path on its own line.
    EXPECT_FALSE(ShellOpenFile("/tmp/x.txt", false));
    try {
        ShellOpenFile("/tmp/x.txt", true);
        FAIL() << "no exception";
    } catch (const EShellOpenError& e) {
        EXPECT_TRUE(std::string(e.what()).ends_with(" \n( /tmp/x.txt )")) << e.what();
    }
}

TEST_F(ShellOpenTest, AMissingWorkingFolderIsReported) {
    // A working folder that does not exist gives a nonzero result; an empty one is accepted and
    // the program runs.
    EXPECT_NE(SpawnDetached("xdg-open", {"x"}, T("missing")), 0);
    EXPECT_EQ(SpawnDetached("xdg-open", {"x"}, ""), 0);
    EXPECT_TRUE(Record().ends_with("\n[x]\n"));  // let the opener finish before the folder goes
}

// A stand-in xdg-email that records its arguments and whether the attachment is still there,
// then ends with the given status.
void WriteMailer(const std::string& path, const std::string& record, int status) {
    // test -f on $2, the path after --attach, records whether the attachment still exists while
    // the mailer runs.
    std::ofstream(path) << "#!/bin/sh\n"
                           "{ for a in \"$@\"; do echo \"[$a]\"; done; test -f \"$2\" && echo "
                           "present; } > \""
                        << record << "\"\nexit " << status << "\n";
    ::chmod(path.c_str(), 0755);
}

TEST_F(ShellOpenTest, MailWaitsForTheMailerAndTellsItsAnswer) {
    const std::string name = "-a $(id) 'x'.zip";
    std::ofstream(T(name)) << "zip";
    int waits = 0;
    auto wait = [&waits] { ++waits; };
    WriteMailer(T("bin/xdg-email"), T("mail"), 0);
    EXPECT_TRUE(MailAttachment(T(name), wait));
    EXPECT_EQ(RecordOf(T("mail")), "[--attach]\n[" + T(name) + "]\npresent\n");
    WriteMailer(T("bin/xdg-email"), T("mail"), 3);
    // A mailer ending with status 3 makes MailAttachment return false.
    EXPECT_FALSE(MailAttachment(T(name), wait));
    ::setenv("PATH", T("empty").c_str(), 1);
    // With no mailer on PATH it returns false even with an empty wait callback, and RunAndWait
    // gives -1 for a program that cannot start.
    EXPECT_FALSE(MailAttachment(T(name), {}));
    EXPECT_EQ(RunAndWait("xdg-email", {}, {}), -1);
}

}  // namespace
}  // namespace brx
