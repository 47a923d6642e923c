// Update modes, duplicates, kept entries (with descriptors and extra fields made by other
// tools), names and attributes of new entries, and the encryption header.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/crypto/zip_cipher.h"
#include "platform/dostime.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

constexpr time_t kT = 1700000000;  // an even second

// unzip -p prints the entry to stdout; Shell also mixes in stderr, so a missing entry gives
// unzip's message, not an empty string.
std::string Unzipped(const std::string& zip, const std::string& name) {
    return Shell("unzip -p " + Quote(zip) + " " + Quote(name)).output;
}

struct ModeCase {
    const char* label;
    TZipAction action;
    // a.txt always gets kT + 100, so only b.txt decides how the modes differ.
    time_t bTime;  // the replacement for b.txt: older, equal or newer than its entry
    int expectedCount;
    // Each pair is the update action and the index of the existing entry: 0 is a.txt and 1 is
    // b.txt in the first archive.
    std::vector<std::pair<TUpdateAction, int>> expectedEvents;
    // Names in archive order as Python's zipfile lists them; new entries follow the kept ones.
    std::vector<std::string> expectedNames;
    bool bReplaced;
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
    return os << c.label;
}

class UpdateModes : public WriterTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(UpdateModes, ReplaceKeepOrLeaveOutAsTheModeSays) {
    const ModeCase& c = GetParam();
    std::string u = dir / "u";
    WriteFile(u + "/a.txt", "a old");
    WriteFile(u + "/b.txt", "b old");
    // Both files get the same even second, so the times stored in the entries compare exactly with
    // the times set later.
    SetMtime(u + "/a.txt", kT);
    SetMtime(u + "/b.txt", kT);
    {
        TqvCompress z;
        z.SetZipName(zip);
        z.FilesList() = {u + "/a.txt", u + "/b.txt"};
        ASSERT_EQ(z.ZipFiles(), 2);
    }
    WriteFile(u + "/a.txt", "a new");
    WriteFile(u + "/b.txt", "b new");
    WriteFile(u + "/c.txt", "c new");
    SetMtime(u + "/a.txt", kT + 100);
    // b.txt's new time per case: kT - 100 older than its entry, kT equal, kT + 50 newer.
    SetMtime(u + "/b.txt", c.bTime);

    TqvCompress z;
    z.SetZipName(zip);
    z.ZipAction = c.action;
    std::vector<std::pair<TUpdateAction, int>> events;
    std::vector<std::string> started;
    // Records each decision about an existing entry; new files such as c.txt produce no event.
    z.OnUpdate = [&](TqvCompress&, TUpdateAction a, int i) { events.push_back({a, i}); };
    z.OnStartZip = [&](TqvCompress&, const std::string& n, TZipHeaderInfo&, bool&) {
        started.push_back(n);
    };
    z.FilesList() = {u + "/a.txt", u + "/b.txt", u + "/c.txt"};
    // ZipFiles counts the files actually written in this run, not the entries in the archive.
    EXPECT_EQ(z.ZipFiles(), c.expectedCount);
    EXPECT_EQ(events, c.expectedEvents);
    if (c.action == zaFreshen) {
        // Freshen never starts c.txt, because it only touches names that are already in the
        // archive.
        EXPECT_EQ(std::count(started.begin(), started.end(), u + "/c.txt"), 0);
    }
    PyListing py = PyZip(zip);
    EXPECT_EQ(py.Names(), c.expectedNames);
    EXPECT_EQ(py.test, "ok");
    // a.txt is replaced in every case, since its new time is newer than its entry in each mode.
    EXPECT_EQ(Unzipped(zip, "a.txt"), "a new");
    EXPECT_EQ(Unzipped(zip, "b.txt"), c.bReplaced ? "b new" : "b old");
    // The engine now holds the new directory.
    EXPECT_EQ(z.Count(), int(c.expectedNames.size()));
}

