/*
 * Draws one line icon chosen by name. The setters skip equal values, otherwise signal and ask for
 * a repaint; paint then fits a square grid into the middle of the item, collects the strokes of
 * the matching branch in one path and draws it with a single pen. A name that matches no branch
 * leaves the path empty, so nothing shows. Coordinates grow to the right and downwards.
 */
#include "ui/components/icon.h"

#include <QPainter>
#include <QPainterPath>

IconItem::IconItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(22, 22);
}

void IconItem::setName(const QString& name) {
    // Ends here for an equal name, so a binding that writes the same value causes no signal and no
    // repaint.
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
    update();
}

void IconItem::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
    update();
}

// Each icon is drawn on a 24 x 24 grid with a 2-wide round stroke.
void IconItem::paint(QPainter* p) {
    p->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // Half the spare length centres the grid: in a 48 by 24 item the side is 24 and the grid
    // starts 12 to the right. This must come before the scale, as the shift is in item units.
    p->translate((width() - side) / 2, (height() - side) / 2);
    p->scale(side / 24.0, side / 24.0);
    // The width is in grid units and scales with the icon: at the implicit size of 22 it comes to
    // about 1.8.
    p->setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    QPainterPath s;
    const QString& n = m_name;
    if (n == QLatin1String("home")) {
        s.moveTo(3, 11), s.lineTo(12, 3), s.lineTo(21, 11);
        // The roof passes x 5 at about y 9.2, so walls that start at 9.5 meet it without poking
        // through.
        s.moveTo(5, 9.5), s.lineTo(5, 21), s.lineTo(19, 21), s.lineTo(19, 9.5);
        s.moveTo(10, 21), s.lineTo(10, 15), s.lineTo(14, 15), s.lineTo(14, 21);
    } else if (n == QLatin1String("table")) {
        s.moveTo(3, 9), s.lineTo(21, 9);
        s.moveTo(6, 9), s.lineTo(5, 20);
        s.moveTo(18, 9), s.lineTo(19, 20);
        s.moveTo(12, 9), s.lineTo(12, 14);
        s.moveTo(8, 5), s.lineTo(16, 5);
    } else if (n == QLatin1String("chart")) {
        s.moveTo(4, 20), s.lineTo(20, 20);
        s.moveTo(7, 17), s.lineTo(7, 11);
        s.moveTo(12, 17), s.lineTo(12, 5);
        s.moveTo(17, 17), s.lineTo(17, 9);
    } else if (n == QLatin1String("menu")) {
        for (qreal y : {6.0, 12.0, 18.0})
            s.moveTo(4, y), s.lineTo(20, y);
    } else if (n == QLatin1String("pot")) {
        s.moveTo(4, 10), s.lineTo(20, 10), s.lineTo(18.5, 20), s.lineTo(5.5, 20), s.closeSubpath();
        s.moveTo(2, 10), s.lineTo(22, 10);
        s.moveTo(9, 6), s.quadTo(10, 4, 9, 3);
        s.moveTo(14, 6), s.quadTo(15, 4, 14, 3);
    } else if (n == QLatin1String("lock")) {
        s.addRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // Angles count counter-clockwise from three o'clock, so a sweep of -180 from 180 runs from
        // (8, 8) over the top to (16, 8). A positive sweep would hang the shackle downwards.
        s.moveTo(8, 11), s.lineTo(8, 8), s.arcTo(QRectF(8, 4, 8, 8), 180, -180), s.lineTo(16, 11);
    } else if (n == QLatin1String("plus")) {
        s.moveTo(12, 5), s.lineTo(12, 19), s.moveTo(5, 12), s.lineTo(19, 12);
    } else if (n == QLatin1String("minus")) {
        s.moveTo(5, 12), s.lineTo(19, 12);
    } else if (n == QLatin1String("swap")) {
        // Two arrows passing each other: move an order to another table.
        s.moveTo(4, 8), s.lineTo(19, 8), s.moveTo(15, 4), s.lineTo(19, 8), s.lineTo(15, 12);
        // The first arrow turned half a circle about (12, 12): each (x, y) becomes (24 - x, 24 -
        // y), so the tip (19, 8) turns into (5, 16).
        s.moveTo(20, 16), s.lineTo(5, 16), s.moveTo(9, 12), s.lineTo(5, 16), s.lineTo(9, 20);
    } else if (n == QLatin1String("percent")) {
        s.moveTo(18, 6), s.lineTo(6, 18);
        s.addEllipse(QPointF(7.5, 7.5), 2.5, 2.5);
        s.addEllipse(QPointF(16.5, 16.5), 2.5, 2.5);
    } else if (n == QLatin1String("person")) {
        s.addEllipse(QPointF(12, 8), 4, 4);
        // Both control points are level with the join at (12, 14), so the two shoulder curves meet
        // without a corner.
        s.moveTo(4, 21), s.quadTo(5, 14, 12, 14), s.quadTo(19, 14, 20, 21);
    } else if (n == QLatin1String("search")) {
        s.addEllipse(QPointF(10.5, 10.5), 6, 6);
        s.moveTo(15, 15), s.lineTo(20, 20);
    } else if (n == QLatin1String("cloudoff")) {
        s.moveTo(7, 18), s.quadTo(2, 18, 3, 13), s.quadTo(4, 9, 8, 10), s.quadTo(10, 5, 15, 6);
        s.quadTo(19, 7, 19, 11), s.quadTo(22, 12, 21, 16), s.quadTo(20, 18, 17, 18),
            s.lineTo(7, 18);
        s.moveTo(3, 3), s.lineTo(21, 21);
    } else if (n == QLatin1String("info")) {
        s.addEllipse(QPointF(12, 12), 9, 9);
        // The second line is only 0.1 long; its round caps make it the dot of the i.
        s.moveTo(12, 11), s.lineTo(12, 16.5), s.moveTo(12, 7.5), s.lineTo(12, 7.6);
    } else if (n == QLatin1String("check")) {
        s.moveTo(5, 12.5), s.lineTo(10, 17.5), s.lineTo(19, 7);
    } else if (n == QLatin1String("bag")) {
        s.moveTo(5, 8), s.lineTo(19, 8), s.lineTo(18, 21), s.lineTo(6, 21), s.closeSubpath();
        // The negative sweep again takes the arc over the top, here from (9, 6) to (15, 6).
        s.moveTo(9, 10), s.lineTo(9, 6), s.arcTo(QRectF(9, 3, 6, 6), 180, -180), s.lineTo(15, 10);
    } else if (n == QLatin1String("scooter")) {
        s.addEllipse(QPointF(6, 17), 3, 3);
        s.addEllipse(QPointF(18, 17), 3, 3);
        // The deck spans the gap between the wheels, from the right edge of one at 6 + 3 to the
        // left edge of the other at 18 - 3.
        s.moveTo(9, 17), s.lineTo(15, 17), s.lineTo(13, 9), s.lineTo(16, 9);
        s.moveTo(3, 12), s.lineTo(9, 12), s.lineTo(9, 15);
    } else if (n == QLatin1String("bike")) {
        s.addEllipse(QPointF(6, 16), 4, 4);
        s.addEllipse(QPointF(18, 16), 4, 4);
        s.moveTo(6, 16), s.lineTo(10, 9), s.lineTo(15, 9), s.lineTo(18, 16);
        s.moveTo(10, 9), s.lineTo(12, 16), s.lineTo(15, 9);
        s.moveTo(9, 6), s.lineTo(12, 6);
    } else if (n == QLatin1String("back")) {
        s.moveTo(19, 12), s.lineTo(5, 12), s.moveTo(11, 6), s.lineTo(5, 12), s.lineTo(11, 18);
    } else if (n == QLatin1String("close")) {
        s.moveTo(6, 6), s.lineTo(18, 18), s.moveTo(18, 6), s.lineTo(6, 18);
    } else if (n == QLatin1String("trash")) {
        s.moveTo(4, 7), s.lineTo(20, 7);
        s.moveTo(9, 7), s.lineTo(9, 4), s.lineTo(15, 4), s.lineTo(15, 7);
        s.moveTo(6, 7), s.lineTo(7, 20), s.lineTo(17, 20), s.lineTo(18, 7);
        s.moveTo(10, 11), s.lineTo(10, 16), s.moveTo(14, 11), s.lineTo(14, 16);
    } else if (n == QLatin1String("key")) {
        s.addEllipse(QPointF(8, 15), 4, 4);
        s.moveTo(11, 12), s.lineTo(20, 3);
        // Both teeth start on the shaft, where x and y add up to 23: (16, 7) and (18, 5).
        s.moveTo(16, 7), s.lineTo(19, 10), s.moveTo(18, 5), s.lineTo(20, 7);
    } else if (n == QLatin1String("grip")) {
        // Six dots: the handle that a row is dragged by.
        for (qreal x : {9.0, 15.0})
            for (qreal y : {6.0, 12.0, 18.0})
                s.addEllipse(QPointF(x, y), 0.8, 0.8);
    } else if (n == QLatin1String("photo")) {
        s.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        s.addEllipse(QPointF(9, 10), 1.5, 1.5);
        s.moveTo(3, 17), s.lineTo(9, 13), s.lineTo(13, 16), s.lineTo(16, 13), s.lineTo(21, 17);
    } else if (n == QLatin1String("personadd")) {
        s.addEllipse(QPointF(10, 8), 4, 4);
        // The right shoulder stops at (16, 17), where the plus begins.
        s.moveTo(3, 21), s.quadTo(4, 14, 10, 14), s.quadTo(14, 14, 16, 17);
        s.moveTo(19, 14), s.lineTo(19, 20), s.moveTo(16, 17), s.lineTo(22, 17);
    } else if (n == QLatin1String("edit")) {
        s.moveTo(4, 20), s.lineTo(4, 16), s.lineTo(15, 5), s.lineTo(19, 9), s.lineTo(8, 20),
            s.closeSubpath();
        // Joins the two long edges of the pencil: x and y add up to 20 along one and 28 along the
        // other, as they do at this line's ends.
        s.moveTo(12.5, 7.5), s.lineTo(16.5, 11.5);
    } else if (n == QLatin1String("down")) {
        s.moveTo(6, 9), s.lineTo(12, 15), s.lineTo(18, 9);
    } else if (n == QLatin1String("chevron")) {
        s.moveTo(9, 6), s.lineTo(15, 12), s.lineTo(9, 18);
    } else if (n == QLatin1String("refresh")) {
        // Moves to the start of the arc first; arcTo alone would add a line from the current point
        // to it.
        s.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 40);
        s.arcTo(QRectF(4.5, 4.5, 15, 15), 40, 290);
        // The corner (17.8, 7.2) lies on the arc's start at 40 degrees, which makes these two
        // strokes its arrow head.
        s.moveTo(18, 2.8), s.lineTo(17.8, 7.2), s.lineTo(13.4, 7);
    } else if (n == QLatin1String("update")) {
        // A circling arrow around a downward one: a new version to fetch.
        s.arcMoveTo(QRectF(4, 4, 16, 16), 0);
        s.arcTo(QRectF(4, 4, 16, 16), 0, 300);
        s.moveTo(20, 6), s.lineTo(20, 12), s.lineTo(14, 12);
        s.moveTo(12, 8), s.lineTo(12, 15), s.moveTo(9, 12.5), s.lineTo(12, 15.5),
            s.lineTo(15, 12.5);
    } else if (n == QLatin1String("phone")) {
        // A handset seen from the front: a phone login.
        s.addRoundedRect(QRectF(6.5, 2.5, 11, 19), 2, 2);
        s.moveTo(10.5, 18.5), s.lineTo(13.5, 18.5);
    } else if (n == QLatin1String("history")) {
        // A clock face with an arrow turning back: something waiting a long time.
        s.arcMoveTo(QRectF(4, 4, 16, 16), 180);
        // Runs clockwise from (4, 12) and stops 30 degrees short of a full circle, leaving a gap
        // below the arrow head.
        s.arcTo(QRectF(4, 4, 16, 16), 180, -330);
        s.moveTo(2, 10), s.lineTo(4, 12.5), s.lineTo(6.5, 10.5);
        s.moveTo(12, 8), s.lineTo(12, 12), s.lineTo(15, 14);
    }
    p->drawPath(s);
}
