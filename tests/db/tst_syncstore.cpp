// The store's side of cloud sync: applying pulled changes by uid, pages with changes the store
// cannot take, the outbox, the full upload of the first link and the sample menu rules.
#include "support/teststore.h"

#include <QtTest>

namespace {
// The query must name its result n and yield at least one row, because row 0 is read unchecked. An
// aggregate without GROUP BY meets this even when no record matches.
int count(Db& db, const char* sql, std::initializer_list<QVariant> params = {}) {
    return db.rows(sql, params)[0]["n"].toInt();
}

// A complete menu item as a change would carry it. The uid, the time and the deletion mark are not
// in it, since applyRemote takes those as separate arguments. Tests vary this base by adding or
// erasing members.
Json itemData(const QString& name, double price) {
    return Json{{"name", toUtf8(name)}, {"price", price}, {"gst", 5},
                {"category", "Snacks"}, {"veg", 1},       {"half_price", nullptr},
                {"in_stock", 1},        {"addons", "[]"}, {"code", nullptr},
                {"image_b64", nullptr}};
}

// Rows marked deleted are found too, since the query does not filter them. An unknown uid gives an
// empty Row, which a test can tell apart with isEmpty().
Row itemByUid(Db& db, const QString& uid) {
    const auto found = db.rows("SELECT * FROM menu_items WHERE uid = ?", {uid});
    return found.empty() ? Row() : found[0];
}

Db::RemoteChange change(const QString& collection, const QString& uid, long long at, Json data,
                        bool deleted = false) {
    return Db::RemoteChange{collection, uid, at, deleted, std::move(data)};
}

// Empty text means that no cursor has been stored yet.
QString cursor(Db& db) {
    const auto found = db.rows("SELECT value FROM settings WHERE key = 'sync_cursor'");
    return found.empty() ? QString() : found[0]["value"].toString();
}

// The outbox as "collection/uid" texts, in queue order.
QStringList outboxKeys(Db& db) {
    QStringList keys;
    // The ids grow as changes are queued, so sorting by them gives the order in which they wait
    // for upload.
    for (const Row& r : db.rows("SELECT collection, uid FROM outbox ORDER BY id"))
        keys << r["collection"].toString() + "/" + r["uid"].toString();
    return keys;
}
} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data feeds its rows
// to the slot of the same name. Every test, and every data row, opens a fresh TestStore, so no
// test depends on what another left behind.
class TestSyncStore : public QObject {
    Q_OBJECT

private slots:
    // The times lie one millisecond-sized step around the stored 5'000, so the three rows pin the
    // exact boundary: 4'999 loses, 5'000 and 5'001 win.
    void newerOrEqualChangeWins_data() {
        QTest::addColumn<qint64>("incomingAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("older is ignored") << qint64(4'999) << "Local";
        QTest::newRow("equal goes to the incoming") << qint64(5'000) << "Remote";
        QTest::newRow("newer wins") << qint64(5'001) << "Remote";
    }
    void newerOrEqualChangeWins() {
        QFETCH(qint64, incomingAt);
        QFETCH(QString, expected);
        TestStore store;
        Db& db = *store.db;
        // The first call creates the row at time 5'000; the second brings the competing version
        // under the same uid.
        db.applyRemote("menu_items", "aaaa000000000001", 5'000, false, itemData("Local", 50));
        db.applyRemote("menu_items", "aaaa000000000001", incomingAt, false, itemData("Remote", 60));
        const Row row = itemByUid(db, "aaaa000000000001");
        QCOMPARE(row["name"].toString(), expected);
        // The stored time belongs to the version that won: 4'999 leaves 5'000 in place, 5'001
        // replaces it. On a tie both times are alike, so there the name alone shows who won.
        QCOMPARE(row["updated_at"].toLongLong(), std::max<qint64>(5'000, incomingAt));
        // Applying a change is not a local change: nothing is queued for the cloud.
        QCOMPARE(db.outboxCount(), 0);
    }

    void aDeletionMarksTheRowAndKeepsIt() {
        TestStore store;
        Db& db = *store.db;
        db.applyRemote("menu_items", "aaaa000000000002", 10, false, itemData("Samosa", 20));
        // The deletion needs a later time than the stored 10 to win clearly. It goes through the
        // same call as an edit and differs just in the flag.
        db.applyRemote("menu_items", "aaaa000000000002", 20, true, itemData("Samosa", 20));
        QCOMPARE(itemByUid(db, "aaaa000000000002")["deleted"].toInt(), 1);
        // The row is still in the table, as the check above shows, but the menu the program reads
        // must no longer offer it.
        for (const MenuItem& m : db.menuItems())
            QVERIFY(m.name != "Samosa");
    }

    void dayClosesAndAuditEntriesNeverChange() {
        TestStore store;
        Db& db = *store.db;
        const Json entry{{"at", "2025-06-10T10:00:00.000"},
                         {"user_name", "Asha"},
                         {"action", "Bill voided"},
                         {"detail", "INV/25-26/0001"}};
        db.applyRemote("audit_log", "bbbb000000000001", 100, false, entry);
        Json changed = entry;
        changed["detail"] = "rewritten";
        // Time 200 is newer than the stored 100 and would win for a menu item. For an audit entry
        // the first version stays whatever the time.
        db.applyRemote("audit_log", "bbbb000000000001", 200, false, changed);
        // The same entry arriving a second time must neither fail nor add a duplicate row.
        db.applyRemote("audit_log", "bbbb000000000001", 100, false, entry);
        const auto rows = db.rows("SELECT * FROM audit_log WHERE uid = 'bbbb000000000001'");
        QCOMPARE(rows.size(), 1u);
        QCOMPARE(rows[0]["detail"].toString(), "INV/25-26/0001");
        QCOMPARE(rows[0]["updated_at"].toLongLong(), 100);
    }

    void settingsTravelOnlyWhenSyncable() {
        TestStore store;
        Db& db = *store.db;
        // For settings the key serves as the uid, and for customers below the phone number does.
        db.applyRemote("settings", "biz_name", 100, false, Json{{"value", "Spice Hut"}});
        db.applyRemote("settings", "cloud_token", 100, false, Json{{"value", "stolen"}});
        db.applyRemote("customers", "9845012345", 100, false, Json{{"name", "Asha"}});
        // Time 50 is older than the stored 100, so the rule that the newer change wins holds for
        // customers as well and "Asha" stays.
        db.applyRemote("customers", "9845012345", 50, false, Json{{"name", "Older"}});
        const Settings s = db.loadSettings();
        QCOMPARE(s.value("biz_name"), "Spice Hut");
        QVERIFY(!s.contains("cloud_token"));
        QCOMPARE(db.customerName("9845012345"), std::optional<QString>("Asha"));
    }

    // Member names arrive from the network; only the table's own columns reach the statement.
    void membersThatAreNoColumnsAreLeftOut_data() {
        QTest::addColumn<QString>("member");
        QTest::newRow("unknown") << "colour";
        QTest::newRow("statement") << "name) VALUES ('x'); DROP TABLE staff; --";
        QTest::newRow("quote") << "name\" = 'x";
        // Unlike the other names, id is a real column of the table, yet it must be left out
        // because each store numbers its own rows.
        QTest::newRow("local id") << "id";
    }
    void membersThatAreNoColumnsAreLeftOut() {
        QFETCH(QString, member);
        TestStore store;
        Db& db = *store.db;
        const qint64 before = count(db, "SELECT MAX(id) n FROM menu_items");
        Json data = itemData("Kachori", 25);
        // The extra member joins an otherwise valid item, so the item must still be stored with
        // its other values intact.
        data[toUtf8(member)] = 999;
        db.applyRemote("menu_items", "cccc000000000001", 100, false, data);
        const Row row = itemByUid(db, "cccc000000000001");
        QCOMPARE(row["name"].toString(), "Kachori");
        QCOMPARE(row["price"].toDouble(), 25.0);
        QVERIFY(row["id"].toLongLong() > before); // a local id, not the sender's
        // The table still exists, so the DROP TABLE text in the "statement" row was never run as
        // SQL.
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM sqlite_master WHERE name = 'staff'"), 1);
    }

    // One change the store cannot take is set aside with its reason; the rest of the page is
    // applied and the cursor moves past it in the same transaction.
    void aBadChangeIsSetAsideAndThePageApplied() {
        TestStore store;
        Db& db = *store.db;
        // Ravi holds the PIN hash "hash-1" before the page arrives, so Meena's change with the
        // same hash breaks the UNIQUE rule.
        db.exec("INSERT INTO staff(name, role, pin_hash, uid, updated_at) "
                "VALUES('Ravi', 'cashier', 'hash-1', 'dddd000000000001', 10)");
        Json noName = itemData("x", 1);
        noName.erase("name");
        // The three bad changes stand between two good ones. Vada comes after them all, so finding
        // it proves that the work went on after each failure.
        const std::vector<Db::RemoteChange> page{
            change("menu_items", "eeee000000000001", 100, itemData("Idli", 30)),
            change("menu_items", "eeee000000000002", 100, noName), // NOT NULL name
            change("staff", "dddd000000000002", 100,
                   Json{{"name", "Meena"}, {"role", "waiter"}, {"pin_hash", "hash-1"}}),
            change("menu_items", "eeee000000000003", 100, Json{{"name", Json::array()}}),
            change("menu_items", "eeee000000000004", 100, itemData("Vada", 25)),
        };
        // The second argument is the cursor to store once the page is done, here 42.
        const Db::PageResult result = db.applyPulledPage(page, 42);
        QCOMPARE(result.applied, 2);
        QCOMPARE(result.setAside, 3);
        QCOMPARE(itemByUid(db, "eeee000000000001")["name"].toString(), "Idli");
        QCOMPARE(itemByUid(db, "eeee000000000004")["name"].toString(), "Vada");
        QVERIFY(itemByUid(db, "eeee000000000002").isEmpty());
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM staff WHERE uid = 'dddd000000000002'"), 0);
        QCOMPARE(cursor(db), "42");
        QCOMPARE(db.rejectedCount(), 3);
        // Set-aside changes come back in page order: the item without a name, the staff member,
        // then the item whose name is an array.
        const auto rejected = db.rejectedChanges();
        QCOMPARE(rejected[0]["direction"].toString(), "pull");
        QCOMPARE(rejected[0]["uid"].toString(), "eeee000000000002");
        QVERIFY2(rejected[0]["reason"].toString().contains("NOT NULL"),
                 qPrintable(rejected[0]["reason"].toString()));
        QCOMPARE(rejected[1]["collection"].toString(), "staff");
        QVERIFY(rejected[1]["reason"].toString().contains("UNIQUE"));
        // The data is kept along with the reason, so the content of a refused change is not lost.
        QCOMPARE(Json::parse(toUtf8(rejected[1]["json"].toString()))["name"], "Meena");
        // An array has no form as a column value, so the store refuses it with a reason of its own
        // rather than one from SQLite.
        QVERIFY(rejected[2]["reason"].toString().contains("not a plain value"));
    }

    void outboxRemovesExactlyTheGivenRows() {
        TestStore store;
        Db& db = *store.db;
        // The letter picks the last digits of the phone: 'A' - 'A' + 10 = 10 gives 9845000010, B
        // gets ...11 and C ...12. Each save queues one change.
        for (const char* name : {"A", "B", "C"})
            db.saveCustomer("98450000" + QString::number(name[0] - 'A' + 10), name);
        const auto batch = db.outboxBatch(2);
        QCOMPARE(batch.size(), 2u);
        // An empty list must remove nothing, not everything.
        db.outboxRemove({});
        QCOMPARE(db.outboxCount(), 3);
        db.outboxRemove({batch[0].id, batch[1].id});
        QCOMPARE(outboxKeys(db), QStringList{"customers/9845000012"});
        // After A and B are removed, C is the oldest entry left. Setting it aside takes it out of
        // the queue and keeps it among the rejected changes with direction "push".
        db.outboxSetAside(db.outboxBatch(1)[0].id, "Refused by the server (413): too large");
        QCOMPARE(db.outboxCount(), 0);
        QCOMPARE(db.rejectedCount(), 1);
        const Row aside = db.rejectedChanges()[0];
        QCOMPARE(aside["direction"].toString(), "push");
        QCOMPARE(aside["uid"].toString(), "9845000012");
        QCOMPARE(Json::parse(toUtf8(aside["json"].toString()))["name"], "C");
    }

    // An item counts as an untouched sample only when it is a sample of a new file by name and
    // price and nobody changed it since; items of upgraded files carry 0 too.
    void onlyUntouchedSamplesStayBehind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("price");
        QTest::addColumn<qint64>("updatedAt");
        QTest::addColumn<bool>("sample");
        // A new file stamps its samples with updated_at 1, and items of upgraded files carry 0.
        // With either value, name and price decide; a real clock time, as in the last row, rules a
        // sample out.
        QTest::newRow("sample as made") << "Masala Tea" << 15.0 << qint64(1) << true;
        QTest::newRow("sample of an old file") << "Masala Tea" << 15.0 << qint64(0) << true;
        QTest::newRow("sample with a new price") << "Masala Tea" << 18.0 << qint64(0) << false;
        QTest::newRow("real item of an old file") << "Dal Makhani" << 180.0 << qint64(0) << false;
        QTest::newRow("edited sample")
            << "Masala Tea" << 15.0 << qint64(1'700'000'000'000) << false;
    }
    void onlyUntouchedSamplesStayBehind() {
        QFETCH(QString, name);
        QFETCH(double, price);
        QFETCH(qint64, updatedAt);
        QFETCH(bool, sample);
        TestStore store;
        Db& db = *store.db;
        // Hides the samples that come with a new store, so the item inserted next is alone on the
        // menu.
        db.exec("UPDATE menu_items SET deleted = 1");
        // Written by plain SQL so that the test sets updated_at itself.
        db.exec("INSERT INTO menu_items(name, price, gst, category, veg, uid, updated_at) "
                "VALUES(?, ?, 5, 'Drinks', 1, 'ffff000000000001', ?)",
                {name, price, updatedAt});
        db.enqueueEverything();
        QCOMPARE(outboxKeys(db).contains("menu_items/ffff000000000001"), !sample);

        // Alone on the menu, the item never makes the samples look like a cloud menu ...
        db.dropUntouchedSampleItemsIfCloudHasMenu();
        QCOMPARE(itemByUid(db, "ffff000000000001")["deleted"].toInt(), 0);
        // ... and next to a real item only a sample goes.
        db.applyRemote("menu_items", "ffff000000000002", 5, false, itemData("Poha", 40));
        db.dropUntouchedSampleItemsIfCloudHasMenu();
        // The sample is marked deleted and not erased, so it can still be looked up by uid.
        QCOMPARE(itemByUid(db, "ffff000000000001")["deleted"].toInt(), sample ? 1 : 0);
    }

    void promotionQueuesSamplesTheMenuLacksByName() {
        TestStore store(localTime(2025, 6, 10, 14, 0));
        Db& db = *store.db;
        // Starts from an empty queue, so the counts below cover just what the promotion adds.
        db.exec("DELETE FROM outbox");
        // A real item of an upgraded file named like a sample, in another case.
        db.exec("INSERT INTO menu_items(name, price, gst, category, veg, uid, updated_at) "
                "VALUES('MASALA TEA', 20, 5, 'Drinks', 1, 'ffff000000000003', 0)");
        QCOMPARE(db.promoteSampleItems(), 7); // eight samples, one name taken
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM outbox WHERE collection = 'menu_items'"), 7);
        // The comparison is case-sensitive, so it finds the sample and not "MASALA TEA". The
        // sample keeps its old time because it was passed over.
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM menu_items WHERE name = 'Masala Tea' AND "
                           "updated_at <= 1"),
                 1);
        QCOMPARE(db.promoteSampleItems(), 0); // promoted items are real now
    }

    void enqueueEverythingReplacesTheOutbox() {
        TestStore store;
        Db& db = *store.db;
        db.saveSetting("biz_name", "Spice Hut");
        db.saveSetting("bill_host", "10.0.0.5");
        db.saveCustomer("9845012345", "Asha");
        db.logAudit("Asha", "Login", "");
        // This entry has no customer behind it, so it can vanish only if the old queue is cleared
        // before the new one is built.
        db.exec("INSERT INTO outbox(collection, uid, updated_at, json) "
                "VALUES('customers', 'stale', 1, '{}')");
        // Two teas at 49.75 make 99.5, and 5 percent tax on that is 4.975. The sum of 104.475 is
        // rounded to 104.
        Totals totals;
        totals.sub = 99.5;
        totals.tax = 4.975;
        totals.total = 104;
        // The quotes in the item name must be escaped in the bill's JSON, which puts the
        // comparison below to a harder test.
        db.saveBill({"Asha", "9845012345", true}, {{"Tea \"masala\"", 2, 49.75, 5}}, "UPI", "",
                    "Ravi", 0, 4, totals);
        const qint64 billId = db.rows("SELECT MAX(id) AS id FROM bills")[0]["id"].toLongLong();
        // Voiding comes before the full upload, so the queued bill has to show its voided state.
        db.voidBill(billId, "Wrong table", "Priya");
        db.enqueueEverything();
        // Bills are queued by SQLite itself: the same data as the store's own plain row.
        const Row stored = *db.billById(billId);
        const auto queued = db.rows("SELECT json, updated_at FROM outbox WHERE collection = "
                                    "'bills' AND uid = ?",
                                    {stored["uid"]});
        QCOMPARE(queued.size(), 1);
        // The texts are compared, not the parsed values, so member order, number format and
        // escaping must match as well.
        QCOMPARE(queued[0]["json"].toString(), dumpJson(Db::_plainRow(stored)));
        QCOMPARE(queued[0]["updated_at"].toLongLong(), stored["updated_at"].toLongLong());
        const QStringList keys = outboxKeys(db);
        QVERIFY(!keys.contains("customers/stale"));
        QVERIFY(keys.contains("customers/9845012345"));
        QVERIFY(keys.contains("settings/biz_name"));
        // bill_host is a setting that does not sync, so it stays out of the upload although it was
        // saved just like biz_name.
        QVERIFY(!keys.contains("settings/bill_host"));
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM outbox WHERE collection = 'categories'"), 4);
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM outbox WHERE collection = 'audit_log'"), 1);
        // The menu of this store holds nothing but untouched samples, and those stay behind.
        QCOMPARE(count(db, "SELECT COUNT(*) n FROM outbox WHERE collection = 'menu_items'"), 0);
    }
};

// Runs without a display, since the tests need no window. The include after it brings in the moc
// code that Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSyncStore)
#include "tst_syncstore.moc"
