// The directory reader against the shared fixtures (names, sizes, CRCs, methods, volumes and
// the status of the damaged ones) and against archives damaged on purpose in the test: no end
// record, implausible end records, counts and sizes that disagree with the directory, entries
// that overlap, a lost directory of a streamed archive, split sets under both volume namings,
// the ".zfc" file, and missing volumes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/decompress/decompress.h"
#include "engine/stream/stream.h"
#include "tests/engine/decompress/overlap_archives.h"
#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::CentralRecords;
using test::RunTool;
using test::TestDir;

// The fixtures folder holds the .zip files, their split volumes and expected-entries.tsv.
const std::string kFixtures = BRX_FIXTURES_DIR;

// Reads a whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
    // Binary mode keeps bytes untranslated, and trunc makes a shorter write replace a longer file
    // entirely.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two lowercase hex digits per byte, so "\xc3\xa4" becomes "c3a4". Stored names are compared in
// this form against the manifest's name column.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

uint32_t Get32(const std::string& s, size_t at) {
    // Going through uint8_t stops bytes of 0x80 and above from sign-extending. The bytes 50 4b 01
    // 02 give 0x02014b50. The caller must keep at + 4 within s.
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

void Put32(std::string& s, size_t at, uint32_t v) {
    // Little-endian, low byte first. s must already be at least at + 4 bytes long.
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

struct Read {
    // The engine sits on the heap so a Read can be returned by value while the engine it points to
    // stays where it is.
    std::unique_ptr<TqvDeCompress> zip = std::make_unique<TqvDeCompress>();
    // The number of times OnInCompleteZip fired during ReadZip.
    int incompleteCalls = 0;
};

Read ReadArchive(const std::string& path, TIncompleteZipMode mode = izAssumeBad) {
    Read r;
    r.zip->IncompleteZipMode = mode;
    // The handler counts into the incompleteCalls of this local r, captured by reference.
    r.zip->OnInCompleteZip = [&calls = r.incompleteCalls](TqvDeCompress&, TIncompleteZipMode&) {
        ++calls;
    };
    r.zip->SetZipName(path);
    r.zip->ReadZip();
    // The captured reference points into the local r, which is returned to the caller. Clearing
    // the handler stops any later engine call from writing through that reference.
    r.zip->OnInCompleteZip = nullptr;
    return r;
}

std::vector<std::string> Names(const TqvDeCompress& zip) {
    std::vector<std::string> names;
    // Entries are listed in the engine's current view order, by StoredName (stored separators, so
    // "dir/bar" rather than "dir\\bar").
    for (int i = 0; i < zip.Count(); ++i) names.push_back(zip.Entry(i).StoredName());
    return names;
}

// ---- the shared fixtures ----

struct Expected {
    // Filled from manifest columns 2, 4, 5, 6, 7, 8 and 9, in that order. Columns 1 and 3 are not
    // used.
    std::string nameHex, method, flags;
    int64_t size, csize;
    std::string crc;
    int disk;
};

std::map<std::string, std::vector<Expected>> LoadManifest() {
    // The key is the archive's file name from column 0. Rows keep file order, which must match the
    // archive's entry order.
    std::map<std::string, std::vector<Expected>> rows;
    std::ifstream in(kFixtures + "/expected-entries.tsv");
    std::string line;
    // The first line is column titles and is skipped.
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        rows[f[0]].push_back(
            {f[2], f[4], f[5], std::stoll(f[6]), std::stoll(f[7]), f[8], std::stoi(f[9])});
    }
    return rows;
}

int MethodNumber(const std::string& name) {
    // Manifest method names mapped to ZIP method numbers. at throws on a name that is not listed,
    // which fails the test.
    static const std::map<std::string, int> methods = {
        {"stored", 0},  {"shrunk", 1},  {"reduce1", 2}, {"reduce2", 3},   {"reduce3", 4},
        {"reduce4", 5}, {"implode", 6}, {"deflate", 8}, {"deflate64", 9},
    };
    return methods.at(name);
}

TEST(DirectoryReader, EveryFixtureListsAsTheManifestRecords) {
    struct Status {
        TArchiveStatus status;
        bool rebuilt;
        int volumes;
    };
    // Fixtures whose expected status, rebuilt flag or volume count differ from the default of Ok,
    // not rebuilt, one volume.
    const std::map<std::string, Status> special = {
        {"damaged-truncated-cd.zip", {TArchiveStatus::Damaged, true, 1}},
        {"damaged-no-central-dir.zip", {TArchiveStatus::Damaged, true, 1}},
        {"damaged-comment-truncated.zip", {TArchiveStatus::Damaged, false, 1}},
        {"damaged-eocd-bad-cdsize.zip", {TArchiveStatus::Damaged, false, 1}},
        {"split-infozip-win.zip", {TArchiveStatus::Ok, false, 2}},
        {"split64k.zip", {TArchiveStatus::Ok, false, 3}},
    };
    auto manifest = LoadManifest();
    int archives = 0;
    // The directory order is unspecified, but each archive is checked on its own, so the order
    // does not matter.
    for (const auto& file : fs::directory_iterator(kFixtures)) {
        // Only .zip files are read. Split volumes such as .z01 are reached through their .zip.
        if (file.path().extension() != ".zip") continue;
        std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        ++archives;
        Read r = ReadArchive(file.path().string());
        const TqvDeCompress& zip = *r.zip;
        auto it = special.find(name);
        Status want = it != special.end() ? it->second : Status{TArchiveStatus::Ok, false, 1};
        EXPECT_EQ(zip.ArchiveStatus(), want.status) << zip.StatusMessage();
        EXPECT_EQ(zip.IsRebuiltFromLocal(), want.rebuilt);
        EXPECT_EQ(zip.Volumes(), want.volumes);
        // No fixture may report an overlap, including the damaged ones.
        for (int i = 0; i < zip.Count(); ++i) EXPECT_EQ(zip.EntryOverlap(i), "") << i;
        const auto& rows = manifest[name];
        // ASSERT stops the test on a count mismatch, because the loop below indexes rows by entry
        // number.
        ASSERT_EQ(zip.Count(), int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const TZipHeaderInfo& e = zip.Entry(int(i));
            const Expected& x = rows[i];
            EXPECT_EQ(Hex(e.StoredName()), x.nameHex) << i;
            EXPECT_EQ(e.Method, MethodNumber(x.method)) << i;
            char flags[8];
            // Formatted the way the manifest writes flags: 8 becomes "0x0008", 6 characters plus
            // the terminator, which fits in 8.
            std::snprintf(flags, sizeof flags, "0x%04x", e.Flags);
            EXPECT_EQ(flags, x.flags) << i;
            EXPECT_EQ(e.UncompressedSize, x.size) << i;
            EXPECT_EQ(e.CompressedSize, x.csize) << i;
            char crc[9];
            // Eight hex digits plus the terminator fill the 9-byte buffer exactly.
            std::snprintf(crc, sizeof crc, "%08x", e.CRC32);
            EXPECT_EQ(crc, x.crc) << i;
            EXPECT_EQ(e.DiskNumberStart, x.disk) << i;
        }
    }
    // The number of .zip fixtures. Adding or removing one means updating this count and the
    // manifest.
    EXPECT_EQ(archives, 37);
}

TEST(DirectoryReader, DecodesNamesAndLoadsCommentsOnDemand) {
    Read names = ReadArchive(kFixtures + "/names-cp437-winzip.zip");
    // The CP437 name is expected in UTF-8. FullName shows separators as backslashes.
    EXPECT_EQ(names.zip->Entry(3).FullName(), "\xc3\xa4\\\xe2\x81\xbfzip.zip");  // ä\ⁿzip.zip
    Read mixed = ReadArchive(kFixtures + "/names-mixed-7zip.zip");
    EXPECT_EQ(mixed.zip->FileName(1), "\xc3\x96lf\xc3\xa4sser.txt");
    EXPECT_EQ(mixed.zip->FileName(2), "\xe2\x82\xac_for_Dollar.txt");

    Read r = ReadArchive(kFixtures + "/comments-infozip.zip");
    TqvDeCompress& zip = *r.zip;
    EXPECT_EQ(zip.FileComment(0), "Comment on readme.txt (first entry)");
    EXPECT_EQ(zip.FileComment(2), "Comment on the docs/ directory entry");
    EXPECT_EQ(zip.FileComment(3), "");
    EXPECT_TRUE(zip.HasZipComment());
    EXPECT_EQ(zip.ZipComment(), "This is the archive comment.\r\nIt has two lines.");
    // Setting the comment it already has leaves the end record unmodified. Changing an entry's
    // comment marks it modified.
    zip.SetZipComment(zip.ZipComment());
    EXPECT_FALSE(zip.EndRecord().Modified);
    zip.SetFileComment(3, "new");
    EXPECT_TRUE(zip.EndRecord().Modified);
    EXPECT_EQ(zip.FileComment(3), "new");
    // Index 4 lies past the last entry and -1 lies before the first; both throw EListError.
    EXPECT_THROW(zip.FileName(4), EListError);
    EXPECT_THROW(zip.FileComment(-1), EListError);
}

TEST(DirectoryReader, SortedViewLeavesThePhysicalOrder) {
    Read r = ReadArchive(kFixtures + "/dirs-winxp.zip");
    TqvDeCompress& zip = *r.zip;
    // The sort changes which entry an index returns.
    zip.SetSortMode(ByName);
    EXPECT_EQ(zip.Entry(0).FullName(), "dir\\bar");
    EXPECT_EQ(zip.SortMode(), ByName);
    zip.SetSortMode(ByNone);
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"hello", "dir/bar", "dir/empty/", "readonly"}));
    // The property alone stores the order; the view follows at the next read.
    zip.SetSortModeProperty(ByUnCompressedSize);
    EXPECT_EQ(zip.Entry(0).FullName(), "hello");
    // Setting the same name again keeps what was read, so the name is cleared first to force
    // ReadZip to read the file again.
    zip.SetZipName("");
    zip.SetZipName(kFixtures + "/dirs-winxp.zip");
    zip.ReadZip();
    // In uncompressed-size order, "readonly" now comes first.
    EXPECT_EQ(zip.Entry(0).FullName(), "readonly");
}

