/*
 * Paints the logo from fixed shapes: tile, receipt, two bars and a sparkle turned by the angle.
 * Later shapes cover earlier ones, so their order matters.
 */
#include "ui/components/kelvologo.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor accent(0xE8, 0x59, 0x0C);
const QColor peach(0xFF, 0xC9, 0xA8);
} // namespace

QPainterPath sparklePath(qreal r) {
    const qreal waist = r * 0.28;
    QPainterPath p;
    p.moveTo(0, -r);
    // The control points lie close to the centre and pull each side inwards, which makes the
    // points sharp: for r 11 the waist is 3.08 and they sit about 1.08 from either axis.
    p.quadTo(waist * 0.35, -waist * 0.35, r, 0);
    p.quadTo(waist * 0.35, waist * 0.35, 0, r);
    p.quadTo(-waist * 0.35, waist * 0.35, -r, 0);
    p.quadTo(-waist * 0.35, -waist * 0.35, 0, -r);
    p.closeSubpath();
    return p;
}

KelvoLogoItem::KelvoLogoItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void KelvoLogoItem::setAngle(qreal angle) {
    // Adding 1 to both sides lets the relative comparison work near an angle of 0.
    if (qFuzzyCompare(angle + 1, m_angle + 1))
        return;
    m_angle = angle;
    emit angleChanged();
    update();
}

// Drawn in a 100 x 100 design box scaled to the item, so every size is the same picture.
void KelvoLogoItem::paint(QPainter* p) {
    ++m_paints;
    const qreal side = std::min(width(), height());
    p->setRenderHint(QPainter::Antialiasing);
    p->translate((width() - side) / 2, (height() - side) / 2);
    p->scale(side / 100.0, side / 100.0);

    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawRoundedRect(QRectF(0, 0, 100, 100), 24, 24);

    // The receipt, with a zig-zag lower edge.
    QPainterPath paper;
    paper.moveTo(28, 20);
    paper.lineTo(72, 20);
    paper.lineTo(72, 78);
    const int teeth = 5;
    // The paper is 72 - 28 = 44 wide, so a tooth takes 8.8: the first dips to (67.6, 84) and
    // returns to (63.2, 78), and the fifth ends at x 28.
    const qreal step = 44.0 / teeth;
    for (int i = 0; i < teeth; ++i) {
        paper.lineTo(72 - step * (i + 0.5), 84);
        paper.lineTo(72 - step * (i + 1), 78);
    }
    paper.closeSubpath();
    p->setBrush(Qt::white);
    p->drawPath(paper);

    p->setBrush(peach);
    p->drawRoundedRect(QRectF(36, 56, 28, 5), 2.5, 2.5);
    p->drawRoundedRect(QRectF(36, 66, 18, 5), 2.5, 2.5);

    p->save();
    p->translate(50, 37);
    // The angle is in radians and rotate takes degrees. The origin was moved first so that the
    // sparkle turns about its own centre.
    p->rotate(m_angle * 180.0 / M_PI);
    p->setBrush(accent);
    p->drawPath(sparklePath(11));
    p->restore();
}
