/*
 * Builds store files of earlier versions with plain SQL, opens them with Db::open and checks what
 * the upgrade made of them. historicalSchema holds the steps of each version, and buildOldFile
 * replays them up to the version asked for, adds a few rows and stamps the number. One test
 * compares the result for each older version with a newly made store. The others follow the data
 * through single steps, and the last one checks that a failed upgrade leaves the file untouched.
 * The raw connections are closed before Db::open gets the file.
 */
#include "support/teststore.h"

#include <QtTest>
#include <SQLiteCpp/Database.h>

// Files as earlier versions of the program left them: the version-1 tables and then what each
// later version added, written out here from the history of the file format.
static const QMap<int, QStringList> historicalSchema{
    {1,
     {"CREATE TABLE menu_items(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, price "
      "REAL "
      "NOT NULL, gst INTEGER NOT NULL, category TEXT NOT NULL, veg INTEGER NOT NULL)",
      "CREATE TABLE carts(table_id INTEGER PRIMARY KEY, json TEXT NOT NULL)",
      "CREATE TABLE bills(id INTEGER PRIMARY KEY AUTOINCREMENT, fy TEXT NOT NULL, seq INTEGER NOT "
      "NULL, table_id INTEGER NOT NULL, mode TEXT NOT NULL, sub REAL, tax REAL, service REAL, "
      "round "
      "REAL, total INTEGER, lines TEXT, cust_name TEXT, cust_phone TEXT, created_at TEXT NOT NULL, "
      "UNIQUE(fy, seq))",
      "CREATE TABLE customers(phone TEXT PRIMARY KEY, name TEXT NOT NULL)"}},
    {2,
     {"ALTER TABLE menu_items ADD COLUMN half_price REAL",
      "ALTER TABLE menu_items ADD COLUMN in_stock INTEGER NOT NULL DEFAULT 1"}},
    {3,
     {"CREATE TABLE staff(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, role TEXT NOT "
      "NULL, pin_hash TEXT NOT NULL UNIQUE)",
      "ALTER TABLE bills ADD COLUMN discount REAL NOT NULL DEFAULT 0"}},
    {4,
     {"ALTER TABLE bills ADD COLUMN voided INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE bills ADD COLUMN void_reason TEXT", "ALTER TABLE bills ADD COLUMN void_by TEXT",
      "CREATE TABLE audit_log(id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, user_name "
      "TEXT "
      "NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL)"}},
    {5,
     {"CREATE TABLE day_close(id INTEGER PRIMARY KEY AUTOINCREMENT, closed_at TEXT NOT NULL, "
      "user_name TEXT NOT NULL, opening REAL NOT NULL, cash_sales REAL NOT NULL, upi_sales REAL "
      "NOT "
      "NULL, card_sales REAL NOT NULL, voided_count INTEGER NOT NULL, voided_amount REAL NOT NULL, "
      "expected REAL NOT NULL, counted REAL NOT NULL, diff REAL NOT NULL, note TEXT)"}},
    // Settings as version 6 created them, before change times existed.
    {6, {"CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)"}},
    {7,
     {"ALTER TABLE bills ADD COLUMN staff TEXT NOT NULL DEFAULT ''",
      "ALTER TABLE bills ADD COLUMN source TEXT NOT NULL DEFAULT 'Dine-in'",
      "ALTER TABLE bills ADD COLUMN commission REAL NOT NULL DEFAULT 0"}},
    {8,
     {"ALTER TABLE menu_items ADD COLUMN addons TEXT",
      "ALTER TABLE menu_items ADD COLUMN image TEXT"}},
    {9,
     {"ALTER TABLE menu_items ADD COLUMN uid TEXT",
      "ALTER TABLE menu_items ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE menu_items ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE staff ADD COLUMN uid TEXT",
      "ALTER TABLE staff ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE staff ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE day_close ADD COLUMN uid TEXT",
      "ALTER TABLE day_close ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE audit_log ADD COLUMN uid TEXT",
      "ALTER TABLE audit_log ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE customers ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "ALTER TABLE settings ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
      "CREATE TABLE bills_new(id INTEGER PRIMARY KEY AUTOINCREMENT, fy TEXT NOT NULL, seq INTEGER "
      "NOT NULL, table_id INTEGER NOT NULL, mode TEXT NOT NULL, sub REAL, tax REAL, service REAL, "
      "round REAL, total INTEGER, lines TEXT, cust_name TEXT, cust_phone TEXT, created_at TEXT NOT "
      "NULL, discount REAL NOT NULL DEFAULT 0, voided INTEGER NOT NULL DEFAULT 0, void_reason "
      "TEXT, "
      "void_by TEXT, staff TEXT NOT NULL DEFAULT '', source TEXT NOT NULL DEFAULT 'Dine-in', "
      "commission REAL NOT NULL DEFAULT 0, uid TEXT, series TEXT NOT NULL DEFAULT '', updated_at "
      "INTEGER NOT NULL DEFAULT 0, UNIQUE(fy, series, seq))",
      "INSERT INTO bills_new(id, fy, seq, table_id, mode, sub, tax, service, round, total, lines, "
      "cust_name, cust_phone, created_at, discount, voided, void_reason, void_by, staff, source, "
      "commission) SELECT id, fy, seq, table_id, mode, sub, tax, service, round, total, lines, "
      "cust_name, cust_phone, created_at, discount, voided, void_reason, void_by, staff, source, "
      "commission FROM bills",
      "DROP TABLE bills",
      "ALTER TABLE bills_new RENAME TO bills",
      "UPDATE menu_items SET uid = lower(hex(randomblob(8)))",
      "UPDATE staff SET uid = lower(hex(randomblob(8)))",
      "UPDATE bills SET uid = lower(hex(randomblob(8)))",
      "CREATE UNIQUE INDEX idx_menu_items_uid ON menu_items(uid)",
      "CREATE UNIQUE INDEX idx_staff_uid ON staff(uid)",
      "CREATE UNIQUE INDEX idx_bills_uid ON bills(uid)",
      "CREATE UNIQUE INDEX idx_day_close_uid ON day_close(uid)",
      "CREATE UNIQUE INDEX idx_audit_log_uid ON audit_log(uid)",
      "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, uid "
      "TEXT "
      "NOT NULL, updated_at INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0, json TEXT NOT "
      "NULL)"}},
    {10, {"ALTER TABLE bills ADD COLUMN branch TEXT NOT NULL DEFAULT ''"}},
    {11,
     {"CREATE TABLE categories(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, sort "
      "INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0, uid TEXT, updated_at INTEGER "
      "NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0)",
      "CREATE UNIQUE INDEX idx_categories_uid ON categories(uid)"}},
    {12, {"ALTER TABLE menu_items ADD COLUMN code INTEGER"}},
    {13, {"ALTER TABLE bills ADD COLUMN platform_id TEXT NOT NULL DEFAULT ''"}},
    {14, {"ALTER TABLE menu_items ADD COLUMN image_b64 TEXT"}},
    {15,
     {"CREATE INDEX idx_bills_created ON bills(created_at)",
      "CREATE INDEX idx_bills_phone ON bills(cust_phone)",
      "CREATE INDEX idx_audit_at ON audit_log(at)"}},
    {16,
     {"CREATE TABLE sync_rejected(id INTEGER PRIMARY KEY AUTOINCREMENT, direction TEXT NOT NULL, "
      "collection TEXT NOT NULL, uid TEXT NOT NULL, updated_at INTEGER NOT NULL, "
      "deleted INTEGER NOT NULL DEFAULT 0, json TEXT NOT NULL, reason TEXT NOT NULL, "
      "at INTEGER NOT NULL)"}},
    {17,
     {"CREATE TABLE live_queue(seq INTEGER PRIMARY KEY, place INTEGER NOT NULL, "
      "actor TEXT NOT NULL, token TEXT NOT NULL, body TEXT NOT NULL, "
      "sent INTEGER NOT NULL DEFAULT 0)"}},
};

