/*
 * Stores several carts and the "ometa" setting in one transaction, so that they change together or
 * not at all.
 */
#include "db/db.h"

void Db::saveCarts(const std::vector<std::pair<qint64, Cart>>& carts, const QString& orderMeta) {
    WriteTransaction t(m_db, m_batchDepth);
    for (const auto& [place, cart] : carts)
        saveCart(place, cart);
    exec("INSERT OR REPLACE INTO settings(key, value, updated_at) VALUES('ometa', ?, ?)",
         {orderMeta, _now()});
    t.commit();
}
