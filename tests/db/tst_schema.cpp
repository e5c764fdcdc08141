/*
 * Checks what a store file holds right after it is created: its tables, columns, indexes, sample
 * rows and durability settings, then that edits survive a reopen and that a damaged file is
 * refused. The schema tests flatten the answers of SQLite's catalogue into strings and compare
 * them with the two expected lists, so a change to the schema has to be repeated here. Each test
 * builds its own store or folder, so none depends on what another left behind.
 */
#include "support/teststore.h"

#include <QtTest>

// The columns of a new file, exactly as declared: name|type|notnull|default|pk.
static const QMap<QString, QStringList> expectedTables{
    {"menu_items",
     {"id|INTEGER|0|null|1", "name|TEXT|1|null|0", "price|REAL|1|null|0", "gst|INTEGER|1|null|0",
      "category|TEXT|1|null|0", "veg|INTEGER|1|null|0", "half_price|REAL|0|null|0",
      "in_stock|INTEGER|1|1|0", "addons|TEXT|0|null|0", "image|TEXT|0|null|0",
      "code|INTEGER|0|null|0", "image_b64|TEXT|0|null|0", "uid|TEXT|0|null|0",
      "updated_at|INTEGER|1|0|0", "deleted|INTEGER|1|0|0"}},
    {"carts", {"table_id|INTEGER|0|null|1", "json|TEXT|1|null|0"}},
    {"bills", {"id|INTEGER|0|null|1",       "fy|TEXT|1|null|0",          "seq|INTEGER|1|null|0",
               "table_id|INTEGER|1|null|0", "mode|TEXT|1|null|0",        "sub|REAL|0|null|0",
               "tax|REAL|0|null|0",         "service|REAL|0|null|0",     "round|REAL|0|null|0",
               "total|INTEGER|0|null|0",    "lines|TEXT|0|null|0",       "cust_name|TEXT|0|null|0",
               "cust_phone|TEXT|0|null|0",  "created_at|TEXT|1|null|0",  "discount|REAL|1|0|0",
               "voided|INTEGER|1|0|0",      "void_reason|TEXT|0|null|0", "void_by|TEXT|0|null|0",
               "staff|TEXT|1|''|0",         "source|TEXT|1|'Dine-in'|0", "commission|REAL|1|0|0",
               "platform_id|TEXT|1|''|0",   "uid|TEXT|0|null|0",         "series|TEXT|1|''|0",
               "updated_at|INTEGER|1|0|0",  "branch|TEXT|1|''|0"}},
    {"staff",
     {"id|INTEGER|0|null|1", "name|TEXT|1|null|0", "role|TEXT|1|null|0", "pin_hash|TEXT|1|null|0",
      "uid|TEXT|0|null|0", "updated_at|INTEGER|1|0|0", "deleted|INTEGER|1|0|0"}},
    {"audit_log",
     {"id|INTEGER|0|null|1", "at|TEXT|1|null|0", "user_name|TEXT|1|null|0", "action|TEXT|1|null|0",
      "detail|TEXT|1|null|0", "uid|TEXT|0|null|0", "updated_at|INTEGER|1|0|0"}},
    {"day_close",
     {"id|INTEGER|0|null|1", "closed_at|TEXT|1|null|0", "user_name|TEXT|1|null|0",
      "opening|REAL|1|null|0", "cash_sales|REAL|1|null|0", "upi_sales|REAL|1|null|0",
      "card_sales|REAL|1|null|0", "voided_count|INTEGER|1|null|0", "voided_amount|REAL|1|null|0",
      "expected|REAL|1|null|0", "counted|REAL|1|null|0", "diff|REAL|1|null|0", "note|TEXT|0|null|0",
      "uid|TEXT|0|null|0", "updated_at|INTEGER|1|0|0"}},
    {"settings", {"key|TEXT|0|null|1", "value|TEXT|1|null|0", "updated_at|INTEGER|1|0|0"}},
    {"customers", {"phone|TEXT|0|null|1", "name|TEXT|1|null|0", "updated_at|INTEGER|1|0|0"}},
    {"outbox",
     {"id|INTEGER|0|null|1", "collection|TEXT|1|null|0", "uid|TEXT|1|null|0",
      "updated_at|INTEGER|1|null|0", "deleted|INTEGER|1|0|0", "json|TEXT|1|null|0"}},
    {"categories",
     {"id|INTEGER|0|null|1", "name|TEXT|1|null|0", "sort|INTEGER|1|0|0", "hidden|INTEGER|1|0|0",
      "uid|TEXT|0|null|0", "updated_at|INTEGER|1|0|0", "deleted|INTEGER|1|0|0"}},
    {"sync_rejected",
     {"id|INTEGER|0|null|1", "direction|TEXT|1|null|0", "collection|TEXT|1|null|0",
      "uid|TEXT|1|null|0", "updated_at|INTEGER|1|null|0", "deleted|INTEGER|1|0|0",
      "json|TEXT|1|null|0", "reason|TEXT|1|null|0", "at|INTEGER|1|null|0"}},
    {"live_queue",
     {"seq|INTEGER|0|null|1", "place|INTEGER|1|null|0", "actor|TEXT|1|null|0",
      "token|TEXT|1|null|0", "body|TEXT|1|null|0", "sent|INTEGER|1|0|0"}},
    {"print_queue",
     {"id|INTEGER|0|null|1", "kind|TEXT|1|null|0", "by_name|TEXT|1|null|0", "body|TEXT|1|null|0",
      "sending|INTEGER|1|0|0", "reprint|INTEGER|1|0|0", "attempts|INTEGER|1|0|0",
      "next_at|INTEGER|1|0|0", "problem|TEXT|1|''|0", "created_at|INTEGER|1|null|0"}},
};