namespace {

// Builds a file of the given version with a little data in it, then closes it.
void buildOldFile(const QString& folder, int version, const QStringList& extra = {}) {
    // The order matters: tables first, then rows, then the caller's extra statements, which may
    // change both, and the version number at the end. The connection is closed when the function
    // returns, so the caller can open the file right away.
    SQLite::Database db(QDir(folder).filePath(Db::fileName).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The steps add up: a version-3 file is made by the statements of versions 1, 2 and 3. A
    // version without an entry gives an empty list and so adds nothing.
    for (int v = 1; v <= version; ++v)
        for (const QString& sql : historicalSchema.value(v))
            db.exec(sql.toStdString());
    // The "deleted" column comes with version 9. In older files nothing can be marked as deleted,
    // and "Gone" is an item like the others.
    const bool deletable = version >= 9;
    // The placeholders add the column and its values where it exists. For version 10 the "Gone"
    // row ends in ", 1" and the others in ", 0"; for version 8 all three placeholders are empty.
    // The tests that count items depend on this difference.
    db.exec(QStringLiteral("INSERT INTO menu_items(name, price, gst, category, veg%1) VALUES "
                           "('Dal', 90, 5, 'Mains', 1%2), ('Lassi', 60, 5, 'Drinks', 1%2), "
                           "('Gone', 10, 5, 'Retired', 0%3), ('Roti', 15, 5, 'Breads', 1%2), "
                           "('Paneer', 200, 5, 'Mains', 1%2)")
                .arg(deletable ? ", deleted" : "", deletable ? ", 0" : "", deletable ? ", 1" : "")
                .toStdString());
    // Names version-1 columns alone, so the same statement fits each version; later columns take
    // their defaults. In files from version 9 on the uid is null for the moment, which the unique
    // index allows for several rows.
    db.exec("INSERT INTO bills(fy, seq, table_id, mode, sub, tax, service, round, total, lines, "
            "cust_name, cust_phone, created_at) VALUES "
            "('25-26', 1, 4, 'Cash', 100, 5, 0, 0, 105, '[]', '', '', '2025-06-01T10:00:00.000'), "
            "('25-26', 2, 1001, 'UPI', 200, 10, 0, 0, 210, '[]', 'Asha', '98450', "
            "'2025-06-02T11:00:00.000')");
    // One open order, by which the tests see whether an upgrade kept the carts or dropped them.
    db.exec("INSERT INTO carts(table_id, json) VALUES (4, '{\"1000\":2}')");
    db.exec("INSERT INTO customers(phone, name) VALUES ('98450', 'Asha')");
    // Eight random bytes written in hex give the 16 characters that the tests look for. Older
    // files have no such column, and there the upgrade has to make the uids.
    if (version >= 9) // rows written since then carry their uids
        for (const char* table : {"menu_items", "bills"})
            db.exec(QStringLiteral("UPDATE %1 SET uid = lower(hex(randomblob(8)))")
                        .arg(table)
                        .toStdString());
    // Runs after the rows are in, so an extra statement can also update them, as the one that sets
    // a platform id does.
    for (const QString& sql : extra)
        db.exec(sql.toStdString());
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// A set, because the order of columns may differ: ALTER TABLE appends a column at the end, while a
// table made in one go can have it elsewhere. Each entry holds name, type, not-null flag, default
// and key flag, as in "updated_at|INTEGER|1|0|0", so a wrong default shows up as well as a missing
// column.
QSet<QString> columnSet(Db& db, const char* table) {
    const QStringList info = tableInfo(db, table);
    return QSet<QString>(info.begin(), info.end());
}

// Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL text and are left
// out. Sorting by name makes two lists comparable whatever order the indexes were made in.
QStringList indexNames(Db& db) {
    QStringList names;
    for (const Row& r : db.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS "
                                "NOT NULL ORDER BY name"))
        names << r["name"].toString();
    return names;
}

// The tables whose columns are compared with those of a new store. print_queue is in none of the
// historical steps, so an upgraded file can have it only from the upgrade itself.
const char* const allTables[] = {
    "menu_items", "carts",  "bills",      "staff",         "audit_log",  "day_close",  "settings",
    "customers",  "outbox", "categories", "sync_rejected", "live_queue", "print_queue"};
} // namespace

class TestMigrations : public QObject {
    Q_OBJECT

private slots:
    // One row for each version below the current one. When the current version is raised, a row is
    // added by itself, and historicalSchema then needs the step of the version left behind, or
    // that row is built from an incomplete file.
    void everyVersionReachesTheCurrentSchema_data() {
        QTest::addColumn<int>("version");
        for (int v = 1; v < Db::schemaVersion; ++v)
            QTest::addRow("version %d", v) << v;
    }
    void everyVersionReachesTheCurrentSchema() {
        QFETCH(int, version);
        // A store made new at the current version is the yardstick, so the expected schema is not
        // written down a second time here.
        TestStore fresh;
        QTemporaryDir dir;
        buildOldFile(dir.path(), version);
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        QCOMPARE(db->rows("PRAGMA user_version")[0]["user_version"].toInt(), Db::schemaVersion);
        // The table's name is the failure message, since the loop would not otherwise tell which
        // one differs.
        for (const char* table : allTables)
            QVERIFY2(columnSet(*db, table) == columnSet(*fresh.db, table), table);
        QCOMPARE(indexNames(*db), indexNames(*fresh.db));
        // Every bill survives with a uid of its own.
        const auto bills = db->rows("SELECT * FROM bills ORDER BY id");
        QCOMPARE(bills.size(), 2u);
        QCOMPARE(bills[1]["cust_name"].toString(), "Asha");
        // For files before version 9 the upgrade made this uid, for later ones buildOldFile did.
        // Either way it has 16 characters.
        QVERIFY(bills[0]["uid"].toString().size() == 16);
        QVERIFY(bills[0]["uid"] != bills[1]["uid"]);
        // Open orders are dropped only by the upgrades that changed the cart format.
        QCOMPARE(db->loadCarts().size(), version >= 8 ? 1u : 0u);
        // Five items go in. From version 9 on "Gone" is marked as deleted and menuItems() leaves
        // it out, which makes four.
        QCOMPARE(db->menuItems().size(), version >= 9 ? 4u : 5u);
        // SQLite's own check of the file's structure, worthwhile after the bills table was rebuilt
        // and renamed.
        QVERIFY(db->rows("PRAGMA quick_check")[0]["quick_check"] == "ok");
    }

