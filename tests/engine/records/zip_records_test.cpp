// Records: name splitting and stored bytes, date normalisation, rates, the eight entry orders,
// the end-record search, and header round trips with sizes beyond 2 GiB.
#include "engine/records/zip_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/stream/stream.h"

namespace brx {
namespace {

// Builds a minimal central directory record. The 46-byte fixed part is zero except for the
// signature, version made by, flags, name length, starting disk and local header offset. The raw
// name bytes follow, with no extra field or comment, so a reader must consume exactly 46 plus the
// name length.
std::vector<uint8_t> CentralRecord(const std::string& name, uint16_t flags, uint8_t host,
                                   uint32_t localOffset = 0, uint16_t disk = 0) {
    TZipHeaderInfo e;
    std::vector<uint8_t> out(46 + name.size(), 0);
    uint8_t* h = out.data();
    // Fields are little-endian, low byte first; put32 writes the low half and then the high half
    // through put16.
    auto put16 = [](uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); };
    auto put32 = [&](uint8_t* p, uint32_t v) { put16(p, v), put16(p + 2, v >> 16); };
    put32(h, kCentralHeaderSignature);
    // The host goes in the high byte and 20 in the low byte, so host 3 is written as the bytes
    // 0x14, 0x03.
    put16(h + 4, uint32_t(host) << 8 | 20);
    put16(h + 8, flags);
    put16(h + 28, uint32_t(name.size()));
    put16(h + 34, disk);
    put32(h + 42, localOffset);
    std::memcpy(h + 46, name.data(), name.size());
    return out;
}

// One name case: the stored bytes with their flags and host, and the directory and file name the
// reader must present for them.
struct NameCase {
    const char* stored;
    uint16_t flags;
    uint8_t host;
    const char* directory;
    const char* fileName;
};

TEST(ZipHeaderInfo, SplitsDecodesAndKeepsStoredNames) {
    const NameCase cases[] = {
        {"docs/readme.txt", 0, 3, "docs\\", "readme.txt"},
        {"docs/", 0, 3, "docs\\", ""},
        {"readme", 0, 0, "", "readme"},
        {"\x84/\x81.txt", 0, 0, "\xc3\xa4\\", "\xc3\xbc.txt"},  // CP437 from a DOS host
        {"\x84.txt", 0, 3, "", "\xc3\xa4.txt"},                 // not UTF-8: CP437 anyway
        {"\xd0\x9f.txt", 0x0800, 0, "", "\xd0\x9f.txt"},        // bit 11 wins over the host
        {"a\\b", 0, 0, "a\\", "b"},                             // a stored backslash
    };
    // Each case must also leave the stream just past the whole record, for example 46 + 15 = 61
    // for "docs/readme.txt".
    for (const NameCase& c : cases) {
        TStream* stream = nullptr;
        TMemoryStream bytes(CentralRecord(c.stored, c.flags, c.host));
        stream = &bytes;
        TZipHeaderInfo e;
        // OEMConvert is on so that names from records without the UTF-8 flag are decoded, as the
        // CP437 rows expect.
        e.OEMConvert = true;
        ASSERT_TRUE(e.ReadCentralHeader(stream)) << c.stored;
        // Directories come back with backslash separators and a trailing backslash; a stored name
        // ending in a slash gives a directory and an empty file name.
        EXPECT_EQ(e.Directory(), c.directory) << c.stored;
        EXPECT_EQ(e.FileName(), c.fileName) << c.stored;
        EXPECT_EQ(e.FileNameLength, std::strlen(c.stored));
        EXPECT_EQ(e.StoredName(), c.stored);  // kept entries keep their bytes
        EXPECT_EQ(bytes.Position(), int64_t(46 + std::strlen(c.stored)));
    }
    // Setting a name works the other way: backslashes become slashes in the stored bytes, and a
    // non-ASCII name sets the UTF-8 flag.
    TZipHeaderInfo renamed;
    renamed.SetFullName("docs\\caf\xc3\xa9.txt");
    EXPECT_EQ(renamed.StoredName(), "docs/caf\xc3\xa9.txt");
    // 14 bytes: "docs/caf" is 8, the two-byte é is 2 and ".txt" is 4.
    EXPECT_EQ(renamed.FileNameLength, 14);
    EXPECT_TRUE(renamed.Flags & kFlagUtf8Name);
    // A pure ASCII name clears the UTF-8 flag again.
    renamed.SetFileName("plain.txt");
    EXPECT_FALSE(renamed.Flags & kFlagUtf8Name);
}

TEST(ZipHeaderInfo, ShortOrForeignRecordsPutTheStreamBack) {
    auto record = CentralRecord("name.txt", 0, 3);
    // Cuts at 0, 10 and 45 bytes fall inside the 46-byte fixed part; a cut at 50 falls inside the
    // 8-byte name of a 54-byte record.
    for (size_t cut : {size_t(0), size_t(10), size_t(45), size_t(50)}) {
        TMemoryStream bytes(std::vector<uint8_t>(record.begin(), record.begin() + cut));
        TStream* stream = &bytes;
        TZipHeaderInfo e;
        EXPECT_FALSE(e.ReadCentralHeader(stream)) << cut;
        // A failed read leaves the stream where the read began, here 0, even when part of the
        // record was present.
        EXPECT_EQ(bytes.Position(), 0) << cut;
    }
    TMemoryStream local(record);
    TZipHeaderInfo e;
    // A complete central record is still refused as a local header, whose signature differs.
    EXPECT_FALSE(e.ReadLocalHeader(local));
}

TEST(ZipHeaderInfo, HeaderSplitAcrossVolumesContinuesOnTheNext) {
    auto record = CentralRecord("x", 0, 3);
    TMemoryStream first(std::vector<uint8_t>(record.begin(), record.begin() + 20));
    TMemoryStream second(std::vector<uint8_t>(record.begin() + 20, record.end()));
    TStream* stream = &first;
    TZipHeaderInfo e;
    // The callback receives the stream pointer by reference and replaces it with the next volume.
    // Returning true lets the read go on with the 26 fixed bytes and the one-byte name left after
    // the first 20.
    ASSERT_TRUE(e.ReadCentralHeader(stream, [&](TStream*& s) {
        s = &second;
        return true;
    }));
    // The caller's own pointer now refers to the second volume, so later reads continue there.
    EXPECT_EQ(stream, &second);
    EXPECT_EQ(e.FileName(), "x");
}

TEST(ZipHeaderInfo, RoundTripsSizesBetweenTwoAndFourGiBAndRefusesMore) {
    TZipHeaderInfo e;
    e.SetFullName("big\\file.bin");
    e.CompressedSize = 0xF0000000;
    e.UncompressedSize = 0xFFFFFFFE;  // 0xFFFFFFFF itself says "in the ZIP64 field"
    e.DiskNumberStart = 2;
    e.ExternalAttributes = 0x81A40000;
    TMemoryStream out;
    // Writing starts at 0xC0 so that the recorded local header offset can be told apart from zero.
    out.Seek(0xC0, soBeginning);
    e.WriteLocalHeader(out);
    // WriteLocalHeader records the position it wrote the header at.
    EXPECT_EQ(e.LocalHeaderOffset, 0xC0);
    // The offset is replaced before the central write, so the round trip also covers an offset
    // above 2 GiB.
    e.LocalHeaderOffset = 0xE0000000;
    // central holds the start of the central record, which the reader must report back as
    // CentralHeaderOffset.
    int64_t central = out.Position();
    e.WriteCentralHeader(out);

    TMemoryStream in(out.Data);
    in.Seek(0xC0, soBeginning);
    TZipHeaderInfo local;
    ASSERT_TRUE(local.ReadLocalHeader(in));
    EXPECT_EQ(local.CompressedSize, 0xF0000000);
    EXPECT_EQ(local.UncompressedSize, 0xFFFFFFFE);
    EXPECT_EQ(local.FullName(), "big\\file.bin");
    in.Seek(central, soBeginning);
    TStream* stream = &in;
    TZipHeaderInfo back;
    ASSERT_TRUE(back.ReadCentralHeader(stream));
    EXPECT_EQ(back.LocalHeaderOffset, 0xE0000000);
    EXPECT_EQ(back.CentralHeaderOffset, central);
    EXPECT_EQ(back.DiskNumberStart, 2);
    EXPECT_EQ(back.ExternalAttributes, 0x81A40000u);

    // 0x100000000 is 4 GiB, one past the largest 32-bit value; both header writers must throw
    // rather than store a cut-down size.
    e.UncompressedSize = 0x100000000;  // without its ZIP64 field: refused, never wrapped
    TMemoryStream sink;
    EXPECT_THROW(e.WriteCentralHeader(sink), ESizeLimitError);
    EXPECT_THROW(e.WriteLocalHeader(sink), ESizeLimitError);
    // 0x10000 is 65,536 characters, one more than a 16-bit comment length can hold.
    EXPECT_THROW(e.SetComment(std::string(0x10000, 'c')), ESizeLimitError);
}

TEST(Records, NormalizeDosDateTimeClampsEachBadPart) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x00000000, 0x00210000},  // 1980-01-01 00:00:00
        {0xFFFFFFFF, 0xEF9FBF7D},  // 2099-12-31 23:59:58
        {0x51A16B4D, 0x51816B4D},  // month 13 -> 12, the rest kept
        {0x505C6B4D, 0x505C6B4D},  // 2020-02-28 13:26:26 stays
        {0x505F6B4D, 0x505F6B4D},  // 31 February is not tested here
    };
    // Each pair is an input and the value it must normalise to; on failure the input is printed in
    // hex.
    for (auto [in, out] : cases) EXPECT_EQ(NormalizeDosDateTime(in), out) << std::hex << in;
}

