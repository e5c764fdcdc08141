#include "printing/logo.h"

#include <algorithm>
#include <cmath>
#include <QRgba64>
#include <vector>

namespace {
// No receipt printer is this wide; the bound keeps a wrong maxDots from asking for gigabytes.
constexpr int maxRasterWidth = 4096;

double greyOf(double r, double g, double b, double alpha) {
    const double lum = 0.299 * r + 0.587 * g + 0.114 * b;
    // Laid over white paper: a clear pixel is white whatever its colour.
    return 255 - (255 - 255 * lum) * alpha;
}

// Grey 0 (black) to 255 (white) per pixel, row by row. Channels are read at the picture's own
// depth, so a 16-bit PNG is not cut to 8 bits before its grey is taken.
std::vector<double> greyValues(QImage image) {
    std::vector<double> grey;
    grey.reserve(static_cast<std::size_t>(image.width()) *
                 static_cast<std::size_t>(image.height()));
    const bool deep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    image.convertTo(deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y) {
        if (deep) {
            const auto* px = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                grey.push_back(greyOf(px[x].red() / 65535.0, px[x].green() / 65535.0,
                                      px[x].blue() / 65535.0, px[x].alpha() / 65535.0));
        } else {
            const uchar* px = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x, px += 4)
                grey.push_back(greyOf(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0, px[3] / 255.0));
        }
    }
    return grey;
}

// Floyd-Steinberg: each pixel becomes black or white and passes its error on to the pixels not
// yet decided. Black pixels set their bit, the leftmost pixel of a byte in its high bit.
QByteArray ditherAndPack(std::vector<double> grey, int w, int h, int bytesPerRow) {
    QByteArray data(static_cast<qsizetype>(bytesPerRow) * h, '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const double old = grey[i];
            const double now = old >= 128 ? 255 : 0;
            const double err = old - now;
            if (x + 1 < w)
                grey[i + 1] += err * 7 / 16;
            if (y + 1 < h) {
                if (x > 0)
                    grey[i + w - 1] += err * 3 / 16;
                grey[i + w] += err * 5 / 16;
                if (x + 1 < w)
                    grey[i + w + 1] += err * 1 / 16;
            }
            if (now == 0)
                data[y * bytesPerRow + x / 8] =
                    static_cast<char>(data[y * bytesPerRow + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return data;
}
} // namespace

std::optional<QByteArray> logoFromBase64(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // A character outside Latin-1 turns into "?", which is no base64 and fails the decoding.
    auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

std::optional<QImage> _decode(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return std::nullopt;
    return image;
}

QByteArray logoRaster(const QString& base64, int maxDots) {
    const std::optional<QByteArray> bytes = logoFromBase64(base64);
    if (!bytes)
        return {};
    std::optional<QImage> image = _decode(*bytes);
    if (!image)
        return {};
    // A small logo is printed as it is, not enlarged into a blur.
    const int w = std::clamp(std::min(maxDots, image->width()), 1, maxRasterWidth);
    const double exactH = static_cast<double>(image->height()) * w / image->width();
    const int h = static_cast<int>(std::clamp(std::round(exactH), 1.0, double(maxLogoDotsHigh)));
    if (w != image->width() || h != image->height())
        *image = image->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const int bytesPerRow = (w + 7) / 8;
    QByteArray out;
    out.reserve(8 + bytesPerRow * h);
    for (int v : {29, 118, 48, 0, bytesPerRow % 256, bytesPerRow / 256, h % 256, h / 256})
        out.append(static_cast<char>(v));
    out.append(ditherAndPack(greyValues(*image), w, h, bytesPerRow));
    return out;
}
