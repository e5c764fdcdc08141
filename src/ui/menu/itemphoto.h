#pragma once

#include <QString>
#include <variant>

// Why a picked picture could not be used, for "Could not use that picture: {reason}".
struct PhotoRefusal {
    QString reason;
};

// The largest picture file taken; phones write a few megabytes, and the item keeps only a small
// copy of it for other devices anyway.
inline constexpr qint64 maxPickedPhotoBytes = 32LL * 1024 * 1024;

// Copies a picked picture into "item_images" inside the data folder as "<nowMs>.<extension>"
// (".jpg" when the name has none, or one that is not plain letters and digits) and answers the
// copy's path. Only the copy is ever used, so nothing outside the data folder is kept or changed;
// what is not a readable picture file is refused before anything is written.
std::variant<QString, PhotoRefusal> copyItemPhoto(const QString& picked, const QString& dataFolder,
                                                  qint64 nowMs);