TEST(Records, PercentRoundsHalfToEvenAndCaps) {
    // Rows are whole, part and the expected result. 505 of 1000 is 50.5 and gives 50, while 515 of
    // 1000 is 51.5 and gives 52. A whole of zero or below gives 0, and a part larger than the
    // whole is capped at 100. In the last row, 0x7FFFFFFF times 100 needs more than 32 bits, and
    // the ratio, just under one half, gives 50.
    const std::tuple<int64_t, int64_t, int> cases[] = {
        {1000, 505, 50},
        {1000, 515, 52},
        {0, 5, 0},
        {-3, 5, 0},
        {10, 30, 100},
        {3, 1, 33},
        {0xFFFFFFFF, 0x7FFFFFFF, 50},
    };
    for (auto [whole, part, want] : cases) EXPECT_EQ(Percent(whole, part), want);
}

TEST(SortedZip, EightOrders) {
    struct Spec {
        const char* name;
        uint32_t date;
        int64_t packed, unpacked;
        uint16_t disk;
        int64_t offset;
    };
    // Dates: b is newest; c carries 31 February, which counts as the earliest date.
    const Spec specs[] = {
        {"B.txt", 0x50210000, 10, 100, 0, 5000},
        {"dir\\a.txt", 0x60210000, 60, 100, 1, 10},
        {"c.TXT", 0x505F0000, 505, 1000, 0, 40},
        {"Dir\\b.txt", 0x50210000, 515, 1000, 0, 2000},
    };
    // The entries are owned here and added again to a fresh list for every mode.
    std::vector<std::unique_ptr<TZipHeaderInfo>> entries;
    for (const Spec& s : specs) {
        auto e = std::make_unique<TZipHeaderInfo>();
        e->SetFullName(s.name);
        e->DosDateTime = s.date;
        e->CompressedSize = s.packed;
        e->UncompressedSize = s.unpacked;
        e->DiskNumberStart = s.disk;
        e->LocalHeaderOffset = s.offset;
        entries.push_back(std::move(e));
    }
    // ByName compares without case, so "B.txt" comes before "c.TXT". The size orders run from
    // largest to smallest, and ByDate runs from newest to oldest. ByRate runs from the highest
    // packed share, 60 of 100, to the lowest, 10 of 100. ByNone orders by starting disk and then
    // by local header offset, so dir\a.txt, with the smallest offset but on disk 1, comes last.
    const std::pair<TZipSortMode, std::vector<const char*>> cases[] = {
        {ByName, {"B.txt", "c.TXT", "dir\\a.txt", "Dir\\b.txt"}},
        {ByFileName, {"dir\\a.txt", "Dir\\b.txt", "B.txt", "c.TXT"}},
        {ByDirectoryName, {"c.TXT", "B.txt", "Dir\\b.txt", "dir\\a.txt"}},
        {ByDate, {"dir\\a.txt", "B.txt", "Dir\\b.txt", "c.TXT"}},
        {ByCompressedSize, {"Dir\\b.txt", "c.TXT", "dir\\a.txt", "B.txt"}},
        {ByUnCompressedSize, {"c.TXT", "Dir\\b.txt", "B.txt", "dir\\a.txt"}},
        {ByRate, {"dir\\a.txt", "Dir\\b.txt", "c.TXT", "B.txt"}},
        {ByNone, {"c.TXT", "Dir\\b.txt", "B.txt", "dir\\a.txt"}},
    };
    for (const auto& [mode, want] : cases) {
        TSortedZip list(dmAccept);
        // The list must not take over entries that the vector above still owns.
        list.OwnsItems = false;
        list.SortMode = mode;
        for (auto& e : entries) list.Add(e.get());
        std::vector<std::string> got;
        for (int i = 0; i < list.Count(); ++i) got.push_back(list.Entry(i)->FullName());
        EXPECT_EQ(got, std::vector<std::string>(want.begin(), want.end())) << int(mode);
    }
}

