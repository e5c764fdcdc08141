/*
 * Brings an existing store from its recorded version up to the current one by running, in order,
 * each step that version still lacks. A step may add columns, create tables from the schema texts,
 * rebuild the bills table, or turn old data into new rows. The steps depend on one another, so
 * their order is fixed. Db::open calls this inside one transaction and writes the new version
 * number there too, so an exception from any step leaves the file unchanged.
 */
#include "db/migrations.h"

#include "db/db.h"
#include "db/schema.h"

#include <QStringList>
#include <SQLiteCpp/Statement.h>

namespace {

// Table and column names cannot be bound as parameters, so they are pasted into the text; only
// names and declarations written in the program may come here.
void exec(SQLite::Database& db, const QString& sql) {
    db.exec(sql.toStdString());
}

// Each entry is a whole column declaration. SQLite accepts a NOT NULL column on an existing table
// only with a default that is not NULL, which the rows already stored then take.
void addColumns(SQLite::Database& db, const char* table, std::initializer_list<const char*> decls) {
    for (const char* decl : decls)
        exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                     .arg(QLatin1String(table), QLatin1String(decl)));
}

// Column names of a table; empty when the table does not exist.
QStringList columnsOf(SQLite::Database& db, const char* table) {
    QStringList names;
    SQLite::Statement q(
        db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)).toStdString());
    while (q.executeStep())
        names << QString::fromStdString(q.getColumn("name").getString());
    return names;
}

// Adding a column that exists is an error in SQLite, and a table created by an earlier step from
// the schema text may already have it. A table that does not exist is left alone.
void addColumnIfMissing(SQLite::Database& db, const char* table, const char* column,
                        const char* decl) {
    const QStringList columns = columnsOf(db, table);
    if (!columns.isEmpty() && !columns.contains(QLatin1String(column)))
        addColumns(db, table, {decl});
}

const char* const syncedTables[] = {"menu_items", "staff", "bills", "day_close", "audit_log"};

// The ids are all read before the first update, so the table is never changed while a query is
// still walking it.
void giveEveryRowAUid(SQLite::Database& db, const char* table) {
    std::vector<long long> ids;
    SQLite::Statement q(
        db, QStringLiteral("SELECT id FROM %1").arg(QLatin1String(table)).toStdString());
    while (q.executeStep())
        ids.push_back(q.getColumn(0).getInt64());
    SQLite::Statement set(db, QStringLiteral("UPDATE %1 SET uid = ? WHERE id = ?")
                                  .arg(QLatin1String(table))
                                  .toStdString());
    for (long long id : ids) {
        // SQLite refuses new values on a statement that has been stepped and not reset.
        set.reset();
        set.bind(1, Db::newUid().toStdString());
        set.bind(2, static_cast<int64_t>(id));
        set.exec();
    }
}

// Version 9 brought synchronisation: uids, change times, deletion marks and bill series.
void addSynchronisation(SQLite::Database& db) {
    for (const char* table : {"menu_items", "staff", "day_close", "audit_log"})
        addColumns(db, table, {"uid TEXT", "updated_at INTEGER NOT NULL DEFAULT 0"});
    for (const char* table : {"menu_items", "staff"})
        addColumns(db, table, {"deleted INTEGER NOT NULL DEFAULT 0"});
    addColumns(db, "customers", {"updated_at INTEGER NOT NULL DEFAULT 0"});
    // A store older than version 6 has just got this table from schema::settingsTable, so the
    // column may be there already.
    if (!columnsOf(db, "settings").contains(QLatin1String("updated_at")))
        addColumns(db, "settings", {"updated_at INTEGER NOT NULL DEFAULT 0"});

    // Bills are copied into a table of the new shape, keeping their ids. Every column copied
    // exists by now: discount comes from step 3, the void columns from step 4, and staff, source
    // and commission from step 7. Columns not listed take the new table's defaults.
    exec(db, schema::billsTable(QStringLiteral("bills_new")));
    const char* copied = "id, fy, seq, table_id, mode, sub, tax, service, round, total, lines, "
                         "cust_name, cust_phone, created_at, discount, voided, void_reason, "
                         "void_by, staff, source, commission";
    exec(db, QStringLiteral("INSERT INTO bills_new(%1) SELECT %1 FROM bills")
                 .arg(QLatin1String(copied)));
    db.exec("DROP TABLE bills");
    db.exec("ALTER TABLE bills_new RENAME TO bills");

    for (const char* table : syncedTables) {
        giveEveryRowAUid(db, table);
        exec(db, schema::uidIndex(QLatin1String(table)));
    }
    db.exec(schema::outboxTable);
}

// Categories take the order in which they first appear in the menu.
void createCategoriesFromMenu(SQLite::Database& db) {
    // With items 1 Tea, 2 Snacks and 3 Tea, the smallest ids are 1 and 2, so Tea gets sort 1 and
    // Snacks sort 2. Categories whose items are all deleted are not created. The change time 1 is
    // far below any clock time, so a later change wins over these rows.
    db.exec(schema::categoriesTable);
    std::vector<std::string> names;
    SQLite::Statement q(db, "SELECT category, MIN(id) first_id FROM menu_items WHERE deleted = 0 "
                            "GROUP BY category ORDER BY first_id");
    while (q.executeStep())
        names.push_back(q.getColumn(0).getString());
    SQLite::Statement insert(db, "INSERT INTO categories(name, sort, hidden, uid, updated_at, "
                                 "deleted) VALUES(?, ?, 0, ?, 1, 0)");
    int sort = 0;
    for (const std::string& name : names) {
        insert.reset();
        insert.bind(1, name);
        insert.bind(2, ++sort);
        insert.bind(3, Db::newUid().toStdString());
        insert.exec();
    }
    db.exec(schema::categoriesUidIndex);
}

