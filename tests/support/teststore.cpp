/*
 * Gives each test a real store file in its own temporary folder and ways to disturb that file. A
 * TestStore opens the file through Db with the test's clock. The free functions then either work
 * through that Db or go to the file directly by its path, so the page damage needs the store
 * closed first.
 */
#include "support/teststore.h"

#include <QDir>
#include <QFile>
#include <SQLiteCpp/Database.h>

TimePoint localTime(int year, int month, int day, int hour, int minute, int second) {
    return toTimePoint(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

TestStore::TestStore(TimePoint now) : clock(now) {
    db = Db::open(dir.path(), clock);
}

TestStore::TestStore(TimePoint now, const QString& copyOf) : clock(now) {
    // The copy must be in place before Db::open, which then finds the copied store. QFile::copy
    // does not overwrite, and the fresh folder has nothing in the way.
    if (!copyOf.isEmpty() &&
        !QFile::copy(QDir(copyOf).filePath(QLatin1String(Db::fileName)), filePath()))
        qFatal("no store file to copy in %s", qPrintable(copyOf));
    db = Db::open(dir.path(), clock);
}

QString TestStore::filePath() const {
    return QDir(dir.path()).filePath(QLatin1String(Db::fileName));
}

void TestStore::reopen() {
    // Without the reset, the new Db would open while the old one still held the file.
    db.reset();
    db = Db::open(dir.path(), clock);
}

QStringList tableInfo(Db& db, const char* table) {
    QStringList columns;
    for (const Row& r : db.rows(QStringLiteral("PRAGMA table_info(%1)")
                                    .arg(QLatin1String(table))
                                    .toUtf8()
                                    .constData()))
        columns << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r["name"].toString(), r["type"].toString(), r["notnull"].toString(),
                            r["dflt_value"].isNull() ? QStringLiteral("null")
                                                     : r["dflt_value"].toString(),
                            r["pk"].toString());
    return columns;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void execElsewhere(const QString& path, const char* sql) {
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    other.exec(sql);
}

bool damagePageHolding(const QString& path, const QByteArray& marker) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(marker);
    if (bytes.size() < 100 || at < 0)
        return false;
    // The page size is the big-endian 16-bit number at offset 16 of the header; 1 means 65536.
    const int stored = (static_cast<uchar>(bytes[16]) << 8) | static_cast<uchar>(bytes[17]);
    // With 4096-byte pages, a marker first found at byte 9000 is in page 9000 / 4096 = 2, so bytes
    // 8192 to 12287 are overwritten.
    const qsizetype pageSize = stored == 1 ? 65536 : stored;
    const qsizetype page = at / pageSize;
    if (page == 0) // the header page would make the whole file unreadable
        return false;
    f.seek(page * pageSize);
    f.write(QByteArray(pageSize, '\xee'));
    return true;
}

void refuseWrites(Db& db, const QString& when) {
    // A TEMP trigger belongs to this connection alone, so the file's schema stays unchanged. Its
    // name is fixed: call allowWrites before refusing another kind of write.
    const QString trigger = QStringLiteral("CREATE TEMP TRIGGER refuse %1 BEGIN SELECT "
                                           "RAISE(ABORT, 'disk is full'); END")
                                .arg(when);
    db.exec(trigger.toUtf8().constData());
}

void allowWrites(Db& db) {
    db.exec("DROP TRIGGER IF EXISTS refuse");
}
