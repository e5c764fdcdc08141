/*
 * Runs the demo data tool's parts against known answers: the option parser, the arithmetic that
 * squeezes a day before a cut-off, and the store that writeDemo leaves behind. The tests that
 * write do so into a temporary folder, then open the result through Db and query it with SQL, so
 * they judge the file itself and not just what the generator reports. Dates hang on one fixed day,
 * and the time of day passed to writeDemo plays the part of now. Tables in the _data slots feed
 * the slot of the same name, one run per row.
 */
#include "demooptions.h"
#include "demorun.h"
#include "generator.h"
#include "state/printerconfig.h"
#include "support/teststore.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {
// A fixed day keeps the results independent of the date on which the tests run.
const QDate today(2025, 6, 10);

// The query must name its result n and give at least one row, because row 0 is read without a
// check. A COUNT(*) without GROUP BY meets this even on an empty table.
qint64 number(Db& db, const QString& sql, std::initializer_list<QVariant> args = {}) {
    return db.rows(sql.toUtf8().constData(), args)[0]["n"].toLongLong();
}

// The same for a text result, which the query must name t.
QString text(Db& db, const QString& sql, std::initializer_list<QVariant> args = {}) {
    return db.rows(sql.toUtf8().constData(), args)[0]["t"].toString();
}
} // namespace

