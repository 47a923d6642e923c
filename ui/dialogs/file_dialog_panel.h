#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace brx {

// Turns dialog into the program's own (non-native) file chooser and places panel below its
// rows, across the whole width. The chooser's own widgets are marked as set by code, so the
// translator collects only the panel's texts.
void HostPanelInFileDialog(QFileDialog& dialog, QWidget* panel);

// Hides the chooser's file-type label and list.
void HideFileTypeRow(QFileDialog& dialog);

// Centres a window horizontally on its screen and puts it at a third of the free height.
void PlaceAtUpperThird(QWidget& window);

// The chooser's file-name field, as the user typed it.
QString TypedFileName(const QFileDialog& dialog);

}  // namespace brx
