#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <vector>

#include "app/browser/entry_table.h"

namespace brx {

// The virtual list's model: rows are the table's rows, and a cell's text is made only when the
// view asks for it. Nothing is kept per entry here; icons are kept per file type.
class TArchiveModel : public QAbstractTableModel {
  public:
    explicit TArchiveModel(TEntryTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table is about to be refilled / has been refilled.
    void BeginRefill() { beginResetModel(); }
    void EndRefill() { endResetModel(); }
    // Reorders the rows, keeping the selection on the same entries.
    void SortRows(const TSortState& state);
    // Captions and "Yes"/"No" of the current language.
    void Retranslate();

    TEntryTable& Table() { return table_; }

  private:
    QIcon IconOf(const TShellItem& item) const;

    TEntryTable& table_;
    QStringList captions_;
    QString yes_, no_;
    mutable std::vector<QIcon> icons_;  // by type id; null until first drawn
    mutable std::vector<bool> iconKnown_;
};

}  // namespace brx
