/*
 * Checks the operations that write to the store: bills, menu items, categories, staff, customers,
 * carts and the audit log. The common thread is the outbox, where a write to a synchronised
 * collection must leave one entry per changed row with the right uid, stamp and JSON, while a
 * failed or local write leaves none. The helpers at the top build small bills and items, and the
 * tests then compare the tables and the queue with exact values. Row ids in the tests are those of
 * the sample data a new store starts with, such as category 1 for Drinks.
 */
#include "db/syncdata.h"
#include "support/teststore.h"

#include <QtTest>

namespace {
// A table name cannot be bound as a parameter, so it is pasted into the statement. Pass only fixed
// names here.
int count(Db& db, const char* table) {
    return db.rows((std::string("SELECT COUNT(*) n FROM ") + table).c_str())[0]["n"].toInt();
}
// Ordering by id gives the changes in the order they were queued, which the tests that index into
// the result depend on.
std::vector<Row> outbox(Db& db) {
    return db.rows("SELECT * FROM outbox ORDER BY id");
}
// Sets only sub and total, so a bill built from it has no particular tax, discount or rounding.
Totals totalsOf(qint64 total) {
    Totals t;
    t.sub = static_cast<double>(total);
    t.total = total;
    return t;
}
// Makes a cash bill with one line of two teas at half the total each, so 100 becomes 2 x 50.
// Without a customer argument the bill is anonymous.
BillRecord pay(Db& db, qint64 total, Customer customer = {}, qint64 place = 4) {
    return db.saveBill(customer, {{"Tea", 2, total / 2.0, 5}}, "Cash", "", "Ravi", 0, place,
                       totalsOf(total));
}
// Leaves the id and the optional members untouched. A test that needs an existing or a missing row
// sets the id itself.
MenuItem item(const QString& name, const QString& category) {
    MenuItem m;
    m.name = name;
    m.price = 100;
    m.gst = 5;
    m.category = category;
    m.veg = true;
    return m;
}
} // namespace

class TestStoreOps : public QObject {
    Q_OBJECT

private slots:
    // The financial year changes between 31 March and 1 April, so the first two bills belong to
    // 25-26 and the next ones to 26-27. Each pair of year and series has its own count, and an
    // empty series leaves its part out of the printed number.
    void billNumbersCountPerYearAndSeries() {
        TestStore store(localTime(2026, 3, 31, 22, 0));
        Db& db = *store.db;
        QCOMPARE(pay(db, 100).number, "INV/25-26/0001");
        QCOMPARE(pay(db, 100).number, "INV/25-26/0002");
        store.clock.set(localTime(2026, 4, 1, 9, 0));
        QCOMPARE(pay(db, 100).number, "INV/26-27/0001"); // a new year starts at 1
        db.saveSetting("device_series", "B");
        QCOMPARE(pay(db, 100).number, "INV/26-27/B/0001");
        db.saveSetting("device_series", "");
        QCOMPARE(pay(db, 100).number, "INV/26-27/0002"); // the plain series kept its own count
        // Only one bill matches, because series B has reached no more than 1 in this year.
        db.voidBill(
            db.rows("SELECT id FROM bills WHERE seq = 2 AND fy = '26-27'")[0]["id"].toLongLong(),
            "Wrong table", "Asha");
        QCOMPARE(pay(db, 100).number, "INV/26-27/0003"); // a voided bill keeps its number
        // Lifts the last bill from 3 to 12344. The next number follows the highest one in use, not
        // the number of bills, and the four digits are a least width that a longer number may
        // exceed.
        db.exec("UPDATE bills SET seq = 12344 WHERE fy = '26-27' AND series = '' AND seq = 3");
        QCOMPARE(pay(db, 100).number, "INV/26-27/12345");
    }

