// The changes the devices push and pull, in the PostgreSQL store.
#include "store/pgstore.h"

namespace kelvora::server {

void PgStore::pushChanges(std::int64_t account, const std::vector<Change>& changes) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // The account's row stays locked until the commit: pushes of one account take their cursors
    // one after the other on every server, so a device never sees a later cursor before an
    // earlier one is committed.
    const pg::Result last = c->exec("SELECT last_seq FROM accounts WHERE id = $1 FOR UPDATE",
                                    pg::Params().integer(account));
    if (last.rows() == 0)
        throw std::runtime_error("no such account");
    std::int64_t seq = last.integer(0, 0);
    for (const Change& ch : changes) {
        // The newest change per record is all a restoring device needs; an equal time goes to
        // the incoming change, as on the devices. A replaced change moves to the end of the
        // account's sequence so that devices past its old place still receive it.
        const pg::Result r =
            c->exec("INSERT INTO changes(account, collection, id, updated_at, deleted, data, seq)"
                    " VALUES($1, $2, $3, $4, $5, $6, $7)"
                    " ON CONFLICT(account, collection, id) DO UPDATE SET"
                    " updated_at = excluded.updated_at, deleted = excluded.deleted,"
                    " data = excluded.data, seq = excluded.seq"
                    " WHERE excluded.updated_at >= changes.updated_at",
                    pg::Params()
                        .integer(account)
                        .text(ch.collection)
                        .text(ch.id)
                        .integer(ch.updatedAt)
                        .boolean(ch.deleted)
                        .text(ch.data)
                        .integer(seq + 1));
        if (r.affected() == 1)
            ++seq;
    }
    c->exec("UPDATE accounts SET last_seq = $1 WHERE id = $2",
            pg::Params().integer(seq).integer(account));
    tx.commit();
}

ChangePage PgStore::pullChanges(std::int64_t account, std::int64_t since, int limit,
                                std::size_t maxBytes) {
    auto c = m_pool.take();
    // Only the rows of the page travel: a row is in it while the rows before it hold less than
    // maxBytes (so at least one), and "rows" counts the candidates, to tell whether more wait.
    const pg::Result r = c->exec(
        "SELECT collection, id, updated_at, deleted, data, seq, rows FROM ("
        "  SELECT *, COUNT(*) OVER () AS rows,"
        "   COALESCE(SUM(octet_length(collection) + octet_length(id) + octet_length(data))"
        "    OVER (ORDER BY seq ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS before"
        "  FROM (SELECT collection, id, updated_at, deleted, data, seq FROM changes"
        "   WHERE account = $1 AND seq > $2 ORDER BY seq LIMIT $3::bigint + 1) AS candidates"
        " ) AS sized WHERE before < $4::bigint ORDER BY seq LIMIT $3::bigint",
        pg::Params().integer(account).integer(since).integer(limit).integer(
            static_cast<std::int64_t>(maxBytes)));
    ChangePage page;
    page.changes.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row) {
        StoredChange ch;
        ch.collection = r.text(row, 0);
        ch.id = r.text(row, 1);
        ch.updatedAt = r.integer(row, 2);
        ch.deleted = r.boolean(row, 3);
        ch.data = r.text(row, 4);
        ch.seq = r.integer(row, 5);
        page.changes.push_back(std::move(ch));
    }
    page.more = r.rows() > 0 && r.integer(0, 6) > r.rows();
    return page;
}

} // namespace kelvora::server
