// The directory reader against the shared fixtures (names, sizes, CRCs, methods, volumes and
// the status of the damaged ones) and against archives damaged on purpose in the test: no end
// record, implausible end records, duplicate offsets, a lost directory of a streamed archive,
// split sets under both volume namings, the ".zfc" file, and missing volumes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/decompress/decompress.h"
#include "engine/stream/stream.h"
#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using test::TestDir;

const std::string kFixtures = BRX_FIXTURES_DIR;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

uint32_t Get32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

struct Read {
    std::unique_ptr<TqvDeCompress> zip = std::make_unique<TqvDeCompress>();
    int incompleteCalls = 0;
};

Read ReadArchive(const std::string& path, TIncompleteZipMode mode = izAssumeBad) {
    Read r;
    r.zip->IncompleteZipMode = mode;
    r.zip->OnInCompleteZip = [&calls = r.incompleteCalls](TqvDeCompress&, TIncompleteZipMode&) {
        ++calls;
    };
    r.zip->SetZipName(path);
    r.zip->ReadZip();
    r.zip->OnInCompleteZip = nullptr;
    return r;
}

std::vector<std::string> Names(const TqvDeCompress& zip) {
    std::vector<std::string> names;
    for (int i = 0; i < zip.Count(); ++i) names.push_back(zip.Entry(i).StoredName());
    return names;
}

// ---- the shared fixtures ----

struct Expected {
    std::string nameHex, method, flags;
    int64_t size, csize;
    std::string crc;
    int disk;
};

std::map<std::string, std::vector<Expected>> LoadManifest() {
    std::map<std::string, std::vector<Expected>> rows;
    std::ifstream in(kFixtures + "/expected-entries.tsv");
    std::string line;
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
    const std::map<std::string, Status> special = {
        {"damaged-truncated-cd.zip", {TArchiveStatus::Damaged, true, 1}},
        {"damaged-no-central-dir.zip", {TArchiveStatus::Damaged, true, 1}},
        {"damaged-comment-truncated.zip", {TArchiveStatus::Damaged, false, 1}},
        {"split-infozip-win.zip", {TArchiveStatus::Ok, false, 2}},
        {"split64k.zip", {TArchiveStatus::Ok, false, 3}},
    };
    auto manifest = LoadManifest();
    int archives = 0;
    for (const auto& file : fs::directory_iterator(kFixtures)) {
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
        const auto& rows = manifest[name];
        ASSERT_EQ(zip.Count(), int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const TZipHeaderInfo& e = zip.Entry(int(i));
            const Expected& x = rows[i];
            EXPECT_EQ(Hex(e.StoredName()), x.nameHex) << i;
            EXPECT_EQ(e.Method, MethodNumber(x.method)) << i;
            char flags[8];
            std::snprintf(flags, sizeof flags, "0x%04x", e.Flags);
            EXPECT_EQ(flags, x.flags) << i;
            EXPECT_EQ(e.UncompressedSize, x.size) << i;
            EXPECT_EQ(e.CompressedSize, x.csize) << i;
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", e.CRC32);
            EXPECT_EQ(crc, x.crc) << i;
            EXPECT_EQ(e.DiskNumberStart, x.disk) << i;
        }
    }
    EXPECT_EQ(archives, 37);
}

TEST(DirectoryReader, DecodesNamesAndLoadsCommentsOnDemand) {
    Read names = ReadArchive(kFixtures + "/names-cp437-winzip.zip");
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
    zip.SetZipComment(zip.ZipComment());
    EXPECT_FALSE(zip.EndRecord().Modified);
    zip.SetFileComment(3, "new");
    EXPECT_TRUE(zip.EndRecord().Modified);
    EXPECT_EQ(zip.FileComment(3), "new");
    EXPECT_THROW(zip.FileName(4), EListError);
    EXPECT_THROW(zip.FileComment(-1), EListError);
}

TEST(DirectoryReader, SortedViewLeavesThePhysicalOrder) {
    Read r = ReadArchive(kFixtures + "/dirs-winxp.zip");
    TqvDeCompress& zip = *r.zip;
    zip.SetSortMode(ByName);
    EXPECT_EQ(zip.Entry(0).FullName(), "dir\\bar");
    EXPECT_EQ(zip.SortMode(), ByName);
    zip.SetSortMode(ByNone);
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"hello", "dir/bar", "dir/empty/", "readonly"}));
    // The property alone stores the order; the view follows at the next read.
    zip.SetSortModeProperty(ByUnCompressedSize);
    EXPECT_EQ(zip.Entry(0).FullName(), "hello");
    zip.SetZipName("");
    zip.SetZipName(kFixtures + "/dirs-winxp.zip");
    zip.ReadZip();
    EXPECT_EQ(zip.Entry(0).FullName(), "readonly");
}

// ---- split sets ----

void LinkSet(const TestDir& dir, const std::vector<std::pair<std::string, std::string>>& links) {
    for (const auto& [from, to] : links) fs::create_symlink(kFixtures + "/" + from, dir / to);
}

