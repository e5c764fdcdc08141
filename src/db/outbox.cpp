#include "db/db.h"

bool Db::syncableSetting(const QString& key) {
    return key.startsWith(QLatin1String("biz_")) || key.startsWith(QLatin1String("commission_")) ||
           key.startsWith(QLatin1String("gst_")) || key == QLatin1String("tables") ||
           key == QLatin1String("service") || key == QLatin1String("logo_print");
}

void Db::_enqueue(const SQLite::Transaction&, const QString& collection, const QString& uid,
                  long long updatedAt, const Json& data, bool deleted) {
    exec("INSERT INTO outbox(collection, uid, updated_at, deleted, json) VALUES(?, ?, ?, ?, ?)",
         {collection, uid, updatedAt, deleted ? 1 : 0, dumpJson(data)});
}
