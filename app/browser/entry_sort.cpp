// The sort of the archive list. Every column gives each record a 64-bit key whose order is the
// column's order: numbers as they are, the modified time as its DOS date-time (so dates sort
// by time value, not by their text), short texts packed byte by byte, and names by their first
// sixteen letters in lower case with the whole names compared only when those agree. Sorting
// (key, index) pairs keeps 100,000 rows well under a tenth of a second; equal rows stay in
// archive order, and a descending sort is the ascending one reversed.
#include <algorithm>
#include <numeric>

#include "app/browser/entry_table.h"
#include "app/browser/entry_texts.h"
#include "app/fileutil/files.h"
#include "engine/records/zip_records.h"

namespace brx {
namespace {

unsigned char Folded(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Eight bytes from `from` on, big-endian, zero-padded: their order is the text's order.
uint64_t PackedPrefix(std::string_view text, size_t from = 0) {
    uint64_t key = 0;
    for (size_t i = from; i < from + 8; ++i)
        key = key << 8 | (i < text.size() ? Folded(text[i]) : 0u);
    return key;
}

int CompareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Folded(a[i]), y = Folded(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct TKeyed {
    uint64_t Key;
    uint64_t Next;  // names: their second eight letters
    uint32_t Index;
};

}  // namespace

void TEntryTable::Sort(const TSortState& state) {
    // The type names ranked once, so the Type column sorts by number.
    std::vector<uint32_t> typeRank(typeNames_.size());
    {
        std::vector<uint32_t> ids(typeNames_.size());
        std::iota(ids.begin(), ids.end(), 0u);
        std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
            return CompareFolded(typeNames_[a], typeNames_[b]) < 0;
        });
        for (uint32_t rank = 0; rank < ids.size(); ++rank) typeRank[ids[rank]] = rank;
    }
    const TColumn column = state.Column;
    auto keyOf = [&](const TShellItem& item) -> uint64_t {
        switch (column) {
            case TColumn::Filename:
                return PackedPrefix(item.FileName());
            case TColumn::Path:
                return PackedPrefix(item.Path());
            case TColumn::Type:
                return typeRank[item.TypeId];
            case TColumn::Modified:
                return NormalizeDosDateTime(item.DosDateTime);
            case TColumn::Unpacked:
                return item.UnpackedSize;
            case TColumn::Packed:
                return item.PackedSize;
            case TColumn::Ratio:
                return static_cast<uint64_t>(RatioPercent(item.UnpackedSize, item.PackedSize));
            case TColumn::Attribute:
                return PackedPrefix(AttributeString(item.Attributes, '-'));
            case TColumn::CRC:
                return PackedPrefix(CrcText(item.CRC));
            case TColumn::Encrypted:
                return 0;  // all equal: archive order
        }
        return 0;
    };
    const bool byName = column == TColumn::Filename || column == TColumn::Path;
    auto nextOf = [&](const TShellItem& item) -> uint64_t {
        if (!byName) return 0;
        return PackedPrefix(column == TColumn::Filename ? item.FileName() : item.Path(), 8);
    };
    std::vector<TKeyed> keyed(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i)
        keyed[i] = {keyOf(items_[i]), nextOf(items_[i]), i};
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (a.Key != b.Key) return a.Key < b.Key;
        if (a.Next != b.Next) return a.Next < b.Next;
        if (byName) {
            const TShellItem &x = items_[a.Index], &y = items_[b.Index];
            const int c = column == TColumn::Filename ? CompareFolded(x.FileName(), y.FileName())
                                                      : CompareFolded(x.Path(), y.Path());
            if (c != 0) return c < 0;
        }
        return a.Index < b.Index;
    });
    order_.resize(keyed.size());
    for (size_t row = 0; row < keyed.size(); ++row) order_[row] = keyed[row].Index;
    if (state.Descending) std::reverse(order_.begin(), order_.end());
}

}  // namespace brx
