/*
 * Serves the entry table to a Qt table view as a flat list with no parent items. Row counts come
 * from the table, and each cell's text is built from the table only when the view asks for it,
 * using the current language's Yes and No. Filename cells get an icon cached per type id. SortRows
 * reorders the table and moves the view's persistent indexes so the selection stays on the same
 * entries. Retranslate fills the captions and Yes/No texts; the constructor calls it once and the
 * form calls it again when the language changes.
 */
#include "ui/browser/archive_model.h"

#include <QMimeDatabase>
#include <unordered_map>

#include "app/lang/lang.h"

namespace brx {

TArchiveModel::TArchiveModel(TEntryTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    // Filled here so headerData and data have texts from the very first paint.
    Retranslate();
}

int TArchiveModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means the view is asking for children of an item; a flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
}

int TArchiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QIcon TArchiveModel::IconOf(const TShellItem& item) const {
    // The cache grows to the largest type id seen: a first item with TypeId 7 makes both vectors 8
    // long, and slots 0 to 6 stay unknown until items of those types are drawn.
    if (item.TypeId >= icons_.size()) {
        icons_.resize(item.TypeId + 1);
        iconKnown_.resize(item.TypeId + 1, false);
    }
    // The separate flag marks a type as looked up even when every theme lookup gave a null icon,
    // so a missing icon is not searched for again on each paint.
    if (!iconKnown_[item.TypeId]) {
        static const QMimeDatabase mime;
        // Matched on the extension only, so no file is read; the first item seen of a type decides
        // the icon for every item with that TypeId.
        const QMimeType type = mime.mimeTypeForFile(
            QString::fromStdString(std::string(item.FileName())), QMimeDatabase::MatchExtension);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
        if (icon.isNull()) icon = QIcon::fromTheme("text-x-generic");
        icons_[item.TypeId] = icon;
        iconKnown_[item.TypeId] = true;
    }
    return icons_[item.TypeId];
}

QVariant TArchiveModel::data(const QModelIndex& index, int role) const {
    // Rows past the table's end get an empty value instead of reaching into the table.
    if (!index.isValid() || static_cast<size_t>(index.row()) >= table_.RowCount()) return {};
    const auto column = static_cast<TColumn>(index.column());
    const size_t row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(
                table_.CellText(row, column, yes_.toStdString(), no_.toStdString()));
        case Qt::DecorationRole:
            if (column == TColumn::Filename) return IconOf(table_.Row(row));
            return {};
        case Qt::TextAlignmentRole:
            // Size and ratio columns are right-aligned so their digits line up.
            if (column == TColumn::Unpacked || column == TColumn::Packed ||
                column == TColumn::Ratio)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= captions_.size()) return {};
    return captions_[section];
}

Qt::ItemFlags TArchiveModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TArchiveModel::SortRows(const TSortState& state) {
    // Bracketing the sort with the layout signals lets the view keep its persistent indexes
    // (selection, current row) instead of being reset.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const TShellItem*> entries;
    entries.reserve(static_cast<size_t>(before.size()));
    // Records pointers to the entries under the persistent indexes; the sort moves only the row
    // order, so these pointers still name the same entries afterwards.
    for (const QModelIndex& index : before) entries.push_back(&table_.Row(size_t(index.row())));
    table_.Sort(state);
    // Where each remembered entry went: records do not move, only the row order does.
    std::unordered_map<const TShellItem*, int> rowOf;
    if (!before.isEmpty())
        for (size_t row = 0; row < table_.RowCount(); ++row) rowOf[&table_.Row(row)] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(rowOf[entries[size_t(i)]], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TArchiveModel::Retranslate() {
    captions_.clear();
    for (int n = 0; n < kColumnCount; ++n)
        captions_ << QString::fromStdString(LangText("ColumnCaption", n));
    yes_ = QString::fromStdString(LangText("Message", 60));
    no_ = QString::fromStdString(LangText("Message", 61));
    // Covers every column so the header repaints all of its new captions.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

}  // namespace brx
