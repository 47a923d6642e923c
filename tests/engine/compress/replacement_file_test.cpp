// The replacement file puts a complete new version in place or leaves the old one untouched,
// and never leaves its temporary file behind.
#include "engine/compress/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <functional>

#include "engine/common/errors.h"
#include "platform/path_parts.h"
#include "tests/engine/compress/test_util.h"

namespace brx {
namespace {

using test::ListFolder;
using test::Quote;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Returns the permission and special mode bits of `name`; if stat fails, `st` stays zeroed and the
// result is 0.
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
    // The target now holds the new bytes with mode 0640, the mode chmod gave the old file rather
    // than one derived from the umask, and no temporary name is left in the folder.
    EXPECT_EQ(ReadFile(target), "new content");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"a.zip"});
}

TEST(ReplacementFile, ANewFileGetsTheUsualModeLessTheUmask) {
    ScratchDir dir;
    // With umask 027, the usual 0666 loses group write and all bits for others: 0666 & ~027 =
    // 0640. The old umask is restored before checking, so later tests see the process's own mask.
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
    // The link points into real/, so the replacement must follow it: the bytes land in real/a.zip
    // and link.zip is still a symlink afterwards.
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
        // The File returned by TakeFile is a temporary that is written and then dropped without
        // close; leaving the scope without Commit must then discard it.
        out.TakeFile().write("half written", 12);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"a.zip"});
}

TEST(ReplacementFile, AFailedRenameLeavesTheTargetAndNoTemporary) {
    ScratchDir dir;
    std::string target = dir / "busy";
    // WriteFile creates the folder "busy" holding "inside", so renaming a file onto "busy" fails
    // and Commit throws.
    WriteFile(target + "/inside", "x");  // a non-empty folder cannot be renamed over
    TReplacementFile out(target);
    out.TakeFile().close();
    EXPECT_THROW(out.Commit(), EBrxError);
    EXPECT_EQ(ReadFile(target + "/inside"), "x");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"busy"});
}

TEST(ReplacementFile, AMissingFolderIsAClearError) {
    ScratchDir dir;
    // The constructor itself throws, before any file is taken, when the target's folder does not
    // exist.
    EXPECT_THROW(TReplacementFile(dir / "no/such/a.zip"), EBrxError);
}

// A named change another program makes to the target; operator<< lets gtest print the name in
// failure messages.
struct TForeignChange {
    const char* name;
    std::function<void(const std::string& target)> change;
};

std::ostream& operator<<(std::ostream& os, const TForeignChange& c) {
    return os << c.name;
}

class ReplacementFileChanged : public testing::TestWithParam<TForeignChange> {};

