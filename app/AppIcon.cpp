/*
 * Paints the program's icon with QPainter geometry scaled from one size value, then reuses that
 * painting for a cached multi-size QIcon and for the about banner. PaintAppIcon saves and restores
 * the painter, so the pen, brush and render hint it sets do not leak into the caller's painter.
 * DrawIcon renders the icon onto a transparent square pixmap. AppIcon builds its set of sizes
 * once, on its first call.
 */
#include "app/AppIcon.h"
#include "app/QtText.h"

#include <QPainter>
#include <QPainterPath>

void PaintAppIcon(QPainter& p, double size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased edge of the rounded square stays inside the square;
    // for size 16 the rectangle runs from 0.5 to 15.5.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xE8, 0x3A, 0x2E));
    fill.setColorAt(1, QColor(0x9C, 0x1C, 0x14));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, size * 0.2, size * 0.2);
    // A mast sending waves.
    const QPointF mast(size * 0.5, size * 0.42);
    // The stroke is a sixteenth of the size but never under one pixel: 1 at size 16, 8 at size
    // 128.
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mast, QPointF(size * 0.5, size * 0.8));
    p.drawLine(QPointF(size * 0.5, size * 0.8), QPointF(size * 0.36, size * 0.86));
    p.drawLine(QPointF(size * 0.5, size * 0.8), QPointF(size * 0.64, size * 0.86));
    p.setBrush(Qt::white);
    p.drawEllipse(mast, size / 16.0, size / 16.0);
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 2; ++k) {
        // Radii are 0.14 and 0.28 of the size. Angles are in sixteenths of a degree, so each arc
        // spans 80 degrees, centred on 0 (right side) or on 180 (left side).
        const double rad = size * 0.14 * k;
        const QRectF arc(mast.x() - rad, mast.y() - rad, 2 * rad, 2 * rad);
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
    p.restore();
}

namespace {

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    PaintAppIcon(p, size);
    return pixmap;
}

}  // namespace

QIcon AppIcon() {
    // Function-local static: built on the first call, then the same icon is returned every time.
    static const QIcon icon = [] {
        QIcon i;
        for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
            i.addPixmap(DrawIcon(size));
        }
        return i;
    }();
    return icon;
}

QPixmap AboutBanner(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int iconSize = height * 2 / 3;
    // The icon is two thirds of the height and ends 8 pixels left of the centre, while the name
    // fills the right half. For 389 by 137, iconSize is 91 and x = 194 - 91 - 8 = 95.
    const int x = width / 2 - iconSize - 8;
    p.drawPixmap(x, (height - iconSize) / 2, DrawIcon(iconSize));
    QFont font = p.font();
    font.setPixelSize(height / 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(width / 2, 0, width / 2, height), Qt::AlignVCenter | Qt::AlignLeft,
               ProgramName());
    return pixmap;
}
