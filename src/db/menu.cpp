/*
 * Writes menu items and categories, each change in one transaction with its outbox entry: the row
 * is changed first, then queued by id, then committed. Deletions only mark the row. Items hold
 * their category by name and not by id, which is why a rename has to rewrite them too.
 */
#include "db/db.h"

qint64 Db::insertItem(const MenuItem& item) {
    const long long now = _now();
    const Row v = item.toMap();
    WriteTransaction t(m_db, m_batchDepth);
    exec("INSERT INTO menu_items(name, price, gst, category, veg, half_price, in_stock, addons, "
         "image, code, image_b64, uid, updated_at, deleted) "
         "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
         {v["name"], v["price"], v["gst"], v["category"], v["veg"], v["half_price"], v["in_stock"],
          v["addons"], v["image"], v["code"], v["image_b64"], newUid(), now});
    // Read before _enqueueItem, because queueing inserts into the outbox and would replace the
    // last row id.
    const qint64 id = m_db.getLastInsertRowid();
    _enqueueItem(t, id);
    t.commit();
    return id;
}

void Db::updateItem(const MenuItem& item) {
    const long long now = _now();
    const Row v = item.toMap();
    WriteTransaction t(m_db, m_batchDepth);
    // The uid and the deleted mark are not written, so an edited item stays the same record for
    // the other devices and a deleted one is not revived.
    exec("UPDATE menu_items SET name = ?, price = ?, gst = ?, category = ?, veg = ?, "
         "half_price = ?, in_stock = ?, addons = ?, image = ?, code = ?, image_b64 = ?, "
         "updated_at = ? WHERE id = ?",
         {v["name"], v["price"], v["gst"], v["category"], v["veg"], v["half_price"], v["in_stock"],
          v["addons"], v["image"], v["code"], v["image_b64"], now, item.id});
    _enqueueItem(t, item.id);
    t.commit();
}

void Db::deleteItem(qint64 id) {
    WriteTransaction t(m_db, m_batchDepth);
    exec("UPDATE menu_items SET deleted = 1, updated_at = ? WHERE id = ?", {_now(), id});
    _enqueueItem(t, id, true);
    t.commit();
}

qint64 Db::insertCategory(const QString& name) {
    WriteTransaction t(m_db, m_batchDepth);
    // A new category goes last: with sorts 1, 2 and 5 it gets 6, and the first one gets 1 because
    // MAX over no rows is NULL. Deleted categories do not count.
    const qint64 sort =
        rows("SELECT COALESCE(MAX(sort), 0) m FROM categories WHERE deleted = 0")[0]["m"]
            .toLongLong() +
        1;
    exec("INSERT INTO categories(name, sort, hidden, uid, updated_at, deleted) "
         "VALUES(?, ?, 0, ?, ?, 0)",
         {name, sort, newUid(), _now()});
    const qint64 id = m_db.getLastInsertRowid();
    _enqueueCategory(t, id);
    t.commit();
    return id;
}

void Db::renameCategory(qint64 id, const QString& name) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    // The old name must be read before the update, as it is the only link to the items that
    // follow.
    const QString oldName = rowById("categories", id)["name"].toString();
    exec("UPDATE categories SET name = ?, updated_at = ? WHERE id = ?", {name, now, id});
    _enqueueCategory(t, id);
    // The items follow their category, in the same change.
    for (const Row& item :
         rows("SELECT id FROM menu_items WHERE category = ? AND deleted = 0", {oldName})) {
        const qint64 itemId = item["id"].toLongLong();
        exec("UPDATE menu_items SET category = ?, updated_at = ? WHERE id = ?",
             {name, now, itemId});
        _enqueueItem(t, itemId);
    }
    t.commit();
}

void Db::setCategoryHidden(qint64 id, bool hidden) {
    WriteTransaction t(m_db, m_batchDepth);
    exec("UPDATE categories SET hidden = ?, updated_at = ? WHERE id = ?",
         {hidden ? 1 : 0, _now(), id});
    _enqueueCategory(t, id);
    t.commit();
}

void Db::reorderCategories(const std::vector<qint64>& ids) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    qint64 sort = 0;
    for (qint64 id : ids) {
        // Positions start at 1 in list order: ids 7, 3, 5 get sorts 1, 2, 3. A category not in the
        // list keeps its old sort.
        exec("UPDATE categories SET sort = ?, updated_at = ? WHERE id = ?", {++sort, now, id});
        _enqueueCategory(t, id);
    }
    t.commit();
}

void Db::deleteCategory(qint64 id) {
    WriteTransaction t(m_db, m_batchDepth);
    // Only the category is marked; its items keep the name, and itemCountInCategory still counts
    // them.
    exec("UPDATE categories SET deleted = 1, updated_at = ? WHERE id = ?", {_now(), id});
    _enqueueCategory(t, id, true);
    t.commit();
}

int Db::itemCountInCategory(const QString& name) {
    return rows("SELECT COUNT(*) c FROM menu_items WHERE category = ? AND deleted = 0",
                {name})[0]["c"]
        .toInt();
}
