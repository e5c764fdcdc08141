/*
 * Moves sync changes that cannot be applied out of the way, with the reason, and lists or counts
 * them. setAside only inserts; outboxSetAside wraps it in a transaction together with the removal
 * from the outbox.
 */
#include "db/db.h"

void Db::setAside(const char* direction, const QString& collection, const QString& uid,
                  long long updatedAt, bool deleted, const QString& json, const QString& reason) {
    exec("INSERT INTO sync_rejected(direction, collection, uid, updated_at, deleted, json, reason, "
         "at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
         {QString::fromLatin1(direction), collection, uid, updatedAt, deleted ? 1 : 0, json, reason,
          _now()});
}

void Db::outboxSetAside(qint64 id, const QString& reason) {
    WriteTransaction t(m_db, m_batchDepth);
    const std::vector<Row> found =
        rows("SELECT collection, uid, updated_at, deleted, json FROM outbox WHERE id = ?", {id});
    // The id may be gone already. Leaving without commit lets the destructor roll back a
    // transaction that wrote nothing.
    if (found.empty())
        return;
    const Row& r = found.front();
    setAside("push", r.value("collection").toString(), r.value("uid").toString(),
             r.value("updated_at").toLongLong(), r.value("deleted").toLongLong() == 1,
             r.value("json").toString(), reason);
    // Copy and delete share the transaction, so the change is never in both tables or in neither.
    exec("DELETE FROM outbox WHERE id = ?", {id});
    t.commit();
}

int Db::rejectedCount() {
    return rows("SELECT COUNT(*) c FROM sync_rejected")[0].value("c").toInt();
}

std::vector<Row> Db::rejectedChanges() {
    return rows("SELECT * FROM sync_rejected ORDER BY id");
}