QString settingValue(SQLite::Database& db, const char* key) {
    SQLite::Statement q(db, "SELECT value FROM settings WHERE key = ?");
    q.bind(1, key);
    return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
}

// Version 17 keeps a client's commands in a table of their own, each with the staff member it
// acts for and the sign-in that sends it. The commands of the older settings value were made by
// whoever is signed in now.
void moveCommandQueue(SQLite::Database& db) {
    db.exec(schema::liveQueueTable);
    // Parsing without exceptions gives a discarded value for missing or broken text; it is not an
    // array, so the loop below runs over an empty list and the upgrade goes on.
    const Json list = Json::parse(toUtf8(settingValue(db, "cmd_queue")), nullptr, false);
    const bool phone = settingValue(db, "hub_mode") == QLatin1String("cloud");
    const QString actor = settingValue(db, "staff_uid");
    const QString token = settingValue(db, phone ? "staff_token" : "cloud_token");
    SQLite::Statement insert(db, "INSERT OR IGNORE INTO live_queue(seq, place, actor, token, "
                                 "body, sent) VALUES(?, ?, ?, ?, ?, 0)");
    for (const Json& command : list.is_array() ? list : Json::array()) {
        // A command that is not an object gets the end iterator, which the check below treats like
        // a missing member. One with "seq" 3 and "table" "5" is skipped, since a text is not an
        // integer.
        const auto seq = command.is_object() ? command.find("seq") : command.end();
        const auto table = command.is_object() ? command.find("table") : command.end();
        if (seq == command.end() || !seq->is_number_integer() || table == command.end() ||
            !table->is_number_integer())
            continue;
        insert.reset();
        insert.bind(1, static_cast<int64_t>(seq->get<qint64>()));
        insert.bind(2, static_cast<int64_t>(table->get<qint64>()));
        insert.bind(3, actor.toStdString());
        insert.bind(4, token.toStdString());
        insert.bind(5, dumpJson(command).toStdString());
        insert.exec();
    }
    db.exec("DELETE FROM settings WHERE key = 'cmd_queue'");
}

} // namespace

// v stays the starting version throughout: from 16, only the last two steps run.
void upgradeSchema(SQLite::Database& db, int v) {
    if (v < 2) {
        addColumns(db, "menu_items", {"half_price REAL", "in_stock INTEGER NOT NULL DEFAULT 1"});
        db.exec("DELETE FROM carts");
    }
    if (v < 3) {
        db.exec("CREATE TABLE staff(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                "role TEXT NOT NULL, pin_hash TEXT NOT NULL UNIQUE)");
        addColumns(db, "bills", {"discount REAL NOT NULL DEFAULT 0"});
    }
    if (v < 4) {
        addColumns(db, "bills",
                   {"voided INTEGER NOT NULL DEFAULT 0", "void_reason TEXT", "void_by TEXT"});
        db.exec("CREATE TABLE audit_log(id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
                "user_name TEXT NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL)");
    }
    if (v < 5) {
        db.exec("CREATE TABLE day_close(id INTEGER PRIMARY KEY AUTOINCREMENT, closed_at TEXT NOT "
                "NULL, user_name TEXT NOT NULL, opening REAL NOT NULL, cash_sales REAL NOT NULL, "
                "upi_sales REAL NOT NULL, card_sales REAL NOT NULL, voided_count INTEGER NOT NULL, "
                "voided_amount REAL NOT NULL, expected REAL NOT NULL, counted REAL NOT NULL, "
                "diff REAL NOT NULL, note TEXT)");
    }
    if (v < 6)
        db.exec(schema::settingsTable);
    if (v < 7) {
        addColumns(db, "bills",
                   {"staff TEXT NOT NULL DEFAULT ''", "source TEXT NOT NULL DEFAULT 'Dine-in'",
                    "commission REAL NOT NULL DEFAULT 0"});
    }
    if (v < 8) {
        addColumns(db, "menu_items", {"addons TEXT", "image TEXT"});
        db.exec("DELETE FROM carts");
    }
    if (v < 9)
        addSynchronisation(db);
    // An older store had its bills table rebuilt from the schema text in the step above, so only a
    // store at exactly 9 gets the column here.
    if (v == 9)
        addColumns(db, "bills", {"branch TEXT NOT NULL DEFAULT ''"});
    // Needs the "deleted" column of menu_items, which step 9 adds.
    if (v < 11)
        createCategoriesFromMenu(db);
    if (v < 12)
        addColumns(db, "menu_items", {"code INTEGER"});
    if (v < 13)
        addColumnIfMissing(db, "bills", "platform_id", "platform_id TEXT NOT NULL DEFAULT ''");
    if (v < 14)
        addColumnIfMissing(db, "menu_items", "image_b64", "image_b64 TEXT");
    // Comes after the rebuild of bills, because dropping a table drops its indexes too.
    if (v < 15)
        schema::createSpeedIndexes(db);
    if (v < 16)
        db.exec(schema::rejectedTable);
    if (v < 17)
        moveCommandQueue(db);
    if (v < 18)
        db.exec(schema::printQueueTable);
}
