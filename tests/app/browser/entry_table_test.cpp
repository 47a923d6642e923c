// The browser's list without a window: cell texts, sorts, totals, type-to-find and the names
// handed to jobs.
#include "app/browser/entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/browser/entry_texts.h"
#include "app/browser/read_archive.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

// Packs a DOS date and time: the years since 1980 from bit 25, the month at 21, the day at 16, the
// hour at 11, and the minute at 5. Seconds stay zero, so 2003-12-01 09:05 becomes 23<<25 | 12<<21
// | 1<<16 | 9<<11 | 5<<5.
constexpr uint32_t Dos(unsigned y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0) {
    return ((y - 1980) << 25 | mo << 21 | d << 16) | (h << 11 | mi << 5);
}

// Builds a list entry. NameStart points just past the last '/', so "docs/a.txt" gets 5 and a name
// without a folder gets 0. The Attribute column shows 0x20 as "A----" and 0x21 as "AR---".
TShellItem Item(std::string stored, uint64_t unpacked, uint64_t packed, uint32_t dos = 0,
                uint32_t crc = 0, bool encrypted = false, uint32_t attributes = 0x20) {
    TShellItem item;
    const size_t slash = stored.rfind('/');
    item.NameStart = slash == std::string::npos ? 0 : uint32_t(slash + 1);
    item.StoredName = std::move(stored);
    item.UnpackedSize = unpacked;
    item.PackedSize = packed;
    item.DosDateTime = dos;
    item.CRC = crc;
    item.Encrypted = encrypted;
    item.Attributes = attributes;
    return item;
}

// The stored names in the table's current row order, which is what a sort rearranges.
std::vector<std::string> Shown(const TEntryTable& table) {
    std::vector<std::string> names;
    for (size_t row = 0; row < table.RowCount(); ++row) names.push_back(table.Row(row).StoredName);
    return names;
}

TEST(EntryTexts, RatiosCrcsAndDates) {
    // As these cases expect, the ratio is 100 minus packed as a rounded percent of unpacked, never
    // below 0. For example, 700 of 1536 is 45.6%, which rounds to 46 and gives " 54%".
    struct RatioCase {
        uint64_t unpacked, packed;
        const char* text;
    } ratios[] = {
        {0, 0, "100%"},                    // an empty file
        {100, 43, " 57%"},                 // right-aligned in three characters
        {19, 20, "  0%"},                  // stored or encrypted data bigger than the file
        {200, 1, "100%"},                  // 0.5% rounds to even: 0
        {200, 3, " 98%"},                  // 1.5% rounds to even: 2
        {5ull << 32, 1ull << 32, " 80%"},  // past 32 bits: no overflow when multiplied by 100
    };
    for (const auto& c : ratios)
        EXPECT_EQ(RatioText(RatioPercent(c.unpacked, c.packed)), c.text) << c.unpacked;
    // The CRC is upper-case hexadecimal without leading zeros, padded to at least four digits.
    const std::pair<uint32_t, const char*> crcs[] = {
        {0x0000A1B2, "A1B2"}, {0x0012ABCD, "12ABCD"}, {0, "0000"}, {0xFFFFFFFF, "FFFFFFFF"}};
    for (auto [crc, text] : crcs) EXPECT_EQ(CrcText(crc), text);
    EXPECT_EQ(DosDateText(Dos(2003, 12, 1, 9, 5)), "2003-12-01 09:05:00");
}