// ---- split sets ----

void LinkSet(const TestDir& dir, const std::vector<std::pair<std::string, std::string>>& links) {
    // Symlinks give the fixture volumes new names without copying them. Each test starts from a
    // fresh TestDir, so no link already exists.
    for (const auto& [from, to] : links) fs::create_symlink(kFixtures + "/" + from, dir / to);
}

TEST(DirectoryReader, SplitSetUnderNumberedNamesAsksForVolumeNumbers) {
    TestDir dir;
    LinkSet(
        dir,
        {{"split64k.z01", "set.001"}, {"split64k.z02", "set.002"}, {"split64k.zip", "set.003"}});
    TqvDeCompress zip;
    std::vector<std::string> asked;
    // The handler delegates to the default, then records the file name it produced.
    zip.OnGetNextDisk = [&](TqvDeCompress& sender, int disk, std::string& name) {
        zip.DefaultGetNextDisk(sender, disk, name);
        asked.push_back(fs::path(name).filename().string());
    };
    zip.SetZipName(dir / "set.003");
    zip.ReadZip();
    EXPECT_EQ(zip.ArchiveStatus(), TArchiveStatus::Ok);
    EXPECT_EQ(zip.Count(), 502);
    EXPECT_EQ(zip.Volumes(), 3);
    EXPECT_EQ(zip.MultiMode(), mmBlocks);
    // With numbered names, the default derives each volume's name from its number: .002, then
    // .003.
    EXPECT_EQ(asked, (std::vector<std::string>{"set.002", "set.003"}));
}

