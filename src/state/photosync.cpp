/*
 * Keeps the two forms of an item photo in step: the file that screens draw and the base64 text
 * that travels. backupOldPhotos() makes the text from the file, and restoreItemPhotos() makes the
 * file from the text. Both write to the store first and then reload the menu from it.
 */
#include "state/appstate.h"
#include "state/photo.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void AppState::backupOldPhotos() {
    // Items that already have a travelling copy, or whose file is gone, are passed over, so a
    // repeated call does not encode the same photos again.
    for (const MenuItem& item : std::vector<MenuItem>(m_menu)) {
        if (!item.image || (item.imageB64 && !item.imageB64->isEmpty()) ||
            !QFile::exists(*item.image))
            continue;
        if (const std::optional<QString> copy = photoFileBase64(*item.image)) {
            MenuItem stored = item;
            stored.imageB64 = copy;
            m_db.updateItem(stored); // queues the item with its photo
        }
    }
    reloadMenu();
    notifyListeners();
}

// Screens draw files, not text: a photo that arrived from another device is written out once.
void AppState::restoreItemPhotos() {
    const QDir data = QFileInfo(m_db.path()).absoluteDir();
    const QString folder = data.filePath(QStringLiteral("item_images"));
    bool restored = false;
    for (const MenuItem& item : m_menu) {
        if (!item.imageB64 || item.imageB64->isEmpty())
            continue;
        if (item.image && !item.image->isEmpty() && QFile::exists(*item.image))
            continue;
        // Strict decoding: a damaged text is skipped instead of giving a broken picture file.
        const auto decoded = QByteArray::fromBase64Encoding(
            item.imageB64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty() || !QDir().mkpath(folder))
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("restored_%1.jpg").arg(item.id));
        // The file appears under its final name only at commit(), so a failed write leaves no half
        // photo that the exists() check above would accept later.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) < 0 || !file.commit()) {
            qWarning() << "Could not write the photo" << path;
            continue;
        }
        try {
            m_db.setItemImagePath(item.id, path);
            restored = true;
        } catch (const std::exception& e) {
            qWarning() << "Could not store the photo path of item" << item.id << ":" << e.what();
        }
    }
    // Reloading waits until the loop is over, because it replaces the m_menu being walked.
    if (restored)
        reloadMenu();
}
