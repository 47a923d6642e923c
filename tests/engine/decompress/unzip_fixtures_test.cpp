// Every entry of every archive in the shared fixtures extracts to the size and CRC-32 its
// manifest records (checked with zlib's crc32 on the written file), encrypted ones with their
// passwords; the damaged ones fail exactly where the manifest says, and the target folder then
// holds the good files and nothing else.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace brx::testing;

// Root folder of the shared fixtures, fixed at build time; the manifest and every archive named in
// the case table are looked up below it.
const fs::path kFixtures = BRX_FIXTURES_DIR;

// One expected entry. The stored name is kept as hex text, so names in any code page compare byte
// for byte. A default row has size 0 and CRC 0.
struct ManifestRow {
    std::string nameHex;
    int64_t size = 0;
    uint32_t crc = 0;
};

// archive -> rows of expected-entries.tsv
std::map<std::string, std::vector<ManifestRow>> ReadManifest() {
    // Groups the manifest rows by archive, the value of the first cell. The first line is a header
    // and is skipped. Each line is split at tabs; cell 2 is the hex name, cell 6 the size in
    // decimal and cell 8 the CRC in hex. A line with fewer than nine cells is dropped. A
    // non-numeric size or CRC cell makes stoll or stoul throw, and the test that called this
    // fails.
    std::ifstream in(kFixtures / "expected-entries.tsv");
    std::map<std::string, std::vector<ManifestRow>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 9) continue;
        rows[cells[0]].push_back(
            {cells[2], std::stoll(cells[6]), uint32_t(std::stoul(cells[8], nullptr, 16))});
    }
    return rows;
}

// Reads the whole written file and computes its CRC-32 with zlib, starting from 0. The value comes
// from a second implementation, not from the engine's own CRC code.
uint32_t ZlibCrcOfFile(const fs::path& path) {
    std::string bytes = Slurp(path);
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// One fixture archive, the password handed to the engine as is, and the exact set of entries
// expected to fail.
struct FixtureCase {
    const char* archive;
    const char* password;
    // Entries (stored names) that must fail, and how: "crc" or a TSkipReason number.
    std::map<std::string, std::string> failures;
};

// Lets gtest print a failing parameter by its archive name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const FixtureCase& c) {
    return os << c.archive;
}

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ExtractsToTheManifestsBytes) {
    const FixtureCase& c = GetParam();
    // Static, so the manifest is parsed once and shared by every instance of this test.
    static const auto manifest = ReadManifest();
    // Each extracted entry erases its row, so whatever is left after UnZip was never written.
    std::map<std::string, ManifestRow> expected;  // none for an archive without entries
    if (manifest.count(c.archive))
        for (const ManifestRow& row : manifest.at(c.archive)) expected[row.nameHex] = row;

    TScratch scratch;
    fs::path out = scratch / "out";
    TqvDeCompress e;
    e.SetZipName((kFixtures / c.archive).string());
    e.SetDestDir(out.string());
    e.DoAll = true;
    e.RecreateDirs = true;
    e.OverwriteMode = Never;
    e.IncompleteZipMode = izAssumeBad;
    e.Password = c.password;
    // Split sets: the engine finds name.z01, name.z02, ... by itself.
    std::map<std::string, std::string> failures;
    std::set<std::string> written;
    // For each written entry, checks the file on disk against its manifest row, then records the
    // path relative to out and erases the row. If a stored name occurs twice, its second
    // occurrence finds no row and fails the ASSERT. That ASSERT returns only from the lambda, not
    // from the test.
    e.OnEndUnZip = [&](TqvDeCompress& s, int index, const std::string& target) {
        const TZipHeaderInfo& entry = s.Entry(index);
        std::string hex = Hex(entry.StoredName());
        ASSERT_TRUE(expected.count(hex)) << entry.FullName();
        EXPECT_EQ(int64_t(fs::file_size(target)), expected[hex].size) << entry.FullName();
        EXPECT_EQ(ZlibCrcOfFile(target), expected[hex].crc) << entry.FullName();
        written.insert(fs::relative(target, out).string());
        expected.erase(hex);
    };
    // A CRC mismatch is recorded under the entry's stored name as "crc", the same text as kCrc.
    e.OnBadCRC = [&](TqvDeCompress& s, uint32_t, uint32_t, int index, const std::string&) {
        failures[s.Entry(index).StoredName()] = "crc";
    };
    // A skip is recorded as the reason's number in decimal, the same text that kUnsupported holds.
    e.OnSkippingFile = [&](TqvDeCompress& s, TSkipReason reason, const std::string&, int index,
                           const std::string&, bool&) {
        failures[s.Entry(index).StoredName()] = std::to_string(int(reason));
    };
    e.UnZip();
    // Compared as whole maps, so an unexpected failure, a missing one or a different reason each
    // fails the test.
    EXPECT_EQ(failures, c.failures);

    // What is left unmatched: folder entries (which must exist) and the expected failures.
    for (const auto& [hex, row] : expected) {
        // Turns the hex back into the stored bytes, two digits per byte; for example "61" becomes
        // 'a'.
        std::string name;
        for (size_t i = 0; i < hex.size(); i += 2)
            name += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        // Folder entries end in '/' and are not matched here.
        if (name.ends_with("/")) continue;
        EXPECT_TRUE(c.failures.count(name)) << "not extracted: " << name;
    }
    // Every file left in the target folder must be one that OnEndUnZip saw, so a failed entry may
    // leave no partial file behind. Folders are skipped.
    for (const std::string& item : TreeOf(out)) {
        if (item.ends_with("/")) continue;
        EXPECT_TRUE(written.count(item)) << "unexpected file: " << item;
    }
}