TEST(DirectoryReader, MissingVolumeEndsWithAnErrorNamingIt) {
    TestDir dir;
    LinkSet(dir, {{"split64k.zip", "set.zip"}});
    TqvDeCompress zip;
    zip.SetZipName(dir / "set.zip");
    try {
        // Only the last volume exists, so the volume named in the error is set.z02.
        zip.ReadZip();
        FAIL() << "no error";
    } catch (const EMissingVolume& e) {
        // A set whose last volume is set.zip names the others set.z01, set.z02, ...
        EXPECT_EQ(e.Volume(), dir / "set.z02");
        EXPECT_NE(std::string(e.what()).find("set.z02"), std::string::npos);
    }
    // A failed read leaves no entries.
    EXPECT_EQ(zip.Count(), 0);
    // A handler that keeps naming the same missing file is not asked forever.
    int calls = 0;
    // This handler names the same missing file on every call. The reader asks twice, then throws.
    zip.OnGetNextDisk = [&](TqvDeCompress&, int, std::string& name) {
        ++calls;
        name = dir / "nowhere.zip";
    };
    zip.SetZipName(dir / "set.zip");
    EXPECT_THROW(zip.ReadZip(), EMissingVolume);
    EXPECT_EQ(calls, 2);
    // A handler that clears the name cancels, and ReadZip throws EUserCanceled.
    zip.OnGetNextDisk = [](TqvDeCompress&, int, std::string& name) { name.clear(); };
    zip.SetZipName(dir / "set.zip");
    EXPECT_THROW(zip.ReadZip(), EUserCanceled);
}

// The writer saves a split archive's directory beside it; a reader without the volume holding
// the end record finds it there.
TEST(DirectoryReader, ConfigurationFileHoldsTheDirectory) {
    std::string z02 = Slurp(kFixtures + "/split64k.z02");
    std::string last = Slurp(kFixtures + "/split64k.zip");
    // The last 22 bytes of the final volume are its end record, since it has no archive comment.
    size_t endAt = last.size() - 22;
    std::string zfc = z02.substr(53697) + last.substr(0, endAt) + last.substr(endAt);
    TestDir dir;
    Spit(dir / "set.zfc", zfc);
    // 100 bytes of 'x' hold no end record, so the reader has to use set.zfc.
    Spit(dir / "set.zip", std::string(100, 'x'));  // this volume lost its end record
    Read r = ReadArchive(dir / "set.zip", izAssumeMulti);
    // The directory from set.zfc is used without calling OnInCompleteZip.
    EXPECT_EQ(r.incompleteCalls, 0);
    EXPECT_EQ(r.zip->Count(), 502);
    EXPECT_EQ(r.zip->Entry(0).FullName(), "random.bin");
    EXPECT_EQ(r.zip->Volumes(), 3);
}

