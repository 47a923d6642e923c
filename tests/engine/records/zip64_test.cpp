// The ZIP64 records: the extra field's values replace exactly the saturated ones, a record that
// claims values it does not carry is caught, and the end records round-trip, classic bytes
// staying classic.
#include "engine/records/zip64.h"

#include <gtest/gtest.h>

#include "engine/common/byte_order.h"
#include "engine/stream/stream.h"

namespace brx {
namespace {

// Builds one extra field: 2-byte id, 2-byte data length, then each value as 8 little-endian bytes.
// For example, {7<<32} gives 12 bytes with a declared length of 8.
std::vector<uint8_t> Field(uint16_t id, std::vector<uint64_t> values) {
    std::vector<uint8_t> f(4 + 8 * values.size());
    StoreLE16(f.data(), id);
    StoreLE16(f.data() + 2, uint16_t(8 * values.size()));
    for (size_t i = 0; i < values.size(); ++i) StoreLE64(f.data() + 4 + 8 * i, values[i]);
    return f;
}

struct TApplyCase {
    const char* label;
    int64_t size, packed, offset;  // as read from the record
    bool central;
    std::vector<uint64_t> values;  // in the ZIP64 field
    bool ok;
    int64_t wantSize, wantPacked, wantOffset;
};

TEST(Zip64Field, ReplacesTheSaturatedValuesInOrder) {
    const int64_t S = kSaturated32;
    // Values fill only the saturated fields, in the order size, packed, offset. "offset only"
    // therefore sends its single value to the offset. In local mode both sizes are read
    // regardless, so "local" consumes 11 yet keeps size 10. "past int64" carries a value that
    // int64 cannot hold, so it is refused.
    const TApplyCase cases[] = {
        {"all three",
         S,
         S,
         S,
         true,
         {5ull << 32, 6ull << 32, 7ull << 32},
         true,
         5ll << 32,
         6ll << 32,
         7ll << 32},
        {"offset only", 10, 8, S, true, {7ull << 32}, true, 10, 8, 7ll << 32},
        {"packed and offset",
         10,
         S,
         S,
         true,
         {6ull << 32, 7ull << 32},
         true,
         10,
         6ll << 32,
         7ll << 32},
        {"a value missing", S, S, S, true, {5ull << 32, 6ull << 32}, false, 0, 0, 0},
        {"no field at all", S, 8, 0, true, {}, false, 0, 0, 0},
        {"nothing saturated", 10, 8, 4, true, {99}, true, 10, 8, 4},
        {"local: both sizes always", 10, S, 0, false, {11, 6ull << 32}, true, 10, 6ll << 32, 0},
        {"past int64", S, 8, 0, true, {~0ull}, false, 0, 0, 0},
    };
    for (const TApplyCase& c : cases) {
        SCOPED_TRACE(c.label);
        TZipHeaderInfo rec;
        rec.UncompressedSize = c.size;
        rec.CompressedSize = c.packed;
        rec.LocalHeaderOffset = c.offset;
        // A preceding unrelated field forces ApplyZip64Field to walk past other fields to find the
        // ZIP64 one.
        std::vector<uint8_t> extra = Field(0x5455, {1});  // another field first
        // Only "no field at all" omits the ZIP64 field. "nothing saturated" carries one whose
        // value 99 must be ignored.
        if (!c.values.empty() || c.ok) {
            auto z = Field(kZip64ExtraId, c.values);
            extra.insert(extra.end(), z.begin(), z.end());
        }
        // After a refusal the record's contents are not checked.
        EXPECT_EQ(ApplyZip64Field(rec, extra, c.central), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(rec.UncompressedSize, c.wantSize);
        EXPECT_EQ(rec.CompressedSize, c.wantPacked);
        EXPECT_EQ(rec.LocalHeaderOffset, c.wantOffset);
    }
}

TEST(Zip64Field, CentralRecordRoundTripsAndClassicRecordsGetNoField) {
    TZipHeaderInfo e;
    e.SetFullName("big.bin");
    e.UncompressedSize = 5ll << 30;
    e.CompressedSize = 3000;
    e.LocalHeaderOffset = 9ll << 30;
    // The stale ZIP64 values must be replaced, not appended to: the read-back below gets the
    // record's own values, and only the other field survives alongside them.
    std::vector<uint8_t> kept = Field(kZip64ExtraId, {1, 2, 3});  // stale values of an old run
    auto other = Field(0x7875, {42});
    kept.insert(kept.end(), other.begin(), other.end());
    std::vector<uint8_t> extra = CentralExtraFor(e, kept);
    e.ExtraFieldLength = uint16_t(extra.size());
    TMemoryStream out;
    e.WriteCentralHeader(out, extra);
    // With the size and offset both above 32 bits and no ZIP64 field in the extra, writing must
    // throw rather than truncate.
    TZipHeaderInfo bare;  // the same record without its ZIP64 field: refused
    bare.Assign(e);
    bare.ExtraFieldLength = uint16_t(other.size());
    TMemoryStream sink;
    EXPECT_THROW(bare.WriteCentralHeader(sink, other), ESizeLimitError);

    TMemoryStream in(out.Data);
    TStream* stream = &in;
    TZipHeaderInfo back;
    ASSERT_TRUE(back.ReadCentralHeader(stream));
    EXPECT_EQ(LoadLE16(out.Data.data() + 6), kVersionNeededZip64);
    // The test reads the extra field from where ReadCentralHeader left the stream, using the
    // length it parsed.
    std::vector<uint8_t> read(back.ExtraFieldLength);
    ASSERT_EQ(in.Read(read.data(), read.size()), read.size());
    ASSERT_TRUE(ApplyZip64Field(back, read, true));
    EXPECT_EQ(back.UncompressedSize, 5ll << 30);
    EXPECT_EQ(back.CompressedSize, 3000);
    EXPECT_EQ(back.LocalHeaderOffset, 9ll << 30);
    EXPECT_EQ(WithoutExtraField(read, kZip64ExtraId), other);  // the other field is kept

    TZipHeaderInfo small;
    // 0xFFFFFFFE is one below the saturated value, so it still fits and needs no ZIP64 field.
    small.UncompressedSize = small.LocalHeaderOffset = 0xFFFFFFFE;
    EXPECT_TRUE(CentralZip64Field(small).empty());
    EXPECT_EQ(CentralExtraFor(small, other), other);
}

struct TEndCase {
    const char* label;
    uint64_t entries;
    int64_t size, offset;
    bool zip64;
};

TEST(Zip64End, EndRecordsRoundTripAndStayClassicWhereTheyFit) {
    const TEndCase cases[] = {
        {"classic", 65535, 100, 0xFFFFFFFE, false},
        {"many entries", 100000, 4000000, 1000, true},
        {"far offset", 3, 200, 6ll << 30, true},
        {"large directory", 3, 5ll << 30, 100, true},
    };
    for (const TEndCase& c : cases) {
        SCOPED_TRACE(c.label);
        TEndCentral e;
        e.TotalEntries = e.EntriesOnDisk = c.entries;
        e.CentralDirSize = c.size;
        e.CentralDirOffset = c.offset;
        e.SetComment("note");
        TMemoryStream out;
        // The prefix means record positions do not start at 0, so Find must locate the records
        // behind other data.
        out.WriteBuffer("prefix", 6);
        e.Write(out);
        EXPECT_EQ(e.NeedsZip64(), c.zip64);
        // Size() must count everything Write emits, ZIP64 records included.
        EXPECT_EQ(int64_t(out.Data.size()), 6 + e.Size());
        TEndCentral back;
        ASSERT_TRUE(back.Find(out));
        EXPECT_EQ(back.ReadZip64(out),
                  c.zip64 ? TEndCentral::TZip64::Read : TEndCentral::TZip64::None);
        EXPECT_EQ(back.TotalEntries, c.entries);
        EXPECT_EQ(back.EntriesOnDisk, c.entries);
        EXPECT_EQ(back.CentralDirSize, c.size);
        EXPECT_EQ(back.CentralDirOffset, c.offset);
        // For ZIP64 the directory ends where Write began, just after the prefix. Classically it
        // ends at the record's start: its end minus the 22 fixed bytes and the 4-byte comment.
        EXPECT_EQ(back.DirectoryEnd(), c.zip64 ? 6 : 6 + e.Size() - 22 - 4);
    }
}

TEST(Zip64End, SaturatedValuesWithoutTheirRecordAreDamage) {
    TEndCentral e;
    // An offset above 32 bits makes Write emit the ZIP64 records in front of the classic one.
    e.CentralDirOffset = 6ll << 30;
    TMemoryStream out;
    e.Write(out);
    // The locator names a place that holds no ZIP64 end record.
    TMemoryStream noRecord(out.Data);
    // Nothing precedes the records here, so byte 0 is where the ZIP64 end record starts. Changing
    // it leaves the locator pointing at bytes without the record's signature.
    noRecord.Data[0] = 'X';
    TEndCentral a;
    ASSERT_TRUE(a.Find(noRecord));
    EXPECT_EQ(a.ReadZip64(noRecord), TEndCentral::TZip64::Damaged);
    // No locator at all in front of a saturated offset.
    TMemoryStream noLocator(std::vector<uint8_t>(out.Data.end() - 22, out.Data.end()));
    TEndCentral b;
    ASSERT_TRUE(b.Find(noLocator));
    EXPECT_EQ(b.ReadZip64(noLocator), TEndCentral::TZip64::Damaged);
}

}  // namespace
}  // namespace brx
