#include "ui/common/showntext.h"

QString shownText(const QString& text, qsizetype most) {
    if (text.size() <= most)
        return text;
    qsizetype cut = most - 1;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut; // never split a character in two
    return text.left(cut) + QChar(0x2026);
}
