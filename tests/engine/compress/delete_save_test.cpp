// Deleting entries by patterns, saving a changed comment, and disposing of source files.
#include <gtest/gtest.h>

#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// An archive with these stored names, made from files below `root`.
void MakeArchive(const std::string& zip, const std::string& root,
                 const std::vector<std::string>& names) {
    // Each file holds "content of " plus its own name, so no two files share content.
    for (const std::string& n : names) WriteFile(root + "/" + n, "content of " + n);
    TqvCompress z;
    z.SetZipName(zip);
    // With relative paths under root, a file root/docs/a.tmp is stored as docs/a.tmp.
    z.SetRootDir(root);
    z.SetRelativePaths(true);
    for (const std::string& n : names) z.FilesList().push_back(root + "/" + n);
    ASSERT_EQ(z.ZipFiles(), int(names.size()));
}

// Two entries share the base name readme.txt at different depths, and one extension is upper case;
// the pattern rows below rely on both.
const std::vector<std::string> kNames = {"readme.txt", "docs/readme.txt", "docs/a.tmp",
                                         "b.tmp",      "keep.txt",        "docs/sub/c.TMP"};

// patterns goes into FilesList, deleted is the expected count, and remaining holds the names left
// afterwards in archive order.
struct DeleteCase {
    std::vector<std::string> patterns;
    int deleted;
    std::vector<std::string> remaining;
};

// Lets gtest print the patterns of a failing row.
std::ostream& operator<<(std::ostream& os, const DeleteCase& c) {
    for (const auto& p : c.patterns) os << p << " ";
    return os;
}

