/*
 * Exercises AppState against a real database: a callback writes rows, a state is loaded from them,
 * and the checks look at both the state and the stored rows. The rows have to be written before
 * the load, because carts, order details, settings and bills are read at that point. Cases that
 * count notifications attach a QSignalSpy just before the step under test, so earlier signals do
 * not enter the count.
 */
#include "state/appstate.h"
#include "state/ordermeta.h"
#include "support/testcounter.h"
#include "support/teststore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// A store with stored orders and settings, then a state loaded from it as a restart would.
using Loaded = TestCounter;
} // namespace

class TestAppState : public QObject {
    Q_OBJECT

private slots:
    void settingsAccessors() {
        Loaded l([](Db& db) {
            db.saveSetting("service", "");
            db.saveSetting("tables", "twelve");
        });
        AppState& s = *l.state;
        QCOMPARE(s.s("service", "0"), ""); // a stored empty value wins over the default
        QCOMPARE(s.s("kot", "1"), "1");
        QCOMPARE(s.s("missing"), "");
        // The stored "twelve" is not a number, so the count falls back to 9 instead of failing.
        QCOMPARE(s.tableCount(), 9);
        QVERIFY(!s.serviceCharge());
        QVERIFY(s.kotMode());
        QVERIFY(!s.gridView());
        QVERIFY(s.needsSetup());
        QCOMPARE(s.businessName(), "My Restaurant");
    }