TEST(EntryTable, CellsOfAnEncryptedEntry) {
    TEntryTable table;
    table.Add(Item("docs/a.txt", 1536, 700, Dos(2004, 1, 5), 0x0012ABCD, true, 0x21));
    // The encrypted mark follows the name after two spaces, and the folder part goes to the Path
    // column. The last two arguments are the Yes and No texts for the Encrypted column.
    EXPECT_EQ(table.CellText(0, TColumn::Filename, "Yes", "No"), "a.txt  *");
    EXPECT_EQ(table.CellText(0, TColumn::Path, "Yes", "No"), "docs/");
    EXPECT_EQ(table.CellText(0, TColumn::Unpacked, "Yes", "No"), "1536");
    EXPECT_EQ(table.CellText(0, TColumn::Ratio, "Yes", "No"), " 54%");
    EXPECT_EQ(table.CellText(0, TColumn::Attribute, "Yes", "No"), "AR---");
    EXPECT_EQ(table.CellText(0, TColumn::CRC, "Yes", "No"), "12ABCD");
    EXPECT_EQ(table.CellText(0, TColumn::Encrypted, "Yes", "No"), "Yes");
    // Jobs get the stored name, never the shown one with its mark.
    EXPECT_EQ(table.StoredNames({0}), std::vector<std::string>{"docs/a.txt"});
}

// One table for every column: ascending, then descending; equal keys keep archive order.
TEST(EntryTable, SortsEveryColumnBothWays) {
    // Three rows chosen so that most columns order them differently, with ties in Packed and
    // Encrypted. In every case, descending is expected to be the exact reverse of ascending, ties
    // included.
    TEntryTable table;
    table.Add(Item("b/Zeta.txt", 300, 100, Dos(2004, 1, 5), 0x12ABCD, false, 0x20));
    table.Add(Item("a/alpha.doc", 100, 100, Dos(2003, 12, 1), 0xA1B2, true, 0x21));
    table.Add(Item("c/Beta.txt", 200, 50, Dos(2003, 12, 1, 10), 0xFFFF, false, 0x20));
    struct Case {
        TColumn column;
        std::vector<std::string> ascending;
    } cases[] = {
        {TColumn::Filename, {"a/alpha.doc", "c/Beta.txt", "b/Zeta.txt"}},  // case ignored
        {TColumn::Path, {"a/alpha.doc", "b/Zeta.txt", "c/Beta.txt"}},
        // By time: 12/01/2003 before 01/05/2004, whatever the text looks like.
        {TColumn::Modified, {"a/alpha.doc", "c/Beta.txt", "b/Zeta.txt"}},
        {TColumn::Unpacked, {"a/alpha.doc", "c/Beta.txt", "b/Zeta.txt"}},
        {TColumn::Packed, {"c/Beta.txt", "b/Zeta.txt", "a/alpha.doc"}},     // 50, then equal 100s
        {TColumn::Ratio, {"a/alpha.doc", "b/Zeta.txt", "c/Beta.txt"}},      // 0, 67, 75
        {TColumn::Attribute, {"b/Zeta.txt", "c/Beta.txt", "a/alpha.doc"}},  // A---- < AR---
        {TColumn::CRC, {"b/Zeta.txt", "a/alpha.doc", "c/Beta.txt"}},  // as text: 12.. A1.. FF..
        {TColumn::Encrypted, {"b/Zeta.txt", "a/alpha.doc", "c/Beta.txt"}},  // all equal
    };
    for (const Case& c : cases) {
        // Sort takes the column and whether to sort descending, and reorders the rows in place.
        table.Sort({c.column, false});
        EXPECT_EQ(Shown(table), c.ascending) << int(c.column);
        table.Sort({c.column, true});
        auto descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Shown(table), descending) << int(c.column);
    }
}

TEST(EntryTable, SortsTypesByTheirNames) {
    TEntryTable table;
    for (const char* name : {"a.txt", "b.png", "c.zip", "d.txt", "e", "f.html"})
        table.Add(Item(name, 1, 1));
    table.Sort({TColumn::Type, false});
    // Only checks that neighbouring type names never fall, compared in lower case, so the test
    // holds whatever the types are called.
    for (size_t row = 1; row < table.RowCount(); ++row) {
        std::string a = table.TypeName(table.Row(row - 1)), b = table.TypeName(table.Row(row));
        for (std::string* s : {&a, &b})
            for (char& c : *s) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_LE(a, b);
    }
}

