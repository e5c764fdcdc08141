#pragma once

#include <QString>
#include <vector>

// The modules of a QR code symbol row by row, true for a dark one; no quiet zone.
struct QrMatrix {
    int size = 0; // modules per side; 0 when there is no symbol
    std::vector<bool> dark;

    bool isEmpty() const { return size == 0; }
    bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
    bool operator==(const QrMatrix&) const = default;
};

// The symbol of the text's UTF-8 bytes as the bill printer makes it: model 2, error correction
// level M, the smallest version that holds the text. Empty for an empty text and for one too long
// for any QR code.
QrMatrix encodeQr(const QString& text);