TEST(DirectoryReader, SplitSetUnderNumberedNamesAsksForVolumeNumbers) {
    TestDir dir;
    LinkSet(
        dir,
        {{"split64k.z01", "set.001"}, {"split64k.z02", "set.002"}, {"split64k.zip", "set.003"}});
    TqvDeCompress zip;
    std::vector<std::string> asked;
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
    EXPECT_EQ(asked, (std::vector<std::string>{"set.002", "set.003"}));
}

TEST(DirectoryReader, MissingVolumeEndsWithAnErrorNamingIt) {
    TestDir dir;
    LinkSet(dir, {{"split64k.zip", "set.zip"}});
    TqvDeCompress zip;
    zip.SetZipName(dir / "set.zip");
    try {
        zip.ReadZip();
        FAIL() << "no error";
    } catch (const EMissingVolume& e) {
        // A set whose last volume is set.zip names the others set.z01, set.z02, ...
        EXPECT_EQ(e.Volume(), dir / "set.z02");
        EXPECT_NE(std::string(e.what()).find("set.z02"), std::string::npos);
    }
    EXPECT_EQ(zip.Count(), 0);
    // A handler that keeps naming the same missing file is not asked forever.
    int calls = 0;
    zip.OnGetNextDisk = [&](TqvDeCompress&, int, std::string& name) {
        ++calls;
        name = dir / "nowhere.zip";
    };
    zip.SetZipName(dir / "set.zip");
    EXPECT_THROW(zip.ReadZip(), EMissingVolume);
    EXPECT_EQ(calls, 2);
    zip.OnGetNextDisk = [](TqvDeCompress&, int, std::string& name) { name.clear(); };
    zip.SetZipName(dir / "set.zip");
    EXPECT_THROW(zip.ReadZip(), EUserCanceled);
}

// The writer saves a split archive's directory beside it; a reader without the volume holding
// the end record finds it there.
TEST(DirectoryReader, ConfigurationFileHoldsTheDirectory) {
    std::string z02 = Slurp(kFixtures + "/split64k.z02");
    std::string last = Slurp(kFixtures + "/split64k.zip");
    size_t endAt = last.size() - 22;
    std::string zfc = z02.substr(53697) + last.substr(0, endAt) + last.substr(endAt);
    TestDir dir;
    Spit(dir / "set.zfc", zfc);
    Spit(dir / "set.zip", std::string(100, 'x'));  // this volume lost its end record
    Read r = ReadArchive(dir / "set.zip", izAssumeMulti);
    EXPECT_EQ(r.incompleteCalls, 0);
    EXPECT_EQ(r.zip->Count(), 502);
    EXPECT_EQ(r.zip->Entry(0).FullName(), "random.bin");
    EXPECT_EQ(r.zip->Volumes(), 3);
}

// ---- archives damaged in the test ----

