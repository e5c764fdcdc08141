#include "printing/escpos.h"

#include <algorithm>
#include <cmath>
#include <QList>

namespace {
constexpr char lineEnd = 10;

// Counted in code points, the unit `clean` prints one character for, so that a padded row
// still ends in the last column when a text holds an emoji or a rupee sign.
QList<uint> codePoints(const QString& text) {
    return text.toUcs4();
}

void appendClean(QByteArray& out, const QList<uint>& points, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        const uint c = points[i];
        out.append(c >= 32 && c <= 126 ? static_cast<char>(c) : '?');
    }
}

// A command parameter is one byte on the wire; anything else would run into the next byte.
int byteValue(int n) {
    return std::clamp(n, 0, 255);
}

// The largest data the store command's two-byte length can announce (it counts 3 more bytes).
constexpr qsizetype maxQrData = 65535 - 3;
} // namespace

int logoDotsForWidth(int width) {
    const int printable = width == 32 ? 384 : 576;
    return static_cast<int>(std::lround(printable * 0.6));
}

QByteArray clean(const QString& text) {
    const QList<uint> points = codePoints(text);
    QByteArray out;
    out.reserve(points.size());
    appendClean(out, points, points.size());
    return out;
}

EscPos::EscPos(int width) : width(width) {
    command({27, 64});
}

EscPos& EscPos::command(std::initializer_list<int> values) {
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return *this;
}

EscPos& EscPos::align(int n) {
    return command({27, 97, byteValue(n)});
}

EscPos& EscPos::bold(bool on) {
    return command({27, 69, on ? 1 : 0});
}

EscPos& EscPos::size(int n) {
    return command({29, 33, byteValue(n)});
}

EscPos& EscPos::feed(int n) {
    return command({27, 100, byteValue(n)});
}

EscPos& EscPos::cut() {
    return command({29, 86, 66, 0});
}

EscPos& EscPos::text(const QString& s) {
    bytes.append(clean(s));
    return *this;
}

EscPos& EscPos::line(const QString& s) {
    text(s);
    bytes.append(lineEnd);
    return *this;
}

EscPos& EscPos::sep() {
    return line(QString(std::max(width, 0), QLatin1Char('-')));
}

EscPos& EscPos::row(const QString& left, const QString& right) {
    const QList<uint> l = codePoints(left);
    const QList<uint> r = codePoints(right);
    const qsizetype avail = width - r.size();
    if (avail < 2) {
        line(left);
        align(2);
        line(right);
        return align(0);
    }
    // A long left text is cut, never wrapped, and keeps one space before the right text.
    const qsizetype kept = std::min(l.size(), avail - 1);
    appendClean(bytes, l, kept);
    bytes.append(QByteArray(avail - kept, ' '));
    appendClean(bytes, r, r.size());
    bytes.append(lineEnd);
    return *this;
}

EscPos& EscPos::qr(const QString& data) {
    // Longer data could not be announced and would be read as the rest of the slip; no QR symbol
    // holds even a tenth of it, so cutting it loses nothing that would have printed.
    const QByteArray d = clean(data).left(maxQrData);
    const qsizetype k = d.size() + 3;
    command({29, 40, 107, 4, 0, 49, 65, 50, 0});
    command({29, 40, 107, 3, 0, 49, 67, 6});
    command({29, 40, 107, 3, 0, 49, 69, 49});
    command({29, 40, 107, static_cast<int>(k % 256), static_cast<int>(k / 256), 49, 80, 48});
    bytes.append(d);
    return command({29, 40, 107, 3, 0, 49, 81, 48});
}