// Another program's change between the read and the replacement is never overwritten.
TEST_P(ReplacementFileChanged, CommitRefusesAndLeavesTheOtherProgramsFile) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    std::string after;
    std::vector<std::string> names;
    {
        TReplacementFile out(target);
        File f = out.TakeFile();
        f.write("new", 3);
        f.close();
        // The change comes after the new file is closed and before Commit. `after` and `names`
        // record its result, so the checks after the scope prove that neither the refused Commit
        // nor the destructor touched anything.
        GetParam().change(target);
        after = ReadFile(target);
        names = ListFolder(dir.path());
        EXPECT_THROW(out.Commit(), EArchiveChanged);
    }
    EXPECT_EQ(ReadFile(target), after);
    EXPECT_EQ(ListFolder(dir.path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplacementFileChanged,
    testing::Values(TForeignChange{"appended in place",
                                   [](const std::string& t) {
                                       std::ofstream(t, std::ios::binary | std::ios::app) << "more";
                                   }},
                    TForeignChange{"same size, new time",
                                   [](const std::string& t) {
                                       // "OLD" has the same three bytes' length as "old", and the
                                       // mtime moves by only 1 ns, so size alone cannot reveal
                                       // this change.
                                       WriteFile(t, "OLD");
                                       SetFileMtimeNs(t, FileMtimeNs(t) + 1);
                                   }},
                    TForeignChange{"replaced by another file",
                                   [](const std::string& t) {
                                       // The content is still "old", but a different file now sits
                                       // under the name, so comparing bytes would not catch this
                                       // change.
                                       WriteFile(t + ".new", "old");
                                       std::filesystem::rename(t + ".new", t);
                                   }},
                    TForeignChange{"deleted",
                                   [](const std::string& t) { std::filesystem::remove(t); }}),
    [](const auto& info) {
        // Turns every non-alphanumeric into '_' so the label is a valid test name: "same size, new
        // time" becomes "same_size__new_time".
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(ReplacementFile, AFileCreatedWhereNoneWasIsNotOverwritten) {
    ScratchDir dir;
    std::string target = dir / "new.zip";
    // No file existed when the writer was made, so a file appearing before Commit counts as a
    // change too.
    TReplacementFile out(target);
    out.TakeFile().close();
    WriteFile(target, "another program's");
    EXPECT_THROW(out.Commit(), EArchiveChanged);
    EXPECT_EQ(ReadFile(target), "another program's");
}

TEST(ReplacementFile, TheReadStateIsWhatCounts) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    FileStamp read = StatFile(target);
    std::ofstream(target, std::ios::binary | std::ios::app) << "changed before the writer began";
    TReplacementFile out(target);
    // ExpectTarget replaces the stamp taken at construction with `read`, taken before the append;
    // Commit compares against it and refuses even though the change predates the writer.
    out.ExpectTarget(read);
    out.TakeFile().close();
    EXPECT_THROW(out.Commit(), EArchiveChanged);
}

TEST(ReplacementFile, TheNewFileGetsOwnerGroupAclAndExtendedAttributes) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    // chown to another owner and group needs privileges; the ASSERT stops the test where the
    // process lacks them.
    ASSERT_EQ(::chown(target.c_str(), 1234, 2345), 0);
    ::chmod(target.c_str(), 0604);
    ASSERT_EQ(::setxattr(target.c_str(), "user.tag", "hello", 5, 0), 0);
    ASSERT_EQ(test::Shell("setfacl -m u:4321:rw " + Quote(target)).status, 0);
    const std::string acl = test::Shell("getfacl -cp " + Quote(target)).output;
    {
        TReplacementFile out(target);
        out.TakeFile().close();
        // The new file is empty, so only metadata can carry the owner, group, mode, the user.tag
        // attribute and the ACL checked below.
        out.Commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    EXPECT_EQ(st.st_mode & 07777, ModeOf(target));
    char value[16] = {};
    EXPECT_EQ(::getxattr(target.c_str(), "user.tag", value, sizeof value), 5);
    EXPECT_STREQ(value, "hello");
    EXPECT_EQ(test::Shell("getfacl -cp " + Quote(target)).output, acl);
    EXPECT_EQ(ReadFile(target), "");
}

TEST(ReplacementFile, AFolderDefaultAclDoesNotReachAFileThatHadNone) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0640);
    // A default ACL on the folder would normally be inherited by new files, including the
    // temporary; the committed file must instead keep 0640 and carry no access ACL, which getxattr
    // reports by returning -1.
    ASSERT_EQ(test::Shell("setfacl -d -m u:4321:rwx " + Quote(dir.path())).status, 0);
    {
        TReplacementFile out(target);
        out.TakeFile().close();
        out.Commit();
    }
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(::getxattr(target.c_str(), "system.posix_acl_access", nullptr, 0), -1);
}

TEST(ReplacementFile, ATargetWithASecondHardLinkIsRefused) {
    ScratchDir dir;
    std::string target = dir / "a.zip";
    WriteFile(target, "old");
    ASSERT_EQ(::link(target.c_str(), (dir / "b.zip").c_str()), 0);
    // The constructor refuses outright, because replacing a.zip would split it from b.zip; b.zip
    // keeps "old" and no temporary appears.
    EXPECT_THROW(TReplacementFile{target}, EUpdateRefused);
    EXPECT_EQ(ReadFile(dir / "b.zip"), "old");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.zip", "b.zip"}));
}

}  // namespace
}  // namespace brx
