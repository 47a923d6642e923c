// The replacement file puts a complete new version in place or leaves the old one untouched,
// and never leaves its temporary file behind.
#include "engine/compress/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/common/errors.h"
#include "platform/path_parts.h"
#include "tests/engine/compress/test_util.h"

namespace brx {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

mode_t ModeOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplacementFile, CommitReplacesAndKeepsThePermissionsOfTheOldFile) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        TReplacementFile out(target);
        File f = out.TakeFile();
        f.write("new content", 11);
        f.close();
        EXPECT_EQ(ReadFile(target), "old");  // nothing changes before Commit
        // The new file has no name yet: a process killed now leaves nothing.
        EXPECT_EQ(out.TempName(), "");
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"a.zip"});
        out.Commit();
    }
    EXPECT_EQ(ReadFile(target), "new content");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"a.zip"});
}

TEST(ReplacementFile, ANewFileGetsTheUsualModeLessTheUmask) {
    ScratchDir dir;
    mode_t old = ::umask(027);
    {
        TReplacementFile out(dir / "new.zip");
        out.TakeFile().close();
        out.Commit();
    }
    ::umask(old);
    EXPECT_EQ(ModeOf(dir / "new.zip"), 0640u);
}

TEST(ReplacementFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    ScratchDir dir;
    WriteFile(dir / "real/a.zip", "old");
    std::filesystem::create_symlink(dir / "real/a.zip", dir / "link.zip");
    {
        TReplacementFile out(dir / "link.zip");
        File f = out.TakeFile();
        f.write("new", 3);
        f.close();
        out.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.zip"));
    EXPECT_EQ(ReadFile(dir / "real/a.zip"), "new");
}

TEST(ReplacementFile, WithoutCommitTheOldFileStaysAndTheTemporaryGoes) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    {
        TReplacementFile out(target);
        out.TakeFile().write("half written", 12);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"a.zip"});
}

TEST(ReplacementFile, AFailedRenameLeavesTheTargetAndNoTemporary) {
    ScratchDir dir;
    std::string target = dir / "busy";
    WriteFile(target + "/inside", "x");  // a non-empty folder cannot be renamed over
    TReplacementFile out(target);
    out.TakeFile().close();
    EXPECT_THROW(out.Commit(), EBrxError);
    EXPECT_EQ(ReadFile(target + "/inside"), "x");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"busy"});
}

TEST(ReplacementFile, AMissingFolderIsAClearError) {
    ScratchDir dir;
    EXPECT_THROW(TReplacementFile(dir / "no/such/a.zip"), EBrxError);
}

}  // namespace
}  // namespace brx
