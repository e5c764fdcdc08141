/*
 * Tests the date ranges that reports offer and the reading of bills within them. A period runs
 * from one local midnight up to, but not including, another, so neighbouring periods share a bound
 * without sharing a bill. The current time is passed in, which lets the tests pick awkward days
 * such as month ends, leap years and clock changes. The bill tests hand a period's two bounds to
 * billsBetween and check which bills come back and in what order.
 */
#include "billfixture.h"
#include "reports/period.h"
#include "support/teststore.h"

#include <QtTest>
#include <time.h>

namespace {
// Local time with zero seconds. Without an hour it is the start of the day, which is how the
// bounds below are written.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}
const Period& named(const std::vector<Period>& periods, const QString& name) {
    for (const Period& p : periods)
        if (p.name == name)
            return p;
    // Ends the program, so a mistyped name stops the run at once and no value has to be returned
    // here.
    qFatal("no period %s", qPrintable(name));
}
} // namespace

class TestPeriods : public QObject {
    Q_OBJECT

private slots:
    void standardPeriodsInDisplayOrder() {
        const auto periods = standardPeriods(at(2025, 3, 5, 14, 30));
        QStringList names;
        for (const Period& p : periods)
            names << p.name;
        QCOMPARE(names,
                 (QStringList{"Today", "Yesterday", "Last 7 days", "This month", "Last month"}));
    }

