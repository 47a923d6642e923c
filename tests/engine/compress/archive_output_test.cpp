// The output stream refuses to let an archive pass 4 GiB and reports a full medium as
// ENotEnoughRoom, whatever layer writes to it.
#include "engine/compress/archive_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "engine/decompress/decompress.h"
#include "engine/records/zip_records.h"
#include "tests/engine/compress/test_util.h"

namespace brx {
namespace {

// ZIP64 takes what passes 4 GiB: the output does not stop there.
TEST(ArchiveOutput, GrowsPast4GiB) {
    test::ScratchDir dir;
    TArchiveOutput out;
    out.Open(File(dir / "big.zip", FileMode::Create));
    out.Seek(int64_t(0xFFFFFFFFll) - 4, soBeginning);  // sparse: nothing is stored
    EXPECT_NO_THROW(out.WriteBuffer("abcdefgh", 8));
    EXPECT_EQ(out.Position(), int64_t(0xFFFFFFFFll) + 4);
    out.Abandon();
}

TEST(ArchiveOutput, AFileSizeLimitBecomesNotEnoughRoom) {
    test::ScratchDir dir;
    std::string name = dir / "small.zip";
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            100000, 100000
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int code = 1;
        try {
            TArchiveOutput out;
            out.Open(File(name, FileMode::Create));
            std::string block(70000, 'x');
            out.WriteBuffer(block.data(), block.size());
            out.WriteBuffer(block.data(), block.size());
            out.Close();
        } catch (const ENotEnoughRoom&) {
            code = 0;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace brx