// ---- archives damaged in the test ----

// Two small files in a plain archive and in a streamed one (data descriptors, sizes 0 locally).
struct Sample {
    // Each Sample gets its own folder, so Spit and zip work on files no other test touches.
    TestDir dir;
    std::string plain, streamed;
    Sample() {
        // a.txt holds 3003 bytes that compress well; b.bin holds 10 bytes.
        Spit(dir / "a.txt", std::string(3000, 'a') + "end");
        Spit(dir / "b.bin", "0123456789");
        // -X leaves out extra file attributes, so the archive bytes depend on the file contents,
        // not on owners or times beyond the basic ones.
        EXPECT_EQ(RunTool({"zip", "-q", "-X", "plain.zip", "a.txt", "b.bin"}, dir.path()).status,
                  0);
        // Writing to "-" sends the archive to stdout. zip then cannot seek back, so it writes data
        // descriptors and leaves the sizes at 0 in the local headers.
        auto streamed = RunTool({"zip", "-q", "-X", "-", "a.txt", "b.bin"}, dir.path());
        EXPECT_EQ(streamed.status, 0);
        plain = Slurp(dir / "plain.zip");
        // this-> is needed because the local streamed hides the member of the same name.
        this->streamed = streamed.out;
    }
    // The bytes before the central directory.
    static std::string LocalPart(const std::string& zip) {
        // Reads the central directory offset at byte 16 of the 22-byte end record, which assumes
        // the archive has no comment. The result is every byte before the directory.
        return zip.substr(0, Get32(zip, zip.size() - 22 + 16));
    }
};