TEST(SortState, FirstClickOnTheSortColumnReversesIt) {
    TSortState state;  // a fresh window: Filename ascending
    // Clicking the current sort column flips its direction, while a different column starts
    // ascending.
    state.Click(TColumn::Filename);
    EXPECT_EQ(state.Column, TColumn::Filename);
    EXPECT_TRUE(state.Descending);
    state.Click(TColumn::Path);
    EXPECT_EQ(state.Column, TColumn::Path);
    EXPECT_FALSE(state.Descending);
    state.Click(TColumn::Path);
    EXPECT_TRUE(state.Descending);
    state.Click(TColumn::Path);
    EXPECT_FALSE(state.Descending);
}

TEST(EntryTable, TotalsAre64BitAndUnsigned) {
    TEntryTable table;
    for (int i = 0; i < 3; ++i)  // 4.5 GiB: a 32-bit signed sum would have gone negative
        table.Add(Item("big" + std::to_string(i) + ".bin", 3ull << 29, 1ull << 20));
    // 3 << 29 bytes is 1.5 GiB per file, so the three files make 9 << 29, which is 4.5 GiB. Rows 0
    // and 2 together make 3 GiB.
    EXPECT_EQ(table.Totals().Count, 3u);
    EXPECT_EQ(table.Totals().Size, 9ull << 29);
    EXPECT_EQ(table.SelectionTotals({0, 2}).Size, 3ull << 30);
}

TEST(EntryTable, TypeToFindComparesInUpperCaseAndWraps) {
    TEntryTable table;
    for (const char* name : {"readme.txt", "setup.exe", "Zebra.png", "notes.txt"})
        table.Add(Item(name, 1, 1));
    // FindPrefix(text, start, wrap) searches from row start downward and goes on from the top only
    // when wrap is set. Case is ignored, so "NOT" finds "notes.txt", and -1 means no row matched.
    EXPECT_EQ(table.FindPrefix("NOT", 0, false), 3);  // the last row
    EXPECT_EQ(table.FindPrefix("zeb", 0, false), 2);
    EXPECT_EQ(table.FindPrefix("re", 2, false), -1);
    EXPECT_EQ(table.FindPrefix("re", 2, true), 0);
    EXPECT_EQ(table.FindPrefix("x", 0, true), -1);
}

TEST(EntryTable, WildcardAndSeparatorNamesStayWhole) {
    TEntryTable table;
    for (const char* name : {"*.txt", "a,b", "x;y", "a.txt"}) table.Add(Item(name, 1, 1));
    // Names holding "*", "," or ";" come back as single names, neither split nor expanded.
    EXPECT_EQ(table.StoredNames({0, 1, 2}), (std::vector<std::string>{"*.txt", "a,b", "x;y"}));
}

TEST(ReadArchive, FoldersAreNotListedAndEncryptedEntriesAreMarked) {
    TEntryTable table;
    int reports = 0;
    // The callback counts progress reports, and the test only needs at least one of them while the
    // archive is read.
    const TReadArchive read =
        ReadArchiveInto(std::string(BRX_FIXTURES_DIR) + "/enc-deflate-dir.zip", table, {},
                        [&](int, int) { ++reports; });
    EXPECT_EQ(read.Status, TArchiveStatus::Ok);
    ASSERT_EQ(table.RowCount(), 1u);  // "Folder/" is a folder entry
    EXPECT_EQ(table.CellText(0, TColumn::Filename, "Yes", "No"), "File.txt  *");
    EXPECT_EQ(table.CellText(0, TColumn::Path, "Yes", "No"), "Folder/");
    EXPECT_EQ(table.CellText(0, TColumn::CRC, "Yes", "No"), "AEC8A95");
    EXPECT_EQ(table.CellText(0, TColumn::Ratio, "Yes", "No"), "  0%");
    EXPECT_EQ(table.Row(0).StoredName, "Folder/File.txt");
    EXPECT_GT(reports, 0);
}

}  // namespace
}  // namespace brx
