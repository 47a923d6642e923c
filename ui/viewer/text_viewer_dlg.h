#pragma once

// The window that shows one extracted file, read-only, in a FastFileEdit.

#include <QDialog>
#include <functional>
#include <string>

class QMenu;
class QMenuBar;
class QAction;

namespace brx {

class FastFileEdit;

class TTextViewerDLG : public QDialog {
    Q_OBJECT

  public:
    explicit TTextViewerDLG(QWidget* parent = nullptr);

    // Shows path modally. OwnedFolder, when given, is the temporary folder the file was
    // extracted into for viewing; it is removed when the window closes.
    static void View(const std::string& path, const std::string& ownedFolder = {},
                     QWidget* parent = nullptr);

    void SetAppCation(const std::string& path);
    // Loads the file; a file that cannot be read is reported in an error box.
    void OpenFile();

    std::string FileName;
    std::string OwnedFolder;
    bool BinaryFile = false;
    std::function<void()> OnAbout;  // the program's about window

    FastFileEdit* FastFileEdit1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuSelectAll = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void FormCreate();
    void MakePopupMenu();
    void RemoveOwnedFolder();
};

}  // namespace brx
