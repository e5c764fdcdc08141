/*
 * Builds the tables of a new store file and fills in a starter menu. create() makes the tables,
 * inserts the sample categories, adds the indexes and then inserts the sample items, giving both
 * kinds of sample a change time of 1. isSampleItem() later recognises the items by name and price,
 * so sampleMenu serves both to write them and to know them again.
 */
#include "db/schema.h"

#include "db/db.h"

#include <QSet>
#include <SQLiteCpp/Statement.h>

namespace schema {

namespace {
// An item names its category by text, not by id. Removal is a mark in deleted, so the row and its
// uid stay.
const char* const menuItemsTable =
    "CREATE TABLE menu_items(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "price REAL NOT NULL, gst INTEGER NOT NULL, category TEXT NOT NULL, veg INTEGER NOT NULL, "
    "half_price REAL, in_stock INTEGER NOT NULL DEFAULT 1, addons TEXT, image TEXT, "
    "code INTEGER, image_b64 TEXT, uid TEXT, updated_at INTEGER NOT NULL DEFAULT 0, "
    "deleted INTEGER NOT NULL DEFAULT 0)";
const char* const cartsTable =
    "CREATE TABLE carts(table_id INTEGER PRIMARY KEY, json TEXT NOT NULL)";
// pin_hash is unique across the whole table, rows marked deleted included, so a hash held by such
// a row still blocks a new one.
const char* const staffTable =
    "CREATE TABLE staff(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "role TEXT NOT NULL, pin_hash TEXT NOT NULL UNIQUE, uid TEXT, "
    "updated_at INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0)";
const char* const auditTable =
    "CREATE TABLE audit_log(id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
    "user_name TEXT NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL, uid TEXT, "
    "updated_at INTEGER NOT NULL DEFAULT 0)";
const char* const dayCloseTable =
    "CREATE TABLE day_close(id INTEGER PRIMARY KEY AUTOINCREMENT, closed_at TEXT NOT NULL, "
    "user_name TEXT NOT NULL, opening REAL NOT NULL, cash_sales REAL NOT NULL, "
    "upi_sales REAL NOT NULL, card_sales REAL NOT NULL, voided_count INTEGER NOT NULL, "
    "voided_amount REAL NOT NULL, expected REAL NOT NULL, counted REAL NOT NULL, "
    "diff REAL NOT NULL, note TEXT, uid TEXT, updated_at INTEGER NOT NULL DEFAULT 0)";
const char* const customersTable =
    "CREATE TABLE customers(phone TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL DEFAULT 0)";

struct SampleItem {
    const char* name;
    double price;
    int gst;
    const char* category;
    int veg;
};
// Changing a name or price here also changes what isSampleItem() accepts: samples already stored
// with the old values would then count as real items. Categories must be spelled as in
// sampleCategories, since items refer to them by text.
const SampleItem sampleMenu[] = {
    {"Masala Tea", 15, 5, "Drinks", 1},
    {"Cold Coffee", 90, 5, "Drinks", 1},
    {"Veg Burger", 80, 5, "Snacks", 1},
    {"Chicken Roll", 110, 5, "Snacks", 0},
    {"Paneer Butter Masala", 220, 5, "Main Course", 1},
    {"Chicken Biryani", 260, 5, "Main Course", 0},
    {"Butter Naan", 40, 5, "Main Course", 1},
    {"Chocolate Brownie", 120, 18, "Desserts", 1},
};
// The order here becomes the sort value, from Drinks with 1 to Desserts with 4.
const char* const sampleCategories[] = {"Drinks", "Snacks", "Main Course", "Desserts"};
} // namespace

const char* const settingsTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL DEFAULT 0)";
const char* const categoriesTable =
    "CREATE TABLE categories(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "sort INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0, uid TEXT, "
    "updated_at INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0)";
const char* const categoriesUidIndex = "CREATE UNIQUE INDEX idx_categories_uid ON categories(uid)";
const char* const outboxTable =
    "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, "
    "uid TEXT NOT NULL, updated_at INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0, "
    "json TEXT NOT NULL)";

// Changes the server refused for good ("push") and pulled changes this store could not take
// ("pull"), kept with the reason so that nothing is dropped unseen.
const char* const rejectedTable =
    "CREATE TABLE sync_rejected(id INTEGER PRIMARY KEY AUTOINCREMENT, direction TEXT NOT NULL, "
    "collection TEXT NOT NULL, uid TEXT NOT NULL, updated_at INTEGER NOT NULL, "
    "deleted INTEGER NOT NULL DEFAULT 0, json TEXT NOT NULL, reason TEXT NOT NULL, "
    "at INTEGER NOT NULL)";

// seq has no AUTOINCREMENT: if an insert leaves it out, SQLite takes one above the highest seq
// still present, so the number of a deleted last row can come back.
const char* const liveQueueTable =
    "CREATE TABLE live_queue(seq INTEGER PRIMARY KEY, place INTEGER NOT NULL, "
    "actor TEXT NOT NULL, token TEXT NOT NULL, body TEXT NOT NULL, "
    "sent INTEGER NOT NULL DEFAULT 0)";

