// Another program (Python's zipfile) appending to the archive while the writer rewrites it,
// through every operation the windows and jobs use: the writer throws EArchiveChanged, the
// other program's archive stays as it left it, and no temporary file is left.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/common/errors.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// Each parameter row is one operation that the writer runs while the archive is changed under it.
class ForeignChange : public WriterTest, public testing::WithParamInterface<TNamedWrite> {};

TEST_P(ForeignChange, TheWriterDropsItsArchiveAndKeepsTheOtherProgramsOne) {
    {
        TqvCompress z;
        Configure(z, zip);
        ASSERT_EQ(AddTree(z), 9);
    }
    WriteFile(dir / "other.txt", "the other program's entry");
    // Python opens the archive in append mode and adds other.txt, changing it after the writer has
    // started.
    const std::string append =
        "python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1], "
        "'a').write(sys.argv[2], 'other.txt')\" " +
        Quote(zip) + " " + Quote(dir / "other.txt");
    std::string changed;
    TqvCompress z;
    Configure(z, zip);
    // The fake clock moves one second per call, so OnProgress fires on every block, early in the
    // run.
    z.ProgressClock = [t = std::chrono::steady_clock::time_point{}]() mutable {
        return t += std::chrono::seconds(1);  // every block reported
    };
    z.OnProgress = [&](TqvDeCompress&, const TByteProgress&) {
        // Only the first progress report appends; changed keeps the archive as the other program
        // left it.
        if (!changed.empty()) return;
        EXPECT_EQ(Shell(append).status, 0);
        changed = ReadFile(zip);
    };
    EXPECT_THROW(GetParam().run(z, src), EArchiveChanged);
    ASSERT_FALSE(changed.empty()) << "the archive was never changed mid-run";
    // The writer must not replace the changed archive with its own result.
    EXPECT_EQ(ReadFile(zip), changed);
    // Only the archive and the two source items are present, so no temporary file remains.
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.zip", "other.txt", "src"}));
    EXPECT_TRUE(PyZip(zip).Find("other.txt"));
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignChange,
                         testing::Values(TNamedWrite{"add",
                                                     [](TqvCompress& z, const std::string& src) {
                                                         WriteFile(src + "/new.txt",
                                                                   TextBytes(50000, 9));
                                                         z.FilesList() = {src + "/new.txt"};
                                                         z.ZipFiles();
                                                     }},
                                         DeleteRow("*.txt"), CommentRow(),
                                         TNamedWrite{"repair onto itself",
                                                     [](TqvCompress& z, const std::string&) {
                                                         // true allows the output to be the archive's own
                                                         // name.
                                                         z.RepairArchive(z.ZipName(), true);
                                                     }}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so spaces in row names become underscores.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace brx