TEST(DirectoryReader, IncompleteArchivesFollowTheIncompleteMode) {
    Sample s;
    struct Case {
        const char* what;
        std::string file, bytes;
        TIncompleteZipMode mode;
        int incompleteCalls;
        TArchiveStatus status;
        std::vector<std::string> names;
    };
    std::string plain = s.plain;
    std::string disk1000 = plain;
    // Bytes 4 and 5 of the end record hold its disk number: 0xE8, 0x03 is 1000, read
    // little-endian.
    disk1000[plain.size() - 22 + 4] = char(0xE8), disk1000[plain.size() - 22 + 5] = 3;
    std::string beyond = plain;
    // Moves the directory offset one byte past the end of the file.
    Put32(beyond, plain.size() - 22 + 16, uint32_t(plain.size() + 1));
    const std::vector<std::string> both = {"a.txt", "b.bin"};
    // Garbage is NotAnArchive even when a rebuild is asked for, because there is nothing to
    // rebuild. Local headers behind a 2-byte "MZ" stub in an .EXE are not rebuilt; behind 14,000
    // bytes in an .exe they are. An empty file is Ok and never calls the handler.
    const Case cases[] = {
        {"empty file", "e.zip", "", izAssumeMulti, 0, TArchiveStatus::Ok, {}},
        {"garbage",
         "g.zip",
         std::string(5000, 'g'),
         izAssumeMulti,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"garbage, rebuild asked",
         "g.zip",
         std::string(5000, 'g'),
         izAssumeBad,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"local headers only", "l.zip", Sample::LocalPart(plain), izAssumeBad, 1,
         TArchiveStatus::Damaged, both},
        {"local headers only, not rebuilt",
         "l.zip",
         Sample::LocalPart(plain),
         izAssumeNotAZip,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"stub below 14,000 in an .EXE",
         "sfx.EXE",
         "MZ" + Sample::LocalPart(plain),
         izAssumeBad,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"stub of 14,000 in an .exe", "sfx.exe", std::string(14000, 'M') + Sample::LocalPart(plain),
         izAssumeBad, 1, TArchiveStatus::Damaged, both},
        {"end record on disk 1000",
         "d.zip",
         disk1000,
         izAssumeMulti,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"directory beyond the file",
         "o.zip",
         beyond,
         izAssumeMulti,
         1,
         TArchiveStatus::NotAnArchive,
         {}},
        {"streamed, directory lost", "s.zip", Sample::LocalPart(s.streamed), izAssumeBad, 1,
         TArchiveStatus::Damaged, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files such as g.zip and l.zip are reused by several cases; Spit truncates, so no earlier
        // content remains.
        Spit(s.dir / c.file, c.bytes);
        Read r = ReadArchive(s.dir / c.file, c.mode);
        EXPECT_EQ(r.incompleteCalls, c.incompleteCalls);
        EXPECT_EQ(r.zip->ArchiveStatus(), c.status) << r.zip->StatusMessage();
        EXPECT_EQ(Names(*r.zip), c.names);
        // In this table an archive is rebuilt exactly when it is Damaged.
        EXPECT_EQ(r.zip->IsRebuiltFromLocal(), c.status == TArchiveStatus::Damaged);
        if (c.status != TArchiveStatus::Ok) {
            // Every status other than Ok carries a message.
            EXPECT_FALSE(r.zip->StatusMessage().empty());
        }
    }
}

// Entries written as a stream get their sizes and CRCs back from their data descriptors.
TEST(DirectoryReader, RebuildRecoversStreamedEntriesFromTheirDescriptors) {
    Sample s;
    Spit(s.dir / "whole.zip", s.streamed);
    // Local headers and data with no directory, followed by trailing bytes, so the entries must be
    // rebuilt from the local headers.
    Spit(s.dir / "cut.zip", Sample::LocalPart(s.streamed) + "garbage after the data");
    Read whole = ReadArchive(s.dir / "whole.zip");
    Read cut = ReadArchive(s.dir / "cut.zip");
    ASSERT_EQ(cut.zip->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TZipHeaderInfo& a = whole.zip->Entry(i);
        const TZipHeaderInfo& b = cut.zip->Entry(i);
        // The rebuilt entries keep their descriptor flag. Their sizes and CRCs must equal what the
        // intact directory records.
        EXPECT_TRUE(b.HasDataDescriptor());
        EXPECT_EQ(a.CRC32, b.CRC32);
        EXPECT_EQ(a.CompressedSize, b.CompressedSize);
        EXPECT_EQ(a.UncompressedSize, b.UncompressedSize);
        EXPECT_EQ(a.LocalHeaderOffset, b.LocalHeaderOffset);
    }
    // b.bin is "0123456789". Its local header says 0, so the 10 here can only come from its data
    // descriptor.
    EXPECT_EQ(cut.zip->Entry(1).UncompressedSize, 10);
}

// ---- end records that disagree with their directory ----

void Put16(std::string& s, size_t at, uint16_t v) {
    // Little-endian, low byte first. s must hold at least at + 2 bytes.
    s[at] = char(v), s[at + 1] = char(v >> 8);
}

// Names as zipinfo and Python's zipfile list them, one "tool: names" line per archive and tool;
// "-" when the tool cannot read the archive or lists nothing.
std::map<std::string, std::string> ToolNames(const std::vector<std::string>& archives) {
    // Keys are "python " or "zipinfo " followed by the archive path. Values are the listed names
    // separated by spaces, or "-".
    std::map<std::string, std::string> names;
    const char* script = R"(
import sys, zipfile
for path in sys.argv[1:]:
    try:
        names = [i.filename for i in zipfile.ZipFile(path).infolist()]
    except Exception:
        names = []
    print(' '.join(names) or '-')
)";
    std::vector<std::string> args = {"python3", "-c", script};
    // One Python run covers every archive and prints one line per archive, in argument order.
    args.insert(args.end(), archives.begin(), archives.end());
    std::stringstream python(RunTool(args).out);
    for (const std::string& archive : archives) {
        std::string line;
        // Lines are read in the same order the archives were passed in, which pairs each line with
        // its archive.
        std::getline(python, line);
        names["python " + archive] = line;
        // zipinfo runs once per archive. Its one name per line becomes space-separated, and the
        // trailing space from the last newline is dropped.
        std::string listed = RunTool({"zipinfo", "-1", archive}).out;
        std::replace(listed.begin(), listed.end(), '\n', ' ');
        if (!listed.empty()) listed.pop_back();
        names["zipinfo " + archive] = listed.empty() ? "-" : listed;
    }
    return names;
}