    // Version 8 is the last one before the bills table is rebuilt, so these bills go through the
    // copy into the new table.
    void version8KeepsBillsAndOpensTheSeries() {
        QTemporaryDir dir;
        buildOldFile(dir.path(), 8);
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        for (const Row& b : db->rows("SELECT * FROM bills")) {
            // Columns the old file did not have must come out with their defaults: empty texts and
            // a change time of 0.
            QCOMPARE(b["series"].toString(), "");
            QCOMPARE(b["branch"].toString(), "");
            QCOMPARE(b["platform_id"].toString(), "");
            QCOMPARE(b["updated_at"].toInt(), 0);
            QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(b["uid"].toString()).hasMatch());
        }
        // The file already has bill 1 of 25-26 with an empty series. Under the old rule, unique by
        // year and number, this insert would fail.
        const char* insert = "INSERT INTO bills(fy, seq, series, table_id, mode, created_at) "
                             "VALUES('25-26', 1, ?, 1, 'Cash', '2025-06-10T10:00:00.000')";
        db->exec(insert, {"B"}); // same year and number, another series
        // The same row again must be refused: the rebuilt table still guards against duplicates,
        // now by year, series and number.
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, db->exec(insert, {"B"}));
        // Every synchronised table got its uids and the settings their change times.
        QVERIFY(tableInfo(*db, "settings").contains("updated_at|INTEGER|1|0|0"));
        // All five items count, "Gone" included, because a version-8 file cannot mark it as
        // deleted.
        QCOMPARE(
            db->rows("SELECT COUNT(*) n FROM menu_items WHERE length(uid) = 16")[0]["n"].toInt(),
            5);
    }

    void version10MakesCategoriesInOrderOfFirstItem() {
        QTemporaryDir dir;
        // Version 10 is the last one without a categories table, so the upgrade has to derive the
        // categories from the items.
        buildOldFile(dir.path(), 10);
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        QStringList made;
        // Each category becomes one text of name, sort, hidden and change time, so a single
        // comparison covers order and values.
        for (const Row& c : db->rows("SELECT * FROM categories ORDER BY id"))
            made << QStringLiteral("%1/%2/%3/%4")
                        .arg(c["name"].toString(), c["sort"].toString(), c["hidden"].toString(),
                             c["updated_at"].toString());
        // "Retired" has only a deleted item.
        QCOMPARE(made, (QStringList{"Mains/1/0/1", "Drinks/2/0/1", "Breads/3/0/1"}));
    }

    void version12WithPlatformIdLeavesBillsAlone() {
        QTemporaryDir dir;
        // A version-12 file that already has the column of the version-13 step, with a value in
        // it. The upgrade has to accept that instead of failing on a duplicate column.
        buildOldFile(dir.path(), 12,
                     {"ALTER TABLE bills ADD COLUMN platform_id TEXT NOT NULL DEFAULT ''",
                      "UPDATE bills SET platform_id = 'SWG-77' WHERE seq = 2"});
        // SQLite keeps the text of the CREATE statement and edits it when a column is added. If it
        // is the same before and after, the table was neither rebuilt nor given another column.
        QString before;
        {
            // Opened for reading in a block of its own, so this connection is closed before the
            // upgrade needs the file.
            SQLite::Database raw(QDir(dir.path()).filePath(Db::fileName).toStdString());
            before = QString::fromStdString(
                raw.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'bills'").getString());
        }
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        QCOMPARE(
            db->rows("SELECT sql FROM sqlite_master WHERE name = 'bills'")[0]["sql"].toString(),
            before);
        // The unchanged table text says nothing about the rows, so the value is checked too.
        QCOMPARE(
            db->rows("SELECT platform_id FROM bills WHERE seq = 2")[0]["platform_id"].toString(),
            "SWG-77");
    }

    void version13GetsPhotosAndSpeedIndexes() {
        QTemporaryDir dir;
        // A version-13 file has neither the photo column of version 14 nor the indexes of version
        // 15.
        buildOldFile(dir.path(), 13);
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        // The column allows null and has no default, so items from before simply have no photo.
        QVERIFY(tableInfo(*db, "menu_items").contains("image_b64|TEXT|0|null|0"));
        QVERIFY(indexNames(*db).contains("idx_bills_created"));
        QVERIFY(indexNames(*db).contains("idx_audit_at"));
    }

    // A phone's commands move out of the settings value into their own table, made by the person
    // signed in on it.
    void version16MovesTheCommandQueue() {
        QTemporaryDir dir;
        // The old queue is one JSON array in a single setting. It holds two complete commands,
        // numbered 3 and 4, and a third with a type alone. Who gives them is not in the commands
        // but in the two staff settings beside them.
        buildOldFile(dir.path(), 16,
                     {R"(INSERT INTO settings(key, value) VALUES ('hub_mode', 'cloud'), )"
                      R"(('staff_uid', 's7'), ('staff_token', 'tok7'), ('cmd_queue', )"
                      R"('[{"type":"add","table":4,"key":1000,"delta":1,"cid":"p1","seq":3},)"
                      R"({"type":"hold","table":4,"cid":"p1","seq":4},{"type":"hold"}]'))"});
        ManualClock clock(localTime(2025, 6, 10));
        auto db = Db::open(dir.path(), clock);
        const std::vector<Db::QueuedCommand> queue = db->queuedCommands();
        QCOMPARE(queue.size(), 2u); // one without a place or number is left out
        // The number is taken over from the command: the queue starts at 3 and is not counted anew
        // from 1.
        QCOMPARE(queue[0].seq, 3);
        QCOMPARE(queue[0].place, 4);
        // Actor and token come from the staff_uid and staff_token settings and are now stored with
        // each command.
        QCOMPARE(queue[0].actor, "s7");
        QCOMPARE(queue[0].token, "tok7");
        // The old format had no mark for sent commands, so a moved one starts as not sent.
        QVERIFY(!queue[0].sent);
        // The body is still the command's JSON, so its type can be read from it.
        QCOMPARE(Json::parse(toUtf8(queue[1].body))["type"], "hold");
        // The setting must be gone, so that the commands exist in one place.
        QVERIFY(db->rows("SELECT * FROM settings WHERE key = 'cmd_queue'").empty());
    }

    void failingStepLeavesTheFileAsItWas() {
        QTemporaryDir dir;
        // A version-8 file that somehow has the column the version-12 step adds: the bills
        // rebuild and the new categories come first and must be undone.
        buildOldFile(dir.path(), 8, {"ALTER TABLE menu_items ADD COLUMN code INTEGER"});
        const QString path = QDir(dir.path()).filePath(Db::fileName);
        // The whole file is kept for comparison, so even a change that no query would show is
        // noticed.
        const QByteArray before = fileBytes(path);
        ManualClock clock(localTime(2025, 6, 10));
        // The error must reach the caller as DbError, not as the SQLite library's own exception
        // type.
        QVERIFY_THROWS_EXCEPTION(DbError, Db::open(dir.path(), clock));
        // Compared before another connection is opened, so that nothing but the failed upgrade can
        // have touched the file.
        QCOMPARE(fileBytes(path), before);
        SQLite::Database raw(path.toStdString());
        // The number is still 8, so a later start would begin the upgrade from the same point.
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 8);
        // "delete" is SQLite's default journal mode. Write-ahead logging is recorded in the file
        // and outlasts the connection, so a switch made before the failure would show here.
        QCOMPARE(raw.execAndGet("PRAGMA journal_mode").getString(), std::string("delete"));
    }
};

// The tests need no display, so they run without the GUI part of Qt.
QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"