    void savedBillRowAndItsChange() {
        TestStore store(localTime(2025, 6, 10, 14, 3, 22));
        Db& db = *store.db;
        db.saveSetting("branch_name", "Indiranagar");
        Totals t{200, 10, 10, 0, 20, 200, 2};
        // The platform in brackets after "Online" becomes the source of the bill, and the
        // commission of 12.5 percent on 200 is 25.0. The flag in the customer asks for the
        // customer to be saved as well, which queues the second change.
        const BillRecord b = db.saveBill({"Asha", "9845012345", true}, {{"Biryani", 2, 100.0, 5}},
                                         "Online (Swiggy)", "SWG-81", "Ravi", 12.5, 3005, t);
        QCOMPARE(b.number, "INV/25-26/0001");
        QCOMPARE(b.tableId, 3005);
        QCOMPARE(b.createdAt, QDateTime(QDate(2025, 6, 10), QTime(14, 3, 22)));
        const Row row = db.rows("SELECT * FROM bills")[0];
        QCOMPARE(row["source"].toString(), "Swiggy");
        // The branch name is copied from the settings into the bill at the moment of saving.
        QCOMPARE(row["branch"].toString(), "Indiranagar");
        QCOMPARE(row["commission"].toDouble(), 25.0);
        QCOMPARE(row["created_at"].toString(), "2025-06-10T14:03:22.000");
        QCOMPARE(row["updated_at"].toLongLong(), store.clock.nowMs());
        QCOMPARE(row["lines"].toString(), R"([{"n":"Biryani","q":2,"p":100.0,"g":5}])");
        const auto changes = outbox(db);
        QCOMPARE(changes.size(), 2u); // the branch setting is local: the bill, then its customer
        QCOMPARE(changes[0]["collection"].toString(), "bills");
        QCOMPARE(changes[0]["uid"], row["uid"]);
        // The text is parsed so that single members can be checked. The row id means something
        // only in this file, and uid and updated_at have their own columns in the outbox.
        const Json data = Json::parse(changes[0]["json"].toString().toStdString());
        QVERIFY(!data.contains("uid") && !data.contains("updated_at") && !data.contains("id"));
        QCOMPARE(data["platform_id"].get<std::string>(), "SWG-81");
        QCOMPARE(data["seq"].get<int>(), 1);
        QCOMPARE(changes[1]["collection"].toString(), "customers");
        // Customers have no uid column, so the phone number takes its place in the queue.
        QCOMPARE(changes[1]["uid"].toString(), "9845012345");
        QCOMPARE(changes[1]["json"].toString(), R"({"name":"Asha"})");
        QCOMPARE(db.customerName("9845012345"), std::optional<QString>("Asha"));
    }

    // Another device restores the bill from its change alone, so the change carries every
    // column the row has (a void later overrides "voided" and its reason).
    void newBillChangeCarriesEveryColumn() {
        TestStore store;
        Db& db = *store.db;
        pay(db, 100, {"Asha", "98450", false});
        const Row row = db.rows("SELECT * FROM bills")[0];
        const Json data = Json::parse(outbox(db)[0]["json"].toString().toStdString());
        QStringList expected;
        // The expected names are read from the table itself, so a column added to bills later is
        // demanded in the change without touching this test. The part before the first bar is the
        // column's name.
        for (const QString& column : tableInfo(db, "bills")) {
            const QString name = column.section('|', 0, 0);
            if (name != "id" && name != "uid" && name != "updated_at")
                expected << name;
        }
        QStringList carried;
        for (const auto& [name, value] : data.items())
            carried << QString::fromStdString(name);
        // Both lists are sorted because the order of the members in the JSON is of no interest
        // here, only that none is missing and none is extra.
        expected.sort();
        carried.sort();
        QCOMPARE(carried, expected);
        QVERIFY(data["voided"] == Json(0));
        QVERIFY(data["void_reason"].is_null() && data["void_by"].is_null());
        // The values are compared as JSON, so a number carried as a string would fail even though
        // both print alike.
        for (const QString& name : expected)
            QVERIFY2(data[name.toStdString()] == jsonOf(row.value(name)), qPrintable(name));
    }

