/*
 * Widget helpers for hand-placed dialogs: a label that emits clicked, a painted radio front whose
 * DisplayRect tells where state labels go, field-length helpers, a bevel line, and AnchorLayout.
 * AnchorLayout keeps each registered control's geometry at the design size. On every resize of the
 * container it recomputes each control from that geometry and the size difference, so Moved must
 * follow any placement that code does itself.
 */
#include "app/Widgets.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release still inside the label counts, so pressing and then dragging off
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

// Example with height 60: side is 60*3/5 + 24 = 60, giving a window at x 60 and y 10, width - 120
// wide and 40 high, centred vertically.
QRect RdsStatePicture::DisplayRect() const {
    // The display window takes the middle of the front, between the two knobs.
    const int side = height() * 3 / 5 + 24;
    return QRect(side, height() / 6, width() - 2 * side, height() * 2 / 3);
}

void RdsStatePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(0x2a, 0x2b, 0x2e));
    shade.setColorAt(0.5, QColor(0x08, 0x08, 0x09));
    shade.setColorAt(1, QColor(0x1c, 0x1d, 0x20));
    p.setPen(QPen(QColor(0x55, 0x57, 0x5c), 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(body, 14, 14);

    const QRect display = DisplayRect();
    p.setPen(QPen(QColor(0x3a, 0x3c, 0x40), 2));
    p.setBrush(QColor(0x0b, 0x0c, 0x0e));
    // The frame sits 4 pixels outside DisplayRect on each side, so labels placed over DisplayRect
    // stay inside it.
    p.drawRoundedRect(QRectF(display).adjusted(-4, -4, 4, 4), 6, 6);

    // A power knob on each side.
    const int radius = height() * 3 / 10;
    // Each knob is centred in a margin: the left one halfway between the edge and the window, the
    // right one halfway between the window and the far edge.
    for (const int cx : {display.left() / 2, (display.right() + width()) / 2}) {
        const QPointF c(cx, height() / 2.0);
        QRadialGradient knob(c, radius);
        knob.setColorAt(0, QColor(0x40, 0x42, 0x46));
        knob.setColorAt(1, QColor(0x12, 0x12, 0x14));
        p.setPen(QPen(QColor(0x60, 0x62, 0x66), 1.5));
        p.setBrush(knob);
        p.drawEllipse(c, radius, radius);
        const double r = radius * 0.45;
        p.setPen(QPen(QColor(0xA7, 0xA7, 0xA7), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree. The arc starts at 120 degrees and runs 300,
        // leaving a 60-degree gap at the top where the vertical stroke is drawn.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), c.y() - r * 1.25), QPointF(c.x(), c.y() - r * 0.2));
    }
}

QFont DesignFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

void ShowFieldText(QLineEdit* edit, const QString& text, int typingLimit) {
    // The limit is raised to the text's length before setText, which would otherwise cut the text;
    // for example, limit 8 and a 12-character text give maxLength 12.
    edit->setMaxLength(std::max(typingLimit, static_cast<int>(text.size())));
    edit->setText(text);
}

void KeepTypingLimit(QLineEdit* edit, int typingLimit) {
    // With limit 8, a field shortened to 10 characters allows 10, and one at 5 characters allows 8
    // again.
    edit->setMaxLength(std::max(typingLimit, static_cast<int>(edit->text().size())));
}

QFrame* MakeBevelLine(QWidget* parent, const char* name, int x, int y, int width) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(x, y, width, 8);
    return line;
}

AnchorLayout::AnchorLayout(QWidget* container, QSize designSize)
    : QObject(container), container_(container), design_(designSize), applied_(designSize) {
    container->installEventFilter(this);
}

void AnchorLayout::Add(QWidget* widget, int anchors) {
    // The control's current geometry is recorded as its place at the design size.
    items_.push_back({widget, widget->geometry(), anchors});
}

void AnchorLayout::Moved(QWidget* widget) {
    for (auto& item : items_) {
        if (item.widget == widget) {
            // Undoes the offsets Apply last used. With design width 400 and applied width 500, dx
            // is 100, so a right-anchored control now at x 450 is stored as 350.
            const int dx = applied_.width() - design_.width();
            const int dy = applied_.height() - design_.height();
            QRect g = widget->geometry();  // back to where it sits at the design size
            if (item.anchors & Right)
                g.translate(-dx, 0);
            if (item.anchors & Bottom)
                g.translate(0, -dy);
            if (item.anchors & StretchX)
                g.setWidth(g.width() - dx);
            if (item.anchors & StretchY)
                g.setHeight(g.height() - dy);
            item.design = g;
        }
    }
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) {
        Apply();
    }
    // Returning false lets the container handle the resize event as usual.
    return false;
}

void AnchorLayout::Apply() {
    applied_ = container_->size();
    const int dx = applied_.width() - design_.width();
    const int dy = applied_.height() - design_.height();
    for (const auto& item : items_) {
        // A QPointer turns null when its control is deleted, so deleted controls are skipped.
        if (!item.widget)
            continue;
        QRect g = item.design;
        if (item.anchors & Right)
            g.translate(dx, 0);
        if (item.anchors & Bottom)
            g.translate(0, dy);
        if (item.anchors & StretchX)
            g.setWidth(g.width() + dx);
        if (item.anchors & StretchY)
            g.setHeight(g.height() + dy);
        item.widget->setGeometry(g);
    }
}

void CentreOver(QWidget* window, const QWidget* owner) {
    if (owner != nullptr) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        // Uses the window's current size; the result is in global screen coordinates.
        window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    }
}
