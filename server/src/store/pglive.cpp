// The live relay's state in the PostgreSQL store: the main device's latest snapshots and the
// commands waiting for it. Every server on the database sees the same main device and queue:
// what must not interleave (taking the main role, numbering commands) locks the account's live
// row until the transaction ends.
#include "store/pgstore.h"

namespace kelvora::server {

namespace {
// Locks the account's live row: its holder, its last push time and its queue count.
pg::Result lockedLive(pg::Connection& c, std::int64_t account) {
    return c.exec("SELECT main_id, main_name, pushed_at, last_command, queued FROM live"
                  " WHERE account = $1 FOR UPDATE",
                  pg::Params().integer(account));
}
} // namespace

LivePushResult PgStore::livePush(std::int64_t account, const LivePush& push, std::int64_t now,
                                 std::int64_t silenceMs, std::size_t maxCommands) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    LivePushResult result;
    // The account's first push makes its row, which is then locked by this transaction; a push
    // from another server at the same moment waits for it here and then finds the row.
    const pg::Result made =
        c->exec("INSERT INTO live(account, main_id, pushed_at) VALUES($1, $2, $3)"
                " ON CONFLICT(account) DO NOTHING RETURNING account",
                pg::Params().integer(account).text(push.mainId).integer(now));
    if (made.rows() == 1) {
        result.newMain = true;
    } else {
        const pg::Result live = lockedLive(*c, account);
        if (live.rows() == 0)
            throw std::runtime_error("the live row went away");
        if (live.text(0, 0) != push.mainId) {
            if (now - live.integer(0, 2) < silenceMs) {
                result.holder = live.text(0, 1);
                return result;
            }
            result.newMain = true;
            // The former main device's orders are not this one's: its snapshots and battery go.
            c->exec("UPDATE live SET main_id = $1, main_name = '', static_version = '',"
                    " dyn = '{}', battery = NULL, charging = FALSE WHERE account = $2",
                    pg::Params().text(push.mainId).integer(account));
            c->exec("DELETE FROM live_static WHERE account = $1", pg::Params().integer(account));
        }
    }
    result.accepted = true;

    // NULL parameters leave the stored value as it is.
    pg::Params values;
    values.integer(now);
    push.mainName ? values.text(*push.mainName) : values.null();
    push.staticVersion ? values.text(*push.staticVersion) : values.null();
    push.dynJson ? values.text(*push.dynJson) : values.null();
    push.battery ? values.integer(*push.battery) : values.null();
    push.charging ? values.boolean(*push.charging) : values.null();
    values.integer(account);
    c->exec("UPDATE live SET pushed_at = $1, main_name = coalesce($2, main_name),"
            " static_version = coalesce($3, static_version), dyn = coalesce($4, dyn),"
            " battery = CASE WHEN $5::integer IS NULL THEN battery WHEN $5::integer < 0 THEN NULL"
            " ELSE $5::integer END, charging = coalesce($6::boolean, charging)"
            " WHERE account = $7",
            values);
    if (push.staticJson)
        c->exec("INSERT INTO live_static(account, version, body) VALUES($1, $2, $3)"
                " ON CONFLICT(account) DO UPDATE SET version = excluded.version,"
                " body = excluded.body",
                pg::Params()
                    .integer(account)
                    .text(push.staticVersion ? *push.staticVersion : std::string())
                    .text(*push.staticJson));
    if (push.ack > 0) {
        const pg::Result dropped =
            c->exec("DELETE FROM live_commands WHERE account = $1 AND id <= $2",
                    pg::Params().integer(account).integer(push.ack));
        if (dropped.affected() > 0)
            c->exec("UPDATE live SET queued = greatest(0, queued - $1) WHERE account = $2",
                    pg::Params().integer(dropped.affected()).integer(account));
    }
    const pg::Result waiting =
        c->exec("SELECT id, body FROM live_commands WHERE account = $1 ORDER BY id LIMIT $2",
                pg::Params().integer(account).integer(static_cast<std::int64_t>(maxCommands) + 1));
    for (int row = 0; row < waiting.rows(); ++row) {
        if (result.commands.size() == maxCommands) {
            result.moreWaiting = true;
            break;
        }
        result.commands.push_back({waiting.integer(row, 0), waiting.text(row, 1)});
    }
    tx.commit();
    return result;
}

std::pair<LiveQueueResult, std::int64_t>
PgStore::liveQueue(std::int64_t account, const std::string& body, std::size_t maxQueued) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    // Locked until the commit: commands queued on several servers at once take their ids one
    // after the other, without gaps or twins.
    const pg::Result live = lockedLive(*c, account);
    if (live.rows() == 0)
        return {LiveQueueResult::NoMain, 0};
    if (live.integer(0, 4) >= static_cast<std::int64_t>(maxQueued))
        return {LiveQueueResult::Full, 0};
    const std::int64_t id = live.integer(0, 3) + 1;
    c->exec("INSERT INTO live_commands(account, id, body) VALUES($1, $2, $3)",
            pg::Params().integer(account).integer(id).text(body));
    c->exec("UPDATE live SET last_command = $1, queued = queued + 1 WHERE account = $2",
            pg::Params().integer(id).integer(account));
    tx.commit();
    return {LiveQueueResult::Queued, id};
}

std::optional<LiveView> PgStore::liveView(std::int64_t account) {
    auto c = m_pool.take();
    const pg::Result r =
        c->exec("SELECT main_id, main_name, pushed_at, static_version, dyn, battery, charging"
                " FROM live WHERE account = $1",
                pg::Params().integer(account));
    if (r.rows() == 0)
        return std::nullopt;
    LiveView v;
    v.mainId = r.text(0, 0);
    v.mainName = r.text(0, 1);
    v.pushedAt = r.integer(0, 2);
    v.staticVersion = r.text(0, 3);
    v.dynJson = r.text(0, 4);
    if (!r.isNull(0, 5))
        v.battery = static_cast<int>(r.integer(0, 5));
    v.charging = r.boolean(0, 6);
    return v;
}

std::optional<LiveStatic> PgStore::liveStatic(std::int64_t account) {
    auto c = m_pool.take();
    const pg::Result r = c->exec("SELECT version, body FROM live_static WHERE account = $1",
                                 pg::Params().integer(account));
    if (r.rows() == 0)
        return std::nullopt;
    return LiveStatic{r.text(0, 0), r.text(0, 1)};
}

} // namespace kelvora::server