// In the "update" case b.txt is older than its entry, so it is kept, c.txt is added and a.txt is
// replaced: two files written and names a, b, c.
INSTANTIATE_TEST_SUITE_P(Table, UpdateModes,
                         testing::Values(ModeCase{"update",
                                                  zaUpdate,
                                                  kT - 100,
                                                  2,
                                                  {{uaReplacing, 0}, {uaKeeping, 1}},
                                                  {"a.txt", "b.txt", "c.txt"},
                                                  false},
                                         ModeCase{"freshen",
                                                  zaFreshen,
                                                  kT - 100,
                                                  1,
                                                  {{uaReplacing, 0}, {uaKeeping, 1}},
                                                  {"a.txt", "b.txt"},
                                                  false},
                                         ModeCase{"replace",
                                                  zaReplace,
                                                  kT - 100,
                                                  3,
                                                  {{uaReplacing, 0}, {uaReplacing, 1}},
                                                  {"a.txt", "b.txt", "c.txt"},
                                                  true},
                                         ModeCase{"update, equal time",
                                                  zaUpdate,
                                                  kT,
                                                  2,
                                                  {{uaReplacing, 0}, {uaKeeping, 1}},
                                                  {"a.txt", "b.txt", "c.txt"},
                                                  false},
                                         ModeCase{"replace, equal time",
                                                  zaReplace,
                                                  kT,
                                                  3,
                                                  {{uaReplacing, 0}, {uaReplacing, 1}},
                                                  {"a.txt", "b.txt", "c.txt"},
                                                  true},
                                         ModeCase{"update, newer",
                                                  zaUpdate,
                                                  kT + 50,
                                                  3,
                                                  {{uaReplacing, 0}, {uaReplacing, 1}},
                                                  {"a.txt", "b.txt", "c.txt"},
                                                  true}));

TEST_F(WriterTest, AReplacementThatIsSkippedKeepsTheOldEntry) {
    std::string u = dir / "u";
    WriteFile(u + "/a.txt", "a old");
    {
        TqvCompress z;
        z.SetZipName(zip);
        z.FilesList() = {u + "/a.txt"};
        z.ZipFiles();
    }
    WriteFile(u + "/a.txt", "a new");
    TqvCompress z;
    z.SetZipName(zip);
    z.ZipAction = zaReplace;
    // Setting skip in OnStartZip drops the new copy, and the existing entry stays as it was.
    z.OnStartZip = [](TqvCompress&, const std::string&, TZipHeaderInfo&, bool& skip) {
        skip = true;
    };
    z.FilesList() = {u + "/a.txt"};
    // Nothing is written, so the count is 0, yet the archive keeps a.txt with the old bytes.
    EXPECT_EQ(z.ZipFiles(), 0);
    EXPECT_EQ(PyZip(zip).Names(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(Unzipped(zip, "a.txt"), "a old");
}

TEST_F(WriterTest, ASecondFileOfTheSameStoredNameIsSkippedAsDuplicate) {
    WriteFile(dir / "x/readme.txt", "x");
    WriteFile(dir / "y/readme.txt", "y");
    TqvCompress z;
    z.SetZipName(zip);
    std::vector<std::pair<TSkipReason, std::string>> skipped;
    // The index is -1 because the skipped file has no entry in the archive.
    z.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string& n, int i, bool&) {
        EXPECT_EQ(i, -1);
        skipped.push_back({r, n});
    };
    // Both files store as "readme.txt", so the first in the list wins and the second is reported
    // as srNoOverwrite.
    z.FilesList() = {dir / "x/readme.txt", dir / "y/readme.txt"};
    EXPECT_EQ(z.ZipFiles(), 1);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].first, srNoOverwrite);
    EXPECT_EQ(skipped[0].second, dir / "y/readme.txt");
    EXPECT_EQ(Unzipped(zip, "readme.txt"), "x");
}