    // The end is the midnight after the last day included, so "Today" on 5 March ends on 6 March.
    void bounds_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        const QDateTime mar5 = at(2025, 3, 5, 14, 30);
        QTest::newRow("today") << mar5 << "Today" << at(2025, 3, 5) << at(2025, 3, 6);
        QTest::newRow("yesterday") << mar5 << "Yesterday" << at(2025, 3, 4) << at(2025, 3, 5);
        // Today is one of the seven days: 27 and 28 February plus 1 to 5 March.
        QTest::newRow("last 7 days over February's end")
            << mar5 << "Last 7 days" << at(2025, 2, 27) << at(2025, 3, 6);
        QTest::newRow("this month") << mar5 << "This month" << at(2025, 3, 1) << at(2025, 4, 1);
        QTest::newRow("last month") << mar5 << "Last month" << at(2025, 2, 1) << at(2025, 3, 1);
        // There is no 31 February, so the day of the month must not be carried over when going
        // back a month.
        const QDateTime mar31 = at(2025, 3, 31, 23, 59);
        QTest::newRow("31 March, last month is February")
            << mar31 << "Last month" << at(2025, 2, 1) << at(2025, 3, 1);
        QTest::newRow("31 March, this month")
            << mar31 << "This month" << at(2025, 3, 1) << at(2025, 4, 1);
        const QDateTime jan = at(2025, 1, 15, 9, 0);
        QTest::newRow("January, last month is December before")
            << jan << "Last month" << at(2024, 12, 1) << at(2025, 1, 1);
        const QDateTime dec = at(2024, 12, 31, 22, 0);
        QTest::newRow("December, this month ends in January")
            << dec << "This month" << at(2024, 12, 1) << at(2025, 1, 1);
        const QDateTime newYear = at(2025, 1, 1, 0, 0);
        QTest::newRow("1 January at midnight, yesterday")
            << newYear << "Yesterday" << at(2024, 12, 31) << at(2025, 1, 1);
        // With 29 February, six days from the 24th to the 29th plus 1 March make seven.
        QTest::newRow("1 March in a leap year, last 7 days")
            << at(2024, 3, 1, 10, 0) << "Last 7 days" << at(2024, 2, 24) << at(2024, 3, 2);
    }
    void bounds() {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const Period& p = named(standardPeriods(now), name);
        QCOMPARE(p.from, from);
        QCOMPARE(p.to, to);
    }

    void takesTheClock() {
        ManualClock clock(localTime(2025, 3, 31, 8, 15));
        QCOMPARE(named(standardPeriods(clock.now()), "Last month").from, at(2025, 2, 1));
    }

    // Bounds are local midnights even where a day has 23 hours.
    void daysAreCalendarDaysWhereClocksChange() {
        // The time zone belongs to the whole process, so the old value is kept to be put back.
        // After each change tzset makes the C library read it again.
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", "Europe/London");
        tzset();
        // Summer time began at 01:00 on 30 March 2025.
        const auto periods = standardPeriods(at(2025, 3, 31, 10, 0));
        const Period yesterday = named(periods, "Yesterday");
        const Period week = named(periods, "Last 7 days");
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // the tests after it would run in the wrong zone.
        qputenv("TZ", saved);
        tzset();
        QCOMPARE(yesterday.from.time(), QTime(0, 0));
        QCOMPARE(yesterday.from.date(), QDate(2025, 3, 30));
        QCOMPARE(week.from.date(), QDate(2025, 3, 25));
        QCOMPARE(week.from.time(), QTime(0, 0));
    }

    // The totals 1 to 6 only serve to tell the bills apart. They sit just before, on and just
    // after the two midnights.
    void billsBetweenMidnights() {
        TestStore store(localTime(2025, 3, 5, 14, 30));
        Db& db = *store.db;
        insertBill(db, billRow({{"created_at", "2025-03-04T23:59:59.999"}, {"total", 1LL}}));
        // A time with six decimals is still before midnight and must not slip into the next day or
        // drop out of both.
        insertBill(db, billRow({{"created_at", "2025-03-04T23:59:59.999999"}, {"total", 2LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T00:00:00.000"}, {"total", 3LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T23:59:59.999999"}, {"total", 4LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-06T00:00:00.000"}, {"total", 5LL}}));
        insertBill(
            db,
            billRow({{"created_at", "2025-03-05T10:00:00.000"}, {"total", 6LL}, {"voided", 1LL}}));
        const auto periods = standardPeriods(store.clock.now());
        // Lists the totals in the order billsBetween returns them, so the checks below cover order
        // as well as content.
        auto totals = [&](const QString& name) {
            const Period& p = named(periods, name);
            QList<qint64> found;
            for (const Row& r : db.billsBetween(p.from, p.to))
                found << r["total"].toLongLong();
            return found;
        };
        // Newest first; a bill at exactly midnight is today's; voided bills come too.
        QCOMPARE(totals("Today"), (QList<qint64>{4, 6, 3}));
        QCOMPARE(totals("Yesterday"), (QList<qint64>{2, 1}));
        QCOMPARE(totals("Last 7 days"), (QList<qint64>{4, 6, 3, 2, 1}));
    }

    // A bill synchronised from another device arrives with a later id but an earlier time.
    void billsBetweenNewestFirstByTime() {
        // The bill of 09:00 is inserted last and so has the highest id. Sorting by id would give
        // 9, 13, 12 instead of 13, 12, 9.
        TestStore store(localTime(2025, 3, 5, 14, 30));
        Db& db = *store.db;
        insertBill(db, billRow({{"created_at", "2025-03-05T12:00:00.000"}, {"total", 12LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T13:00:00.000"}, {"total", 13LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T09:00:00.000"}, {"total", 9LL}}));
        QList<qint64> found;
        for (const Row& r : db.billsBetween(at(2025, 3, 5), at(2025, 3, 6)))
            found << r["total"].toLongLong();
        QCOMPARE(found, (QList<qint64>{13, 12, 9}));
        QCOMPARE(db.billsBetween(at(2025, 3, 5), at(2025, 3, 6))[0].size(),
                 db.rows("SELECT * FROM bills LIMIT 1")[0].size()); // every column
    }

    // Both chosen dates are included, so the end moves on to the midnight after the second one.
    void customRange() {
        const Period p = customPeriod(QDate(2025, 3, 1), QDate(2025, 3, 5));
        QCOMPARE(p.name, "01 Mar to 05 Mar 2025");
        QCOMPARE(p.from, at(2025, 3, 1));
        QCOMPARE(p.to, at(2025, 3, 6)); // bills up to 5 March 23:59:59 count
    }

    // The texts name the last day included, not the bound: a period ending at midnight on 6 March
    // reads "to 05 Mar 2025". Periods of a single day show one date.
    void periodTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << "Today"
                               << "Today (05 Mar 2025)";
        QTest::newRow("yesterday") << "Yesterday"
                                   << "Yesterday (04 Mar 2025)";
        QTest::newRow("last 7 days") << "Last 7 days"
                                     << "Last 7 days (27 Feb 2025 to 05 Mar 2025)";
        QTest::newRow("this month") << "This month"
                                    << "This month (01 Mar 2025 to 31 Mar 2025)";
        QTest::newRow("last month") << "Last month"
                                    << "Last month (01 Feb 2025 to 28 Feb 2025)";
    }
    void periodTexts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(periodText(named(standardPeriods(at(2025, 3, 5, 9, 0)), name), false), text);
    }

    // A custom name already contains its dates, so none are added in brackets. The year is written
    // once, from the last day, even when the range began in the year before.
    void customPeriodTextIsItsName() {
        const Period p = customPeriod(QDate(2024, 12, 30), QDate(2025, 1, 2));
        QCOMPARE(p.name, "30 Dec to 02 Jan 2025");
        QCOMPARE(periodText(p, true), "30 Dec to 02 Jan 2025");
    }
};

QTEST_GUILESS_MAIN(TestPeriods)
#include "tst_periods.moc"
