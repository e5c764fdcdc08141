/*
 * Brings the local database and the server level, one run at a time: the outbox is pushed in
 * batches until it is empty, then pages are pulled from the stored cursor and applied in slices.
 * syncNow starts a run, and each answer or timer calls the next step, so m_busy, m_link,
 * m_batchSize and m_page carry the run between calls. Each path has to end in finish, which frees
 * the service for the next run and answers the waiting callers. The methods take no locks and
 * count on running on one thread.
 */
#include "cloud/syncservice.h"

#include "state/appstate.h"

#include <algorithm>
#include <iterator>
#include <QDebug>
#include <QPointer>

namespace {
QString failed(const std::exception& e) {
    return QStringLiteral("Sync failed: %1").arg(QString::fromUtf8(e.what()));
}

// A refusal the server will give this batch every time: it is split, and a single change it
// refuses is set aside. Anything else (no answer, a time-out, a 5xx, a sign-in) is tried again
// by a later run.
bool refusedForGood(const ApiError& error) {
    return error.status == 400 || error.status == 413;
}

// A fraction is cut toward zero (2.9 gives 2); anything that is no number, such as the null put in
// for a missing member, gives 0.
long long wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float())
        return static_cast<long long>(value.get<double>());
    return 0;
}
} // namespace

SyncService::SyncService(Db& db, const Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent), m_db(db), m_clock(clock), m_hooks(std::move(hooks)) {
    m_kickTimer.setSingleShot(true);
    m_kickTimer.setInterval(kickDelayMs);
    connect(&m_kickTimer, &QTimer::timeout, this, [this] { syncNow([](auto) {}); });
}

// The hooks keep a reference to the state, so it must outlive this service.
SyncService::SyncService(AppState& state, QObject* parent)
    : SyncService(
          state.db(), state.clock(),
          Hooks{[&state] { return state.api(); },
                [&state](const QString& key, const QString& value) { state.saveLocal(key, value); },
                [&state] { state.onPulled(); }},
          parent) {
    m_state = &state;
    state.setSync(this);
    // The joining result is dropped: finish runs whether or not it failed.
    state.setJoinCloud([&state](std::function<void()> finish) {
        state.joinCloud([finish = std::move(finish)](std::optional<QString>) { finish(); });
    });
}

SyncService::~SyncService() {
    // Unhooks only itself: if another service has registered since, its registration stays.
    if (m_state && m_state->sync() == this) {
        m_state->setSync(nullptr);
        m_state->setJoinCloud({});
    }
}

void SyncService::kick() {
    // Starting a running timer restarts it, so a burst of changes leads to one run, kickDelayMs
    // after the last of them.
    m_kickTimer.start();
}

qint64 SyncService::waitingCount() {
    try {
        return m_db.outboxCount();
    } catch (const std::exception& e) {
        qWarning() << "Could not count the outbox:" << e.what();
        return 0;
    }
}

void SyncService::syncIfNeeded() {
    // Starts as true so that a failed count leads to a sync rather than to a skipped one.
    bool waiting = true;
    try {
        waiting = m_db.outboxCount() > 0;
    } catch (const std::exception& e) {
        qWarning() << "Could not count the outbox:" << e.what();
    }
    if (waiting || !m_lastSyncAt || m_clock.nowMs() - *m_lastSyncAt >= staleAfterMs)
        syncNow([](auto) {});
}

void SyncService::syncNow(Done done) {
    // Queued before the busy test, so a caller that comes during a run joins it and is answered
    // when it ends.
    m_waiting.push_back(std::move(done));
    if (m_busy)
        return;
    m_busy = true;
    m_applied = false;
    m_batchSize = pushBatchSize;
    m_link = m_hooks.api();
    m_progress = Progress{true, 0, waitingCount(), 0};
    emit progressChanged();
    pushNext();
}

