#include "ui/menu/itemphoto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace {
// The picked name's extension when it can be part of a file name anywhere; otherwise "jpg".
QString safeExtension(const QFileInfo& info) {
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{1,8}")));
    const QString suffix = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    return plain.match(suffix).hasMatch() ? suffix : QStringLiteral("jpg");
}
} // namespace

std::variant<QString, PhotoRefusal> copyItemPhoto(const QString& picked, const QString& dataFolder,
                                                  qint64 nowMs) {
    const QFileInfo info(picked);
    if (!info.exists())
        return PhotoRefusal{QStringLiteral("the file does not exist")};
    // A folder, a pipe or a device would fail to copy or never finish reading.
    if (!info.isFile())
        return PhotoRefusal{QStringLiteral("it is not a file")};
    if (!info.isReadable())
        return PhotoRefusal{QStringLiteral("the file cannot be read")};
    if (info.size() > maxPickedPhotoBytes)
        return PhotoRefusal{QStringLiteral("the file is larger than 32 MB")};
    QImageReader reader(picked);
    if (!reader.canRead())
        return PhotoRefusal{QStringLiteral("it is not a picture")};

    QDir folder(dataFolder);
    if (!folder.mkpath(QStringLiteral("item_images")) || !folder.cd(QStringLiteral("item_images")))
        return PhotoRefusal{QStringLiteral("the folder item_images cannot be made")};
    const QString extension = safeExtension(info);
    // Two pictures picked within one millisecond must not overwrite each other.
    qint64 ms = nowMs;
    while (folder.exists(QStringLiteral("%1.%2").arg(ms).arg(extension)))
        ++ms;
    const QString target = folder.absoluteFilePath(QStringLiteral("%1.%2").arg(ms).arg(extension));
    QFile source(picked);
    if (!source.copy(target))
        return PhotoRefusal{source.errorString()};
    return target;
}
