// An archive made elsewhere holding one name twice can still be added to, deleted from and
// commented; nothing of it is dropped unless asked for.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// Each entry as "name=content", in the archive's order, as Python reads it.
std::string PyEntries(const std::string& zip) {
    // Prints the entries on one line and the archive comment on the next, so an archive with no
    // comment ends in an empty line.
    std::string script =
        "import sys,zipfile\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "print(' '.join(i.filename+'='+z.read(i).decode() for i in z.infolist()))\n"
        "print(z.comment.decode())";
    // -W ignore silences zipfile's warnings about a duplicate name.
    return Shell("python3 -W ignore -c " + Quote(script) + " " + Quote(zip)).output;
}

struct TwinCase {
    const char* label;
    std::function<void(TqvCompress&, const std::string& folder)> run;
    std::string expected;  // PyEntries after the run
};

std::ostream& operator<<(std::ostream& os, const TwinCase& c) {
    return os << c.label;
}

class TwinNames : public WriterTest, public testing::WithParamInterface<TwinCase> {};

TEST_P(TwinNames, BothEntriesOfTheNameStay) {
    const TwinCase& c = GetParam();
    // Writes a.txt twice, with contents one and two, then b.txt.
    std::string make =
        "import sys,zipfile\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        " z.writestr('a.txt','one'); z.writestr('a.txt','two'); z.writestr('b.txt','b')";
    ASSERT_EQ(Shell("python3 -W ignore -c " + Quote(make) + " " + Quote(zip)).status, 0);
    std::string folder = dir / "in";
    // The file offered for replacement holds "new a"; c.txt is a name not yet in the archive.
    WriteFile(folder + "/a.txt", "new a");
    WriteFile(folder + "/c.txt", "c");
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    c.run(z, folder);
    EXPECT_EQ(PyEntries(zip), c.expected);
    EXPECT_EQ(PyZip(zip).test, "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwinNames,
    testing::Values(TwinCase{"add another name",
                             [](TqvCompress& z, const std::string& f) {
                                 z.FilesList() = {f + "/c.txt"};
                                 // The new entry is appended after the three existing ones, and
                                 // both twins stay.
                                 EXPECT_EQ(z.ZipFiles(), 1);
                             },
                             "a.txt=one a.txt=two b.txt=b c.txt=c\n\n"},
                    // The last of the twins is the one most readers take: it is the one replaced.
                    TwinCase{"replace the twin name",
                             [](TqvCompress& z, const std::string& f) {
                                 z.ZipAction = zaReplace;
                                 z.FilesList() = {f + "/a.txt"};
                                 // The replaced twin keeps its place: the result reads a.txt=one
                                 // a.txt=new a b.txt=b, with new a not moved to the end.
                                 EXPECT_EQ(z.ZipFiles(), 1);
                             },
                             "a.txt=one a.txt=new a b.txt=b\n\n"},
                    TwinCase{"delete another name",
                             [](TqvCompress& z, const std::string&) {
                                 z.FilesList() = {"b.txt"};
                                 // Only b.txt goes, and both a.txt entries remain in their order.
                                 EXPECT_EQ(z.DeleteMatchingEntries(), 1);
                             },
                             "a.txt=one a.txt=two\n\n"},
                    TwinCase{"comment",
                             [](TqvCompress& z, const std::string&) {
                                 // The archive is read first, so the comment is set on the loaded
                                 // directory and saved along with all three entries.
                                 z.ReadZip();
                                 z.SetZipComment("note");
                                 z.SaveChangedArchive();
                             },
                             "a.txt=one a.txt=two b.txt=b\nnote\n"}));

}  // namespace
}  // namespace brx
