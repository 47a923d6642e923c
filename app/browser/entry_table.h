#pragma once

// The entries of the open archive as the browser lists them: one compact record per listed
// entry (folder entries are not listed), the order the rows are shown in, the sort, totals
// and the names handed to jobs. Cell texts are made from a record only when a row is drawn
// (entry_texts.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brx {

enum class TColumn : uint8_t {
    Filename = 0,
    Path,
    Type,
    Modified,
    Unpacked,
    Packed,
    Ratio,
    Attribute,
    CRC,
    Encrypted,
};
inline constexpr int kColumnCount = 10;

struct TShellItem {
    std::string StoredName;  // the whole stored name, "/" between folders: what jobs are given
    uint32_t NameStart = 0;  // where the file name begins in StoredName
    uint32_t TypeId = 0;     // index into the table's type names
    uint32_t DosDateTime = 0;
    uint32_t CRC = 0;
    uint32_t Attributes = 0;  // the low byte of the external attributes (DOS bits)
    bool Encrypted = false;
    uint64_t UnpackedSize = 0;
    uint64_t PackedSize = 0;

    std::string_view FileName() const { return std::string_view(StoredName).substr(NameStart); }
    std::string_view Path() const { return std::string_view(StoredName).substr(0, NameStart); }
    // The file name, followed by two spaces and "*" when encrypted.
    std::string DisplayName() const;
};

// What the selection or the whole list holds.
struct TEntryTotals {
    uint64_t Count = 0;
    uint64_t Size = 0;  // of the unpacked sizes; 64-bit, so no archive overflows it
};

// The sort column and direction. A click on the sort column reverses it; a click on another
// column sorts that one ascending. A fresh list is sorted by Filename, ascending.
struct TSortState {
    TColumn Column = TColumn::Filename;
    bool Descending = false;
    void Click(TColumn column) {
        Descending = column == Column && !Descending;
        Column = column;
    }
};

class TEntryTable {
  public:
    // Adds a listed entry; the type name is looked up once per extension.
    void Add(TShellItem item);
    void Clear();
    void Reserve(size_t count) { items_.reserve(count); }

    size_t RowCount() const { return order_.size(); }
    // The record shown in row `row` (0 <= row < RowCount()).
    const TShellItem& Row(size_t row) const { return items_[order_[row]]; }
    const std::string& TypeName(const TShellItem& item) const { return typeNames_[item.TypeId]; }
    std::string CellText(size_t row, TColumn column, std::string_view yes,
                         std::string_view no) const;

    // Orders the rows by the column, equal keys in archive order.
    void Sort(const TSortState& state);

    const TEntryTotals& Totals() const { return totals_; }
    TEntryTotals SelectionTotals(const std::vector<int>& rows) const;
    // The exact stored names of the rows, to be acted on one by one (never as patterns).
    std::vector<std::string> StoredNames(const std::vector<int>& rows) const;

    // Type-to-find: the first row from `start` on (then from the top, when wrap) whose shown
    // name begins with the typed text, letters compared in upper case; -1 when none.
    int FindPrefix(std::string_view typed, int start, bool wrap) const;

  private:
    uint32_t TypeIdOf(std::string_view name);

    std::vector<TShellItem> items_;  // in archive order
    std::vector<uint32_t> order_;    // row -> index in items_
    std::vector<std::string> typeNames_;
    std::unordered_map<std::string, uint32_t> typeByKey_;  // lower-case extension -> type
    TEntryTotals totals_;
};

}  // namespace brx
