#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// The largest JPEG an item photo may travel as.
inline constexpr qsizetype maxPhotoJpgBytes = 30'720;

// A small JPEG of any picture the image decoder reads: the longer side at most 320 pixels,
// shrinking further (and lowering quality) until it fits maxPhotoJpgBytes; none when it cannot.
std::optional<QByteArray> shrinkPhotoJpg(const QByteArray& bytes);

// The travelling copy of a photo file: its small JPEG as base64 text; none when the file cannot
// be read or shrunk.
std::optional<QString> photoFileBase64(const QString& path);
