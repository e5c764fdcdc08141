// The live relay's state in the PostgreSQL store: the main device's latest snapshots and the
// commands waiting for it. Every server on the database sees the same main device and queue:
// what must not interleave (taking the main role, numbering commands) locks the account's live
// row until the transaction ends.
#include "relay/mainrole.h"
#include "store/pgstore.h"

namespace kelvora::server {

namespace {
// Locks the account's live row for queueing: its last command id and its queue count.
pg::Result lockedLive(pg::Connection& c, std::int64_t account) {
    return c.exec("SELECT last_command, queued FROM live WHERE account = $1 FOR UPDATE",
                  pg::Params().integer(account));
}
} // namespace

LivePushResult PgStore::livePush(std::int64_t account, const LivePush& push, std::int64_t now,
                                 std::int64_t silenceMs, std::size_t maxCommands) {
    auto c = m_pool.take();
    pg::Transaction tx(*c);
    LivePushResult result;
    std::optional<MainHolder> current;
    // The account's first push makes its row, which is then locked by this transaction; a push
    // from another server at the same moment waits for it here and then finds the row. A push
    // that is refused rolls the row back.
    const pg::Result made =
        c->exec("INSERT INTO live(account, main_id, pushed_at) VALUES($1, $2, $3)"
                " ON CONFLICT(account) DO NOTHING RETURNING account",
                pg::Params().integer(account).text(push.mainId).integer(now));
    if (made.rows() == 0) {
        const pg::Result live =
            c->exec("SELECT main_id, main_name, pushed_at, epoch, last_push FROM live"
                    " WHERE account = $1 FOR UPDATE",
                    pg::Params().integer(account));
        if (live.rows() == 0)
            throw std::runtime_error("the live row went away");
        current =
            MainHolder{live.text(0, 0), live.integer(0, 2), live.integer(0, 3), live.integer(0, 4)};
        result.holder = live.text(0, 1);
    }
    const MainDecision d = decideMain(current, {push.mainId, push.epoch, push.n}, now, silenceMs);
    answerOf(d, push, result);
    if (!result.accepted)
        return result;
    if (d.handover) {
        const pg::Result stored =
            c->exec("SELECT dyn FROM live WHERE account = $1", pg::Params().integer(account));
        if (stored.rows() == 1)
            result.handover = handoverOf(stored.text(0, 0));
    }
    if (current && d.newHolder)
        // The snapshots stay for the new main device to merge; the name and battery were the
        // former one's.
        c->exec("UPDATE live SET main_id = $1, main_name = '', battery = NULL, charging = FALSE"
                " WHERE account = $2",
                pg::Params().text(push.mainId).integer(account));

    // NULL parameters leave the stored value as it is.
    pg::Params values;
    values.integer(now).integer(d.epoch).integer(d.lastPush);
    d.storeStatic&& push.mainName ? values.text(*push.mainName) : values.null();
    d.storeStatic&& push.staticVersion ? values.text(*push.staticVersion) : values.null();
    d.storeDyn&& push.dynJson ? values.text(*push.dynJson) : values.null();
    d.storeStatic&& push.battery ? values.integer(*push.battery) : values.null();
    d.storeStatic&& push.charging ? values.boolean(*push.charging) : values.null();
    values.integer(account);
    c->exec("UPDATE live SET pushed_at = $1, epoch = $2, last_push = $3,"
            " main_name = coalesce($4, main_name), static_version = coalesce($5, static_version),"
            " dyn = coalesce($6, dyn), battery = CASE WHEN $7::integer IS NULL THEN battery"
            " WHEN $7::integer < 0 THEN NULL ELSE $7::integer END,"
            " charging = coalesce($8::boolean, charging) WHERE account = $9",
            values);
    if (d.storeStatic && push.staticJson)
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
        c->exec("SELECT id, body, delivered_epoch FROM live_commands WHERE account = $1 ORDER BY id"
                " LIMIT $2",
                pg::Params().integer(account).integer(static_cast<std::int64_t>(maxCommands) + 1));
    for (int row = 0; row < waiting.rows(); ++row) {
        if (result.commands.size() == maxCommands) {
            result.moreWaiting = true;
            break;
        }
        result.commands.push_back({waiting.integer(row, 0), waiting.text(row, 1),
                                   inDoubt(waiting.integer(row, 2), d.epoch)});
    }
    if (!result.commands.empty())
        // The oldest are the ones handed out: every command up to the last of them.
        c->exec("UPDATE live_commands SET delivered_epoch = $1 WHERE account = $2 AND id <= $3"
                " AND delivered_epoch <> $1",
                pg::Params().integer(d.epoch).integer(account).integer(result.commands.back().id));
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
    if (live.integer(0, 1) >= static_cast<std::int64_t>(maxQueued))
        return {LiveQueueResult::Full, 0};
    const std::int64_t id = live.integer(0, 0) + 1;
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
