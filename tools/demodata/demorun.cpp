#include "demorun.h"

#include "db/db.h"
#include "models/datetimetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
qint64 count(Db& db, const char* sql) {
    return db.rows(sql)[0]["n"].toLongLong();
}

void removeFile(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void fill(Db& db, ManualClock& clock, const DemoOptions& o, const QDateTime& now,
          const DayDone& dayDone, DemoResult& result) {
    // A generator, not a till: a crash only means running it again, and syncing every one of
    // tens of thousands of commits would take minutes.
    db.connection().exec("PRAGMA synchronous = OFF");
    DemoGenerator generator(db, clock, o.seed);
    generator.setUp(result.firstDay);
    if (o.billPrinter)
        generator.setUpPrinter(QStringLiteral("bill"), o.billPrinter->host, o.billPrinter->port);
    if (o.kotPrinter)
        generator.setUpPrinter(QStringLiteral("kot"), o.kotPrinter->host, o.kotPrinter->port);

    const QDate today = now.date();
    for (int i = 0; i < o.days; ++i) {
        const QDate day = result.firstDay.addDays(i);
        const bool isToday = day == today;
        const TimePoint end = isToday ? toTimePoint(now) : TimePoint::max();
        const DayTotals d = generator.runDay(day, o.perDay, end, isToday && o.untilNow);
        result.all.bills += d.bills;
        result.all.voids += d.voids;
        result.all.takings += d.takings;
        if (dayDone)
            dayDone(i, day, d, result.all);
    }
    result.openOrders = generator.openOrders(toTimePoint(now));
    result.items = count(db, "SELECT COUNT(*) n FROM menu_items WHERE deleted = 0");
    result.categories = count(db, "SELECT COUNT(*) n FROM categories WHERE deleted = 0");
    result.customers = count(db, "SELECT COUNT(*) n FROM customers");
    result.outbox = count(db, "SELECT COUNT(*) n FROM outbox");
}
} // namespace

DemoResult writeDemo(const DemoOptions& options, const QDateTime& now, const DayDone& dayDone) {
    const QString path = QDir(options.folder).filePath(QLatin1String(Db::fileName));
    if (QFileInfo::exists(path))
        throw std::runtime_error(QDir::toNativeSeparators(path).toStdString() +
                                 " already exists; demo data only goes into a new data folder");
    DemoResult result;
    result.firstDay = now.date().addDays(-(options.days - 1));
    ManualClock clock(toTimePoint(now));
    std::unique_ptr<Db> db;
    try {
        db = Db::open(options.folder, clock);
        fill(*db, clock, options, now, dayDone, result);
        db.reset(); // closing folds the write-ahead log into the file, so its size is final
    } catch (...) {
        // Half a restaurant is no use, and leaving it would make the next run refuse the folder.
        db.reset();
        removeFile(path);
        throw;
    }
    return result;
}
