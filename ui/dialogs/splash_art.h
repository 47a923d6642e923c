#pragma once

#include <QIcon>
#include <QRect>

class QPainter;

namespace brx {

// Brindlex's own artwork, drawn rather than stored: a zipped case over brindle stripes.

// The splash picture, scaled to fill area (designed at 444 x 261).
void PaintSplashArt(QPainter& painter, const QRect& area, const QString& version);

// The zipped case alone, filling a square of side size.
void PaintCaseArt(QPainter& painter, const QRectF& square);

// The program's icon made from the case, at the usual sizes.
QIcon BrindlexIcon();

}  // namespace brx
