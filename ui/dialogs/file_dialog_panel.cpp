/*
 * Adapts a QFileDialog by switching it to Qt's own widget-based dialog, whose child widgets can
 * then be reached by object name. It adds an extra panel under the dialog's grid, hides the
 * file-type row, positions a window and reads the typed file name. Each name lookup yields null
 * when the child is absent, and the helper then skips that step.
 */
#include "ui/dialogs/file_dialog_panel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "ui/lang/property_paths.h"

namespace brx {

void HostPanelInFileDialog(QFileDialog& dialog, QWidget* panel) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The flag is set only on the children that exist at this moment, so the panel added
    // afterwards keeps its own texts for translation.
    for (QWidget* child : dialog.findChildren<QWidget*>()) child->setProperty(kTextsFromCode, true);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // The panel becomes a new last row spanning every column; without a grid layout it is only
    // parented to the dialog, not laid out.
    if (grid)
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    else
        panel->setParent(&dialog);
}

void HideFileTypeRow(QFileDialog& dialog) {
    if (auto* label = dialog.findChild<QLabel*>("fileTypeLabel")) label->hide();
    if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo")) types->hide();
}

void PlaceAtUpperThird(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame size includes the title bar, so a 300-high frame on a 900-high free area lands
    // (900 - 300) / 3 = 200 below its top.
    const QSize outer = window.frameGeometry().size();
    window.move(area.left() + (area.width() - outer.width()) / 2,
                area.top() + (area.height() - outer.height()) / 3);
}

QString TypedFileName(const QFileDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    return edit ? edit->text() : QString();
}

}  // namespace brx