// Slips to print: written in the transaction of what they print (a kitchen round, a bill, a
// cancellation) and removed once the printer has them, so a crash or a printer fault never
// loses one. "sending" marks a slip whose bytes may be on their way; after a crash it prints
// again marked as a reprint.
const char* const printQueueTable =
    "CREATE TABLE print_queue(id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
    "by_name TEXT NOT NULL, body TEXT NOT NULL, sending INTEGER NOT NULL DEFAULT 0, "
    "reprint INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0, "
    "next_at INTEGER NOT NULL DEFAULT 0, problem TEXT NOT NULL DEFAULT '', "
    "created_at INTEGER NOT NULL)";

// Matches exactly, case included: "Masala Tea" at 15 is a sample, while "masala tea" or a price of
// 15.5 is not. Comparing doubles with == works because the sample prices are whole numbers, which
// a REAL column returns unchanged.
bool isSampleItem(const QString& name, double price) {
    for (const SampleItem& s : sampleMenu)
        if (name == QLatin1String(s.name) && price == s.price)
            return true;
    return false;
}

// A bill number is unique per fy and series: seq 12 may exist in two series of one fy, but a
// second 12 in the same series is refused. The name goes into the statement as it is, so it has to
// be a plain table name.
QString billsTable(const QString& name) {
    return QStringLiteral(
               "CREATE TABLE %1(id INTEGER PRIMARY KEY AUTOINCREMENT, fy TEXT NOT NULL, "
               "seq INTEGER NOT NULL, table_id INTEGER NOT NULL, mode TEXT NOT NULL, sub REAL, "
               "tax REAL, service REAL, round REAL, total INTEGER, lines TEXT, cust_name TEXT, "
               "cust_phone TEXT, created_at TEXT NOT NULL, discount REAL NOT NULL DEFAULT 0, "
               "voided INTEGER NOT NULL DEFAULT 0, void_reason TEXT, void_by TEXT, "
               "staff TEXT NOT NULL DEFAULT '', source TEXT NOT NULL DEFAULT 'Dine-in', "
               "commission REAL NOT NULL DEFAULT 0, platform_id TEXT NOT NULL DEFAULT '', "
               "uid TEXT, series TEXT NOT NULL DEFAULT '', updated_at INTEGER NOT NULL DEFAULT 0, "
               "branch TEXT NOT NULL DEFAULT '', UNIQUE(fy, series, seq))")
        .arg(name);
}

// For "staff" this gives idx_staff_uid ON staff(uid). SQLite counts NULLs as distinct in a unique
// index, so rows without a uid do not collide.
QString uidIndex(const QString& table) {
    return QStringLiteral("CREATE UNIQUE INDEX idx_%1_uid ON %1(uid)").arg(table);
}

// Can be run again on the same file, as existing indexes are kept. The table names are read first
// because CREATE INDEX fails on a missing table.
void createSpeedIndexes(SQLite::Database& db) {
    QSet<QString> tables;
    SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (q.executeStep())
        tables.insert(QString::fromStdString(q.getColumn(0).getString()));
    if (tables.contains(QStringLiteral("bills"))) {
        db.exec("CREATE INDEX IF NOT EXISTS idx_bills_created ON bills(created_at)");
        db.exec("CREATE INDEX IF NOT EXISTS idx_bills_phone ON bills(cust_phone)");
    }
    if (tables.contains(QStringLiteral("audit_log")))
        db.exec("CREATE INDEX IF NOT EXISTS idx_audit_at ON audit_log(at)");
}

// Needs a file without these tables, because a plain CREATE TABLE fails on an existing one. It
// opens no transaction, so a failure halfway leaves the earlier steps in place unless the caller
// has one open.
void create(SQLite::Database& db) {
    for (const char* sql : {menuItemsTable, cartsTable})
        db.exec(sql);
    db.exec(billsTable(QStringLiteral("bills")).toStdString());
    for (const char* sql :
         {staffTable, auditTable, dayCloseTable, settingsTable, customersTable, outboxTable,
          rejectedTable, categoriesTable, categoriesUidIndex, liveQueueTable, printQueueTable})
        db.exec(sql);

    SQLite::Statement category(db, "INSERT INTO categories(name, sort, hidden, uid, updated_at, "
                                   "deleted) VALUES(?, ?, 0, ?, 1, 0)");
    int sort = 0;
    for (const char* name : sampleCategories) {
        // A statement that has run must be reset before new values can be bound.
        category.reset();
        category.bind(1, name);
        category.bind(2, ++sort);
        category.bind(3, Db::newUid().toStdString());
        category.exec();
    }

    for (const char* table : {"menu_items", "staff", "bills", "day_close", "audit_log"})
        db.exec(uidIndex(QLatin1String(table)).toStdString());
    createSpeedIndexes(db);

    // The change time of 1 keeps these items recognisable: untouchedSample() in samples.cpp
    // accepts a time of at most 1, whereas promoteSampleItems() writes the current time. in_stock
    // and deleted take their defaults, 1 and 0.
    SQLite::Statement item(db, "INSERT INTO menu_items(name, price, gst, category, veg, uid, "
                               "updated_at) VALUES(?, ?, ?, ?, ?, ?, 1)");
    for (const SampleItem& s : sampleMenu) {
        item.reset();
        item.bind(1, s.name);
        item.bind(2, s.price);
        item.bind(3, s.gst);
        item.bind(4, s.category);
        item.bind(5, s.veg);
        item.bind(6, Db::newUid().toStdString());
        item.exec();
    }
}

} // namespace schema
