// The live relay's state in the SQLite store: the main device's latest snapshots and the
// commands waiting for it.
#include "relay/mainrole.h"
#include "store/sqlitestore.h"

#include <SQLiteCpp/Transaction.h>

namespace kelvora::server {

// Keeps a live row, a static snapshot and a queue of numbered commands for an account. A push
// first settles who holds the main role, then stores what that decision allows, drops the
// acknowledged commands and returns the oldest still waiting, all in one transaction. Queueing
// needs the live row, so an accepted push has to come before the first command. Each method holds
// m_mutex to its end, and the two that write also open an immediate transaction, so the row they
// read cannot change before they update it.
LivePushResult SqliteStore::livePush(std::int64_t account, const LivePush& push, std::int64_t now,
                                     std::int64_t silenceMs, std::size_t maxCommands) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
    LivePushResult result;
    std::optional<MainHolder> current;
    {
        Query q = query("SELECT main_id, main_name, pushed_at, epoch, last_push FROM live"
                        " WHERE account = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        if (q->executeStep()) {
            current = MainHolder{q->getColumn(0).getString(), q->getColumn(2).getInt64(),
                                 q->getColumn(3).getInt64(), q->getColumn(4).getInt64()};
            result.holder = q->getColumn(1).getString();
        }
    }
    const MainDecision d = decideMain(current, {push.mainId, push.epoch, push.n}, now, silenceMs);
    answerOf(d, push, result);
    // A refused push leaves before the first write: the snapshots, pushed_at and the queue stay as
    // they were, and its ack is not applied.
    if (!result.accepted)
        return result;
    // Read before the update below, which may replace dyn with the snapshot of this push.
    if (d.handover) {
        Query q = query("SELECT dyn FROM live WHERE account = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        if (q->executeStep())
            result.handover = handoverOf(q->getColumn(0).getString());
    }
    // A first push makes only a bare row here; the update that follows fills in the rest, so new
    // and existing accounts share one path.
    if (!current) {
        Query q = query("INSERT INTO live(account, main_id, pushed_at) VALUES(?, ?, ?)");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bindNoCopy(2, push.mainId);
        q->bind(3, static_cast<std::int64_t>(now));
        q->exec();
    } else if (d.newHolder) {
        // The snapshots stay for the new main device to merge; the name and battery were the
        // former one's.
        Query q = query("UPDATE live SET main_id = ?, main_name = '', battery = NULL, charging = 0"
                        " WHERE account = ?");
        q->bindNoCopy(1, push.mainId);
        q->bind(2, static_cast<std::int64_t>(account));
        q->exec();
    }
    {
        // NULL parameters leave the stored value as it is.
        Query q = query("UPDATE live SET pushed_at = ?, epoch = ?, last_push = ?,"
                        " main_name = coalesce(?, main_name),"
                        " static_version = coalesce(?, static_version), dyn = coalesce(?, dyn),"
                        " battery = CASE WHEN ? IS NULL THEN battery WHEN ? < 0 THEN NULL"
                        " ELSE ? END, charging = coalesce(?, charging) WHERE account = ?");
        // SQLite reads a parameter that was never bound as NULL, so the positions skipped below
        // count as absent values. The statement must therefore start without bindings from an
        // earlier run.
        q->bind(1, static_cast<std::int64_t>(now));
        q->bind(2, static_cast<std::int64_t>(d.epoch));
        q->bind(3, static_cast<std::int64_t>(d.lastPush));
        if (d.storeStatic) {
            if (push.mainName)
                q->bindNoCopy(4, *push.mainName);
            if (push.staticVersion)
                q->bindNoCopy(5, *push.staticVersion);
            if (push.battery) {
                // Each question mark is a position of its own, so the one value is bound three
                // times. With 80 the column becomes 80, with -1 it becomes NULL, and with no value
                // it stays.
                q->bind(7, *push.battery);
                q->bind(8, *push.battery);
                q->bind(9, *push.battery);
            }
            if (push.charging)
                q->bind(10, *push.charging ? 1 : 0);
        }
        if (d.storeDyn && push.dynJson)
            q->bindNoCopy(6, *push.dynJson);
        q->bind(11, static_cast<std::int64_t>(account));
        q->exec();
    }
    if (d.storeStatic && push.staticJson) {
        Query q = query("INSERT INTO live_static(account, version, body) VALUES(?, ?, ?)"
                        " ON CONFLICT(account) DO UPDATE SET version = excluded.version,"
                        " body = excluded.body");
        q->bind(1, static_cast<std::int64_t>(account));
        // Copied: the text of an absent version is a temporary.
        q->bind(2, push.staticVersion ? *push.staticVersion : std::string());
        q->bindNoCopy(3, *push.staticJson);
        q->exec();
    }
    // An ack covers every id up to it: with 5, 6, 7 and 8 queued, an ack of 7 leaves 8. This runs
    // before the select below, so acknowledged commands are not handed out again.
    if (push.ack > 0) {
        Query q = query("DELETE FROM live_commands WHERE account = ? AND id <= ?");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bind(2, static_cast<std::int64_t>(push.ack));
        const int dropped = q->exec();
        // Counts the rows really deleted, so a repeated ack takes nothing more off queued.
        if (dropped > 0) {
            Query u = query("UPDATE live SET queued = max(0, queued - ?) WHERE account = ?");
            u->bind(1, dropped);
            u->bind(2, static_cast<std::int64_t>(account));
            u->exec();
        }
    }
    {
        Query q = query("SELECT id, body, delivered_epoch FROM live_commands WHERE account = ?"
                        " ORDER BY id LIMIT ?");
        q->bind(1, static_cast<std::int64_t>(account));
        // One row more than may be handed out: with a maximum of 50 and 51 waiting, the last row
        // only sets moreWaiting.
        q->bind(2, static_cast<std::int64_t>(maxCommands + 1));
        while (q->executeStep()) {
            if (result.commands.size() == maxCommands) {
                result.moreWaiting = true;
                break;
            }
            // Uses the epoch of the earlier delivery, so the rows must be read before the update
            // below overwrites it.
            result.commands.push_back({q->getColumn(0).getInt64(), q->getColumn(1).getString(),
                                       inDoubt(q->getColumn(2).getInt64(), d.epoch)});
        }
    }
    // Handed out commands stay in the table, marked with this epoch, until a later push
    // acknowledges them.
    if (!result.commands.empty()) {
        // The oldest are the ones handed out: every command up to the last of them.
        Query q = query("UPDATE live_commands SET delivered_epoch = ? WHERE account = ?"
                        " AND id <= ? AND delivered_epoch <> ?");
        q->bind(1, static_cast<std::int64_t>(d.epoch));
        q->bind(2, static_cast<std::int64_t>(account));
        q->bind(3, static_cast<std::int64_t>(result.commands.back().id));
        q->bind(4, static_cast<std::int64_t>(d.epoch));
        q->exec();
    }
    // The marks and deletions are stored before the caller sees the commands.
    tx.commit();
    return result;
}

// Adds a command and raises last_command and queued in the same transaction. With last_command 41,
// queued 2 and a maximum of 3 it returns id 42; the next call finds queued at 3 and returns Full.
// Both refusals return id 0 and write nothing.
std::pair<LiveQueueResult, std::int64_t>
SqliteStore::liveQueue(std::int64_t account, const std::string& body, std::size_t maxQueued) {
    std::lock_guard lock(m_mutex);
    SQLite::Transaction tx(m_db, SQLite::TransactionBehavior::IMMEDIATE);
    std::int64_t id = 0;
    {
        Query q = query("SELECT last_command, queued FROM live WHERE account = ?");
        q->bind(1, static_cast<std::int64_t>(account));
        if (!q->executeStep())
            return {LiveQueueResult::NoMain, 0};
        if (q->getColumn(1).getInt64() >= static_cast<std::int64_t>(maxQueued))
            return {LiveQueueResult::Full, 0};
        // Counted from the live row, not from the highest queued id: acknowledged commands are
        // deleted, and a reused id could be dropped by an old ack.
        id = q->getColumn(0).getInt64() + 1;
    }
    {
        Query q = query("INSERT INTO live_commands(account, id, body) VALUES(?, ?, ?)");
        q->bind(1, static_cast<std::int64_t>(account));
        q->bind(2, static_cast<std::int64_t>(id));
        q->bindNoCopy(3, body);
        q->exec();
    }
    Query q = query("UPDATE live SET last_command = ?, queued = queued + 1 WHERE account = ?");
    q->bind(1, static_cast<std::int64_t>(id));
    q->bind(2, static_cast<std::int64_t>(account));
    q->exec();
    tx.commit();
    return {LiveQueueResult::Queued, id};
}

// Empty until a push has made the account's row. A single select sees one state, so no transaction
// is opened.
std::optional<LiveView> SqliteStore::liveView(std::int64_t account) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT main_id, main_name, pushed_at, static_version, dyn, battery, charging"
                    " FROM live WHERE account = ?");
    q->bind(1, static_cast<std::int64_t>(account));
    if (!q->executeStep())
        return std::nullopt;
    LiveView v;
    v.mainId = q->getColumn(0).getString();
    v.mainName = q->getColumn(1).getString();
    v.pushedAt = q->getColumn(2).getInt64();
    v.staticVersion = q->getColumn(3).getString();
    v.dynJson = q->getColumn(4).getString();
    // A NULL column would read as 0, so an unknown battery level is left unset.
    if (!q->getColumn(5).isNull())
        v.battery = q->getColumn(5).getInt();
    v.charging = q->getColumn(6).getInt() != 0;
    return v;
}

// Can be empty even when liveView finds a row, since only a push that carries a static body fills
// this table.
std::optional<LiveStatic> SqliteStore::liveStatic(std::int64_t account) {
    std::lock_guard lock(m_mutex);
    Query q = query("SELECT version, body FROM live_static WHERE account = ?");
    q->bind(1, static_cast<std::int64_t>(account));
    if (!q->executeStep())
        return std::nullopt;
    return LiveStatic{q->getColumn(0).getString(), q->getColumn(1).getString()};
}

} // namespace kelvora::server
