/*
 * Holds the queue of local changes waiting to be sent. Writers add a row through _enqueue inside
 * their own transaction, outboxBatch reads the oldest rows first, and outboxRemove drops rows by
 * the ids that outboxBatch gave out.
 */
#include "db/db.h"

bool Db::syncableSetting(const QString& key) {
    return key.startsWith(QLatin1String("biz_")) || key.startsWith(QLatin1String("commission_")) ||
           key.startsWith(QLatin1String("gst_")) || key == QLatin1String("tables") ||
           key == QLatin1String("service") || key == QLatin1String("logo_print");
}

// The WriteTransaction argument is there to make the caller hold one open: the change and its
// queue row are then committed or rolled back together.
void Db::_enqueue(const WriteTransaction&, const QString& collection, const QString& uid,
                  long long updatedAt, const Json& data, bool deleted) {
    exec("INSERT INTO outbox(collection, uid, updated_at, deleted, json) VALUES(?, ?, ?, ?, ?)",
         {collection, uid, updatedAt, deleted ? 1 : 0, dumpJson(data)});
}

std::vector<Db::OutboxRow> Db::outboxBatch(int limit) {
    std::vector<OutboxRow> batch;
    // Ids grow with each insert, so id order is the order in which changes were queued.
    for (const Row& r : rows("SELECT id, collection, uid, updated_at, deleted, json FROM outbox "
                             "ORDER BY id LIMIT ?",
                             {limit}))
        batch.push_back(OutboxRow{r.value("id").toLongLong(), r.value("collection").toString(),
                                  r.value("uid").toString(), r.value("updated_at").toLongLong(),
                                  r.value("deleted").toLongLong() == 1,
                                  r.value("json").toString()});
    return batch;
}

int Db::outboxCount() {
    return rows("SELECT COUNT(*) c FROM outbox")[0].value("c").toInt();
}

// By id only, never by a range: changes queued while a batch was on its way stay queued.
void Db::outboxRemove(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    // One transaction for the whole list: either all the given ids go or none.
    WriteTransaction t(m_db, m_batchDepth);
    for (qint64 id : ids)
        exec("DELETE FROM outbox WHERE id = ?", {id});
    t.commit();
}
