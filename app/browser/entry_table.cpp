/*
 * Keeps the listed archive entries in archive order, with order_ mapping each shown row to a
 * record; Add extends it and Sort rearranges it. Every row-based call (cell text, selection
 * totals, stored names, type-to-find) reads records through Row, so they all follow the current
 * sort. Add gives each record a type name shared by its lower-case extension and adds to the
 * running totals. Clear empties records, order and totals but keeps the type names and their
 * cache.
 */
#include "app/browser/entry_table.h"

#include "app/browser/entry_texts.h"
#include "app/fileutil/file_type.h"
#include "app/fileutil/files.h"

namespace brx {
namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Names of one extension share a type name, and so do all names without one (looking each of
// those up in the MIME globs would cost a scan per entry).
std::string TypeKey(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A leading dot, as in ".bashrc", is not an extension, so such names share the empty key with
    // names that have no dot; "Notes.TXT" gets ".txt".
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string key(name.substr(dot));
    for (char& c : key) c = LowerAscii(c);
    return key;
}

}  // namespace

std::string TShellItem::DisplayName() const {
    std::string name(FileName());
    if (Encrypted) name += kEncryptedMark;
    return name;
}

uint32_t TEntryTable::TypeIdOf(std::string_view name) {
    std::string key = TypeKey(name);
    if (auto found = typeByKey_.find(key); found != typeByKey_.end()) return found->second;
    const auto id = static_cast<uint32_t>(typeNames_.size());
    // The first name seen for a key decides the type name for every later name with that key;
    // names without an extension are passed as "file".
    typeNames_.push_back(FileTypeName(key.empty() ? std::string_view("file") : name));
    typeByKey_.emplace(std::move(key), id);
    return id;
}

void TEntryTable::Add(TShellItem item) {
    item.TypeId = TypeIdOf(item.FileName());
    totals_.Count += 1;
    totals_.Size += item.UnpackedSize;
    // The new record's index is items_.size() before the push, so it becomes the last row until
    // the next Sort.
    order_.push_back(static_cast<uint32_t>(items_.size()));
    items_.push_back(std::move(item));
}

void TEntryTable::Clear() {
    items_.clear();
    order_.clear();
    // Type names survive Clear, so TypeId values handed out later stay valid indices into
    // typeNames_.
    totals_ = {};
}

std::string TEntryTable::CellText(size_t row, TColumn column, std::string_view yes,
                                  std::string_view no) const {
    const TShellItem& item = Row(row);
    switch (column) {
        case TColumn::Filename:
            return item.DisplayName();
        case TColumn::Path:
            return std::string(item.Path());
        case TColumn::Type:
            return TypeName(item);
        case TColumn::Modified:
            return DosDateText(item.DosDateTime);
        case TColumn::Unpacked:
            return std::to_string(item.UnpackedSize);
        case TColumn::Packed:
            return std::to_string(item.PackedSize);
        case TColumn::Ratio:
            return RatioText(RatioPercent(item.UnpackedSize, item.PackedSize));
        case TColumn::Attribute:
            return AttributeString(item.Attributes, '-');
        case TColumn::CRC:
            return CrcText(item.CRC);
        case TColumn::Encrypted:
            return std::string(item.Encrypted ? yes : no);
    }
    return {};
}

// rows are shown row positions, not archive indices; a row listed twice is counted twice.
TEntryTotals TEntryTable::SelectionTotals(const std::vector<int>& rows) const {
    TEntryTotals totals;
    for (int row : rows) {
        totals.Count += 1;
        totals.Size += Row(static_cast<size_t>(row)).UnpackedSize;
    }
    return totals;
}

std::vector<std::string> TEntryTable::StoredNames(const std::vector<int>& rows) const {
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (int row : rows) names.push_back(Row(static_cast<size_t>(row)).StoredName);
    return names;
}

int TEntryTable::FindPrefix(std::string_view typed, int start, bool wrap) const {
    const int count = static_cast<int>(RowCount());
    if (count == 0) return -1;
    // A start outside the rows falls back to the top instead of failing.
    if (start < 0 || start >= count) start = 0;
    auto matches = [&](int row) {
        const std::string shown = Row(static_cast<size_t>(row)).DisplayName();
        // The shown name includes the encrypted mark; a typed text longer than it never matches.
        // "rea" matches "README.md", and "rep" does not.
        if (shown.size() < typed.size()) return false;
        for (size_t i = 0; i < typed.size(); ++i)
            if (UpperAscii(shown[i]) != UpperAscii(typed[i])) return false;
        return true;
    };
    for (int row = start; row < count; ++row)
        if (matches(row)) return row;
    // Only the rows before start are searched here, since start itself was already tried.
    if (wrap)
        for (int row = 0; row < start; ++row)
            if (matches(row)) return row;
    return -1;
}

}  // namespace brx
