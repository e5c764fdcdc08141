/*
 * Builds the JSON that is queued for sending from stored rows. The _enqueue helpers read a row
 * back by id, pick the columns meant for its collection and pass them to _enqueue; uid and change
 * time go beside the JSON, not in it.
 */
#include "db/syncdata.h"

#include "db/db.h"
#include "models/rowreader.h"

Json jsonOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return nullptr;
    if (isIntegerValue(value))
        return value.toLongLong();
    if (isNumberValue(value))
        return value.toDouble();
    return toUtf8(value.toString());
}

Json pickColumns(const Row& row, std::initializer_list<const char*> columns) {
    // Starts as an object, so that an empty column list gives {} and not null.
    Json data = Json::object();
    for (const char* c : columns)
        data[c] = jsonOf(row.value(QLatin1String(c)));
    return data;
}

// The local image path is left out, as it means nothing on another device.
Json Db::_itemSyncData(const Row& row) {
    return pickColumns(row, {"name", "price", "gst", "category", "veg", "half_price", "in_stock",
                             "addons", "code", "image_b64"});
}

Json Db::_categorySyncData(const Row& row) {
    return pickColumns(row, {"name", "sort", "hidden"});
}

Json Db::_staffSyncData(const Row& row) {
    return pickColumns(row, {"name", "role", "pin_hash"});
}

// Takes whatever columns the row has, except the local id and the uid, so new columns are included
// without a change here. updated_at stays in.
Json Db::_plainRow(const Row& row) {
    Json data = Json::object();
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key() != QLatin1String("id") && it.key() != QLatin1String("uid"))
            data[toUtf8(it.key())] = jsonOf(it.value());
    return data;
}

// Reads the row as it is now, change time included, so the caller must write the change first and
// queue it after.
void Db::_enqueueCategory(const WriteTransaction& t, qint64 id, bool deleted) {
    const Row row = rowById("categories", id);
    _enqueue(t, QStringLiteral("categories"), row.value("uid").toString(),
             row.value("updated_at").toLongLong(), _categorySyncData(row), deleted);
}

void Db::_enqueueItem(const WriteTransaction& t, qint64 id, bool deleted) {
    const Row row = rowById("menu_items", id);
    _enqueue(t, QStringLiteral("menu_items"), row.value("uid").toString(),
             row.value("updated_at").toLongLong(), _itemSyncData(row), deleted);
}

// A missing row throws, so a caller inside a WriteTransaction has its earlier writes rolled back
// as the error passes through.
Row Db::rowById(const char* table, qint64 id) {
    // The table name comes from the program itself, never from input.
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE id = ?";
    const std::vector<Row> found = rows(sql.c_str(), {id});
    if (found.empty())
        throw DbError(
            QStringLiteral("No row %1 in %2").arg(id).arg(QLatin1String(table)).toStdString());
    return found.front();
}
