// CreateNew: a new archive is built beside the old one, which is replaced only when the new one
// is complete and holds a file; otherwise the old archive stays byte for byte.
#include <gtest/gtest.h>

#include "engine/common/errors.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

class CreateNew : public WriterTest {
  protected:
    void SetUp() override {
        WriterTest::SetUp();
        TqvCompress z;
        Configure(z, zip);
        z.FilesList() = {src + "/text.txt", src + "/run.dat"};
        ASSERT_EQ(z.ZipFiles(), 2);
        original = ReadFile(zip);
    }
    void ExpectOldArchive() {
        EXPECT_EQ(ReadFile(zip), original);
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.zip", "src"}));
    }
    std::string original;
};

TEST_F(CreateNew, TheNewArchiveHoldsOnlyTheFilesOfThisRun) {
    TqvCompress z;
    Configure(z, zip);
    z.CreateNew = true;
    z.FilesList() = {src + "/empty.txt"};
    EXPECT_EQ(z.ZipFiles(), 1);
    PyListing listing = PyZip(zip);
    EXPECT_EQ(listing.Names(), (std::vector<std::string>{"empty.txt"})) << listing.raw;
    EXPECT_EQ(listing.test, "ok") << listing.raw;
    EXPECT_EQ(z.Count(), 1);
}

struct TKeepCase {
    const char* label;
    bool cancel;          // the cancel token is set at the first file
    bool onlyMissing;     // every file named is missing: nothing is written
    bool commentChanged;  // a new comment does not make an empty run write
};

std::ostream& operator<<(std::ostream& os, const TKeepCase& c) {
    return os << c.label;
}

class CreateNewKeeps : public CreateNew, public testing::WithParamInterface<TKeepCase> {};

TEST_P(CreateNewKeeps, TheOldArchiveByteForByte) {
    const TKeepCase& c = GetParam();
    TCancelToken cancel;
    TqvCompress z;
    Configure(z, zip);
    z.CreateNew = true;
    z.CancelToken = &cancel;
    z.OnStartZip = [&](TqvCompress&, const std::string&, TZipHeaderInfo&, bool&) {
        if (c.cancel) cancel.Cancel();
    };
    if (c.commentChanged) z.SetZipComment("a new comment");
    z.FilesList() = {c.onlyMissing ? src + "/missing.txt" : src + "/random.bin"};
    if (c.cancel)
        EXPECT_THROW(z.ZipFiles(), EUserCanceled);
    else
        EXPECT_EQ(z.ZipFiles(), 0);
    ExpectOldArchive();
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateNewKeeps,
                         testing::Values(TKeepCase{"cancelled", true, false, false},
                                         TKeepCase{"nothing written", false, true, false},
                                         TKeepCase{"nothing written, comment changed", false, true,
                                                   true}));

TEST_F(CreateNew, AFileThatIsNoArchiveIsRefused) {
    WriteFile(zip, "notes, not an archive\n");
    original = ReadFile(zip);
    TqvCompress z;
    Configure(z, zip);
    z.CreateNew = true;
    z.FilesList() = {src + "/text.txt"};
    EXPECT_THROW(z.ZipFiles(), EUpdateRefused);
    ExpectOldArchive();
}

}  // namespace
}  // namespace brx
