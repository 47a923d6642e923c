// Files: what the engine relies on when it reads archives and replaces files.
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/common/errors.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

using test::TestDir;

// read returns fewer bytes than asked only at the end of the file, then 0; seek returns the new
// position, here 11 - 5 = 6.
TEST(File, WriteSeekReadAndShortReadAtEnd) {
    TestDir dir;
    File f(dir / "a.bin", FileMode::Create);
    f.write("hello world", 11);
    EXPECT_EQ(f.size(), 11u);
    EXPECT_EQ(f.seek(-5, SEEK_END), 6);
    char buf[16] = {};
    EXPECT_EQ(f.read(buf, sizeof buf), 5u);  // fewer bytes only at the end
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.position(), 11);
    EXPECT_EQ(f.read(buf, 1), 0u);
    f.truncate(5);
    EXPECT_EQ(f.size(), 5u);
}

// The descriptor is opened close-on-exec; moving hands the same descriptor to the new object and
// leaves the source not open, so only b's close releases it.
TEST(File, DescriptorIsCloseOnExecAndMovesOwnership) {
    TestDir dir;
    File a(dir / "x", FileMode::Create);
    EXPECT_TRUE(fcntl(a.fd(), F_GETFD) & FD_CLOEXEC);
    int fd = a.fd();
    File b = std::move(a);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(b.fd(), fd);
    b.close();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // closed exactly once
}

// Every failure throws EFileError carrying the path and errno, with the path also in the message,
// and it can be caught as EBrxError; writing through a file opened for reading throws too.
TEST(File, FailuresThrowOneBaseWithPathAndErrno) {
    TestDir dir;
    const std::string missing = dir / "missing";
    try {
        File f(missing, FileMode::Read);
        FAIL() << "opened a missing file";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.path(), missing);
        EXPECT_EQ(e.error(), ENOENT);
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    EXPECT_THROW(File(missing, FileMode::Read), EBrxError);
    File ro(dir / "ro", FileMode::Create);
    File reader(dir / "ro", FileMode::Read);
    EXPECT_THROW(reader.write("x", 1), EFileError);
}

// CreateExclusive refuses an existing name and also a symlink, even one whose target does not
// exist, and creates nothing at the target.
TEST(File, CreateExclusiveRefusesExistingNamesAndSymlinks) {
    TestDir dir;
    File(dir / "exists", FileMode::Create);
    EXPECT_THROW(File(dir / "exists", FileMode::CreateExclusive), EFileError);
    std::filesystem::create_symlink(dir / "target", dir / "link");
    EXPECT_THROW(File(dir / "link", FileMode::CreateExclusive), EFileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));  // nothing made through the link
}

// Modification times keep full nanoseconds, both through an open file and by path, including a
// negative time 1.5 s before the epoch.
TEST(File, ModificationTimeKeepsNanoseconds) {
    TestDir dir;
    const int64_t ns = 1700000000123456789;
    File f(dir / "t", FileMode::Create);
    f.setMtimeNs(ns);
    EXPECT_EQ(f.mtimeNs(), ns);
    SetFileMtimeNs(dir / "t", ns + 1);
    EXPECT_EQ(FileMtimeNs(dir / "t"), ns + 1);
    SetFileMtimeNs(dir / "t", -1500000000);  // before the epoch
    EXPECT_EQ(FileMtimeNs(dir / "t"), -1500000000);
}

// Two shared locks can be held together but block an exclusive one; once one is unlocked and the
// other's file closed, the exclusive lock succeeds and in turn blocks a new shared lock.
TEST(File, ExclusiveLockExcludesOtherOpenings) {
    TestDir dir;
    File writer(dir / "lock", FileMode::Create);
    File reader1(dir / "lock", FileMode::Read);
    File reader2(dir / "lock", FileMode::Read);
    EXPECT_TRUE(reader1.tryLock(LockKind::Shared));
    EXPECT_TRUE(reader2.tryLock(LockKind::Shared));
    EXPECT_FALSE(writer.tryLock(LockKind::Exclusive));
    reader1.unlock();
    reader2.close();
    EXPECT_TRUE(writer.tryLock(LockKind::Exclusive));
    EXPECT_FALSE(reader1.tryLock(LockKind::Shared));
}

// The new file gets the old one's modification time and has the same size, so only the file's
// identity can tell the stamps apart after the rename.
TEST(File, StampChangesWhenReplacedByRename) {
    TestDir dir;
    File(dir / "old", FileMode::Create).write("abc", 3);
    {
        File f(dir / "new", FileMode::Create);
        f.write("xyz", 3);
        f.sync();
    }
    SetFileMtimeNs(dir / "new", FileMtimeNs(dir / "old"));
    FileStamp before = StatFile(dir / "old");
    EXPECT_EQ(before, StatFile(dir / "old"));
    RenameFile(dir / "new", dir / "old");
    SyncFolder(dir.path());
    FileStamp after = StatFile(dir / "old");
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.mtimeNs, before.mtimeNs);
    EXPECT_NE(after, before);  // same size and time, other inode
    // UnlinkFile reports a missing name with false rather than throwing, while RenameFile throws
    // when its source is missing.
    EXPECT_TRUE(UnlinkFile(dir / "old"));
    EXPECT_FALSE(UnlinkFile(dir / "old"));
    EXPECT_THROW(RenameFile(dir / "old", dir / "x"), EFileError);
}

// Examining without throwing, kinds of entries, appending and replacing.
TEST(File, StampsAppendAndAtomicReplace) {
    // TryStatFile follows links by default, so a dangling link reads as missing; with true it
    // examines the link itself.
    TestDir dir;
    EXPECT_FALSE(TryStatFile(dir / "missing"));
    ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);
    EXPECT_FALSE(TryStatFile(dir / "dangling"));
    ASSERT_TRUE(TryStatFile(dir / "dangling", true));
    EXPECT_TRUE(TryStatFile(dir / "dangling", true)->isLink());
    EXPECT_TRUE(TryStatFile(dir.path())->isFolder());

    // Each pass opens in Append mode; the mode 0600 applies when the first opening creates the
    // file, and the second write adds to the end, giving 3 + 3 = 6 bytes.
    for (const char* text : {"one", "two"}) {
        File f(dir / "log", FileMode::Append, 0600);
        f.write(text, 3);
    }
    EXPECT_EQ(StatFile(dir / "log").size, 6u);
    EXPECT_EQ(StatFile(dir / "log").permissions(), 0600u);
    EXPECT_THROW(File(dir / "dangling", FileMode::Append), EFileError);  // never through a link
    EXPECT_FALSE(TryStatFile(dir / "missing"));

    // ReplaceAtomically moves the written file onto the target, which takes the new file's mode
    // and size and leaves no source name; with the source gone it throws and leaves the target as
    // it was.
    File fresh(dir / "fresh", FileMode::Create);
    fresh.write("new", 3);
    fresh.setMode(0640);
    fresh.sync();
    fresh.close();
    ReplaceAtomically(dir / "fresh", dir / "log");
    EXPECT_EQ(StatFile(dir / "log").size, 3u);
    EXPECT_EQ(StatFile(dir / "log").permissions(), 0640u);
    EXPECT_FALSE(TryStatFile(dir / "fresh"));
    EXPECT_THROW(ReplaceAtomically(dir / "fresh", dir / "log"), EFileError);
    EXPECT_EQ(StatFile(dir / "log").size, 3u);
}

}  // namespace
}  // namespace brx
