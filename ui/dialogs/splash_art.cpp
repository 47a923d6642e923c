/*
 * Paints the splash artwork with QPainter in a fixed 444 by 261 design space, scaled to whatever
 * rectangle is given. PaintSplashArt draws the ground (gradient, stripes, lower shade), the case,
 * the name with a shadow, a rule, the version and a border. PaintCaseArt draws the case in its own
 * 100 by 100 space and can be used on its own. Both save and restore the painter, so the caller's
 * transform, pens and brushes survive.
 */
#include "ui/dialogs/splash_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brx {
namespace {

// The coordinates every drawing step uses; PaintSplashArt scales them to the target area.
constexpr QSizeF kDesign(444, 261);

// Brindle: irregular dark stripes slanting across the ground, as on a brindled coat.
void PaintStripes(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 38));
    // Fourteen stripes; x steps by 37 plus 0, 9 or 18 from i % 3, e.g. i = 4 starts at -60 + 148 +
    // 9 = 97, and bend alternates between -10 and 14.
    for (int i = 0; i < 14; ++i) {
        const double x = -60 + i * 37 + (i % 3) * 9;
        const double bend = (i % 2 ? 14 : -10);
        QPainterPath stripe;
        stripe.moveTo(x, -5);
        // The left edge runs from above the top (-5) to below the bottom (266), so no gap shows at
        // either edge; the right edge comes back with the bend reversed, and the stripe is 8 to 17
        // wide at the bottom from (i % 4) * 3.
        stripe.cubicTo(x + 30 + bend, 70, x + 40 - bend, 170, x + 95, 266);
        stripe.lineTo(x + 95 + 8 + (i % 4) * 3, 266);
        stripe.cubicTo(x + 50 - bend, 170, x + 42 + bend, 70, x + 12 + (i % 3) * 4, -5);
        stripe.closeSubpath();
        painter.drawPath(stripe);
    }
}

void PaintGround(QPainter& painter) {
    QLinearGradient ground(0, 0, kDesign.width(), kDesign.height());
    ground.setColorAt(0, QColor(0x2b, 0x1a, 0x0e));
    ground.setColorAt(0.55, QColor(0x7a, 0x46, 0x1c));
    ground.setColorAt(1, QColor(0xc2, 0x7b, 0x2c));
    painter.fillRect(QRectF(QPointF(0, 0), kDesign), ground);
    PaintStripes(painter);
    // A darkening from y = 150 to the bottom (111 high), going from transparent to alpha 110 over
    // the stripes.
    QLinearGradient shade(0, 150, 0, kDesign.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    painter.fillRect(QRectF(QPointF(0, 150), QSizeF(kDesign.width(), 111)), shade);
}

void PaintZipper(QPainter& painter, double left, double top, double height) {
    // The tape runs down x = left + 50, the middle of the 100-wide case space.
    const double centre = left + 50;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3a, 0x3f, 0x46));
    painter.drawRect(QRectF(centre - 5, top, 10, height));
    painter.setBrush(QColor(0xe9, 0xee, 0xf2));
    // Teeth every 6 units on alternating sides: y = top + 3 gives (3) / 6 = 0, left; top + 9 gives
    // 1, right; top + 15 gives 2, left again.
    for (double y = top + 3; y < top + height - 4; y += 6) {
        const bool leftTooth = int((y - top) / 6) % 2 == 0;
        painter.drawRoundedRect(QRectF(leftTooth ? centre - 6 : centre, y, 6, 3.5), 1, 1);
    }
    // The slider and its pull tab.
    const double slider = top + height * 0.42;
    painter.setBrush(QColor(0xd8, 0xdd, 0xe2));
    painter.setPen(QPen(QColor(0x4a, 0x50, 0x58), 1.2));
    painter.drawRoundedRect(QRectF(centre - 8, slider - 6, 16, 14), 3, 3);
    painter.drawRoundedRect(QRectF(centre - 5, slider + 8, 10, 22), 4, 4);
    painter.setBrush(QColor(0x4a, 0x50, 0x58));
    painter.drawEllipse(QRectF(centre - 2.5, slider + 21, 5, 5));
}

}  // namespace

void PaintCaseArt(QPainter& painter, const QRectF& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translate, then scale, maps the 100 by 100 case space onto square, e.g. a 128-wide square
    // gives 1.28 pixels per unit.
    painter.translate(square.topLeft());
    painter.scale(square.width() / 100.0, square.height() / 100.0);
    // Handle, case body with its lid edge, then the zipper down the middle.
    painter.setPen(QPen(QColor(0x2e, 0x33, 0x3a), 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
    // ellipse as the handle.
    painter.drawArc(QRectF(33, 2, 34, 26), 0, 180 * 16);
    QLinearGradient body(0, 12, 0, 98);
    body.setColorAt(0, QColor(0xff, 0xd2, 0x5e));
    body.setColorAt(1, QColor(0xe0, 0x8e, 0x12));
    painter.setPen(QPen(QColor(0x6b, 0x3f, 0x05), 2.5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(6, 15, 88, 82), 11, 11);
    painter.setPen(QPen(QColor(0x6b, 0x3f, 0x05, 120), 2));
    painter.drawLine(QPointF(8, 32), QPointF(92, 32));
    // The tape runs from y 17 to 95, inside the body's 15 to 97.
    PaintZipper(painter, 0, 17, 78);
    painter.restore();
}

void PaintSplashArt(QPainter& painter, const QRect& area, const QString& version) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(area.topLeft());
    // Maps the 444 by 261 design onto area; at exactly that size the scale is 1 to 1.
    painter.scale(area.width() / kDesign.width(), area.height() / kDesign.height());
    PaintGround(painter);
    // The case takes a 128-unit square at 34, 62 in design space, left of the name.
    PaintCaseArt(painter, QRectF(34, 62, 128, 128));

    QFont name("Sans Serif");
    name.setPixelSize(46);
    name.setBold(true);
    painter.setFont(name);
    // The shadow is drawn first, 3 units right and down, then the light text over it.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QRectF(185, 84, 250, 70), Qt::AlignLeft | Qt::AlignVCenter, "Brindlex");
    painter.setPen(QColor(0xff, 0xf4, 0xe0));
    painter.drawText(QRectF(182, 81, 250, 70), Qt::AlignLeft | Qt::AlignVCenter, "Brindlex");
    painter.setPen(QPen(QColor(0xff, 0xd2, 0x5e), 3));
    painter.drawLine(QPointF(186, 154), QPointF(410, 154));

    QFont small("Sans Serif");
    small.setPixelSize(14);
    painter.setFont(small);
    painter.setPen(QColor(0xff, 0xf4, 0xe0, 220));
    // The version is right-aligned under the rule, ending at x = 410 like the line.
    painter.drawText(QRectF(186, 160, 224, 24), Qt::AlignRight | Qt::AlignVCenter, version);
    painter.setPen(QPen(QColor(0x1a, 0x10, 0x08), 2));
    painter.setBrush(Qt::NoBrush);
    // The border is inset by 1 so the 2-wide pen is not clipped at the window's edges.
    painter.drawRect(QRectF(QPointF(1, 1), kDesign - QSizeF(2, 2)));
    painter.restore();
}

}  // namespace brx