// Two small files in a plain archive and in a streamed one (data descriptors, sizes 0 locally).
struct Sample {
    TestDir dir;
    std::string plain, streamed;
    Sample() {
        Spit(dir / "a.txt", std::string(3000, 'a') + "end");
        Spit(dir / "b.bin", "0123456789");
        EXPECT_EQ(RunTool({"zip", "-q", "-X", "plain.zip", "a.txt", "b.bin"}, dir.path()).status,
                  0);
        auto streamed = RunTool({"zip", "-q", "-X", "-", "a.txt", "b.bin"}, dir.path());
        EXPECT_EQ(streamed.status, 0);
        plain = Slurp(dir / "plain.zip");
        this->streamed = streamed.out;
    }
    // The bytes before the central directory.
    static std::string LocalPart(const std::string& zip) {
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
    disk1000[plain.size() - 22 + 4] = char(0xE8), disk1000[plain.size() - 22 + 5] = 3;
    std::string beyond = plain;
    Put32(beyond, plain.size() - 22 + 16, uint32_t(plain.size() + 1));
    std::string duplicate = plain;  // the second central record points at the first entry
    size_t second = Get32(plain, plain.size() - 22 + 16) + 46 + 5 + 24;
    Put32(duplicate, second + 42, 0);
    const std::vector<std::string> both = {"a.txt", "b.bin"};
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
        {"two records at one offset", "dup.zip", duplicate, izAssumeMulti, 0,
         TArchiveStatus::Damaged, both},
        {"streamed, directory lost", "s.zip", Sample::LocalPart(s.streamed), izAssumeBad, 1,
         TArchiveStatus::Damaged, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(s.dir / c.file, c.bytes);
        Read r = ReadArchive(s.dir / c.file, c.mode);
        EXPECT_EQ(r.incompleteCalls, c.incompleteCalls);
        EXPECT_EQ(r.zip->ArchiveStatus(), c.status) << r.zip->StatusMessage();
        EXPECT_EQ(Names(*r.zip), c.names);
        EXPECT_EQ(r.zip->IsRebuiltFromLocal(), c.status == TArchiveStatus::Damaged);
        if (c.status != TArchiveStatus::Ok) {
            EXPECT_FALSE(r.zip->StatusMessage().empty());
        }
    }
}

// Entries written as a stream get their sizes and CRCs back from their data descriptors.
TEST(DirectoryReader, RebuildRecoversStreamedEntriesFromTheirDescriptors) {
    Sample s;
    Spit(s.dir / "whole.zip", s.streamed);
    Spit(s.dir / "cut.zip", Sample::LocalPart(s.streamed) + "garbage after the data");
    Read whole = ReadArchive(s.dir / "whole.zip");
    Read cut = ReadArchive(s.dir / "cut.zip");
    ASSERT_EQ(cut.zip->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TZipHeaderInfo& a = whole.zip->Entry(i);
        const TZipHeaderInfo& b = cut.zip->Entry(i);
        EXPECT_TRUE(b.HasDataDescriptor());
        EXPECT_EQ(a.CRC32, b.CRC32);
        EXPECT_EQ(a.CompressedSize, b.CompressedSize);
        EXPECT_EQ(a.UncompressedSize, b.UncompressedSize);
        EXPECT_EQ(a.LocalHeaderOffset, b.LocalHeaderOffset);
    }
    EXPECT_EQ(cut.zip->Entry(1).UncompressedSize, 10);
}

TEST(DirectoryReader, NameAndFileIdentityDecideWhetherTheDirectoryIsCurrent) {
    Sample s;
    std::string path = s.dir / "x.zip";
    Spit(path, s.plain);
    TqvDeCompress zip;
    zip.SetZipName(path);
    zip.ReadZip();
    ASSERT_EQ(zip.Count(), 2);
    zip.SetZipName(path);  // the same name keeps what was read
    EXPECT_EQ(zip.Count(), 2);
    zip.SetZipName(s.dir / "X.zip");  // another letter case is another file on Linux
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_THROW(zip.ReadZip(), EBrxError);

    zip.SetZipName(path);
    zip.ReadZip();
    Spit(path, s.streamed);  // replaced: another size, time or inode
    zip.OpenArchive();
    EXPECT_TRUE(zip.Entry(0).HasDataDescriptor());
    zip.CloseArchive();
}

// Past 65,535 entries the 16-bit count saturates (ZIP64 writers) or wraps (others); the records
// that follow the counted ones are read as well.
TEST(DirectoryReader, ReadsMoreEntriesThanTheCountHolds) {
    constexpr int kEntries = 70000;
    TMemoryStream archive;
    std::vector<std::unique_ptr<TZipHeaderInfo>> entries;
    for (int i = 0; i < kEntries; ++i) {
        auto e = std::make_unique<TZipHeaderInfo>();
        e->SetFullName("d\\f" + std::to_string(i));
        e->Method = 0;
        e->CRC32 = 0;
        e->WriteLocalHeader(archive);
        entries.push_back(std::move(e));
    }
    TEndCentral end;
    end.CentralDirOffset = archive.Position();
    for (const auto& e : entries) e->WriteCentralHeader(archive);
    end.CentralDirSize = archive.Position() - end.CentralDirOffset;
    TestDir dir;
    for (uint16_t count : {uint16_t(kEntries & 0xFFFF), uint16_t(0xFFFF)}) {
        TMemoryStream copy(archive.Data);
        copy.Seek(0, soEnd);
        end.TotalEntries = end.EntriesOnDisk = count;
        end.Write(copy);
        std::string path = dir / ("many" + std::to_string(count) + ".zip");
        Spit(path, std::string(copy.Data.begin(), copy.Data.end()));
        Read r = ReadArchive(path, izAssumeMulti);
        EXPECT_EQ(r.zip->ArchiveStatus(), TArchiveStatus::Ok) << count;
        ASSERT_EQ(r.zip->Count(), kEntries) << count;
        EXPECT_EQ(r.zip->Entry(kEntries - 1).FileName(), "f69999");
    }
}

// Offsets between 2 and 4 GiB read as the unsigned values they are (a sparse file).
TEST(DirectoryReader, ReadsAnArchiveLargerThanTwoGiB) {
    Sample s;
    std::string path = s.dir / "big.zip";
    const uint32_t base = 0xC0000000;
    std::string cd = s.plain.substr(Get32(s.plain, s.plain.size() - 6));
    for (size_t at = 0; at + 46 <= cd.size() && Get32(cd, at) == 0x02014B50;) {
        Put32(cd, at + 42, Get32(cd, at + 42) + base);
        auto len = [&](size_t o) {
            return size_t(uint8_t(cd[at + o]) | uint8_t(cd[at + o + 1]) << 8);
        };
        at += 46 + len(28) + len(30) + len(32);
    }
    uint32_t cdAt = Get32(s.plain, s.plain.size() - 6);
    Put32(cd, cd.size() - 6, base + cdAt);
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(std::streamoff(base));
        out << s.plain.substr(0, cdAt) << cd;
    }
    Read r = ReadArchive(path, izAssumeMulti);
    ASSERT_EQ(r.zip->ArchiveStatus(), TArchiveStatus::Ok) << r.zip->StatusMessage();
    ASSERT_EQ(r.zip->Count(), 2);
    EXPECT_EQ(r.zip->Entry(0).LocalHeaderOffset, int64_t(base));
    EXPECT_EQ(r.zip->EndRecord().CentralDirOffset, int64_t(base) + cdAt);
}

}  // namespace
}  // namespace brx
