#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace brx {

// Brindlex's own artwork, drawn rather than stored: a zipped case over brindle stripes.

// The splash picture, scaled to fill area (designed at 444 x 261).
void PaintSplashArt(QPainter& painter, const QRect& area, const QString& version);

// The zipped case alone, filling a square of side size.
void PaintCaseArt(QPainter& painter, const QRectF& square);

}  // namespace brx
