#include "support/teststore.h"

#include <QDir>
#include <QFile>

TimePoint localTime(int year, int month, int day, int hour, int minute, int second) {
    return toTimePoint(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

TestStore::TestStore(TimePoint now) : clock(now) {
    db = Db::open(dir.path(), clock);
}

QString TestStore::filePath() const {
    return QDir(dir.path()).filePath(QLatin1String(Db::fileName));
}

void TestStore::reopen() {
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
