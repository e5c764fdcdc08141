#pragma once

#include <optional>
#include <QByteArray>

// The largest JPEG an item photo may travel as.
inline constexpr qsizetype maxPhotoJpgBytes = 30'720;

// A small JPEG of any picture the image decoder reads: the longer side at most 320 pixels,
// shrinking further (and lowering quality) until it fits maxPhotoJpgBytes; none when it cannot.
std::optional<QByteArray> shrinkPhotoJpg(const QByteArray& bytes);
