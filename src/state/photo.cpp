/*
 * Turns a picture of any readable format into a JPEG small enough to travel between devices.
 * photoFileBase64() reads the file and hands its bytes to shrinkPhotoJpg(), which encodes again
 * and again with smaller settings until the result fits.
 */
#include "state/photo.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {
// The lower bound of 1 matters for very narrow pictures: 3000 by 4 at side 320 has scale 0.107,
// and the short side would round to 0.
int scaled(int length, double scale) {
    return std::clamp(static_cast<int>(std::round(length * scale)), 1, 4096);
}

QByteArray encodeJpg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return out;
}
} // namespace

std::optional<QByteArray> shrinkPhotoJpg(const QByteArray& bytes) {
    QImage picture;
    if (!picture.loadFromData(bytes) || picture.width() == 0 || picture.height() == 0)
        return std::nullopt;
    // JPEG has no transparency: lay the picture on white rather than let clear parts go black.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, picture);
        picture = flat;
    }
    int quality = 75;
    int side = 320;
    // The sides tried are 320, 256, 205, 164, 131, 105 and 84, with quality 75, 70, 65, 60 and
    // then 55 for the rest. After 84 the loop gives up. A picture is never enlarged, so for a
    // small one the early rounds change only the quality.
    for (;;) {
        const double scale =
            std::min(1.0, static_cast<double>(side) / std::max(picture.width(), picture.height()));
        const QImage sized =
            scale < 1
                ? picture.scaled(scaled(picture.width(), scale), scaled(picture.height(), scale),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : picture;
        QByteArray jpg = encodeJpg(sized, quality);
        if (!jpg.isEmpty() && jpg.size() <= maxPhotoJpgBytes)
            return jpg;
        if (side < 97)
            return std::nullopt;
        side = static_cast<int>(std::round(side * 0.8));
        if (quality >= 56)
            quality -= 5;
    }
}

std::optional<QString> photoFileBase64(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (const auto jpg = shrinkPhotoJpg(file.readAll()))
        return QString::fromLatin1(jpg->toBase64());
    return std::nullopt;
}
