#pragma once

#include "models/paperwidth.h"

#include <initializer_list>
#include <QByteArray>
#include <QString>

// The widest logo in printer dots for a line width: 60 % of the printable 384 or 576 dots.
int logoDotsForWidth(int width);

// The printable ASCII form of a text: every code point outside 32..126 becomes one "?", so
// rupee signs, accents, emoji, tabs and newlines never reach the printer as raw bytes.
QByteArray clean(const QString& text);

// Builds one ESC/POS slip. Each command appends its bytes; the layouts hand `bytes` to the
// caller when they are done.
class EscPos {
public:
    explicit EscPos(int width);

    int width;
    QByteArray bytes;

    EscPos& align(int n); // 0 left, 1 centre, 2 right
    EscPos& bold(bool on);
    EscPos& size(int n); // 0 normal, 1 double height, 17 double width and height
    EscPos& feed(int n);
    EscPos& cut();
    EscPos& text(const QString& s);
    EscPos& line(const QString& s = QString());
    EscPos& sep();
    // Left text and right text on one line, the right one ending in the last column. A right
    // text that leaves no room for the left one goes to its own right-aligned line.
    EscPos& row(const QString& left, const QString& right);
    EscPos& qr(const QString& data);

private:
    EscPos& command(std::initializer_list<int> values);
};
