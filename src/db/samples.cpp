#include "db/db.h"
#include "db/schema.h"

#include <QSet>

namespace {
// An item nobody touched: one of the sample items of a new file, never changed since. Items
// of files from before change times existed also carry 0, so the time alone is no proof.
bool untouchedSample(const Row& row) {
    return row.value("updated_at").toLongLong() <= 1 &&
           schema::isSampleItem(row.value("name").toString(), row.value("price").toDouble());
}
} // namespace

// After the first pull, a real item here means the cloud already had a menu: the samples
// would only stand in its way. Local marks only; nothing is queued.
void Db::dropUntouchedSampleItemsIfCloudHasMenu() {
    const std::vector<Row> items = rows("SELECT id, name, price, updated_at FROM menu_items "
                                        "WHERE deleted = 0 ORDER BY id");
    if (std::all_of(items.begin(), items.end(), untouchedSample))
        return;
    WriteTransaction t(m_db, m_batchDepth);
    for (const Row& row : items)
        if (untouchedSample(row))
            exec("UPDATE menu_items SET deleted = 1 WHERE id = ?", {row.value("id")});
    t.commit();
}

// Samples the cloud menu lacks by name become real items and travel.
int Db::promoteSampleItems() {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    const std::vector<Row> items = rows("SELECT id, name, price, updated_at FROM menu_items "
                                        "WHERE deleted = 0 ORDER BY id");
    QSet<QString> realNames;
    for (const Row& row : items)
        if (!untouchedSample(row))
            realNames.insert(row.value("name").toString().toLower());
    int promoted = 0;
    for (const Row& row : items) {
        if (!untouchedSample(row) || realNames.contains(row.value("name").toString().toLower()))
            continue;
        const qint64 id = row.value("id").toLongLong();
        exec("UPDATE menu_items SET updated_at = ? WHERE id = ?", {now, id});
        _enqueueItem(t, id);
        ++promoted;
    }
    t.commit();
    return promoted;
}

void Db::setItemImagePath(qint64 id, const QString& path) {
    exec("UPDATE menu_items SET image = ? WHERE id = ?", {path, id});
}