TEST_F(WriterTest, NamesAttributesAndLevelFlagsOfNewEntries) {
    ::chmod((src + "/text.txt").c_str(), 0640);
    TqvCompress z;
    Configure(z, zip);
    z.PackLevel = 9;
    z.NoCompressList = {"*.TXT"};  // matched without regard to letter case
    AddTree(z);
    PyListing py = PyZip(zip);
    const PyEntry* text = py.Find("text.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->method, 0u);  // on the no-compress list
    EXPECT_EQ(text->externalAttr >> 16, 0100640u);
    // The low byte holds the DOS attributes; 0x20 is the archive bit that a new file gets.
    EXPECT_EQ(text->externalAttr & 0xFF, 0x20u);
    const PyEntry* run = py.Find("run.dat");
    ASSERT_TRUE(run);
    // Method 8 is deflate: run.dat is not on the no-compress list.
    EXPECT_EQ(run->method, 8u);
    EXPECT_EQ(run->flags & 6, 2u);  // level 9
    const PyEntry* cafe = py.Find("sub/caf\xc3\xa9.txt");
    ASSERT_TRUE(cafe) << py.raw;
    // Flag bit 11 marks the name as UTF-8, needed for the é in the name.
    EXPECT_EQ(cafe->flags & 0x800, 0x800u);
    const PyEntry* folder = py.Find("sub/empty-folder/");
    ASSERT_TRUE(folder);
    // 0x10 is the DOS directory attribute; a folder entry stores no data, so its size is 0.
    EXPECT_EQ(folder->externalAttr & 0x10, 0x10u);
    EXPECT_EQ(folder->size, 0u);
    // The archive's own time unit: the file's time as a DOS date-time.
    z.ReadZip();
    bool found = false;
    for (int i = 0; i < z.Count(); ++i) {
        if (z.FileName(i) != "random.bin") continue;
        found = true;
        // The stored value must equal the file's mtime converted by the same routine, so no
        // rounding mismatch passes unnoticed.
        EXPECT_EQ(z.Entry(i).DosDateTime, NsToDosDateTime(FileMtimeNs(src + "/random.bin")));
    }
    EXPECT_TRUE(found);
}

TEST_F(WriterTest, TheEncryptionHeaderEndsInTheHighBytesOfTheCrc) {
    TqvCompress z;
    z.SetZipName(zip);
    z.PackLevel = 0;
    z.Password = "pw";
    z.FilesList() = {src + "/text.txt"};
    ASSERT_EQ(z.ZipFiles(), 1);
    const TZipHeaderInfo& e = z.Entry(0);
    EXPECT_TRUE(e.Encrypted());
    // Stored data plus the 12-byte encryption header: a 1000-byte file gives 1012 compressed
    // bytes.
    EXPECT_EQ(e.CompressedSize, e.UncompressedSize + 12);
    std::string bytes = ReadFile(zip);
    // The only entry starts at offset 0, so its data follows the 30 fixed bytes of the local
    // header, the name and the extra field.
    size_t header = 30 + e.FileNameLength + e.LocalExtraFieldLength;
    std::array<uint8_t, 12> h;
    std::memcpy(h.data(), bytes.data() + header, 12);
    CipherKeys keys;
    keys.InitKeys("pw");
    // Keys set up from the same password decrypt the header as a reader would before checking it.
    keys.DecryptBuffer(h.data(), 12);
    EXPECT_EQ(h[10], uint8_t(e.CRC32 >> 16));
    EXPECT_EQ(h[11], uint8_t(e.CRC32 >> 24));
}

// The first ten header bytes are random: the same file under the same password must never
// start its ciphertext the same way twice, in two runs or in two entries of one run.
TEST_F(WriterTest, EncryptionHeadersDifferBetweenRunsAndEntries) {
    // A second file with the same bytes, so two entries in one run encrypt identical content.
    WriteFile(src + "/copy.txt", ReadFile(src + "/text.txt"));
    std::vector<std::string> headers;
    for (int run = 0; run < 2; ++run) {
        std::string archive = dir / ("run" + std::to_string(run) + ".zip");
        TqvCompress z;
        z.SetZipName(archive);
        z.Password = "pw";
        z.FilesList() = {src + "/text.txt", src + "/copy.txt"};
        ASSERT_EQ(z.ZipFiles(), 2);
        std::string bytes = ReadFile(archive);
        for (int i = 0; i < z.Count(); ++i) {
            const TZipHeaderInfo& e = z.Entry(i);
            ASSERT_TRUE(e.Encrypted());
            // Each entry's header sits at its own local header offset plus the same 30 + name +
            // extra bytes.
            size_t at =
                size_t(e.LocalHeaderOffset) + 30 + e.FileNameLength + e.LocalExtraFieldLength;
            headers.push_back(bytes.substr(at, 12));
        }
        EXPECT_EQ(PyZip(archive, "pw").test, "ok");
    }
    // All four headers, two runs times two entries, are compared pairwise.
    for (size_t a = 0; a < headers.size(); ++a)
        for (size_t b = a + 1; b < headers.size(); ++b)
            EXPECT_NE(headers[a], headers[b]) << "headers " << a << " and " << b;
}

TEST_F(WriterTest, AFileThatChangesBetweenItsTwoReadsIsLeftOut) {
    std::string victim = dir / "v/changing.txt";
    WriteFile(victim, TextBytes(200000, 4));
    TqvCompress z;
    z.SetZipName(zip);
    z.Password = "pw";
    bool changed = false;
    // Only the first progress call appends "more", so the file grows between the two reads exactly
    // once.
    z.OnFilePercentDone = [&](TqvDeCompress&, int) {
        if (changed) return;
        changed = true;
        std::ofstream(victim, std::ios::binary | std::ios::app) << "more";
    };
    std::vector<TSkipReason> skipped;
    z.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string&, int, bool&) {
        skipped.push_back(r);
    };
    z.FilesList() = {victim, src + "/text.txt"};
    EXPECT_EQ(z.ZipFiles(), 1);
    // The changed file is reported as srOpenError and left out, while text.txt is still written.
    EXPECT_EQ(skipped, std::vector<TSkipReason>{srOpenError});
    PyListing py = PyZip(zip, "pw");
    EXPECT_EQ(py.Names(), std::vector<std::string>{"text.txt"});
    EXPECT_EQ(py.test, "ok");
}

