/*
 * Encodes the text once, when it changes, and paints the stored modules as squares. modulePixels
 * sets their size and paint places them, both for the same device pixel ratio.
 */
#include "ui/components/qrcode.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace {
constexpr int implicitModulePixels = 4;
} // namespace

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Module edges fall on whole pixels; smoothing would only grey them.
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_matrix = encodeQr(text);
    // A symbol of 21 modules asks for (21 + 8) * 4 = 116 a side.
    const int side =
        m_matrix.isEmpty() ? 0 : (m_matrix.size + 2 * quietZone) * implicitModulePixels;
    setImplicitSize(side, side);
    emit textChanged();
    update();
}

int QrCodeItem::modulePixels(qreal devicePixelRatio) const {
    if (m_matrix.isEmpty())
        return 0;
    const qreal side = std::min(width(), height()) * devicePixelRatio;
    // Rounding down keeps modules whole: 100 units at ratio 1.5 are 150 pixels, and 150 / 29 gives
    // 5.
    return static_cast<int>(std::floor(side / (m_matrix.size + 2 * quietZone)));
}

void QrCodeItem::paint(QPainter* p) {
    p->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    const qreal dpr = p->device()->devicePixelRatioF();
    const int module = modulePixels(dpr);
    if (module == 0)
        return;
    // Drawn in device pixels from a whole-pixel origin; the white around the symbol is at least
    // the quiet zone.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    // Cancels the device ratio, so one painter unit is one device pixel from here on.
    p->scale(1 / dpr, 1 / dpr);
    const int symbol = m_matrix.size * module;
    // In that example the symbol takes 105 pixels and starts at 22, beyond the 20 the quiet zone
    // needs.
    const int left = static_cast<int>(std::floor((width() * dpr - symbol) / 2));
    const int top = static_cast<int>(std::floor((height() * dpr - symbol) / 2));
    for (int y = 0; y < m_matrix.size; ++y)
        for (int x = 0; x < m_matrix.size; ++x)
            if (m_matrix.isDark(x, y))
                p->fillRect(QRect(left + x * module, top + y * module, module, module), Qt::black);
    p->restore();
}
