#pragma once

#include <QElapsedTimer>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

namespace brx {

class TEntryTable;

// ListView1: the archive list. Typing finds a row by the start of its shown name; files
// dropped on it are handed to OnFilesDropped; dragging rows out hands the files that
// OnDragOut makes (the entries extracted into a folder) to the file manager.
class TArchiveView : public QTableView {
  public:
    TArchiveView(const TEntryTable& table, QWidget* parent = nullptr);

    std::function<void(const std::vector<std::string>& paths)> OnFilesDropped;
    // Extracts the selected entries somewhere and returns the paths to drag; empty: no drag.
    std::function<std::vector<std::string>()> OnDragOut;

    // The rows selected, in display order.
    std::vector<int> SelectedRows() const;
    void keyboardSearch(const QString& search) override;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    const TEntryTable& table_;
    QString typed_;
    QElapsedTimer lastKey_;
};

// The local files a drop carries.
std::vector<std::string> DroppedFiles(const class QMimeData& data);

}  // namespace brx