// Counts of 0 (or any under-statement), sizes and offsets that disagree with the directory: every
// entry is listed (from the directory where it parses, else rebuilt from the local headers), the
// archive is called damaged, and its entries still test good. The intact archive, one with an
// adjusted self-extractor stub, and a correctly wrapped count stay Ok.
TEST(DirectoryReader, EndRecordThatDisagreesWithTheDirectoryHidesNoEntry) {
    TestDir dir;
    for (int i = 1; i <= 3; ++i)
        Spit(dir / ("f" + std::to_string(i) + ".txt"),
             std::string(4000 * i, char('0' + i)) + "end");
    ASSERT_EQ(
        RunTool({"zip", "-q", "-X", "made.zip", "f1.txt", "f2.txt", "f3.txt"}, dir.path()).status,
        0);
    const std::string made = Slurp(dir / "made.zip");
    // With no archive comment, the end record is the last 22 bytes. Offsets 12 and 16 hold the
    // directory's size and its start.
    const size_t end = made.size() - 22;
    const uint32_t cdSize = Get32(made, end + 12), cdAt = Get32(made, end + 16);
    auto counts = [&](std::string z, uint16_t onDisk, uint16_t total) {
        // Offset 8 holds the entry count on this disk and offset 10 the total count.
        Put16(z, z.size() - 22 + 8, onDisk);
        Put16(z, z.size() - 22 + 10, total);
        return z;
    };
    auto size = [&](std::string z, uint32_t v) {
        Put32(z, z.size() - 22 + 12, v);
        return z;
    };
    auto offset = [&](std::string z, uint32_t v) {
        Put32(z, z.size() - 22 + 16, v);
        return z;
    };
    std::string badSecond = counts(made, 0, 0);
    // Both counts are 0 and the byte at the second position CentralRecords reports is overwritten
    // with 'X', so the reader cannot take the whole directory as it stands.
    badSecond[CentralRecords(made).at(1)] = 'X';
    Spit(dir / "stub.zip", std::string(5000, 'M') + made);
    // zip -A adjusts the offsets to the 5000-byte stub placed before the archive.
    ASSERT_EQ(RunTool({"zip", "-q", "-A", "stub.zip"}, dir.path()).status, 0);
    const std::string adjusted = Slurp(dir / "stub.zip");

    struct Case {
        const char* what;
        std::string bytes;
        TArchiveStatus status;
        bool rebuilt;
        const char* why;
    };
    const auto ok = TArchiveStatus::Ok, damaged = TArchiveStatus::Damaged;
    const char* kRebuilt = "rebuilt from the local headers";
    // why is searched for as a substring of the status message. The empty string matches any
    // message, including an empty one.
    const Case cases[] = {
        {"intact", made, ok, false, ""},
        {"both counts 0", counts(made, 0, 0), damaged, false,
         "counts 0 entries, but the central directory holds 3"},
        {"both counts 1", counts(made, 1, 1), damaged, false, "counts 1 entries"},
        {"total 0, disk count right", counts(made, 3, 0), damaged, false, "counts 0 entries"},
        {"disk count differs", counts(made, 2, 3), damaged, false, "counts 2 entries on its disk"},
        {"size too small", size(made, cdSize - 10), damaged, false, "records take"},
        {"size too large", size(made, cdSize + 10), damaged, false, "records take"},
        {"size 0", size(made, 0), damaged, false, "directory 0 bytes"},
        {"counts and size 0", size(counts(made, 0, 0), 0), damaged, false, "counts 0 entries"},
        {"offset wrong", offset(made, cdAt - 7), damaged, true, kRebuilt},
        {"offset 0", offset(made, 0), damaged, true, kRebuilt},
        {"counts 0, offset wrong", offset(counts(made, 0, 0), cdAt - 7), damaged, true, kRebuilt},
        {"counts and size 0, offset wrong", offset(size(counts(made, 0, 0), 0), cdAt - 7), damaged,
         true, kRebuilt},
        {"counts 0, second record damaged", badSecond, damaged, true, kRebuilt},
        {"stub, offsets adjusted", adjusted, ok, false, ""},
        {"stub, offsets adjusted, counts 0", counts(adjusted, 0, 0), damaged, false,
         "counts 0 entries"},
        // the directory found where it ends, right before the end record: no damage
        {"stub, offsets not adjusted", std::string(5000, 'M') + made, ok, false, ""},
    };
    const std::vector<std::string> all = {"f1.txt", "f2.txt", "f3.txt"};
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file so ToolNames can list them all after the loop.
        std::string path = dir / ("case" + std::to_string(paths.size()) + ".zip");
        paths.push_back(path);
        Spit(path, c.bytes);
        Read r = ReadArchive(path);
        TqvDeCompress& zip = *r.zip;
        EXPECT_EQ(zip.ArchiveStatus(), c.status) << zip.StatusMessage();
        EXPECT_EQ(zip.IsRebuiltFromLocal(), c.rebuilt);
        EXPECT_NE(zip.StatusMessage().find(c.why), std::string::npos) << zip.StatusMessage();
        EXPECT_EQ(Names(zip), all);
        zip.DoAll = true;
        // With DoAll set, TestZip is expected to return 3, one per file, whatever the end record
        // claims.
        EXPECT_EQ(zip.TestZip(), 3);
    }
    // Python's zipfile and zipinfo list the same entries wherever they list any.
    auto names = ToolNames(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        for (const char* tool : {"python ", "zipinfo "}) {
            std::string listed = names[tool + paths[i]];
            // zipinfo stops at a damaged record; it never finds an entry the reader misses.
            if (listed != "-" && std::string(cases[i].what) != "counts 0, second record damaged") {
                EXPECT_EQ(listed, "f1.txt f2.txt f3.txt") << tool;
            }
        }
    }
}

// ---- entries that overlap ----