// Entries read name|table|unique, with 1 for an index created with CREATE UNIQUE. The comparison
// is by position, so a new entry must go where ORDER BY name would put it.
static const QStringList expectedIndexes{
    "idx_audit_at|audit_log|0",      "idx_audit_log_uid|audit_log|1",
    "idx_bills_created|bills|0",     "idx_bills_phone|bills|0",
    "idx_bills_uid|bills|1",         "idx_categories_uid|categories|1",
    "idx_day_close_uid|day_close|1", "idx_menu_items_uid|menu_items|1",
    "idx_staff_uid|staff|1"};

// Qt Test finds the private slots itself, so a new test only has to be declared among them. A
// failed QCOMPARE or QVERIFY returns from its slot, so the later checks of that slot do not run.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void newFileHasEveryTableAsDeclared() {
        TestStore store;
        Db& db = *store.db;
        // This number moves together with the schema. The start test of the program relies on it
        // too: it marks a store as version 19 and expects the message that 18 is the highest
        // readable.
        QCOMPARE(db.rows("PRAGMA user_version")[0]["user_version"].toInt(), 18);
        QStringList tables;
        // SQLite keeps tables of its own under the sqlite_ prefix, and they are left out. Ordering
        // by rowid follows the catalogue's order rather than the alphabet, which is why
        // sync_rejected is expected before categories.
        for (const Row& r : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                    "NOT LIKE 'sqlite_%' ORDER BY rowid"))
            tables << r["name"].toString();
        QCOMPARE(tables, (QStringList{"menu_items", "carts", "bills", "staff", "audit_log",
                                      "day_close", "settings", "customers", "outbox",
                                      "sync_rejected", "categories", "live_queue", "print_queue"}));
        // The loop only visits tables named in expectedTables, so an extra table in the file would
        // go unnoticed here; the comparison of names above catches that one.
        for (auto it = expectedTables.begin(); it != expectedTables.end(); ++it)
            QCOMPARE(tableInfo(db, it.key().toUtf8().constData()), it.value());
    }

    void newFileHasTheIndexes() {
        TestStore store;
        QStringList indexes;
        // Indexes that SQLite makes for UNIQUE and PRIMARY KEY constraints have no SQL text, so IS
        // NOT NULL keeps only the explicitly created ones. LIKE yields 1 or 0, which becomes the
        // last part of the entry.
        for (const Row& r :
             store.db->rows("SELECT name, tbl_name, sql LIKE 'CREATE UNIQUE%' u FROM "
                            "sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                            "ORDER BY name"))
            indexes << r["name"].toString() + '|' + r["tbl_name"].toString() + '|' +
                           r["u"].toString();
        QCOMPARE(indexes, expectedIndexes);
        // Bill numbers are unique per financial year and series.
        const Row sql = store.db->rows("SELECT sql FROM sqlite_master WHERE name = 'bills'")[0];
        // The index behind this constraint is filtered out above, so the table's own declaration
        // is searched instead. The match is literal: other spacing or column order would fail even
        // with the same meaning.
        QVERIFY(sql["sql"].toString().contains("UNIQUE(fy, series, seq)"));
    }

    void newFileHoldsTheSamples() {
        TestStore store;
        Db& db = *store.db;
        QStringList categories;
        for (const Row& r : db.rows("SELECT * FROM categories ORDER BY id"))
            categories << QStringLiteral("%1/%2/%3/%4/%5")
                              .arg(r["name"].toString(), r["sort"].toString(),
                                   r["hidden"].toString(), r["updated_at"].toString(),
                                   r["deleted"].toString());
        // Parts are name/sort/hidden/updated_at/deleted, so "Snacks/2/0/1/0" is second in sort
        // order, visible, stamped 1 and not deleted. The stamp differs from the column's default
        // of 0.
        QCOMPARE(categories, (QStringList{"Drinks/1/0/1/0", "Snacks/2/0/1/0", "Main Course/3/0/1/0",
                                          "Desserts/4/0/1/0"}));
        QStringList items;
        for (const Row& r : db.rows("SELECT * FROM menu_items ORDER BY id"))
            items << QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
                         .arg(r["name"].toString(), r["price"].toString(), r["gst"].toString(),
                              r["category"].toString(), r["veg"].toString(),
                              r["in_stock"].toString(), r["updated_at"].toString(),
                              r["addons"].isNull() ? "null" : "set");
        // Parts are name/price/gst/category/veg/in_stock/updated_at/addons. "Chicken
        // Roll/110/5/Snacks/0/1/1/null" costs 110 with gst 5, is not veg, is in stock, is stamped
        // 1 and has no add-ons.
        QCOMPARE(items, (QStringList{"Masala Tea/15/5/Drinks/1/1/1/null",
                                     "Cold Coffee/90/5/Drinks/1/1/1/null",
                                     "Veg Burger/80/5/Snacks/1/1/1/null",
                                     "Chicken Roll/110/5/Snacks/0/1/1/null",
                                     "Paneer Butter Masala/220/5/Main Course/1/1/1/null",
                                     "Chicken Biryani/260/5/Main Course/0/1/1/null",
                                     "Butter Naan/40/5/Main Course/1/1/1/null",
                                     "Chocolate Brownie/120/18/Desserts/1/1/1/null"}));
        // A price of 15.0 also prints as "15", so the strings above cannot tell a real from an
        // integer; the stored type is asked for separately.
        QCOMPARE(db.rows("SELECT typeof(price) t FROM menu_items LIMIT 1")[0]["t"].toString(),
                 "real");
        // Every sample row has its own uid; the new file has no staff, so setup follows.
        QCOMPARE(db.rows("SELECT COUNT(DISTINCT uid) n FROM menu_items")[0]["n"].toInt(), 8);
        // COUNT(DISTINCT) skips nulls, so reaching the full number of rows rules out missing uids
        // as well as repeated ones.
        QCOMPARE(db.rows("SELECT COUNT(DISTINCT uid) n FROM categories")[0]["n"].toInt(), 4);
        QVERIFY(db.staff().empty());
        // Creating the samples must not queue them in the outbox.
        QCOMPARE(db.rows("SELECT COUNT(*) n FROM outbox")[0]["n"].toInt(), 0);
    }

    void fileIsDurable() {
        TestStore store;
        QCOMPARE(store.db->rows("PRAGMA journal_mode")[0]["journal_mode"].toString(), "wal");
        // Unlike the journal mode, this setting belongs to the connection and not to the file, so
        // it has to be read through the store's own connection. With a write-ahead log, FULL syncs
        // the log at each commit.
        QCOMPARE(store.db->rows("PRAGMA synchronous")[0]["synchronous"].toInt(), 2); // FULL
    }

    void reopeningKeepsTheData() {
        TestStore store;
        store.db->exec("UPDATE menu_items SET price = 17 WHERE name = 'Masala Tea'");
        store.reopen();
        // The tea is expected first in the menu, at 17 instead of the sample's 15. Together with
        // the count of 8, this shows that reopening neither resets the samples nor adds them
        // again.
        QCOMPARE(store.db->menuItems().front().price, 17.0);
        QCOMPARE(store.db->menuItems().size(), 8u);
    }

    void damagedFileIsRefusedAndLeftAlone() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(Db::fileName);
        QByteArray junk(4096, 'x');
        // The content must not be empty, since SQLite takes an empty file for a new database.
        // These bytes stand where its header would be.
        junk.prepend("this is not a database");
        {
            // The inner block closes the file, so the junk is fully written before the store tries
            // to open it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        ManualClock clock(localTime(2025, 6, 10));
        try {
            Db::open(dir.path(), clock);
            // QFAIL records the failure and returns; reaching it means that open did not throw.
            QFAIL("a damaged file was opened");
        } catch (const DbError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("Cannot open the store"), e.what());
        }
        QCOMPARE(fileBytes(path), junk);
        // A log file beside the database would show that the refused open had already begun to
        // write.
        QVERIFY(!QFile::exists(path + "-wal"));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
