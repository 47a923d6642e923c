// Every entry of the shared fixtures expands to the size and CRC-32 that expected-entries.tsv
// records (encrypted ones with their passwords), except the entries the manifest describes as
// damaged or unsupported, which fail the way it says.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/crypto/zip_cipher.h"
#include "engine/methods/expand.h"
#include "tests/engine/methods/method_test_util.h"
#include "tests/engine/methods/zip_fixture.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using testing::CollectSink;
using testing::FixtureArchive;
using testing::LoadFixture;
using testing::MemorySource;

const std::filesystem::path kFixtures = BRX_FIXTURES_DIR;

struct Row {
    std::string archive, nameHex, method;
    size_t index;
    uint16_t flags;
    uint64_t size, csize;
    uint32_t crc;
};

// Reads the manifest, skipping its header line. An unreadable file yields no rows, which the size
// assertion in the first test then catches. Columns 3 and 9 are never read.
std::vector<Row> ReadRows() {
    std::ifstream in(kFixtures / "expected-entries.tsv");
    std::string line;
    std::getline(in, line);  // header
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
        // Lines with fewer than ten tab-separated fields, such as a trailing blank line, are
        // skipped rather than failing.
        if (f.size() < 10) continue;
        // Braced initialisation follows member order, not column order: archive is column 0,
        // nameHex column 2, method column 4 and index column 1. Flags and CRC are parsed as hex,
        // the two sizes as decimal.
        rows.push_back({f[0], f[2], f[4], std::stoul(f[1]),
                        static_cast<uint16_t>(std::stoul(f[5], nullptr, 16)), std::stoull(f[6]),
                        std::stoull(f[7]), static_cast<uint32_t>(std::stoul(f[8], nullptr, 16))});
    }
    return rows;
}