    void tableCount_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        // A null QString stands for "store nothing", while the "empty" row below stores a real
        // empty text. The test body tells them apart with isNull(), so the two must not be merged.
        QTest::newRow("absent") << QString() << 9;
        QTest::newRow("number") << "14" << 14;
        QTest::newRow("empty") << "" << 9;
        QTest::newRow("not a number") << "abc" << 9;
        QTest::newRow("real") << "4.5" << 9;
        // Place ids give tables 1 to 60: a stored value outside is read within that range.
        QTest::newRow("sixty") << "60" << 60;
        // Numbers out of range go to the nearer bound, 61 to 60 and -5 to 1; the fallback of 9 is
        // kept for text that is no whole number, such as "4.5".
        QTest::newRow("sixty-one") << "61" << 60;
        QTest::newRow("huge") << "100000" << 60;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
    }
    void tableCount() {
        QFETCH(QString, stored);
        QFETCH(int, count);
        Loaded l([&](Db& db) {
            if (!stored.isNull())
                db.saveSetting("tables", stored);
        });
        QCOMPARE(l.state->tableCount(), count);
    }

    void setSettingStoresAndNotifies() {
        Loaded l;
        AppState& s = *l.state;
        QSignalSpy changed(&s, &AppState::changed);
        s.setServiceCharge(true);
        s.setKotMode(false);
        s.setGridView(true);
        QCOMPARE(changed.count(), 3);
        QVERIFY(s.serviceCharge() && !s.kotMode() && s.gridView());
        // Reads the table again, so this proves the write and not just the value in memory.
        // Switches are stored as the texts "1" and "0".
        const Settings stored = l.store.db->loadSettings();
        QCOMPARE(stored.value("service"), "1");
        QCOMPARE(stored.value("kot"), "0");
        QCOMPARE(stored.value("grid"), "1");

        s.saveLocal("sync_cursor", "42");
        QCOMPARE(changed.count(), 3); // saveLocal does not notify
        QCOMPARE(l.store.db->loadSettings().value("sync_cursor"), "42");
    }

    void failedSettingWriteKeepsTheValueInMemory() {
        Loaded l;
        l.store.db->exec("DROP TABLE settings");
        // Must come before the failing write. Qt Test also fails the case if the expected warning
        // never appears, so this line checks that the failure is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not store the setting"));
        l.state->setSetting("grid", "1");
        QVERIFY(l.state->gridView());
        // Unlike setSetting, which warns and carries on, saveLocal lets the database error reach
        // its caller.
        QVERIFY_THROWS_EXCEPTION(std::exception, l.state->saveLocal("grid", "0"));
    }

    void loadKeepsOnlyRealOrders() {
        Loaded l([](Db& db) {
            db.exec("INSERT INTO carts(table_id, json) VALUES(2, "
                    "'{\"1000\":0,\"2000\":3,\"3001\":-1}'), "
                    "(5, '{\"1000\":0}'), (1003, '{\"4000\":1}')");
        });
        // Place 2 stays because 2000 has quantity 3; its lines with 0 and -1 are dropped. Place 5
        // has nothing left and is not running.
        QCOMPARE(l.state->runningPlaces(), (std::vector<qint64>{2, 1003}));
        QCOMPARE(cartToJson(l.state->cartOf(2)), R"({"2000":3})");
        QCOMPARE(l.state->statusOf(5), "free"); // all quantities 0: the place is free
    }

    void loadRestoresOrderMeta() {
        const qint64 earlier = 1'749'500'000'000;
        Loaded l([&](Db& db) {
            db.exec(
                "INSERT INTO carts(table_id, json) VALUES(2, '{\"1000\":1}'), (3, '{\"1000\":1}'), "
                "(3001, '{\"1000\":1}')");
            OrderMeta meta;
            // The values are state, start time, rounds and reference, in that order.
            meta.insert(2, {QString("cooking"), earlier, 3, std::nullopt});
            meta.insert(3, {QString("dancing"), std::nullopt, 0, std::nullopt});
            meta.insert(3001, {QString("ready"), earlier + 5, 1, QString("SWG-81")});
            meta.insert(8, {QString("served"), earlier, 2, std::nullopt}); // no cart any more
            db.saveSetting("ometa", orderMetaToJson(meta));
        });
        AppState& s = *l.state;
        QCOMPARE(s.stateOf(2), "cooking");
        QCOMPARE(s.sinceOf(2), earlier);
        QCOMPARE(s.roundsOf(2), 3);
        QVERIFY(!s.orderAt(3)->state); // an unknown state reads as none
        // No start time was stored for place 3, so the clock's present time is used.
        QCOMPARE(s.sinceOf(3), l.store.clock.nowMs());
        QCOMPARE(s.refOf(3001), "SWG-81");
        QCOMPARE(s.roundsOf(3001), 1);
        QVERIFY(!s.orderAt(8)); // no cart any more
    }

    void unreadableOrderMetaStartsOrdersAfresh() {
        Loaded l([](Db& db) {
            db.exec("INSERT INTO carts(table_id, json) VALUES(4, '{\"1000\":2}')");
            db.saveSetting("ometa", "{not json");
        });
        // The cart survives although its details cannot be parsed: the order exists, without a
        // state and with 0 rounds.
        QVERIFY(!l.state->orderAt(4)->state);
        QCOMPARE(l.state->roundsOf(4), 0);
        QCOMPARE(l.state->sinceOf(4), l.store.clock.nowMs());
    }

    void orderMetaTextKeepsItsMemberOrder() {
        OrderMeta meta;
        // Inserted before 4 yet written after it: places are sorted as numbers, since as text
        // "1003" would come first. Unset values are written as null and not left out.
        meta.insert(1003, {QString("new"), 5, 0, QString("Z-1")});
        meta.insert(4, {std::nullopt, std::nullopt, 2, std::nullopt});
        const QString text = orderMetaToJson(meta);
        QCOMPARE(
            text,
            R"({"4":{"s":null,"t":null,"r":2,"p":null},"1003":{"s":"new","t":5,"r":0,"p":"Z-1"}})");
        const OrderMeta back = orderMetaFromJson(text);
        QCOMPARE(back.value(1003).ref, std::optional<QString>("Z-1"));
        QCOMPARE(back.value(4).rounds, 2);
        QVERIFY(!back.value(4).state);
    }

    void loadReadsTodaysTakingsAndNotifies() {
        // Built by hand instead of through Loaded, because the spy has to be connected before
        // load() runs. The clock stands at 20:00 on the day of the bill, which makes it count as
        // today's.
        TestStore store(localTime(2025, 6, 10, 20, 0));
        store.db->exec("INSERT INTO bills(fy, seq, table_id, mode, total, created_at) "
                       "VALUES('25-26', 1, 1, 'Cash', 120, '2025-06-10T10:00:00.000')");
        AppState state(*store.db, store.clock);
        QSignalSpy changed(&state, &AppState::changed);
        state.load();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.today().value("Cash"), 120.0);
        QCOMPARE(state.menu().size(), 8u);
        QCOMPARE(state.categoryList().size(), 4u);
        QVERIFY(!state.current());
    }

    void totalsOfAPlaceFollowTheSettings() {
        // Masala Tea (id 1, 15, GST 5) x2 and Chocolate Brownie (id 8, 120, GST 18) x1.
        Loaded l([](Db& db) {
            db.exec("INSERT INTO carts(table_id, json) VALUES(4, '{\"1000\":2,\"8000\":1}'), "
                    "(3002, '{\"1000\":2,\"8000\":1}')");
            db.saveSetting("service", "1");
            db.saveSetting("gst_Swiggy", "0");
        });
        const Totals table = l.state->totalsOf(4);
        QCOMPARE(table.sub, 150.0);
        // 30 at 5% gives 1.5 and 120 at 18% gives 21.6. With 5% service on 150, which is 7.5, the
        // sum is 180.6 and rounds to 181.
        QCOMPARE(table.tax, 1.5 + 21.6);
        QCOMPARE(table.service, 7.5);
        QCOMPARE(table.total, 181);
        const Totals swiggy = l.state->totalsOf(3002);
        // The setting gst_Swiggy at "0" removes the tax but not the service: 150 + 7.5 = 157.5,
        // rounded up to 158.
        QCOMPARE(swiggy.tax, 0.0);
        QCOMPARE(swiggy.total, 158);
        QCOMPARE(l.state->totalsOf(7).total, 0); // a free place
    }

    void backgroundTicksAtOnceThenEveryMinute() {
        Loaded l;
        QSignalSpy changed(l.state.get(), &AppState::changed);
        l.state->startBackground();
        QCOMPARE(changed.count(), 1);
        QVERIFY(l.state->tickTimer()->isActive());
        QCOMPARE(l.state->tickTimer()->interval(), 60'000);
        l.state->startBackground(); // starting again keeps one tick
        // Counts the timers owned by the state, so a second timer from the repeated start would
        // show here.
        QCOMPARE(l.state->findChildren<QTimer*>().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
