#pragma once

#include <QString>

// Stored text as a screen shows it: at most `most` characters, the rest cut with "…". A name
// of megabytes (pasted, or from another device) would otherwise stall every redraw.
inline constexpr qsizetype shownTextLength = 160;
QString shownText(const QString& text, qsizetype most = shownTextLength);