// Writes each byte as two lowercase hex digits, so names with any bytes compare exactly with the
// manifest; "A/" becomes "412f".
std::string Hex(const std::string& s) {
    std::string out;
    char buf[3];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// Maps manifest method names to ZIP method numbers. An unknown name makes at() throw, which fails
// the test instead of skipping the row.
const std::map<std::string, uint16_t> kMethods = {
    {"stored", 0},  {"shrunk", 1},  {"reduce1", 2}, {"reduce2", 3},   {"reduce3", 4},
    {"reduce4", 5}, {"implode", 6}, {"deflate", 8}, {"deflate64", 9},
};

// Every archive holding an encrypted entry must be listed here, since the lookup uses at().
const std::map<std::string, std::string> kPasswords = {
    {"enc-deflate-dd.zip", "12345678"}, {"enc-deflate-dir.zip", "12345678"},
    {"enc-stored.zip", "test"},         {"enc-reduce3-shrink.zip", "legacy"},
    {"enc-implode.zip", "legacy"},
};

// Entries the manifest records as failing: the CRC the data really has, or no CRC when the
// method is unsupported.
struct KnownFailure {
    std::string archive, name;
    ExpandStatus status;
    uint32_t actualCrc;
};
// Entries are matched by archive and raw entry name. For an Ok status the data expands fully, but
// its CRC differs from the header, so the CRC it really has is checked instead.
const std::vector<KnownFailure> kKnownFailures = {
    {"damaged-bad-crc-dd.zip", "file2", ExpandStatus::Ok, 0x3d66373a},
    {"damaged-bad-crc-stored.zip", "gophercolor16x16.png", ExpandStatus::Ok, 0x89b596b1},
    {"deflate64-unsupported-dd.zip", "META-INF/MANIFEST.MF", ExpandStatus::Unsupported, 0},
};

TEST(ExpandFixtures, EveryEntryMatchesTheManifest) {
    auto rows = ReadRows();
    // Guards against a missing or truncated manifest, which would otherwise leave the loop
    // checking nothing.
    ASSERT_GT(rows.size(), 600u);
    std::map<std::string, FixtureArchive> archives;
    // Reusing one expander means state left from one entry must not change the result of the next.
    Expander expander;  // one per run, shared by all entries as the engine does
    std::map<uint16_t, int> methodsSeen;
    int encryptedSeen = 0;

    for (const Row& row : rows) {
        SCOPED_TRACE(row.archive + " #" + std::to_string(row.index));
        // Each archive is loaded once, on its first row, and cached for the rows after it.
        auto [it, added] = archives.try_emplace(row.archive);
        if (added) it->second = LoadFixture(kFixtures / row.archive);
        const FixtureArchive& archive = it->second;
        ASSERT_LT(row.index, archive.entries.size());
        const auto& e = archive.entries[row.index];
        ASSERT_EQ(Hex(e.name), row.nameHex);
        ASSERT_EQ(e.method, kMethods.at(row.method));
        ASSERT_EQ(e.compressedSize, row.csize);

        const uint8_t* data = archive.bytes.data() + e.dataOffset;
        uint64_t dataSize = e.compressedSize;
        CipherKeys keys;
        // Bit 0 of the general purpose flags marks an encrypted entry.
        bool encrypted = e.flags & 1;
        if (encrypted) {
            ASSERT_GE(dataSize, kEncryptionHeaderSize);
            std::array<uint8_t, kEncryptionHeaderSize> header;
            std::copy(data, data + header.size(), header.begin());
            uint8_t check = CheckPassword(kPasswords.at(row.archive), header, keys);
            // Comparing with the check byte derived from the entry's CRC, flags and DOS date-time
            // confirms the password before any data is expanded.
            ASSERT_EQ(check, CheckByte(e.crc, e.flags, e.dosDateTime));
            // The expander sees only the bytes after the encryption header, so the size shrinks by
            // the same amount.
            data += kEncryptionHeaderSize;
            dataSize -= kEncryptionHeaderSize;
            ++encryptedSeen;
        }
        MemorySource source(data, dataSize);
        CollectSink sink;
        ExpandEntry entry{e.method, e.flags, dataSize, e.uncompressedSize};
        ExpandResult r = expander.Expand(entry, source, sink, encrypted ? &keys : nullptr);
        // The expander must never ask for more than the entry's own compressed bytes.
        EXPECT_LE(source.Requested(), dataSize);

        auto known = std::find_if(kKnownFailures.begin(), kKnownFailures.end(), [&](auto& k) {
            return k.archive == row.archive && k.name == e.name;
        });
        // Known failures skip the normal checks and are not counted in methodsSeen.
        if (known != kKnownFailures.end()) {
            EXPECT_EQ(r.Status, known->status);
            if (known->status == ExpandStatus::Ok) {
                EXPECT_EQ(sink.crc.Value(), known->actualCrc);
            }
            continue;
        }
        EXPECT_EQ(r.Status, ExpandStatus::Ok);
        EXPECT_EQ(r.OutputSize, row.size);
        EXPECT_EQ(sink.bytes.size(), row.size);
        EXPECT_EQ(sink.crc.Value(), row.crc);
        // Empty entries decode nothing, so they do not count as exercising their method.
        if (row.size > 0) methodsSeen[e.method]++;
    }
    // Method 9 is left out because its only entry is expected to end as Unsupported.
    for (uint16_t m : {0, 1, 2, 3, 4, 5, 6, 8}) EXPECT_GT(methodsSeen[m], 0) << "method " << m;
    EXPECT_GE(encryptedSeen, 10);
}

// A wrong password is caught by the check byte in most cases; when it slips through (1 in
// 256), the data decrypts to garbage, which must still end cleanly.
TEST(ExpandFixtures, WrongPasswordNeverHangsOrCrashes) {
    auto archive = LoadFixture(kFixtures / "enc-reduce3-shrink.zip");
    Expander expander;
    for (const auto& e : archive.entries) {
        // Sixty-four different wrong passwords per entry make it likely that some pass the check
        // byte and feed garbage to the decoder.
        for (int attempt = 0; attempt < 64; ++attempt) {
            CipherKeys keys;
            std::array<uint8_t, kEncryptionHeaderSize> header;
            const uint8_t* data = archive.bytes.data() + e.dataOffset;
            std::copy(data, data + header.size(), header.begin());
            CheckPassword("wrong" + std::to_string(attempt), header, keys);
            MemorySource source(data + kEncryptionHeaderSize,
                                e.compressedSize - kEncryptionHeaderSize);
            CollectSink sink;
            ExpandEntry entry{e.method, e.flags, e.compressedSize - kEncryptionHeaderSize,
                              e.uncompressedSize};
            expander.Expand(entry, source, sink, &keys);
            // Only the CRC is checked, not the status. The test passes as long as Expand returns
            // and the wrong key never reproduces the right data.
            EXPECT_NE(sink.crc.Value(), e.crc);
        }
    }
}

}  // namespace
}  // namespace brx