TEST_F(WriterTest, EntriesMadeByOtherToolsAreKeptWithDescriptorsAndExtraFields) {
    // zip writing to a pipe cannot seek back, so it writes data descriptors (flag bit 3)
    std::string other = dir / "other.zip";
    // zip writes the archive to stdout and cat stores it, so zip cannot seek back while writing.
    ASSERT_EQ(
        Shell("cd " + Quote(src) + " && zip -q -r - text.txt sub | cat > " + Quote(other)).status,
        0);
    PyListing before = PyZip(other);
    ASSERT_EQ(before.test, "ok");
    ASSERT_TRUE(before.Find("text.txt"));
    // Bit 3 set means sizes and CRC follow the data in a descriptor; the kept copy must still
    // agree with it.
    ASSERT_EQ(before.Find("text.txt")->flags & 8, 8u);
    ASSERT_FALSE(before.Find("text.txt")->extraHex.empty());

    TqvCompress z;
    z.SetZipName(other);
    z.FilesList() = {src + "/random.bin"};
    ASSERT_EQ(z.ZipFiles(), 1);
    EXPECT_EQ(Shell("unzip -tq " + Quote(other)).status, 0);
    EXPECT_EQ(Shell("7z t " + Quote(other)).status, 0);
    PyListing after = PyZip(other);
    EXPECT_EQ(after.test, "ok") << after.raw;
    // Exactly one new entry is added, and each old entry must keep its CRC, flags, extra fields
    // and attributes.
    ASSERT_EQ(after.entries.size(), before.entries.size() + 1);
    for (const PyEntry& old : before.entries) {
        const PyEntry* kept = after.Find(old.name);
        ASSERT_TRUE(kept) << old.name;
        EXPECT_EQ(kept->crc, old.crc);
        EXPECT_EQ(kept->flags, old.flags);
        EXPECT_EQ(kept->extraHex, old.extraHex);
        EXPECT_EQ(kept->externalAttr, old.externalAttr);
    }
    // The new file is appended after the kept entries.
    EXPECT_EQ(after.entries.back().name, "random.bin");

    // A second run on the same engine uses the directory it holds: the same extra fields.
    z.FilesList() = {src + "/run.dat"};
    ASSERT_EQ(z.ZipFiles(), 1);
    PyListing again = PyZip(other);
    EXPECT_EQ(again.test, "ok") << again.raw;
    for (const PyEntry& old : before.entries)
        EXPECT_EQ(again.Find(old.name)->extraHex, old.extraHex) << old.name;
}

TEST_F(WriterTest, AWildcardOverTheArchivesFolderLeavesTheArchiveOut) {
    std::string inside = src + "/a.zip";
    {
        TqvCompress z;
        z.SetZipName(inside);
        z.FilesList() = {src + "/text.txt"};
        z.ZipFiles();
    }
    TqvCompress z;
    z.SetZipName(inside);
    // The wildcard also matches a.zip in the same folder, which must not be added into itself.
    z.FilesList() = {src + "/*"};
    z.ZipFiles();
    std::vector<std::string> names = PyZip(inside).Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "a.zip"), 0);
    // random.bin shows that the wildcard did add the other files.
    EXPECT_EQ(std::count(names.begin(), names.end(), "random.bin"), 1);
}

struct PathCase {
    const char* label;
    bool storePaths, relative;
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << c.label;
}

class PathModes : public WriterTest, public testing::WithParamInterface<PathCase> {};

TEST_P(PathModes, StoredNamesFollowThePathMode) {
    const PathCase& c = GetParam();
    WriteFile(dir / "other/b.txt", "b");
    TqvCompress z;
    z.SetZipName(zip);
    // The root folder is src, so relative mode strips it only from paths below src.
    z.SetRootDir(src);
    z.SetStorePaths(c.storePaths);
    z.SetRelativePaths(c.relative);
    // The three sources: one below the root, one outside it, and a relative name that the expected
    // lists show stored as src/text.txt.
    z.FilesList() = {src + "/sub/deep/one.txt", dir / "other/b.txt", "text.txt"};
    z.ZipFiles();
    std::vector<std::string> expected;
    for (const std::string& e : c.expected)
        expected.push_back(e[0] == '/' ? (dir.path() + e).substr(1) : e);
    EXPECT_EQ(PyZip(zip).Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathModes,
    testing::Values(
        PathCase{"none", false, false, {"one.txt", "b.txt", "text.txt"}},
        PathCase{"full", true, false, {"/src/sub/deep/one.txt", "/other/b.txt", "/src/text.txt"}},
        // outside the root folder the whole path stays
        PathCase{"relative", true, true, {"sub/deep/one.txt", "/other/b.txt", "text.txt"}}));

}  // namespace
}  // namespace brx
