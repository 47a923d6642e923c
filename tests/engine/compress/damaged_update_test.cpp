// The update run on damaged archives and on runs that change nothing: a damaged archive is
// refused with EArchiveDamaged and left byte-identical, RepairArchive writes it anew under
// another name, and a run that changes nothing neither rewrites nor creates a file.
#include <sys/stat.h>

#include <functional>

#include "engine/common/errors.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// The end record of an archive without comment counting no entries.
std::string CountingNoEntries(std::string zip) {
    // The end record of an archive without comment is its last 22 bytes, and its two-byte counts
    // sit at offset 8 (entries on this disk) and offset 10 (entries in total). Both are zeroed, so
    // a record saying 9 entries now says 0, while the central directory it points to stays intact.
    // A comment after the record would shift these offsets.
    for (size_t at : {zip.size() - 22 + 8, zip.size() - 22 + 10}) zip[at] = zip[at + 1] = 0;
    return zip;
}

// Each parameter row is one write operation, and the test runs it against the damaged archive.
class DamagedUpdate : public WriterTest, public testing::WithParamInterface<TNamedWrite> {};

TEST_P(DamagedUpdate, IsRefusedWithTheReasonAndChangesNothing) {
    TqvCompress maker;
    Configure(maker, zip);
    ASSERT_GT(AddTree(maker), 0);
    const std::string damaged = CountingNoEntries(ReadFile(zip));
    WriteFile(zip, damaged);
    // This listing is taken after the damage is written, so any file the refused run leaves beside
    // the archive shows up in the comparison at the end.
    const auto folder = ListFolder(dir.path());
    TqvCompress z;
    Configure(z, zip);
    try {
        GetParam().run(z, src);
        // This line is reached only when the run returns normally; an exception of another type
        // escapes the catch and fails the test on its own.
        ADD_FAILURE() << "not refused";
    } catch (const EArchiveDamaged& e) {
        EXPECT_EQ(e.Archive(), zip);
        EXPECT_NE(e.Reason().find("counts 0 entries"), std::string::npos) << e.Reason();
    }
    EXPECT_EQ(ReadFile(zip), damaged);
    EXPECT_EQ(ListFolder(dir.path()), folder);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedUpdate,
                         testing::Values(TNamedWrite{"add",
                                                     [](TqvCompress& z, const std::string& src) {
                                                         // Replacing forces text.txt to be written again. A
                                                         // plain add of a file no newer than its entry
                                                         // changes nothing, as the last test shows, so it
                                                         // would not reach the refusal.
                                                         z.ZipAction = zaReplace;
                                                         z.FilesList() = {src + "/text.txt"};
                                                         z.ZipFiles();
                                                     }},
                                         DeleteRow("text.txt"), CommentRow()));

TEST_F(WriterTest, RepairWritesEveryEntryToANewFileAndNeverOverwritesByItself) {
    TqvCompress maker;
    Configure(maker, zip);
    const int added = AddTree(maker);
    const PyListing original = PyZip(zip);
    const std::string damaged = CountingNoEntries(ReadFile(zip));
    WriteFile(zip, damaged);
    const std::string out = dir / "out.zip";
    TqvCompress z;
    z.SetZipName(zip);
    z.DoProcessMessages = false;
    // With false, an existing output file is refused, as the second call below checks.
    std::vector<TRepairedEntry> log = z.RepairArchive(out, false);
    // Every entry the tree added is recovered, although the end record now counts none.
    ASSERT_EQ(int(log.size()), added);
    for (const TRepairedEntry& e : log) EXPECT_TRUE(e.Kept && e.Note.empty()) << e.Name;
    EXPECT_EQ(ReadFile(zip), damaged);
    PyListing repaired = PyZip(out);
    EXPECT_EQ(repaired.test, "ok");
    EXPECT_EQ(repaired.Names(), original.Names());
    // The external attributes of each entry must come through the repair unchanged.
    for (const PyEntry& e : original.entries)
        EXPECT_EQ(repaired.Find(e.name)->externalAttr, e.externalAttr) << e.name;

    const std::string repairedBytes = ReadFile(out);
    TqvCompress again;
    again.SetZipName(zip);
    // out already exists from the first repair, so this call is refused and must leave those bytes
    // as they were.
    EXPECT_THROW(again.RepairArchive(out, false), EUpdateRefused);
    EXPECT_EQ(ReadFile(out), repairedBytes);
}

TEST_F(WriterTest, RunsThatChangeNothingLeaveTheFileAlone) {
    TqvCompress maker;
    Configure(maker, zip);
    AddTree(maker);
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(zip.c_str(), &before), 0);
    TqvCompress z;
    Configure(z, zip);
    // Neither pattern matches an entry, so nothing is deleted.
    z.FilesList() = {"no-such-entry", "nothing*"};
    EXPECT_EQ(z.DeleteMatchingEntries(), 0);
    z.FilesList() = {src + "/text.txt"};
    EXPECT_EQ(z.ZipFiles(), 0);  // not newer than its entry
    ASSERT_EQ(::stat(zip.c_str(), &after), 0);
    // An unchanged inode shows the archive was not swapped for a new file by rename. The unchanged
    // modification time shows it was not rewritten in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    const std::string fresh = dir / "fresh.zip";
    TqvCompress nothing;
    Configure(nothing, fresh);
    // The source file does not exist, so there is nothing to add and no archive may be created.
    nothing.FilesList() = {src + "/missing.txt"};
    EXPECT_EQ(nothing.ZipFiles(), 0);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

}  // namespace
}  // namespace brx