void SyncService::pushNext() {
    std::vector<Db::OutboxRow> rows;
    Json changes = Json::array();
    std::vector<qint64> ids;
    try {
        rows = m_db.outboxBatch(m_batchSize);
        for (const Db::OutboxRow& row : rows) {
            Json data = Json::parse(toUtf8(row.json), nullptr, false);
            if (!data.is_object()) {
                // A stored change that is no JSON object can never be sent.
                m_db.outboxSetAside(row.id, QStringLiteral("The stored change is not readable"));
                // Starts over with a fresh batch. This relies on outboxBatch no longer returning a
                // row that was set aside; otherwise the recursion would not end.
                return pushNext();
            }
            changes.push_back(Json{{"collection", toUtf8(row.collection)},
                                   {"id", toUtf8(row.uid)},
                                   {"updatedAt", row.updatedAt},
                                   {"deleted", row.deleted},
                                   {"data", std::move(data)}});
            // Kept in step with `changes`: these are the rows to remove or set aside once the
            // server has answered.
            ids.push_back(row.id);
        }
    } catch (const std::exception& e) {
        return finish(failed(e));
    }
    // An empty outbox is the step from pushing to pulling, so local changes have left before
    // remote ones are applied.
    if (ids.empty())
        return pull(storedCursor());
    m_link->post(QStringLiteral("/sync/push"), Json{{"changes", std::move(changes)}},
                 [self = QPointer<SyncService>(this), ids](const ApiResult& r) {
                     if (self)
                         self->pushed(ids, r);
                 });
}

void SyncService::pushed(const std::vector<qint64>& ids, const ApiResult& r) {
    try {
        if (r.ok()) {
            // Rows go only after the server accepted them, so a run that breaks off earlier sends
            // them again.
            m_db.outboxRemove(ids);
            m_progress.sent += static_cast<qint64>(ids.size());
            // Changes made during the run are sent in it too. The outbox is not counted again:
            // with a first upload in it, a count reads the whole table.
            m_progress.toSend = std::max(m_progress.toSend, m_progress.sent);
            emit progressChanged();
            // Grows back after a split: 3 becomes 6, then 12, up to pushBatchSize.
            m_batchSize = std::min(pushBatchSize, m_batchSize * 2);
            return pushNext();
        }
        if (!refusedForGood(*r.error))
            return finish(r.error->message);
        // The half is taken from the rows really sent, as a batch may hold fewer than m_batchSize,
        // and is rounded up: 5 refused rows lead to batches of 3, then 2, then 1.
        if (ids.size() > 1) {
            // Halves until the one change the server refuses is alone.
            m_batchSize = static_cast<int>((ids.size() + 1) / 2);
            return pushNext();
        }
        // Setting the lone refused change aside lets those behind it go on at full batch size.
        m_db.outboxSetAside(ids.front(), QStringLiteral("Refused by the server (%1): %2")
                                             .arg(r.error->status)
                                             .arg(r.error->message));
        m_batchSize = pushBatchSize;
        pushNext();
    } catch (const std::exception& e) {
        finish(failed(e));
    }
}

long long SyncService::storedCursor() {
    const std::vector<Row> found =
        m_db.rows("SELECT value FROM settings WHERE key = 'sync_cursor'");
    bool ok = false;
    // `ok` stays false without a row and becomes false for text that is no number; both give 0,
    // which pulls from the start.
    const long long cursor = found.empty() ? 0 : found[0].value("value").toLongLong(&ok);
    return ok ? cursor : 0;
}

void SyncService::pull(long long cursor) {
    m_link->get(QStringLiteral("/sync/pull?since=%1&limit=%2").arg(cursor).arg(pullPageSize),
                [self = QPointer<SyncService>(this), cursor](const ApiResult& r) {
                    if (self)
                        self->pulled(cursor, r);
                });
}