    void failedBillSaveChangesNothing() {
        TestStore store;
        Db& db = *store.db;
        pay(db, 100);
        // Saving this bill also inserts its customer, and the trigger refuses that part. The bill
        // and its queued change must then be undone with it, so both counts stay at the 1 of the
        // earlier bill.
        refuseWrites(db, "BEFORE INSERT ON customers");
        QVERIFY_THROWS_EXCEPTION(std::exception, pay(db, 300, {"Asha", "98450", true}));
        QCOMPARE(count(db, "bills"), 1);
        QCOMPARE(count(db, "outbox"), 1);
        allowWrites(db);
        // The same save now succeeds and gets 0002, so the failed attempt used up no number.
        QCOMPARE(pay(db, 300, {"Asha", "98450", true}).number, "INV/25-26/0002");
    }

    // Each row names an operation, the collections it must queue in their order, and whether the
    // entries are marked as deleted. The operation is a key of the map in the test below, so a new
    // row needs an entry there too.
    void everyChangeIsQueuedOnce_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("collections");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("insert item") << "insertItem" << QStringList{"menu_items"} << false;
        QTest::newRow("update item") << "updateItem" << QStringList{"menu_items"} << false;
        QTest::newRow("delete item") << "deleteItem" << QStringList{"menu_items"} << true;
        QTest::newRow("insert category") << "insertCategory" << QStringList{"categories"} << false;
        // Drinks holds two sample items, Masala Tea and Cold Coffee. Their category changes with
        // the name, so the rename queues three changes: the category and then both items.
        QTest::newRow("rename category")
            << "renameCategory" << QStringList{"categories", "menu_items", "menu_items"} << false;
        QTest::newRow("hide category") << "setCategoryHidden" << QStringList{"categories"} << false;
        QTest::newRow("reorder") << "reorderCategories" << QStringList{"categories", "categories"}
                                 << false;
        QTest::newRow("delete category") << "deleteCategory" << QStringList{"categories"} << true;
        QTest::newRow("insert staff") << "insertStaff" << QStringList{"staff"} << false;
        QTest::newRow("staff pin") << "updateStaffPin" << QStringList{"staff"} << false;
        QTest::newRow("delete staff") << "deleteStaff" << QStringList{"staff"} << true;
        QTest::newRow("save customer") << "saveCustomer" << QStringList{"customers"} << false;
        QTest::newRow("void bill") << "voidBill" << QStringList{"bills"} << false;
        QTest::newRow("audit") << "logAudit" << QStringList{"audit_log"} << false;
        // Carts and local settings stay on the device, so the expected list is empty.
        QTest::newRow("cart") << "saveCart" << QStringList{} << false;
        QTest::newRow("local setting") << "saveSetting" << QStringList{} << false;
    }
    void everyChangeIsQueuedOnce() {
        QFETCH(QString, operation);
        QFETCH(QStringList, collections);
        QFETCH(bool, deleted);
        TestStore store;
        Db& db = *store.db;
        // Gives the staff operations someone to change and voidBill a bill with id 1.
        const qint64 staffId = db.insertStaff("Ravi", Role::Cashier, "h1");
        pay(db, 100);
        // Drops the changes queued by the preparation, so that what remains afterwards comes from
        // the operation alone.
        db.exec("DELETE FROM outbox");
        // Moves the clock past the preparation, so a stamp left over from it cannot pass for a new
        // one.
        store.clock.advance(std::chrono::seconds(5));

        const std::map<QString, std::function<void()>> run{
            {"insertItem", [&] { db.insertItem(item("Kulfi", "Desserts")); }},
            {"updateItem", [&] { db.updateItem(db.menuItems()[0].copyWith(false)); }},
            {"deleteItem", [&] { db.deleteItem(1); }},
            {"insertCategory", [&] { db.insertCategory("Soups"); }},
            {"renameCategory", [&] { db.renameCategory(1, "Beverages"); }},
            {"setCategoryHidden", [&] { db.setCategoryHidden(2, true); }},
            {"reorderCategories",
             [&] {
                 // Only the two categories named are queued, though the store has four.
                 db.reorderCategories({2, 1});
             }},
            {"deleteCategory", [&] { db.deleteCategory(4); }},
            {"insertStaff", [&] { db.insertStaff("Meena", Role::Waiter, "h2"); }},
            {"updateStaffPin", [&] { db.updateStaffPin(staffId, "h3"); }},
            {"deleteStaff", [&] { db.deleteStaff(staffId); }},
            {"saveCustomer", [&] { db.saveCustomer("98450", "Asha"); }},
            {"voidBill", [&] { db.voidBill(1, "Test", "Ravi"); }},
            {"logAudit", [&] { db.logAudit("Ravi", "Lock", "Signed out"); }},
            {"saveCart", [&] { db.saveCart(4, cartFromJson(R"({"1000":1})")); }},
            {"saveSetting", [&] { db.saveSetting("kot", "0"); }},
        };
        // The lookup throws for a name that has no entry, so a misspelt row fails and does not
        // pass as an operation without changes.
        run.at(operation)();
        const auto changes = outbox(db);
        QStringList seen;
        for (const Row& c : changes) {
            seen << c["collection"].toString();
            QCOMPARE(c["updated_at"].toLongLong(), store.clock.nowMs());
            // The deleted flag of the row is expected on every change, including all three of the
            // rename.
            QCOMPARE(c["deleted"].toInt(), deleted ? 1 : 0);
            QVERIFY(Json::parse(c["json"].toString().toStdString()).is_object());
        }
        QCOMPARE(seen, collections);
    }

    void syncDataHoldsTheCollectionsMembers() {
        TestStore store;
        Db& db = *store.db;
        MenuItem m = item("Kulfi", "Desserts");
        m.halfPrice = 60;
        m.addons = {{"Nuts", 15}};
        m.code = 42;
        const qint64 id = db.insertItem(m);
        const qint64 staffId = db.insertStaff("Meena", Role::Waiter, "hash");
        db.deleteStaff(staffId);
        db.setCategoryHidden(3, true);
        // The changes are, by index: 0 the new item, 1 the new staff member, 2 the removal and 3
        // the hidden category.
        const auto changes = outbox(db);
        const Row uidRow = db.rows("SELECT uid FROM menu_items WHERE id = ?", {id})[0];
        QCOMPARE(changes[0]["uid"], uidRow["uid"]);
        // The add-ons are stored in their column as JSON text, so they travel as a string inside
        // the JSON, with their quotes escaped. Whole prices keep their ".0", yes-or-no columns are
        // 1 or 0, and an unset image is sent as null.
        QCOMPARE(
            changes[0]["json"].toString(),
            "{\"name\":\"Kulfi\",\"price\":100.0,\"gst\":5,\"category\":\"Desserts\",\"veg\":1,"
            "\"half_price\":60.0,\"in_stock\":1,\"addons\":\"[{\\\"n\\\":\\\"Nuts\\\",\\\"p\\\":15."
            "0}]\","
            "\"code\":42,\"image_b64\":null}");
        const QString staffUid = db.rows("SELECT uid FROM staff")[0]["uid"].toString();
        // Removing a staff member replaces the PIN hash by "deleted:" and the uid, which is
        // different for each person. The old hash neither remains in the row nor goes out with the
        // change.
        QCOMPARE(changes[2]["json"].toString(),
                 QStringLiteral(R"({"name":"Meena","role":"waiter","pin_hash":"deleted:%1"})")
                     .arg(staffUid));
        QCOMPARE(changes[3]["json"].toString(), R"({"name":"Main Course","sort":3,"hidden":1})");
    }

    // Statements are prepared once and reused: a use that fails part-way leaves no value bound
    // and no read transaction open for the next one.
    void reusedStatementsStartClean() {
        TestStore store;
        // A temporary table belongs to this connection alone and does not alter the layout of the
        // file. Its primary key gives the next lines an easy way to make a statement fail.
        store.db->exec("CREATE TEMP TABLE t(k TEXT PRIMARY KEY, v TEXT)");
        const char* insert = "INSERT INTO t(k, v) VALUES(?, ?)";
        store.db->exec(insert, {"a", "[1]"});
        // The key "a" exists already, so the insert fails when both values have been bound.
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, store.db->exec(insert, {"a", "[2]"}));
        // Binds one value for two parameters. The second must then be NULL, where a leftover "[2]"
        // would show that the statement was not cleared.
        store.db->exec(insert, {"b"}); // the value of the failed use is not bound again
        const char* value = "SELECT v FROM t WHERE k = ?";
        QVERIFY(store.db->rows(value, {"b"})[0]["v"].isNull());
        // The text comes last in key order. The read below delivers "a", skips "b" because its
        // value is NULL, and fails on "c", when the statement has already returned a row.
        store.db->exec(insert, {"c", "not json"});

        // A read stopped part-way by a failure keeps no snapshot: the next read sees a write made
        // meanwhile by another connection.
        const char* json = "SELECT json(v) AS j FROM t WHERE v IS NOT NULL ORDER BY k";
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, store.db->rows(json, {}));
        execElsewhere(store.filePath(), "INSERT INTO settings(key, value) VALUES('seen', '1')");
        // An open read from the failed statement would still show the settings as they were before
        // the other connection's insert, and the size would be 0.
        QCOMPARE(store.db->rows("SELECT value FROM settings WHERE key = ?", {"seen"}).size(),
                 std::size_t(1));
    }

    // Two live staff members cannot share a PIN hash. The same hash is accepted after the removal
    // because deleteStaff overwrites it in the old row, which stays in the table but is no longer
    // listed.
    void removingStaffFreesThePin() {
        TestStore store;
        Db& db = *store.db;
        const qint64 first = db.insertStaff("Ravi", Role::Cashier, "samehash");
        QVERIFY_THROWS_EXCEPTION(std::exception, db.insertStaff("Meena", Role::Waiter, "samehash"));
        db.deleteStaff(first);
        db.insertStaff("Meena", Role::Waiter, "samehash");
        QCOMPARE(db.staff().size(), 1u);
        QCOMPARE(db.staff()[0].name, "Meena");
    }

    void renamingACategoryMovesItsLiveItems() {
        TestStore store;
        Db& db = *store.db;
        // Has to come before the rename, since only items that are still live follow the category
        // to its new name.
        db.deleteItem(2); // Cold Coffee, deleted, keeps its category
        db.renameCategory(1, "Beverages");
        QCOMPARE(db.categories()[0].name, "Beverages");
        QCOMPARE(db.rows("SELECT category FROM menu_items WHERE id = 1")[0]["category"].toString(),
                 "Beverages");
        QCOMPARE(db.rows("SELECT category FROM menu_items WHERE id = 2")[0]["category"].toString(),
                 "Drinks");
        QCOMPARE(db.itemCountInCategory("Beverages"), 1);
        // Zero although Cold Coffee still carries "Drinks", so deleted items are not counted.
        QCOMPARE(db.itemCountInCategory("Drinks"), 0);
    }

    void categoryOrderAndNewCategories() {
        TestStore store;
        Db& db = *store.db;
        db.deleteCategory(4);
        // The remaining categories have the sorts 1 to 3, so the new one gets 4. The place of the
        // deleted Desserts is free again and leaves no gap.
        const qint64 soups = db.insertCategory("Soups");
        QCOMPARE(db.rows("SELECT sort FROM categories WHERE id = ?", {soups})[0]["sort"].toInt(),
                 4);
        // The position in the list becomes the order, so the first id given is shown first.
        db.reorderCategories({soups, 3, 2, 1});
        QStringList names;
        for (const MenuCategory& c : db.categories())
            names << c.name;
        QCOMPARE(names, (QStringList{"Soups", "Main Course", "Snacks", "Drinks"}));
    }

    // An update that matches no row is reported as an error and not passed over. The empty outbox
    // matters most: a queued change for a row that does not exist here would be sent on to other
    // devices.
    void changesToMissingRowsChangeNothing() {
        TestStore store;
        Db& db = *store.db;
        MenuItem ghost = item("Ghost", "Drinks");
        ghost.id = 999;
        QVERIFY_THROWS_EXCEPTION(DbError, db.updateItem(ghost));
        QVERIFY_THROWS_EXCEPTION(DbError, db.voidBill(999, "x", "y"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.updateStaffPin(999, "h"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.deleteStaff(999));
        QCOMPARE(count(db, "outbox"), 0);
        QVERIFY(db.rows("SELECT * FROM menu_items WHERE name = 'Ghost'").empty());
    }

    void customerDirectoryOrderAndVoids() {
        TestStore store(localTime(2025, 6, 1, 10, 0));
        Db& db = *store.db;
        pay(db, 100, {"Old Name", "111", false});
        store.clock.set(localTime(2025, 6, 2, 10, 0));
        pay(db, 300, {"Bina", "222", false});
        store.clock.set(localTime(2025, 6, 3, 10, 0));
        pay(db, 50, {"New Name", "111", false});
        pay(db, 999, {"Voided Only", "333", false});
        // The fourth bill, the only one of 333, so this customer drops out of the directory below.
        db.voidBill(4, "mistake", "Ravi");
        db.saveCustomer("222", "Bina K");
        db.saveCustomer("111", ""); // an empty saved name keeps the billed one
        db.saveCustomer("444", "Chetan");

        const auto dir = db.customerDirectory();
        QStringList seen;
        for (const Row& r : dir)
            seen << QStringLiteral("%1:%2:%3:%4")
                        .arg(r["phone"].toString(), r["name"].toString(), r["bills"].toString(),
                             r["spent"].toString());
        // The fields are phone, name, bills and spent. 111 has two bills of 100 + 50 = 150, and
        // 222 shows the saved name in place of the billed one. The latest visit comes first: 3
        // June, 2 June, and then 444, who was saved without a bill.
        QCOMPARE(seen, (QStringList{"111:Old Name:2:150", "222:Bina K:1:300", "444:Chetan:0:0"}));
        QVERIFY(dir[2]["last_visit"].isNull());
        QCOMPARE(dir[0]["last_visit"].toString(), "2025-06-03T10:00:00.000");
        QCOMPARE(db.billsOfCustomer("333").size(), 1u); // voided bills are listed here
        // The newest bill comes first, here the 50 of 3 June.
        QCOMPARE(db.billsOfCustomer("111")[0]["total"].toInt(), 50);
        // Both bills of 3 June are returned, the voided one included.
        QCOMPARE(db.todayBills().size(), 2u);
        QVERIFY(!db.customerName("555"));
    }

    void cartsAndAuditLog() {
        TestStore store;
        Db& db = *store.db;
        Cart cart = cartFromJson(R"({"5000":2,"1000":1})");
        db.saveCart(1003, cart);
        QCOMPARE(cartToJson(*db.loadCarts().get(1003)), R"({"5000":2,"1000":1})");
        // Saving an empty cart removes its row, so a cleared table leaves nothing behind.
        db.saveCart(1003, Cart{});
        QCOMPARE(count(db, "carts"), 0);
        // The clock stands still, so the entries share one time and the order cannot rest on it
        // alone. Of the numbers 0 to 304 the log returns the newest 300, starting with 304.
        for (int i = 0; i < 305; ++i)
            db.logAudit("-", "Login failed", QString::number(i));
        const auto logs = db.auditLogs();
        QCOMPARE(logs.size(), 300u);
        QCOMPARE(logs[0]["detail"].toString(), "304");
        // The condition is false for each row, so the result is an empty list and not an error,
        // even with a full table.
        QVERIFY(db.rows("SELECT * FROM audit_log WHERE 0").empty());
    }
};

QTEST_GUILESS_MAIN(TestStoreOps)
#include "tst_storeops.moc"