class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    // Refused rows hold 0, false and empty text in the later columns as fillers: readsOptions
    // returns after checking the message and never compares them.
    void readsOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // part of the message; empty when the options are good
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("untilNow");
        QTest::addColumn<QString>("bill"); // host:port, or empty for no printer
        QTest::addColumn<QString>("kot");
        using L = QStringList;
        // Also pins the defaults: 30 days, not fitted before now, no printers.
        QTest::newRow("folder only") << L{"/tmp/d"} << "" << 30 << false << ""
                                     << "";
        QTest::newRow("until now")
            << L{"/tmp/d", "--until-now", "--days", "7"} << "" << 7 << true << ""
            << "";
        // The folder stands between two options here, so it has to be found by being no option's
        // value, not by its position.
        QTest::newRow("both printers") << L{"--bill-printer", "192.168.1.50:9100", "/tmp/d",
                                            "--kot-printer", "kitchen-printer.local:9101"}
                                       << "" << 30 << false << "192.168.1.50:9100"
                                       << "kitchen-printer.local:9101";
        // A host alone gets port 9100.
        QTest::newRow("port left out")
            << L{"/tmp/d", "--kot-printer", "10.0.0.7"} << "" << 30 << false << ""
            << "10.0.0.7:9100";
        // With the 65536 row below, this tests both ends of the range: 0 and 65536 lie one step
        // outside 1 to 65535.
        QTest::newRow("port 0") << L{"/tmp/d", "--bill-printer", "10.0.0.7:0"}
                                << "the port must be a number from 1 to 65535" << 0 << false << ""
                                << "";
        QTest::newRow("port too big") << L{"/tmp/d", "--bill-printer", "10.0.0.7:65536"}
                                      << "the port must be a number" << 0 << false << ""
                                      << "";
        QTest::newRow("port not a number") << L{"/tmp/d", "--kot-printer", "10.0.0.7:ninety"}
                                           << "the port must be a number" << 0 << false << ""
                                           << "";
        QTest::newRow("no host") << L{"/tmp/d", "--bill-printer", ":9100"} << "the host is missing"
                                 << 0 << false << ""
                                 << "";
        // 300 is too big for an IPv4 part, and the address must not slip through as a host name
        // instead.
        QTest::newRow("address out of range")
            << L{"/tmp/d", "--bill-printer", "192.168.1.300:9100"}
            << "neither an IPv4 address nor a host name" << 0 << false << ""
            << "";
        QTest::newRow("space in host")
            << L{"/tmp/d", "--kot-printer", "my printer:9100"}
            << "neither an IPv4 address nor a host name" << 0 << false << ""
            << "";
        // The option is the last argument, so there is nothing after it to take as its value.
        QTest::newRow("printer without value")
            << L{"/tmp/d", "--bill-printer"} << "--bill-printer needs a value" << 0 << false << ""
            << "";
        QTest::newRow("days zero") << L{"/tmp/d", "--days", "0"}
                                   << "--days must be a number from 1 to 3660" << 0 << false << ""
                                   << "";
        QTest::newRow("unknown option")
            << L{"/tmp/d", "--until-later"} << "unknown option --until-later" << 0 << false << ""
            << "";
        QTest::newRow("two folders")
            << L{"/tmp/d", "/tmp/e"} << "one data folder only" << 0 << false << ""
            << "";
        QTest::newRow("no folder") << L{"--until-now"} << "give the data folder" << 0 << false << ""
                                   << "";
    }
    void readsOptions() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // Holds either the options or the message that explains the refusal.
        const std::variant<DemoOptions, QString> read = readDemoOptions(args);
        if (!error.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(read));
            QVERIFY2(std::get<QString>(read).contains(error), qPrintable(std::get<QString>(read)));
            return;
        }
        // Reports the parser's own message when a good row is refused. QFAIL leaves the function,
        // so the std::get below is not reached with the wrong alternative, where it would throw.
        if (const QString* refused = std::get_if<QString>(&read))
            QFAIL(qPrintable(*refused));
        const DemoOptions& o = std::get<DemoOptions>(read);
        // Puts a printer into the host:port form of the table, with empty text for no printer.
        const auto address = [](const std::optional<DemoPrinter>& p) {
            return p ? QStringLiteral("%1:%2").arg(p->host).arg(p->port) : QString();
        };
        // The folder has no column of its own because each good row gives /tmp/d.
        QCOMPARE(o.folder, QStringLiteral("/tmp/d"));
        QTEST(o.days, "days");
        QTEST(o.untilNow, "untilNow");
        QTEST(address(o.billPrinter), "bill");
        QTEST(address(o.kotPrinter), "kot");
    }

    // The whole day keeps its order and proportions and ends before `until`.
    void squeezesTheDayBeforeTheCutOff_data() {
        // The time since midnight is scaled by until / 24 h. With a cut-off of 9:00, 13:30 becomes
        // 13.5 * 9 / 24 = 5.0625 hours, which is 5:03:45; with 20:00, 18:00 becomes 15:00.
        QTest::addColumn<QTime>("until");
        QTest::addColumn<QTime>("moment");
        QTest::addColumn<QTime>("fitted");
        QTest::newRow("midnight stays") << QTime(9, 0) << QTime(0, 0) << QTime(0, 0);
        QTest::newRow("noon to half way") << QTime(9, 0) << QTime(12, 0) << QTime(4, 30);
        QTest::newRow("lunch rush") << QTime(9, 0) << QTime(13, 30) << QTime(5, 3, 45);
        QTest::newRow("late evening") << QTime(9, 0) << QTime(21, 0) << QTime(7, 52, 30);
        QTest::newRow("evening cut-off") << QTime(20, 0) << QTime(18, 0) << QTime(15, 0);
    }
    void squeezesTheDayBeforeTheCutOff() {
        QFETCH(QTime, until);
        QFETCH(QTime, moment);
        QFETCH(QTime, fitted);
        const auto on = [](QTime t) { return toTimePoint(QDateTime(today, t)); };
        const TimePoint got = squeezedTime(on(QTime(0, 0)), on(moment), on(until));
        QCOMPARE(toLocalDateTime(got), QDateTime(today, fitted));
        // The last microsecond of the day must still land strictly before the cut-off. For 9:00 it
        // shrinks to 0.375 microseconds before it, so rounding up to a whole microsecond would
        // fail here.
        const TimePoint lastMoment = on(QTime(0, 0)) + 24h - 1us;
        QVERIFY(squeezedTime(on(QTime(0, 0)), lastMoment, on(until)) < on(until));
    }

    // A morning run without --until-now leaves today empty; with it, today has bills. Either
    // way nothing in the file is later than the moment it was written.
    void writesNothingAfterNow_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("untilNow");
        QTest::addColumn<bool>("billsToday");
        QTest::newRow("morning") << QTime(9, 30) << false << false;
        QTest::newRow("morning, until now") << QTime(9, 30) << true << true;
        QTest::newRow("evening") << QTime(19, 45) << false << true;
        QTest::newRow("evening, until now") << QTime(19, 45) << true << true;
        // The whole day has to fit into 40 seconds, and still bring at least ten bills.
        QTest::newRow("just after midnight, until now") << QTime(0, 0, 40) << true << true;
    }
    void writesNothingAfterNow() {
        QFETCH(QTime, now);
        QFETCH(bool, untilNow);
        QFETCH(bool, billsToday);
        QTemporaryDir dir;
        DemoOptions o;
        o.folder = dir.path();
        o.days = 3;
        o.perDay = 40;
        o.untilNow = untilNow;
        const QDateTime at(today, now);
        const DemoResult result = writeDemo(o, at);
        // Without any bills the zero counts below would hold for an empty store and prove nothing.
        QVERIFY(result.all.bills > 0);

        ManualClock clock(toTimePoint(at));
        const auto db = Db::open(dir.path(), clock);
        // The same moment in two forms: created_at and at are compared as text, updated_at as
        // milliseconds since the epoch. The text comparisons rely on a format that sorts in time
        // order.
        const QString nowText = dateTimeText(at);
        const qint64 nowMs = at.toMSecsSinceEpoch();
        const qint64 todays = number(*db, "SELECT COUNT(*) n FROM bills WHERE created_at >= ?",
                                     {startOfDayText(today)});
        QCOMPARE(todays > 0, billsToday);
        if (billsToday)
            QVERIFY(todays >= 10); // a day's worth, not a stray bill
        QCOMPARE(number(*db, "SELECT COUNT(*) n FROM bills WHERE created_at > ?", {nowText}), 0);
        QCOMPARE(number(*db, "SELECT COUNT(*) n FROM audit_log WHERE at > ?", {nowText}), 0);
        // A table name cannot be a bound parameter in SQL, so it is put into the query text; the
        // moment is still bound.
        for (const char* table : {"bills", "outbox", "settings", "customers"})
            QVERIFY2(number(*db,
                            QStringLiteral("SELECT COUNT(*) n FROM %1 WHERE updated_at > ?")
                                .arg(QLatin1String(table)),
                            {nowMs}) == 0,
                     table);
        QVERIFY(text(*db, "SELECT MAX(created_at) t FROM bills") <= nowText);
    }

    // The same seed gives the same earlier days whether or not today is fitted before now, and
    // with or without printers.
    void optionsLeaveEarlierDaysAlone() {
        // Writes a demo store and returns one line of text per bill from before today, in id
        // order. Today's bills are left out because untilNow is meant to change them.
        const auto write = [](const QString& folder, bool untilNow, bool printers) {
            DemoOptions o;
            o.folder = folder;
            o.days = 3;
            o.perDay = 30;
            o.untilNow = untilNow;
            if (printers) {
                o.billPrinter = DemoPrinter{QStringLiteral("192.168.1.50"), 9100};
                o.kotPrinter = DemoPrinter{QStringLiteral("192.168.1.51"), 9101};
            }
            writeDemo(o, QDateTime(today, QTime(9, 30)));
            SystemClock clock;
            const auto db = Db::open(folder, clock);
            QStringList bills;
            for (const Row& r :
                 db->rows("SELECT seq, total, lines, created_at FROM bills WHERE created_at < ? "
                          "ORDER BY id",
                          {startOfDayText(today)}))
                bills << r["seq"].toString() + r["total"].toString() + r["lines"].toString() +
                             r["created_at"].toString();
            return bills;
        };
        // Two folders, since writeDemo refuses one that already has a store.
        QTemporaryDir a, b;
        const QStringList plain = write(a.path(), false, false);
        // Keeps the comparison below from passing on two empty lists.
        QVERIFY(plain.size() > 30);
        // Both options differ at once, so a change in the earlier bills caused by either one shows
        // up here.
        QCOMPARE(write(b.path(), true, true), plain);
    }

    void storesPrintersAsThePrinterScreenDoes() {
        QTemporaryDir dir;
        DemoOptions o;
        o.folder = dir.path();
        o.days = 1;
        o.perDay = 5;
        o.billPrinter = DemoPrinter{QStringLiteral("192.168.1.50"), 9100};
        o.kotPrinter = DemoPrinter{QStringLiteral("kitchen-printer.local"), 9101};
        writeDemo(o, QDateTime(today, QTime(15, 0)));
        SystemClock clock;
        const auto db = Db::open(dir.path(), clock);
        // Reading back through PrinterConfig, not key by key, checks that the stored values are
        // ones that class understands.
        const Settings settings = db->loadSettings();
        const PrinterConfig bill = PrinterConfig::fromSettings(settings, QStringLiteral("bill"));
        const PrinterConfig kot = PrinterConfig::fromSettings(settings, QStringLiteral("kot"));
        QCOMPARE(bill.type, QStringLiteral("net"));
        QCOMPARE(bill.host, QStringLiteral("192.168.1.50"));
        QCOMPARE(bill.port, 9100);
        QVERIFY(bill.isSet());
        QCOMPARE(kot.type, QStringLiteral("net"));
        QCOMPARE(kot.host, QStringLiteral("kitchen-printer.local"));
        QCOMPARE(kot.port, 9101);
        QVERIFY(kot.isSet());
        // Printer settings belong to this device: nothing of them goes to the cloud.
        QCOMPARE(
            number(*db, "SELECT COUNT(*) n FROM outbox WHERE uid LIKE 'bill%' OR uid LIKE 'kot%'"),
            0);
    }

    void refusesAFolderWithAStore() {
        TestStore store;
        // Closes the database first, so that the bytes read next are those of a file this test no
        // longer has open.
        store.db.reset();
        const QByteArray before = fileBytes(store.filePath());
        DemoOptions o;
        o.folder = store.folder();
        o.days = 1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeDemo(o, QDateTime(today, QTime(15, 0))));
        // The refusal must come before anything is written: a single changed byte in the existing
        // store fails this.
        QCOMPARE(fileBytes(store.filePath()), before);
    }
};

// A core application is enough, as nothing here shows a window.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
