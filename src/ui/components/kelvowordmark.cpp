/*
 * Strokes the word in two passes, "kel" in the item's colour and "vora" in a fixed accent, then
 * fills a sparkle over the stem of the l. Each letter has its own fixed place in the box, so the
 * passes line up without measuring.
 */
#include "ui/components/kelvowordmark.h"

#include "ui/components/kelvologo.h"

#include <QPainter>
#include <QPainterPath>

KelvoWordmarkItem::KelvoWordmarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void KelvoWordmarkItem::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

namespace {
// Letters in a design box 500 wide and 150 high; baseline at 125, x-height top at 70.
QPainterPath letters(const char* which) {
    QPainterPath p;
    // Centre 97.5 and radius 27.5 make the bowl reach from the x-height at 70 to the baseline at
    // 125.
    auto bowl = [&](qreal cx) { p.addEllipse(QPointF(cx, 97.5), 27, 27.5); };
    for (const char* c = which; *c; ++c) {
        switch (*c) {
        case 'k': // stem, arm and leg
            p.moveTo(20, 30), p.lineTo(20, 125);
            p.moveTo(62, 72), p.lineTo(22, 104), p.lineTo(64, 125);
            break;
        case 'e':
            p.moveTo(98, 98), p.lineTo(148, 98);
            // Goes counter-clockwise from the right end of the bar over the top and round the
            // bottom, leaving 60 degrees open at the lower right.
            p.arcTo(QRectF(95, 70, 55, 55), 0, 300);
            break;
        case 'l':
            p.moveTo(178, 30), p.lineTo(178, 112), p.quadTo(178, 125, 192, 125);
            break;
        case 'v':
            p.moveTo(210, 72), p.lineTo(235, 125), p.lineTo(260, 72);
            break;
        case 'o':
            bowl(305);
            break;
        case 'r':
            p.moveTo(355, 125), p.lineTo(355, 72);
            p.moveTo(355, 95), p.quadTo(362, 72, 392, 74);
            break;
        case 'a':
            bowl(437);
            p.moveTo(466, 72), p.lineTo(466, 125);
            break;
        default:
            break;
        }
    }
    return p;
}
} // namespace

void KelvoWordmarkItem::paint(QPainter* p) {
    p->setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the whole box inside: 250 by 150 gives 0.5, not 1.
    const qreal scale = std::min(width() / 500.0, height() / 150.0);
    p->scale(scale, scale);
    QPen pen(m_color, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setBrush(Qt::NoBrush);
    p->setPen(pen);
    p->drawPath(letters("kel"));
    pen.setColor(QColor(0xE8, 0x59, 0x0C));
    p->setPen(pen);
    p->drawPath(letters("vora"));
    // With the pen still on, the sparkle would gain an outline 16 wide.
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0xE8, 0x59, 0x0C));
    p->translate(178, 12);
    p->drawPath(sparklePath(12));
}
