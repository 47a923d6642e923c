// Whatever goes wrong during an update, the old archive stays byte for byte as it was and no
// temporary file is left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>

#include "engine/common/errors.h"
#include "engine/records/zip_records.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// Each test starts from a nine-entry archive whose bytes and folder listing are recorded right
// after it is built.
class Failures : public WriterTest {
  protected:
    void SetUp() override {
        WriterTest::SetUp();
        TqvCompress z;
        Configure(z, zip);
        ASSERT_EQ(AddTree(z), 9);
        original = ReadFile(zip);
        folderBefore = ListFolder(dir.path());
    }
    // Comparing the folder listing as well catches any temporary file left beside the archive.
    void ExpectUntouched() {
        EXPECT_EQ(ReadFile(zip), original);
        EXPECT_EQ(ListFolder(dir.path()), folderBefore);
    }
    std::string original;
    std::vector<std::string> folderBefore;
};

// setUp prepares the writer and its surroundings, and act runs the operation that is expected to
// throw.
struct FailureCase {
    const char* label;
    std::function<void(TqvCompress&, const std::string& src, const std::string& dir)> setUp;
    std::function<void(TqvCompress&)> act;
    const char* expectedError;  // a fragment of the message
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.label;
}

class FailureTable : public Failures, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTable, TheOldArchiveStaysAsItWas) {
    const FailureCase& c = GetParam();
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    c.setUp(z, src, dir.path());
    try {
        c.act(z);
        ADD_FAILURE() << "no error";
    } catch (const EBrxError& e) {
        // Any engine error is caught through its base type, so only the message fragment tells the
        // rows apart.
        EXPECT_NE(std::string(e.what()).find(c.expectedError), std::string::npos) << e.what();
    }
    // The file list is emptied even when the run fails.
    EXPECT_TRUE(z.FilesList().empty());
    ExpectUntouched();
}

void AddFiles(TqvCompress& z) {
    z.ZipFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureTable,
    testing::Values(FailureCase{"cancelled at the start",
                                [](TqvCompress& z, const std::string& src, const std::string&) {
                                    WriteFile(src + "/new.txt", "new");
                                    z.FilesList() = {src + "/new.txt"};
                                    // Stopping in the first event cancels the run before anything
                                    // is written.
                                    z.OnStartZipInfo = [](TqvCompress&, int, int64_t, TEndCentral&,
                                                          bool& stop) { stop = true; };
                                },
                                AddFiles, "cancelled"},
                    FailureCase{"an archive another program is writing",
                                [](TqvCompress& z, const std::string& src, const std::string& dir) {
                                    // The File is static so the open file and its lock outlive
                                    // this lambda and are still held while the run tries to update
                                    // the archive.
                                    static File holder;
                                    holder = File(dir + "/a.zip", FileMode::Read);
                                    // An exclusive lock stands for a program writing the archive;
                                    // the shared lock in the next row stands for a program reading
                                    // it.
                                    holder.lock(LockKind::Exclusive);
                                    z.FilesList() = {src + "/text.txt"};
                                    z.ZipAction = zaReplace;
                                },
                                AddFiles, "another program"},
                    FailureCase{"an archive another program is reading",
                                [](TqvCompress& z, const std::string& src, const std::string& dir) {
                                    static File reader;
                                    reader = File(dir + "/a.zip", FileMode::Read);
                                    reader.lock(LockKind::Shared);
                                    z.FilesList() = {src + "/text.txt"};
                                    z.ZipAction = zaReplace;
                                },
                                AddFiles, "in use"},
                    FailureCase{"a split archive is never updated",
                                [](TqvCompress& z, const std::string& src, const std::string&) {
                                    // Setting a split mode on the writer makes the update of this
                                    // archive refused.
                                    z.SetMultiMode(mmBlocks);
                                    z.FilesList() = {src + "/text.txt"};
                                },
                                AddFiles, "split archive"}));

TEST_F(Failures, AFileThatIsNoArchiveIsNeverOverwritten) {
    WriteFile(zip, "these are notes, not an archive\n");
    original = ReadFile(zip);
    for (int op = 0; op < 2; ++op) {
        TqvCompress z;
        z.SetZipName(zip);
        // The first pass adds a file, and the second deletes with a pattern matching everything.
        z.FilesList() = {op == 0 ? src + "/text.txt" : "*"};
        EXPECT_THROW(op == 0 ? z.ZipFiles() : z.DeleteMatchingEntries(), EUpdateRefused);
        ExpectUntouched();
    }
}

TEST_F(Failures, AnOverlongCommentIsRefusedBeforeAnythingIsWritten) {
    TqvCompress z;
    z.SetZipName(zip);
    z.ReadZip();
    // 65536 characters is one more than the 16-bit comment length of the end record can hold, and
    // the comment is refused when it is set.
    EXPECT_THROW(z.SetZipComment(std::string(65536, 'c')), ESizeLimitError);
    // Nothing is pending, so this save must leave the file as it was.
    z.SaveChangedArchive();
    ExpectUntouched();
}

// Runs an update in a child process so the limits and signals stay there.
int UpdateInChild(const std::string& zip, const std::string& src, rlim_t fileLimit,
                  int pipeToParent) {
    pid_t child = ::fork();
    // In the parent, fork returns the child's id, and the function returns it at once; only the
    // child goes on.
    if (child != 0) return child;
    ::signal(SIGXFSZ, SIG_IGN);
    if (fileLimit) {
        struct rlimit limit {
            fileLimit, fileLimit
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Exit status is 0 when the update succeeds, 1 for ENotEnoughRoom and 2 for any other
    // exception.
    int code = 3;
    try {
        TqvCompress z;
        z.SetZipName(zip);
        z.ZipAction = zaReplace;
        z.PackLevel = 0;
        // Each call moves a fake clock one second forward, so progress is reported after every
        // block.
        z.ProgressClock = [t = std::chrono::steady_clock::time_point{}]() mutable {
            return t += std::chrono::seconds(1);  // every block reported
        };
        z.OnTotalPercentDone = [&](TqvDeCompress&, int percent) {
            // Tells the parent through the pipe that the update is half done, then waits for the
            // signal. With -1 as the pipe this never happens.
            if (pipeToParent >= 0 && percent >= 50) {
                char c = 'x';
                (void)!::write(pipeToParent, &c, 1);
                ::pause();  // killed here, in the middle of the update
            }
        };
        z.FilesList() = {src + "/*"};
        z.Recurse = true;
        z.ZipFiles();
        code = 0;
    } catch (const ENotEnoughRoom&) {
        code = 1;
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

TEST_F(Failures, AFullDiskLeavesTheOldArchive) {
    WriteFile(src + "/big.bin", RandomBytes(400000, 9));
    // The limit is the old size plus 100000 bytes. The 400000 random bytes are stored at PackLevel
    // 0 and need more than that, so writing the new archive runs out of room.
    int child = UpdateInChild(zip, src, original.size() + 100000, -1);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // ENotEnoughRoom
    ExpectUntouched();
}

TEST_F(Failures, AProcessKilledInTheMiddleLeavesTheOldArchive) {
    WriteFile(src + "/big.bin", RandomBytes(400000, 9));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int child = UpdateInChild(zip, src, 0, fds[1]);
    char c;
    // Blocks until the child reports half its progress, so the kill lands in the middle of the
    // update.
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(ReadFile(zip), original);
    // Only the killed run's temporary file is new beside it.
    for (const std::string& name : ListFolder(dir.path()))
        if (name.rfind("qvZ", 0) == 0) std::filesystem::remove(dir / name);
    ExpectUntouched();
}

}  // namespace
}  // namespace brx
