/*
 * Checks the reads that give settings, takings, carts, menu, categories and staff, together with
 * the settings and audit writes, the uids and the clock reading. Many tests put rows in with plain
 * SQL, which lets them choose dates, deleted flags and damaged values freely, and then compare
 * what the Db method returns with what the file holds. The stores run on a manual clock, so
 * "today" and the stamps are exact. Two tests are driven by tables of cases in the function of the
 * same name ending in _data.
 */
#include "support/teststore.h"

#include <QtTest>

namespace {
// Writes the row directly, so a test can pick the time and the voided flag. Year and series are
// the same for every call, so seq must differ between the bills of one store or the UNIQUE
// constraint refuses the row.
void addBill(Db& db, int seq, const char* mode, qint64 total, const char* createdAt,
             int voided = 0) {
    db.exec("INSERT INTO bills(fy, seq, table_id, mode, total, created_at, voided) "
            "VALUES('25-26', ?, 1, ?, ?, ?, ?)",
            {seq, mode, total, createdAt, voided});
}
int outboxCount(Db& db) {
    return db.rows("SELECT COUNT(*) n FROM outbox")[0]["n"].toInt();
}
} // namespace

class TestStartupReads : public QObject {
    Q_OBJECT

private slots:
    void saveSettingRecordsOnlySynchronisedKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("synced");
        for (const char* k : {"biz_name", "biz_logo", "commission_Swiggy", "gst_Zomato", "tables",
                              "service", "logo_print"})
            QTest::newRow(k) << k << true;
        // "tablesx" and "servicecharge" begin with the synchronised keys "tables" and "service",
        // so they show that those two are matched as whole names and not as beginnings.
        for (const char* k : {"kot", "grid", "ometa", "tok_1000", "bill_host", "device_series",
                              "cloud_token", "tablesx", "servicecharge"})
            QTest::newRow(k) << k << false;
    }
    // Saves the key twice. Both kinds of key end up stored and stamped, but only a synchronised
    // one queues a change, and it does so for each save.
    void saveSettingRecordsOnlySynchronisedKeys() {
        QFETCH(QString, key);
        QFETCH(bool, synced);
        TestStore store;
        store.db->saveSetting(key, "v1");
        // Without this step both saves would carry the same time, and the checks below could not
        // show that the second one renewed the stamp.
        store.clock.advance(std::chrono::seconds(1));
        store.db->saveSetting(key, "v2");
        QCOMPARE(store.db->loadSettings().value(key), "v2");
        const Row row = store.db->rows("SELECT * FROM settings WHERE key = ?", {key})[0];
        QCOMPARE(row["updated_at"].toLongLong(), store.clock.nowMs());
        const auto outbox = store.db->rows("SELECT * FROM outbox ORDER BY id");
        QCOMPARE(outbox.size(), synced ? 2u : 0u);
        if (synced) {
            QCOMPARE(outbox[1]["collection"].toString(), "settings");
            // A settings row has no uid column, so the key itself identifies it in the queue and
            // the JSON carries only the value.
            QCOMPARE(outbox[1]["uid"].toString(), key);
            QCOMPARE(outbox[1]["updated_at"].toLongLong(), store.clock.nowMs());
            QCOMPARE(outbox[1]["deleted"].toInt(), 0);
            QCOMPARE(outbox[1]["json"].toString(), R"({"value":"v2"})");
        }
    }

    // The live bills of 10 June are 1 to 6: Cash 100 + 50 = 150, Online 300 + 200 = 500 from two
    // platforms, and 150 + 210 + 500 + 70 = 930 in all. Bill 3 lies exactly on midnight and counts
    // as today, while bill 8, a millisecond before it, does not. The voided bill 7 adds to neither
    // the total nor the count.
    void todaySummaryCountsTodaysLiveBills() {
        TestStore store(localTime(2025, 6, 10, 20, 0));
        Db& db = *store.db;
        addBill(db, 1, "Cash", 100, "2025-06-10T09:00:00.000");
        addBill(db, 2, "Cash", 50, "2025-06-10T19:59:59.999123");
        addBill(db, 3, "UPI", 210, "2025-06-10T00:00:00.000");
        addBill(db, 4, "Online (Zomato)", 300, "2025-06-10T12:00:00.000");
        addBill(db, 5, "Online (Swiggy)", 200, "2025-06-10T13:00:00.000");
        addBill(db, 6, "Wallet", 70, "2025-06-10T14:00:00.000");
        addBill(db, 7, "Card", 999, "2025-06-10T15:00:00.000", 1); // voided
        addBill(db, 8, "Cash", 500, "2025-06-09T23:59:59.999");    // yesterday
        const Takings t = db.todaySummary();
        QCOMPARE(t.value("Cash"), 150.0);
        QCOMPARE(t.value("UPI"), 210.0);
        QCOMPARE(t.value("Card"), 0.0);
        QCOMPARE(t.value("Online"), 500.0);
        QCOMPARE(t.value("Wallet"), 70.0);
        QCOMPARE(t.value("total"), 930.0);
        QCOMPARE(t.value("count"), 6.0);
    }

    void todaySummaryOfAnEmptyDay() {
        TestStore store;
        const Takings t = store.db->todaySummary();
        // The four usual modes are present with zero even when nothing was sold, so a reader of
        // the summary finds them on any day. A mode such as "Wallet" in the test above gets its
        // key only from a bill.
        QCOMPARE(t.keys(), (QStringList{"Card", "Cash", "Online", "UPI", "count", "total"}));
        for (double v : t)
            QCOMPARE(v, 0.0);
    }

    void loadCartsSkipsEmptyOrders() {
        TestStore store;
        Db& db = *store.db;
        // Four rows for three outcomes: 7 and 1004 hold orders, 3 holds an empty one and 9 is not
        // JSON. One bad row must not stop the others from loading.
        db.exec("INSERT INTO carts(table_id, json) VALUES(7, '{\"3000\":1,\"1001\":2}'), "
                "(3, '{}'), (1004, '{\"2000\":1}'), (9, 'damaged')");
        const Carts carts = db.loadCarts();
        QCOMPARE(carts.size(), 2u);
        QCOMPARE(carts.begin()->first, 7);
        // The items come back in the order they were stored, 3000 before 1001, not sorted by key.
        QCOMPARE(cartToJson(*carts.get(7)), R"({"3000":1,"1001":2})");
        QVERIFY(carts.contains(1004));
        QVERIFY(!carts.contains(3));
        // The unreadable row is left in the file, not thrown away.
        QCOMPARE(db.rows("SELECT COUNT(*) n FROM carts")[0]["n"].toInt(), 4);
    }

    void listsLeaveOutDeletedRowsInTheirOrder() {
        TestStore store;
        Db& db = *store.db;
        db.exec("UPDATE menu_items SET deleted = 1 WHERE name = 'Cold Coffee'");
        // Gives Desserts the same sort as Drinks. Drinks must still come first, which fits the
        // order of the ids and not that of the names.
        db.exec("UPDATE categories SET sort = 1 WHERE name = 'Desserts'");
        db.exec("UPDATE categories SET deleted = 1 WHERE name = 'Snacks'");
        db.exec("INSERT INTO staff(name, role, pin_hash, uid, deleted) VALUES('A', 'admin', 'h1', "
                "'u1', 0), "
                "('B', 'waiter', 'h2', 'u2', 1), ('C', 'cashier', 'h3', 'u3', 0)");
        QCOMPARE(db.menuItems().size(), 7u);
        // With Cold Coffee gone, the item after it moves up to index 1.
        QCOMPARE(db.menuItems()[1].name, "Veg Burger");
        QStringList names;
        for (const MenuCategory& c : db.categories())
            names << c.name;
        QCOMPARE(names, (QStringList{"Drinks", "Desserts", "Main Course"}));
        const auto staff = db.staff();
        QCOMPARE(staff.size(), 2u);
        QCOMPARE(staff[1].name, "C");
        QCOMPARE(staff[1].role, Role::Cashier);
    }

    void unreadableMenuRowsAreLeftOut_data() {
        QTest::addColumn<QStringList>("damage"); // each run on its own connection, in order
        // The list is cut off after the comma, so it does not parse at all.
        QTest::newRow("add-ons not JSON")
            << QStringList{"UPDATE menu_items SET addons = '[{\"n\":\"Cheese\",' "
                           "WHERE name = 'Veg Burger'"};
        // This one parses, but as a single object where a list is needed.
        QTest::newRow("add-ons not a list")
            << QStringList{"UPDATE menu_items SET addons = '{\"n\":\"Cheese\",\"p\":20}' "
                           "WHERE name = 'Veg Burger'"};
        // A REAL column keeps text that does not look like a number as it is, so SQLite accepts
        // this value and the fault shows only on reading.
        QTest::newRow("price a text")
            << QStringList{"UPDATE menu_items SET price = 'eighty' WHERE name = 'Veg Burger'"};
        // A file whose table lost its NOT NULL, as another tool may leave it.
        QTest::newRow("price NULL") << QStringList{
            "PRAGMA writable_schema = ON; "
            "UPDATE sqlite_master SET sql = replace(sql, 'price REAL NOT NULL', 'price REAL') "
            "WHERE name = 'menu_items'; PRAGMA writable_schema = OFF",
            "UPDATE menu_items SET price = NULL WHERE name = 'Veg Burger'"};
    }
    void unreadableMenuRowsAreLeftOut() {
        QFETCH(QStringList, damage);
        TestStore store;
        // Closes the store's own connection, so the damage is done to a file that nobody holds
        // open.
        store.db.reset();
        // The NULL case needs two connections: the one that edits the stored table definition
        // still works with the NOT NULL it read earlier, and only a later one parses the new text.
        for (const QString& sql : damage)
            execElsewhere(store.filePath(), sql.toUtf8().constData());
        store.reopen();
        const char* burger = "SELECT * FROM menu_items WHERE name = 'Veg Burger'";
        const Row before = store.db->rows(burger).at(0);

        // The expected warning must be announced before the read that causes it, and Qt Test fails
        // the test if it never comes. Veg Burger is the third sample, hence the id 3.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipping menu item 3 : "));
        const Db::MenuRead menu = store.db->readMenu();
        QCOMPARE(menu.unreadable, 1);
        QStringList names;
        for (const MenuItem& m : menu.items)
            names << m.name;
        QCOMPARE(names,
                 (QStringList{"Masala Tea", "Cold Coffee", "Chicken Roll", "Paneer Butter Masala",
                              "Chicken Biryani", "Butter Naan", "Chocolate Brownie"}));
        QCOMPARE(store.db->rows(burger).at(0), before); // left as it is in the file
    }

    void logAuditWritesTheEntryAndItsChange() {
        TestStore store(localTime(2025, 6, 10, 14, 3, 22));
        store.clock.advance(std::chrono::microseconds(123456));
        store.db->logAudit("Ravi", "Order Ready", "Table 4");
        const Row e = store.db->rows("SELECT * FROM audit_log")[0];
        // The entry keeps microseconds in its time, while updated_at counts whole milliseconds.
        QCOMPARE(e["at"].toString(), "2025-06-10T14:03:22.123456");
        QCOMPARE(e["user_name"].toString(), "Ravi");
        QCOMPARE(e["updated_at"].toLongLong(), store.clock.nowMs());
        const Row o = store.db->rows("SELECT * FROM outbox")[0];
        QCOMPARE(o["collection"].toString(), "audit_log");
        QCOMPARE(o["uid"], e["uid"]);
        // The JSON holds neither uid nor updated_at, as the outbox has columns for both.
        QCOMPARE(
            o["json"].toString(),
            R"({"at":"2025-06-10T14:03:22.123456","user_name":"Ravi","action":"Order Ready","detail":"Table 4"})");
        QCOMPARE(outboxCount(*store.db), 1);
    }

    void uidsAreSixteenHexDigits() {
        QSet<QString> seen;
        // The anchors make the form cover the whole string, and capital letters are refused.
        const QRegularExpression form("^[0-9a-f]{16}$");
        for (int i = 0; i < 1000; ++i) {
            const QString uid = Db::newUid();
            QVERIFY2(form.match(uid).hasMatch(), qPrintable(uid));
            seen.insert(uid);
        }
        QCOMPARE(seen.size(), 1000);
    }

    void nowIsMillisecondsRoundedDown() {
        TestStore store;
        const qint64 ms = store.clock.nowMs();
        // 999 microseconds fall just short of the next millisecond, so rounding to the nearest
        // would give ms + 1. This relies on the clock starting on a whole millisecond.
        store.clock.advance(std::chrono::microseconds(999));
        QCOMPARE(store.db->_now(), ms);
    }
};

QTEST_GUILESS_MAIN(TestStartupReads)
#include "tst_startupreads.moc"