// Failure texts in the form the handlers above record them.
const std::string kCrc = "crc";
const std::string kUnsupported = std::to_string(int(srUnsupportedMethod));

// Every archive named in the manifest needs a row here, as the FixtureList test requires. Every
// failure listed for an archive must occur exactly as given.
const FixtureCase kFixtureCases[] = {
    FixtureCase{"archive-comment.zip", "", {}},
    FixtureCase{"comments-infozip.zip", "", {}},
    FixtureCase{"damaged-bad-crc-dd.zip", "", {{"file2", kCrc}}},
    FixtureCase{"damaged-bad-crc-stored.zip", "", {{"gophercolor16x16.png", kCrc}}},
    FixtureCase{"damaged-comment-truncated.zip", "", {}},
    FixtureCase{"damaged-eocd-bad-cdsize.zip", "", {}},
    FixtureCase{"damaged-no-central-dir.zip", "", {}},
    FixtureCase{"damaged-truncated-cd.zip", "", {}},
    FixtureCase{"deflate-data-descriptor.zip", "", {}},
    FixtureCase{"deflate-pkzip2-dos.zip", "", {}},
    FixtureCase{"deflate64-unsupported-dd.zip", "", {{"META-INF/MANIFEST.MF", kUnsupported}}},
    FixtureCase{"dirs-infozip-unix.zip", "", {}},
    FixtureCase{"dirs-winxp.zip", "", {}},
    FixtureCase{"enc-deflate-dd.zip", "12345678", {}},
    FixtureCase{"enc-deflate-dir.zip", "12345678", {}},
    FixtureCase{"enc-implode.zip", "legacy", {}},
    FixtureCase{"enc-reduce3-shrink.zip", "legacy", {}},
    FixtureCase{"enc-stored.zip", "test", {}},
    FixtureCase{"implode-4k-2trees-pkzip.zip", "", {}},
    FixtureCase{"implode-4k-3trees-hwzip.zip", "", {}},
    FixtureCase{"implode-8k-2trees-hwzip.zip", "", {}},
    FixtureCase{"implode-8k-3trees-large.zip", "", {}},
    FixtureCase{"implode-8k-3trees-pkzip.zip", "", {}},
    FixtureCase{"implode-mixed-cp866-name.zip", "", {}},
    FixtureCase{"names-cp437-winzip.zip", "", {}},
    FixtureCase{"names-mixed-7zip.zip", "", {}},
    FixtureCase{"names-utf8-flag.zip", "", {}},
    FixtureCase{"reduce1-pkzip.zip", "", {}},
    FixtureCase{"reduce2-pkzip.zip", "", {}},
    FixtureCase{"reduce3-pkzip.zip", "", {}},
    FixtureCase{"reduce4-pkzip.zip", "", {}},
    FixtureCase{"shrink-pkzip-partial-clear.zip", "", {}},
    FixtureCase{"shrink-pkzip-small.zip", "", {}},
    FixtureCase{"split-infozip-win.zip", "", {}},
    FixtureCase{"split64k.zip", "", {}},
    FixtureCase{"stored-data-descriptor-nosig.zip", "", {}},
    FixtureCase{"empty-with-comment.zip", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(kFixtureCases),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             // Builds the test name from the archive name. Dropping the last four
                             // characters removes ".zip", and every character that is not
                             // alphanumeric becomes '_', because gtest names allow only letters,
                             // digits and underscores. For example "enc-stored.zip" becomes
                             // "enc_stored". The cast to unsigned char keeps isalnum away from
                             // negative values.
                             std::string name = info.param.archive;
                             name = name.substr(0, name.size() - 4);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Checks one direction only. A case whose archive has no manifest rows is allowed, since an
// archive without entries has none.
TEST(FixtureList, EveryArchiveOfTheManifestHasARow) {
    std::set<std::string> covered;
    for (const FixtureCase& c : kFixtureCases) covered.insert(c.archive);
    for (const auto& [archive, rows] : ReadManifest())
        EXPECT_TRUE(covered.count(archive)) << archive;
}

}  // namespace
}  // namespace brx