class DeletePatterns : public WriterTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletePatterns, MatchingEntriesGoAndTheRestStayInOrder) {
    const DeleteCase& c = GetParam();
    MakeArchive(zip, dir / "d", kNames);
    TqvCompress z;
    z.SetZipName(zip);
    std::vector<std::string> asked;
    // The handler never sets skip, so it only counts: there is one call per entry actually
    // deleted.
    z.OnDeleteEntry = [&](TqvCompress&, const std::string& n, bool&) { asked.push_back(n); };
    z.FilesList() = c.patterns;
    EXPECT_EQ(z.DeleteMatchingEntries(), c.deleted);
    EXPECT_EQ(int(asked.size()), c.deleted);
    PyListing py = PyZip(zip);
    EXPECT_EQ(py.Names(), c.remaining);
    EXPECT_EQ(py.test, "ok");
    // The run consumes the pattern list.
    EXPECT_TRUE(z.FilesList().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeletePatterns,
    testing::Values(DeleteCase{{"*.tmp"}, 3, {"readme.txt", "docs/readme.txt", "keep.txt"}},
                    DeleteCase{{"docs\\readme.txt"},
                               1,
                               {"readme.txt", "docs/a.tmp", "b.tmp", "keep.txt", "docs/sub/c.TMP"}},
                    DeleteCase{{"docs/readme.txt"},
                               1,
                               {"readme.txt", "docs/a.tmp", "b.tmp", "keep.txt", "docs/sub/c.TMP"}},
                    DeleteCase{
                        {"readme.txt"},
                        1,
                        {"docs/readme.txt", "docs/a.tmp", "b.tmp", "keep.txt", "docs/sub/c.TMP"}},
                    DeleteCase{{"docs/*"}, 3, {"readme.txt", "b.tmp", "keep.txt"}},
                    DeleteCase{{"*.tmp", "keep.txt"}, 4, {"readme.txt", "docs/readme.txt"}},
                    // plain names ignore letter case too
                    DeleteCase{{"DOCS/README.TXT"},
                               1,
                               {"readme.txt", "docs/a.tmp", "b.tmp", "keep.txt", "docs/sub/c.TMP"}},
                    DeleteCase{{"nothing*"}, 0, kNames}));

TEST_F(WriterTest, SkippingADeletionKeepsThatEntryAndEndsThePattern) {
    MakeArchive(zip, dir / "d", kNames);
    TqvCompress z;
    z.SetZipName(zip);
    z.OnDeleteEntry = [](TqvCompress&, const std::string& n, bool& skip) {
        // The name reaches the handler with backslashes. If it did not match here, all three .tmp
        // entries would be deleted instead of none.
        skip = n == "docs\\a.tmp";
    };
    z.FilesList() = {"*.tmp"};
    // Skipping docs/a.tmp also spares b.tmp and docs/sub/c.TMP, which come after it in the
    // archive.
    EXPECT_EQ(z.DeleteMatchingEntries(), 0);  // the first match kept, and the pattern with it
    EXPECT_EQ(PyZip(zip).Names(), kNames);
}

// Names chosen in a list are deleted as they are, whatever wildcard characters they hold.
TEST_F(WriterTest, ExactNamesDeleteOnlyTheNamedEntries) {
    const std::vector<std::string> names = {"a*.txt",  "aXb.txt", "A.txt",   "a.txt",
                                            "<x>.txt", "x.txt",   "d/?.txt", "d/q.txt"};
    // Python's zipfile stores these names as given, including *, ? and angle brackets, and each
    // entry's content equals its name.
    std::string command =
        "python3 -c 'import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
        "    [z.writestr(n, n) for n in sys.argv[2:]]' " +
        Quote(zip);
    for (const std::string& n : names) command += " " + Quote(n);
    ASSERT_EQ(Shell(command).status, 0);
    TqvCompress z;
    z.SetZipName(zip);
    // Names are compared literally: a*.txt deletes only the entry named a*.txt and not aXb.txt,
    // and d/?.txt spares d/q.txt.
    z.ExactNames = true;
    z.FilesList() = {"a*.txt", "a.txt", "<x>.txt", "d/?.txt", "missing.txt"};
    // Four of the five names exist. missing.txt matches nothing and raises no error, and A.txt
    // stays although a.txt is named.
    EXPECT_EQ(z.DeleteMatchingEntries(), 4);
    PyListing py = PyZip(zip);
    EXPECT_EQ(py.Names(), (std::vector<std::string>{"aXb.txt", "A.txt", "x.txt", "d/q.txt"}));
    EXPECT_EQ(py.test, "ok");
}

TEST_F(WriterTest, DeletingFromAMissingArchiveCreatesNothing) {
    TqvCompress z;
    z.SetZipName(zip);
    z.FilesList() = {"*"};
    // Deleting needs an existing archive, and the error comes without any file being created.
    EXPECT_THROW(z.DeleteMatchingEntries(), EFileError);
    EXPECT_FALSE(std::filesystem::exists(zip));
}

TEST_F(WriterTest, SaveChangedArchiveCopiesEntriesAndStoresTheNewComments) {
    // entries made by zip, with its extra fields
    ASSERT_EQ(Shell("cd " + Quote(src) + " && zip -q -r " + Quote(zip) + " .").status, 0);
    PyListing before = PyZip(zip);
    auto stamp = StatFile(zip);
    TqvCompress z;
    z.SetZipName(zip);
    z.ReadZip();
    z.SaveChangedArchive();  // nothing changed: nothing written
    // The stamp must match, so a save with no change leaves the file as it was.
    EXPECT_EQ(StatFile(zip), stamp);

    z.SetZipComment("archive comment");
    z.SetFileComment(0, "first entry");
    z.SaveChangedArchive();
    // Saving clears the modified flag of the end record, while the new comment stays readable from
    // the object.
    EXPECT_FALSE(z.EndRecord().Modified);
    EXPECT_EQ(z.ZipComment(), "archive comment");
    PyListing after = PyZip(zip);
    EXPECT_EQ(after.test, "ok");
    EXPECT_EQ(after.commentHex, Hex("archive comment"));
    ASSERT_EQ(after.entries.size(), before.entries.size());
    for (size_t i = 0; i < after.entries.size(); ++i) {
        EXPECT_EQ(after.entries[i].name, before.entries[i].name);
        EXPECT_EQ(after.entries[i].crc, before.entries[i].crc);
        // The extra fields zip wrote must come through the rewrite unchanged, entry by entry.
        EXPECT_EQ(after.entries[i].extraHex, before.entries[i].extraHex);
        EXPECT_EQ(after.entries[i].commentHex, i == 0 ? Hex("first entry") : "");
    }
    // Info-ZIP's own test must also accept the rewritten archive.
    EXPECT_EQ(Shell("unzip -tq " + Quote(zip)).status, 0);
}

// A second object adding a file must carry over the comment that the first one saved.
TEST_F(WriterTest, TheArchiveCommentSurvivesAnUpdate) {
    TqvCompress z;
    z.SetZipName(zip);
    z.FilesList() = {src + "/text.txt"};
    z.ZipFiles();
    z.SetZipComment("kept");
    z.SaveChangedArchive();
    TqvCompress again;
    again.SetZipName(zip);
    again.FilesList() = {src + "/run.dat"};
    again.ZipFiles();
    EXPECT_EQ(PyZip(zip).commentHex, Hex("kept"));
}

TEST_F(WriterTest, DisposeDeletesOnlyFilesWhoseContentIsInTheArchive) {
    std::string u = dir / "u";
    WriteFile(u + "/same.txt", "same");
    WriteFile(u + "/differs.txt", "in the archive");
    // Both files get the same fixed time, so the later run sees them as no newer than their
    // entries.
    SetMtime(u + "/same.txt", 1700000000);
    SetMtime(u + "/differs.txt", 1700000000);
    {
        TqvCompress z;
        z.SetZipName(zip);
        z.FilesList() = {u + "/same.txt", u + "/differs.txt"};
        z.ZipFiles();
    }
    // As old as their entries, so both are kept; only one still has the archived content.
    WriteFile(u + "/differs.txt", "changed, time put back");
    SetMtime(u + "/differs.txt", 1700000000);
    WriteFile(u + "/new.txt", "new");
    WriteFile(u + "/skipped.txt", "skipped");
    WriteFile(u + "/refused.txt", "refused");
    TqvCompress z;
    z.SetZipName(zip);
    z.Dispose = true;
    // skipped.txt is never archived, so it must not be disposed of.
    z.OnStartZip = [&](TqvCompress&, const std::string& n, TZipHeaderInfo&, bool& skip) {
        skip = n == u + "/skipped.txt";
    };
    // refused.txt is archived, but the handler keeps it on disk.
    z.OnDisposeFile = [&](TqvCompress&, const std::string& n, bool& skip) {
        skip = n == u + "/refused.txt";
    };
    z.FilesList() = {u + "/same.txt", u + "/differs.txt", u + "/new.txt", u + "/skipped.txt",
                     u + "/refused.txt"};
    // Two files are added, new.txt and refused.txt. same.txt and differs.txt are no newer than
    // their entries, and skipped.txt is skipped. Disposal removes new.txt and same.txt, whose
    // contents match their entries. differs.txt stays because its content no longer matches.
    EXPECT_EQ(z.ZipFiles(), 2);
    EXPECT_EQ(ListFolder(u),
              (std::vector<std::string>{"differs.txt", "refused.txt", "skipped.txt"}));
}

}  // namespace
}  // namespace brx
