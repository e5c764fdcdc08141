// The changes the devices push and pull, in the SQLite store.
#include "store/sqlitestore.h"

#include <SQLiteCpp/Transaction.h>

namespace kelvora::server {

void SqliteStore::pushChanges(std::int64_t account, const std::vector<Change>& changes) {
    std::lock_guard lock(m_mutex);
    // Immediate: it takes the write lock first, so it waits (up to the busy timeout) for another
    // writer of the file; a transaction that reads before it writes would fail at once instead.
    SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
    std::int64_t seq = 0;
    {
        Query q = query("SELECT last_seq FROM accounts WHERE id = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        if (!q->executeStep())
            throw std::runtime_error("no such account");
        seq = q->getColumn(0).getInt64();
    }
    {
        // The newest change per record is all a restoring device needs; an equal time goes to
        // the incoming change, as on the devices. A replaced change moves to the end of the
        // account's sequence so that devices past its old place still receive it.
        Query q =
            query("INSERT INTO changes(account, collection, id, updated_at, deleted, data, seq)"
                  " VALUES(?, ?, ?, ?, ?, ?, ?)"
                  " ON CONFLICT(account, collection, id) DO UPDATE SET"
                  " updated_at = excluded.updated_at, deleted = excluded.deleted,"
                  " data = excluded.data, seq = excluded.seq"
                  " WHERE excluded.updated_at >= changes.updated_at");
        for (const Change& c : changes) {
            q->reset();
            q->bind(1, static_cast<std::int64_t>(account));
            q->bindNoCopy(2, c.collection);
            q->bindNoCopy(3, c.id);
            q->bind(4, static_cast<std::int64_t>(c.updatedAt));
            q->bind(5, c.deleted ? 1 : 0);
            q->bindNoCopy(6, c.data);
            q->bind(7, static_cast<std::int64_t>(seq + 1));
            if (q->exec() == 1)
                ++seq;
        }
    }
    Query q = query("UPDATE accounts SET last_seq = ? WHERE id = ?");
    q->bind(1, static_cast<std::int64_t>(seq));
    q->bind(2, static_cast<std::int64_t>(account));
    q->exec();
    tx.commit();
}

ChangePage SqliteStore::pullChanges(std::int64_t account, std::int64_t since, int limit,
                                    std::size_t maxBytes) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT collection, id, updated_at, deleted, data, seq FROM changes"
                    " WHERE account = ? AND seq > ? ORDER BY seq LIMIT ?");
    q->bind(1, static_cast<std::int64_t>(account));
    q->bind(2, static_cast<std::int64_t>(since));
    q->bind(3, limit + 1);
    ChangePage page;
    page.changes.reserve(static_cast<std::size_t>(limit));
    std::size_t bytes = 0;
    while (q->executeStep()) {
        if (static_cast<int>(page.changes.size()) == limit || bytes >= maxBytes) {
            page.more = true;
            break;
        }
        StoredChange c;
        c.collection = q->getColumn(0).getString();
        c.id = q->getColumn(1).getString();
        c.updatedAt = q->getColumn(2).getInt64();
        c.deleted = q->getColumn(3).getInt() != 0;
        c.data = q->getColumn(4).getString();
        c.seq = q->getColumn(5).getInt64();
        bytes += c.collection.size() + c.id.size() + c.data.size();
        page.changes.push_back(std::move(c));
    }
    return page;
}

} // namespace kelvora::server
