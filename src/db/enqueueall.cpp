#include "db/db.h"
#include "db/schema.h"

namespace {
long long updatedAtOf(const Row& row) {
    return row.value("updated_at").toLongLong(); // NULL reads as 0
}

bool isDeleted(const Row& row) {
    return row.value("deleted").toLongLong() == 1;
}

// Queues every row of a program-named table with its plain row: every column but "id" and
// "uid", NULL as null, numbers as numbers and texts as strings, the same JSON as _plainRow.
std::string plainRowsIntoOutbox(const char* table, QStringList columns) {
    columns.sort(); // the members in the order of a row read by the store
    QStringList members;
    for (const QString& column : columns)
        if (column != QLatin1String("id") && column != QLatin1String("uid"))
            members << QStringLiteral("'%1', \"%1\"").arg(column);
    return QStringLiteral("INSERT INTO outbox(collection, uid, updated_at, deleted, json) "
                          "SELECT '%1', uid, COALESCE(updated_at, 0), 0, json_object(%2) "
                          "FROM %1 ORDER BY id")
        .arg(QLatin1String(table), members.join(QLatin1String(", ")))
        .toStdString();
}
} // namespace

// At the first link the outbox is rebuilt from the records themselves: what it held before
// (changes of a device that was never linked) is all part of them.
void Db::enqueueEverything() {
    WriteTransaction t(m_db, m_batchDepth);
    exec("DELETE FROM outbox");
    for (const Row& row : rows("SELECT * FROM menu_items ORDER BY id")) {
        const bool untouchedSample =
            updatedAtOf(row) <= 1 &&
            schema::isSampleItem(row.value("name").toString(), row.value("price").toDouble());
        if (!untouchedSample)
            _enqueue(t, QStringLiteral("menu_items"), row.value("uid").toString(), updatedAtOf(row),
                     _itemSyncData(row), isDeleted(row));
    }
    for (const Row& row : rows("SELECT * FROM categories ORDER BY id"))
        _enqueue(t, QStringLiteral("categories"), row.value("uid").toString(), updatedAtOf(row),
                 _categorySyncData(row), isDeleted(row));
    for (const Row& row : rows("SELECT * FROM staff ORDER BY id"))
        _enqueue(t, QStringLiteral("staff"), row.value("uid").toString(), updatedAtOf(row),
                 _staffSyncData(row), isDeleted(row));
    // A year holds a hundred thousand bills: their plain rows are made by SQLite in one
    // statement rather than read and written one by one (five seconds of a frozen screen).
    for (const char* table : {"bills", "day_close", "audit_log"})
        m_db.exec(plainRowsIntoOutbox(table, columnsOf(table)));
    for (const Row& row : rows("SELECT phone, name, updated_at FROM customers ORDER BY phone"))
        _enqueue(t, QStringLiteral("customers"), row.value("phone").toString(), updatedAtOf(row),
                 Json{{"name", toUtf8(row.value("name").toString())}});
    for (const Row& row : rows("SELECT key, value, updated_at FROM settings ORDER BY key"))
        if (syncableSetting(row.value("key").toString()))
            _enqueue(t, QStringLiteral("settings"), row.value("key").toString(), updatedAtOf(row),
                     Json{{"value", toUtf8(row.value("value").toString())}});
    t.commit();
}
