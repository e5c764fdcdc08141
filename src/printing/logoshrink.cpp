#include "printing/logo.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>

namespace {
int scaled(int length, double scale) {
    return std::clamp(static_cast<int>(std::round(length * scale)), 1, 4096);
}

QByteArray encodePng(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Quality 0 is the PNG writer's strongest compression; these pictures are small.
    if (!image.save(&buffer, "PNG", 0))
        return {};
    return out;
}
} // namespace

std::optional<QByteArray> shrinkLogoPng(const QByteArray& bytes) {
    const std::optional<QImage> picture = kelvora::_decode(bytes);
    if (!picture || picture->width() == 0 || picture->height() == 0)
        return std::nullopt;
    int side = 256;
    for (;;) {
        const double scale = std::min(1.0, static_cast<double>(side) /
                                               std::max(picture->width(), picture->height()));
        // Always from the picture itself: shrinking a shrunk copy would blur it twice.
        const QImage sized =
            scale < 1
                ? picture->scaled(scaled(picture->width(), scale), scaled(picture->height(), scale),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : *picture;
        QByteArray png = encodePng(sized);
        if (!png.isEmpty() && png.size() <= maxLogoPngBytes)
            return png;
        // The sides tried are 256, 192, 144, 108, 81 and 61.
        if (side < 65)
            return std::nullopt;
        side = static_cast<int>(std::round(side * 0.75));
    }
}
