// What a rewrite keeps of the archive file beside its content: owner, group, mode, ACL and
// extended attributes; a second hard link is never parted from the first; and a deletion that
// matches nothing writes nothing, so a full medium cannot get in the way of its answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/engine/compress/test_util.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;

ToolResult BrxIn(const std::string& cwd, const std::string& args) {
    return Shell("cd " + Quote(cwd) + " && " + Quote(BRX_BIN) + " " + args);
}

struct TWriteCase {
    const char* name;
    const char* args;  // run in the folder of arc.zip, which holds a.txt and b.txt
};

// Every command that rewrites the archive in its place.
const TWriteCase kWriters[] = {
    {"add", "add arc.zip c.txt"},
    {"delete", "delete arc.zip a.txt"},
    {"comment", "comment arc.zip --set 'new comment'"},
    {"repair onto itself", "repair arc.zip -o arc.zip"},
};

class BrxRewrite : public testing::Test {
  protected:
    void SetUp() override {
        WriteFile(dir / "a.txt", TextBytes(2000, 1));
        WriteFile(dir / "b.txt", TextBytes(3000, 2));
        WriteFile(dir / "c.txt", "added");
        ASSERT_EQ(BrxIn(dir.path(), "add arc.zip a.txt b.txt").status, 0);
        arc = dir / "arc.zip";
    }
    ScratchDir dir;
    std::string arc;
};

struct stat StatOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st;
}

TEST_F(BrxRewrite, KeepsOwnerGroupModeAclAndExtendedAttributes) {
    const std::string original = ReadFile(arc);
    for (const TWriteCase& c : kWriters) {
        SCOPED_TRACE(c.name);
        WriteFile(arc, original);
        ASSERT_EQ(Shell("chown 1234:2345 " + Quote(arc) + " && chmod 0640 " + Quote(arc) +
                        " && setfacl -m u:4321:r " + Quote(arc) + " && setfattr -n user.tag -v " +
                        "hello " + Quote(arc))
                      .status,
                  0);
        const std::string acl = Shell("getfacl -cp " + Quote(arc)).output;
        const ino_t before = StatOf(arc).st_ino;
        ToolResult r = BrxIn(dir.path(), c.args);
        ASSERT_EQ(r.status, 0) << r.output;
        struct stat st = StatOf(arc);
        EXPECT_NE(st.st_ino, before);  // a new file took the old one's place
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 2345u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(Shell("getfacl -cp " + Quote(arc)).output, acl);
        EXPECT_EQ(Shell("getfattr --absolute-names -n user.tag --only-values " + Quote(arc)).output,
                  "hello");
    }
}

TEST_F(BrxRewrite, AnArchiveWithASecondHardLinkIsLeftAsItIs) {
    const std::string other = dir / "other-name.zip";
    ASSERT_EQ(::link(arc.c_str(), other.c_str()), 0);
    const std::string original = ReadFile(arc);
    const ino_t inode = StatOf(arc).st_ino;
    for (const TWriteCase& c : kWriters) {
        SCOPED_TRACE(c.name);
        ToolResult r = BrxIn(dir.path(), c.args);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("has 2 hard links"), std::string::npos) << r.output;
        EXPECT_EQ(StatOf(arc).st_ino, inode);
        EXPECT_EQ(StatOf(arc).st_nlink, 2u);
        EXPECT_EQ(ReadFile(arc), original);
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.txt", "arc.zip", "b.txt",
                                                                    "c.txt", "other-name.zip"}));
    }
}

// The file size limit stands for a full disk: a copy of the archive cannot be written.
TEST_F(BrxRewrite, DeletingWhatIsNotThereAnswersBeforeWritingAnything) {
    WriteFile(dir / "big.bin", RandomBytes(200000, 3));
    ASSERT_EQ(BrxIn(dir.path(), "add arc.zip big.bin --level 0").status, 0);
    const std::string original = ReadFile(arc);
    for (const char* patterns : {"no-such.txt", "'*.doc' 'nothing/*'"}) {
        SCOPED_TRACE(patterns);
        ToolResult r = Shell("cd " + Quote(dir.path()) + " && ulimit -f 64 && " + Quote(BRX_BIN) +
                             " delete arc.zip " + patterns);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("no entry matches"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("room"), std::string::npos) << r.output;
        EXPECT_EQ(ReadFile(arc), original);
    }
}

}  // namespace
}  // namespace brx