// Builds a 22-byte end-of-central-directory record with zero disk numbers, size and offset, the
// count in both entry fields, and the given comment length. The comment bytes are then appended.
// The length may differ from the comment, so a record can claim more comment than the file holds.
// Only the low byte of total is written, which is enough for the counts used here.
std::vector<uint8_t> EndRecord(uint16_t total, uint16_t commentLength, std::string comment) {
    std::vector<uint8_t> r = {0x50,
                              0x4B,
                              5,
                              6,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(total),
                              0,
                              uint8_t(total),
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(commentLength),
                              uint8_t(commentLength >> 8)};
    for (char c : comment) r.push_back(uint8_t(c));
    return r;
}

TEST(EndCentral, FindPrefersTheRecordWhoseCommentEndsTheFile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool found;
        uint16_t total;
        bool truncated;
    };
    // With a 0xFFFF comment, the record starts 22 + 65,535 bytes before the end, after 100 bytes
    // of junk.
    std::string longest(0xFFFF, 'x');
    std::vector<uint8_t> withLongest(100, 'j');
    auto rec = EndRecord(7, 0xFFFF, longest);
    withLongest.insert(withLongest.end(), rec.begin(), rec.end());
    // A record-like sequence inside the comment, after the real record.
    std::string tricky =
        "PK\x05\x06" + std::string(16, '\x09') + std::string("\x02\x00", 2) + "zz" + "tail";
    // The fake record inside tricky is 22 bytes with a comment length of 2, so its "zz" is
    // followed by "tail" and does not end the file. The real record's comment length equals
    // tricky.size(), so its comment does end the file.
    auto fake = EndRecord(3, uint16_t(tricky.size()), tricky);
    // This record claims 5 comment bytes but carries 2, so no record's comment ends the file
    // exactly; it is still found, and marked truncated.
    auto truncated = EndRecord(1, 5, "ab");
    // An empty stream counts as found with zero entries; 21 bytes are one short of a record.
    const Case cases[] = {
        {"empty", {}, true, 0, false},
        {"21 bytes", std::vector<uint8_t>(21, 0), false, 0, false},
        {"no signature", std::vector<uint8_t>(500, 'P'), false, 0, false},
        {"longest comment", withLongest, true, 7, false},
        {"signature in comment", fake, true, 3, false},
        {"comment past the end", truncated, true, 1, true},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.bytes);
        TEndCentral end;
        EXPECT_EQ(end.Find(s), c.found) << c.what;
        EXPECT_EQ(end.TotalEntries, c.total) << c.what;
        EXPECT_EQ(end.CommentTruncated(), c.truncated) << c.what;
    }
    TMemoryStream s(withLongest);
    TEndCentral end;
    ASSERT_TRUE(end.Find(s));
    // 100 junk bytes plus the 22-byte record put the comment at offset 122.
    EXPECT_EQ(end.CommentOffset, 122);
}

TEST(EndCentral, WritesItsCommentAndAssignKeepsItConsistent) {
    TEndCentral a;
    a.TotalEntries = 2;
    a.CentralDirOffset = 0xF0000000;
    a.SetComment("hello");
    TMemoryStream out;
    a.Write(out);
    // 22 record bytes plus the 5-byte comment.
    EXPECT_EQ(out.Data.size(), 27u);
    TEndCentral b;
    ASSERT_TRUE(b.Find(out));
    EXPECT_EQ(b.CentralDirOffset, 0xF0000000);
    EXPECT_EQ(b.CommentLength, 5);
    // Find reads CommentLength but leaves the comment itself unloaded.
    EXPECT_EQ(b.Comment(), nullptr);  // loaded on demand only
    // Assign brings a's comment across, so it is present afterwards.
    b.Assign(a);
    ASSERT_NE(b.Comment(), nullptr);
    EXPECT_EQ(*b.Comment(), "hello");
}

}  // namespace
}  // namespace brx