// The bomb, records sharing one local header, and records whose data cover the next local
// header or the central directory: the archive is damaged, naming an overlap, and exactly the
// entries involved carry a reason. Data descriptors of either length are not taken for overlaps.
TEST(DirectoryReader, OverlappingEntriesAreFoundAndNamed) {
    Sample s;
    Spit(s.dir / "c.txt", "third");
    ASSERT_EQ(
        RunTool({"zip", "-q", "-X", "three.zip", "a.txt", "b.bin", "c.txt"}, s.dir.path()).status,
        0);
    // -fd forces data descriptors even though zip writes to a seekable file.
    ASSERT_EQ(RunTool({"zip", "-q", "-X", "-fd", "fd.zip", "a.txt", "b.bin", "c.txt"}, s.dir.path())
                  .status,
              0);
    const std::string three = Slurp(s.dir / "three.zip");
    // 12 entries, each expanding a 100,000-byte kernel plus the headers quoted after it.
    ASSERT_TRUE(test::MakeQuotedHeadersBomb(s.dir / "bomb.zip", 12, 100000));
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<bool> overlapping;
        const char* why;
    };
    const std::string bomb = Slurp(s.dir / "bomb.zip");
    // StretchEntry(three, 0, 40) marks only a.txt and b.bin, and StretchEntry(three, 2, 1) marks
    // only c.txt. Archives with descriptors, with or without signatures, stay Ok with no entry
    // marked.
    const Case cases[] = {
        {"quoted local headers", bomb, std::vector<bool>(12, true),
         "\"bomb01.txt\" starts inside the data of \"bomb00.txt\" (12 entries)"},
        {"one local header for all",
         test::ShareFirstLocalHeader(three),
         {true, true, true},
         "share one local header"},
        {"data over the next header",
         test::StretchEntry(three, 0, 40),
         {true, true, false},
         "\"b.bin\" starts inside the data of \"a.txt\""},
        {"data into the directory",
         test::StretchEntry(three, 2, 1),
         {false, false, true},
         "\"c.txt\" runs into the central directory"},
        {"streamed, signed descriptors", s.streamed, {false, false}, ""},
        {"forced descriptors", Slurp(s.dir / "fd.zip"), {false, false, false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(s.dir / "x.zip", c.bytes);
        Read r = ReadArchive(s.dir / "x.zip");
        const TqvDeCompress& zip = *r.zip;
        // Any expected overlap makes the whole archive Damaged; with none it stays Ok.
        bool any =
            std::find(c.overlapping.begin(), c.overlapping.end(), true) != c.overlapping.end();
        EXPECT_EQ(zip.ArchiveStatus(), any ? TArchiveStatus::Damaged : TArchiveStatus::Ok);
        // Overlaps are found in the directory as read, never by rebuilding from local headers.
        EXPECT_FALSE(zip.IsRebuiltFromLocal());
        EXPECT_NE(zip.StatusMessage().find(c.why), std::string::npos) << zip.StatusMessage();
        ASSERT_EQ(zip.Count(), int(c.overlapping.size()));
        for (int i = 0; i < zip.Count(); ++i) {
            std::string overlap = zip.EntryOverlap(i);
            EXPECT_EQ(!overlap.empty(), c.overlapping[size_t(i)]) << i << " " << overlap;
            if (!overlap.empty()) {
                // rfind at position 0 returns 0 only when overlap starts with the prefix.
                EXPECT_EQ(overlap.rfind("entries overlap: ", 0), 0u) << overlap;
            }
        }
    }
}

TEST(DirectoryReader, NameAndFileIdentityDecideWhetherTheDirectoryIsCurrent) {
    Sample s;
    std::string path = s.dir / "x.zip";
    Spit(path, s.plain);
    TqvDeCompress zip;
    zip.SetZipName(path);
    zip.ReadZip();
    ASSERT_EQ(zip.Count(), 2);
    // Setting the same name keeps what was read.
    zip.SetZipName(path);  // the same name keeps what was read
    EXPECT_EQ(zip.Count(), 2);
    zip.SetZipName(s.dir / "X.zip");  // another letter case is another file on Linux
    EXPECT_EQ(zip.Count(), 0);
    // X.zip does not exist, so reading it throws.
    EXPECT_THROW(zip.ReadZip(), EBrxError);

    zip.SetZipName(path);
    zip.ReadZip();
    // The file keeps its name, but its contents are now the streamed archive.
    Spit(path, s.streamed);  // replaced: another size, time or inode
    zip.OpenArchive();
    // OpenArchive notices the file changed and reads its directory again, so entry 0 now has a
    // data descriptor.
    EXPECT_TRUE(zip.Entry(0).HasDataDescriptor());
    zip.CloseArchive();
}

// Past 65,535 entries the 16-bit count saturates (ZIP64 writers) or wraps (others); the records
// that follow the counted ones are read as well. A count that fits neither way is damage, yet
// hides no entry either.
TEST(DirectoryReader, ReadsMoreEntriesThanTheCountHolds) {
    // 70000 exceeds 65535: wrapped to 16 bits it reads 4464, and saturated it reads 0xFFFF.
    constexpr int kEntries = 70000;
    TMemoryStream archive;
    std::vector<std::unique_ptr<TZipHeaderInfo>> entries;
    for (int i = 0; i < kEntries; ++i) {
        // Stored entries with CRC 0 under a folder "d". Their local headers are written back to
        // back.
        auto e = std::make_unique<TZipHeaderInfo>();
        e->SetFullName("d\\f" + std::to_string(i));
        e->Method = 0;
        e->CRC32 = 0;
        e->WriteLocalHeader(archive);
        entries.push_back(std::move(e));
    }
    // Every case writes its directory from here on.
    const int64_t localEnd = archive.Position();
    struct Case {
        int entries;
        uint16_t count;
        TArchiveStatus status;
    };
    const Case cases[] = {
        {kEntries, uint16_t(kEntries), TArchiveStatus::Ok},  // wrapped
        {kEntries, 0xFFFF, TArchiveStatus::Ok},              // saturated
        {65536, 0, TArchiveStatus::Ok},                      // wrapped to 0
        {65536, 0xFFFF, TArchiveStatus::Ok},                 // saturated
        {kEntries, 0, TArchiveStatus::Damaged},              // neither
        {kEntries, uint16_t(kEntries - 1), TArchiveStatus::Damaged},
        {65536, 1, TArchiveStatus::Damaged},
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries counted as " + std::to_string(c.count));
        // A shorter directory over the same local headers: the rest lie unused before it.
        TMemoryStream copy(archive.Data);
        copy.Seek(localEnd, soBeginning);
        TEndCentral end;
        end.CentralDirOffset = localEnd;
        for (int i = 0; i < c.entries; ++i) entries[size_t(i)]->WriteCentralHeader(copy);
        // The directory size is what WriteCentralHeader added after localEnd.
        end.CentralDirSize = copy.Position() - end.CentralDirOffset;
        end.TotalEntries = end.EntriesOnDisk = c.count;
        end.Write(copy);
        std::string path = dir / "many.zip";
        Spit(path, std::string(copy.Data.begin(), copy.Data.end()));
        Read r = ReadArchive(path, izAssumeMulti);
        EXPECT_EQ(r.zip->ArchiveStatus(), c.status) << r.zip->StatusMessage();
        ASSERT_EQ(r.zip->Count(), c.entries);
        // FileName drops the "d\\" folder. Finding the last name shows the records past the count
        // were read too.
        EXPECT_EQ(r.zip->Entry(c.entries - 1).FileName(), "f" + std::to_string(c.entries - 1));
    }
}

// Offsets between 2 and 4 GiB read as the unsigned values they are (a sparse file).
TEST(DirectoryReader, ReadsAnArchiveLargerThanTwoGiB) {
    Sample s;
    std::string path = s.dir / "big.zip";
    // 0xC0000000 is 3 GiB. That is above 2^31, so a signed 32-bit read of an offset would turn
    // negative.
    const uint32_t base = 0xC0000000;
    // The directory offset sits 6 bytes from the end, at byte 16 of the 22-byte end record. The
    // substring runs from there to the end, so it includes the end record itself.
    std::string cd = s.plain.substr(Get32(s.plain, s.plain.size() - 6));
    // Walks the central records while their signature matches. Each local header offset at byte 42
    // is moved up by base.
    for (size_t at = 0; at + 46 <= cd.size() && Get32(cd, at) == 0x02014B50;) {
        Put32(cd, at + 42, Get32(cd, at + 42) + base);
        auto len = [&](size_t o) {
            return size_t(uint8_t(cd[at + o]) | uint8_t(cd[at + o + 1]) << 8);
        };
        // A record is 46 fixed bytes plus the name, extra field and comment, whose lengths sit at
        // bytes 28, 30 and 32.
        at += 46 + len(28) + len(30) + len(32);
    }
    uint32_t cdAt = Get32(s.plain, s.plain.size() - 6);
    // cd ends with the 22-byte end record, so its directory offset is at cd.size() - 6.
    Put32(cd, cd.size() - 6, base + cdAt);
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking past the end leaves a hole before base, which reads back as zeros. On file
        // systems that support holes this uses no disk space.
        out.seekp(std::streamoff(base));
        out << s.plain.substr(0, cdAt) << cd;
    }
    Read r = ReadArchive(path, izAssumeMulti);
    ASSERT_EQ(r.zip->ArchiveStatus(), TArchiveStatus::Ok) << r.zip->StatusMessage();
    ASSERT_EQ(r.zip->Count(), 2);
    // A local header offset past 2 GiB must read as the unsigned 3 GiB value, not a negative one.
    EXPECT_EQ(r.zip->Entry(0).LocalHeaderOffset, int64_t(base));
    EXPECT_EQ(r.zip->EndRecord().CentralDirOffset, int64_t(base) + cdAt);
}

}  // namespace
}  // namespace brx
