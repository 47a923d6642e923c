/*
 * A table view for the archive list with whole-row extended selection and fixed-height rows.
 * Typing searches for a name prefix through the entry table. Drag and drop works both ways through
 * two callbacks that the owner sets. Drops that come from the view itself are refused. A drag out
 * starts only when OnDragOut returns at least one path.
 */
#include "ui/browser/archive_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "app/browser/entry_table.h"

namespace brx {

TArchiveView::TArchiveView(const TEntryTable& table, QWidget* parent)
    : QTableView(parent), table_(table) {
    // Windows and tests find the list by this object name.
    setObjectName("ListView1");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setTabKeyNavigation(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    verticalHeader()->hide();
    // A fixed row height: the view never measures rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels; a font 17 pixels high gives 23-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    viewport()->setAttribute(Qt::WA_StaticContents);
}

std::vector<int> TArchiveView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    // Ranges can cover the same row more than once, so the rows are sorted and made unique: ranges
    // over rows 2 to 4 and 3 to 5 give 2, 3, 4, 5.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TArchiveView::keyboardSearch(const QString& search) {
    // The search is fresh when there was no earlier key or the last key was longer ago than the
    // platform's typing interval.
    const bool fresh =
        !lastKey_.isValid() || lastKey_.elapsed() > QApplication::keyboardInputInterval();
    lastKey_.start();
    typed_ = fresh ? search : typed_ + search;
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    // A new search starts below the current row; a longer one may keep it.
    const int start = typed_.size() == search.size() ? current + 1 : current;
    const int row = table_.FindPrefix(typed_.toStdString(), start, true);
    // No match leaves the current row and the selection as they are.
    if (row < 0) return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    selectionModel()->select(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

std::vector<std::string> DroppedFiles(const QMimeData& data) {
    std::vector<std::string> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

void TArchiveView::dragEnterEvent(QDragEnterEvent* event) {
    // Only outside drags that carry local files are accepted, and only when a handler is set;
    // dragMoveEvent repeats the same test so the cursor keeps showing the drop as allowed.
    if (event->source() != this && !DroppedFiles(*event->mimeData()).empty() && OnFilesDropped)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TArchiveView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this && !DroppedFiles(*event->mimeData()).empty() && OnFilesDropped)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TArchiveView::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = DroppedFiles(*event->mimeData());
    // The same conditions are checked again, because a drop can arrive without an accepted move.
    if (event->source() == this || files.empty() || !OnFilesDropped) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnFilesDropped(files);
}

void TArchiveView::startDrag(Qt::DropActions) {
    if (!OnDragOut) return;
    const std::vector<std::string> paths = OnDragOut();
    if (paths.empty()) return;
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    // The drag takes ownership of the mime data; it is parented to the view so Qt frees it.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Copy only, so the receiving program never moves or deletes the extracted files.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace brx
