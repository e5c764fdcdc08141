#include "printing/logo.h"

#include <algorithm>
#include <array>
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

// The quotients c / 255.0 for every 8-bit channel value, looked up rather than divided: four
// divisions for each pixel of every bill's logo were the larger part of its cost. Same values.
const std::array<double, 256>& eightBitUnits() {
    static const std::array<double, 256> units = [] {
        std::array<double, 256> u{};
        for (std::size_t c = 0; c < u.size(); ++c)
            u[c] = static_cast<double>(c) / 255.0;
        return u;
    }();
    return units;
}

// Grey 0 (black) to 255 (white) per pixel, one row at a time, so that the dithering needs two
// rows of it rather than the whole picture. Channels are read at the picture's own depth, so a
// 16-bit PNG is not cut to 8 bits before its grey is taken.
class GreyRows {
public:
    explicit GreyRows(QImage image) : m_image(std::move(image)) {
        const QImage::Format f = m_image.format();
        m_deep = m_image.depth() > 32 || f == QImage::Format_Grayscale16;
        // What the PNG decoder gives for RGB and RGBA pictures is read as it is; converting it
        // first would only shuffle the same bytes.
        m_argb = !m_deep && (f == QImage::Format_ARGB32 || f == QImage::Format_RGB32);
        if (!m_argb)
            m_image.convertTo(m_deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
        m_opaque = f == QImage::Format_RGB32;
    }

    void row(int y, double* out) const {
        const int w = m_image.width();
        if (m_deep) {
            const auto* px = reinterpret_cast<const QRgba64*>(m_image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = greyOf(px[x].red() / 65535.0, px[x].green() / 65535.0,
                                px[x].blue() / 65535.0, px[x].alpha() / 65535.0);
            return;
        }
        const std::array<double, 256>& u = eightBitUnits();
        if (m_argb) {
            const auto* px = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = greyOf(u[qRed(px[x])], u[qGreen(px[x])], u[qBlue(px[x])],
                                m_opaque ? 1.0 : u[qAlpha(px[x])]);
            return;
        }
        const uchar* px = m_image.constScanLine(y);
        for (int x = 0; x < w; ++x, px += 4)
            out[x] = greyOf(u[px[0]], u[px[1]], u[px[2]], u[px[3]]);
    }

private:
    QImage m_image;
    bool m_deep = false;
    bool m_argb = false;
    bool m_opaque = false;
};

// Floyd-Steinberg: each pixel becomes black or white and passes its error on to the pixels not
// yet decided. Black pixels set their bit, the leftmost pixel of a byte in its high bit.
QByteArray ditherAndPack(const GreyRows& grey, int w, int h, int bytesPerRow) {
    QByteArray data(static_cast<qsizetype>(bytesPerRow) * h, '\0');
    std::vector<double> row(static_cast<std::size_t>(w)), below(static_cast<std::size_t>(w));
    grey.row(0, row.data());
    for (int y = 0; y < h; ++y) {
        // The next row holds its own grey before any error reaches it, as in a whole-picture
        // buffer, so the sums are made in the same order.
        const bool last = y + 1 == h;
        if (!last)
            grey.row(y + 1, below.data());
        char* bits = data.data() + static_cast<qsizetype>(y) * bytesPerRow;
        // The error passed to the right is the last thing added to that pixel, so it is kept in
        // a register rather than stored and read back at once. The fractions are exact powers-
        // of-two scalings, so err * (7.0 / 16) rounds exactly as err * 7 / 16.
        double fromLeft = 0;
        for (int x = 0; x < w; ++x) {
            const double old = x > 0 ? row[x] + fromLeft : row[x];
            const double now = old >= 128 ? 255 : 0;
            const double err = old - now;
            fromLeft = err * (7.0 / 16);
            if (!last) {
                if (x > 0)
                    below[x - 1] += err * (3.0 / 16);
                below[x] += err * (5.0 / 16);
                if (x + 1 < w)
                    below[x + 1] += err * (1.0 / 16);
            }
            if (now == 0)
                bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
        }
        row.swap(below);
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

std::optional<QImage> kelvora::_decode(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return std::nullopt;
    return image;
}

QByteArray logoRaster(const QString& base64, int maxDots) {
    const std::optional<QByteArray> bytes = logoFromBase64(base64);
    if (!bytes)
        return {};
    std::optional<QImage> image = kelvora::_decode(*bytes);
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
    out.append(ditherAndPack(GreyRows(std::move(*image)), w, h, bytesPerRow));
    return out;
}