void SyncService::pulled(long long cursor, const ApiResult& r) {
    if (!r.ok())
        return finish(r.error->message);
    try {
        const auto list = r.answer.find("changes");
        const auto next = r.answer.find("next");
        if (list == r.answer.end() || !list->is_array())
            throw std::runtime_error("the server's answer has no list of changes");
        // There is no fallback for the cursor: it is stored with the page, and a made-up one could
        // skip changes.
        if (next == r.answer.end() || !next->is_number_integer())
            throw std::runtime_error("the server's answer has no cursor");
        std::vector<Db::RemoteChange> changes;
        changes.reserve(list->size());
        // The whole list is converted before the first slice is applied, so a malformed entry
        // fails the run with nothing of this page written.
        for (const Json& c : *list) {
            if (!c.is_object())
                throw std::runtime_error("a change of the server's answer is not an object");
            const auto data = c.find("data");
            const auto deleted = c.find("deleted");
            // Only a true boolean counts as deleted, and missing data is passed on as null.
            changes.push_back(Db::RemoteChange{textMember(c, "collection"), textMember(c, "id"),
                                               wholeNumber(c.value("updatedAt", Json())),
                                               deleted != c.end() && deleted->is_boolean() &&
                                                   deleted->get<bool>(),
                                               data != c.end() ? *data : Json()});
        }
        const auto more = r.answer.find("more");
        m_page = PulledPage{std::move(changes), 0, cursor, next->get<long long>(),
                            more != r.answer.end() && more->is_boolean() && more->get<bool>()};
    } catch (const std::exception& e) {
        return finish(failed(e));
    }
    applyPageSlice();
}

// A page is applied in slices, each its own transaction, with the event loop running between
// them, so that the screens stay responsive during a restore. The cursor moves with the last
// slice only; the earlier ones keep it where it was, so a run stopped between two slices pulls
// the page again (applying a change twice changes nothing).
void SyncService::applyPageSlice() {
    try {
        PulledPage& page = *m_page;
        // With slices of 100, a page of 250 ends at 100, 200 and 250. An empty page is its own
        // last slice, so its new cursor is still stored.
        const std::size_t end = std::min(page.changes.size(), page.done + pageSliceSize);
        const bool last = end == page.changes.size();
        // Moved out, not copied: the page is not read again.
        const std::vector<Db::RemoteChange> slice(
            std::make_move_iterator(page.changes.begin() + page.done),
            std::make_move_iterator(page.changes.begin() + end));
        const Db::PageResult result = m_db.applyPulledPage(slice, last ? page.next : page.cursor);
        if (result.applied > 0)
            m_applied = true;
        m_progress.received += static_cast<qint64>(slice.size());
        emit progressChanged();
        page.done = end;
        if (!last) {
            // A zero timer returns to the event loop first; with `this` as its context it does not
            // fire once the service is destroyed.
            QTimer::singleShot(0, this, [this] { applyPageSlice(); });
            return;
        }
        // Taken out before the reset, after which `page` refers to nothing; the next answer fills
        // m_page anew.
        const PulledPage done = std::move(*m_page);
        m_page.reset();
        if (done.more) {
            // Without this check, a server that keeps answering "more" with the same cursor would
            // be asked for the same page forever.
            if (done.next <= done.cursor)
                throw std::runtime_error("the server's cursor did not move");
            return pull(done.next);
        }
    } catch (const std::exception& e) {
        return finish(failed(e));
    }
    complete();
}

void SyncService::complete() {
    const qint64 now = m_clock.nowMs();
    // Set before the hooks, so a failure in them does not make syncIfNeeded treat the data as
    // stale.
    m_lastSyncAt = now;
    try {
        if (m_applied)
            m_hooks.onPulled();
        m_hooks.saveLocal(QStringLiteral("last_backup_ms"), QString::number(now));
    } catch (const std::exception& e) {
        return finish(failed(e));
    }
    finish(std::nullopt);
}

void SyncService::finish(std::optional<QString> failure) {
    m_lastError = failure;
    // The run's state is cleared before the callbacks, so one of them may call syncNow and start a
    // new run.
    m_busy = false;
    m_link.reset();
    m_page.reset();
    m_progress.running = false;
    emit progressChanged();
    // Callers that came during the run learn its result, not a success it did not have.
    std::vector<Done> waiting;
    // After the swap, a callback that calls syncNow adds to the emptied m_waiting: it waits for
    // its own run, and the loop's list does not change under it.
    waiting.swap(m_waiting);
    for (Done& done : waiting)
        if (done)
            done(failure);
}
