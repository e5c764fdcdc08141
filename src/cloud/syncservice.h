#pragma once

#include "db/db.h"
#include "state/cloudclient.h"
#include "state/cloudsync.h"

#include <functional>
#include <optional>
#include <QObject>
#include <QTimer>
#include <vector>

class AppState;

// Pushes the outbox to the server in batches, then pulls what other devices pushed and applies
// it by uid. One run at a time; callers during a run get that run's result.
class SyncService final : public QObject, public CloudSync {
    Q_OBJECT

public:
    static constexpr int pushBatchSize = 200;
    static constexpr int pullPageSize = 500;
    static constexpr std::size_t pageSliceSize = 50;
    static constexpr int kickDelayMs = 3'000;
    static constexpr qint64 staleAfterMs = 180'000;

    // What the synchroniser needs of the application state.
    struct Hooks {
        std::function<ApiLink()> api;                                  // a fresh owner client
        std::function<void(const QString&, const QString&)> saveLocal; // a setting, stored
        std::function<void()> onPulled;                                // reload after changes
    };
    SyncService(Db& db, const Clock& clock, Hooks hooks, QObject* parent = nullptr);
    // Made for the state and installed on it: its sync, and the first sync after a sign-in.
    explicit SyncService(AppState& state, QObject* parent = nullptr);
    ~SyncService() override;

    void kick() override;
    void syncNow(Done done) override;
    void syncIfNeeded() override;
    bool busy() const override { return m_busy; }
    std::optional<QString> lastError() const override { return m_lastError; }
    // When the last complete run of this process ended; none before the first.
    std::optional<qint64> lastSyncAt() const { return m_lastSyncAt; }

    // How far the run in progress has come, for a screen to show during a long first upload or
    // restore: changes sent of those waiting when it began (more when changes made during the
    // run are sent in it too), and changes received.
    struct Progress {
        bool running = false;
        qint64 sent = 0;
        qint64 toSend = 0;
        qint64 received = 0;
    };
    Progress progress() const { return m_progress; }

signals:
    void progressChanged();

private:
    void pushNext();
    void pushed(const std::vector<qint64>& ids, const ApiResult& result);
    void pull(long long cursor);
    void pulled(long long cursor, const ApiResult& result);
    void complete();
    void finish(std::optional<QString> failure);
    long long storedCursor();
    qint64 waitingCount();
    void applyPageSlice();

    Db& m_db;
    const Clock& m_clock;
    Hooks m_hooks;
    AppState* m_state = nullptr;
    QTimer m_kickTimer;

    bool m_busy = false;
    std::optional<qint64> m_lastSyncAt;
    std::optional<QString> m_lastError;
    std::vector<Done> m_waiting; // the callers of the run in progress
    // The run in progress: its client, whether it applied changes, and its push batch size,
    // smaller while a refused batch is split to find the change at fault.
    std::optional<ApiLink> m_link;
    bool m_applied = false;
    int m_batchSize = pushBatchSize;
    Progress m_progress;
    // The pulled page being applied, slice by slice.
    struct PulledPage {
        std::vector<Db::RemoteChange> changes;
        std::size_t done = 0;
        long long cursor = 0; // the page was asked for from here
        long long next = 0;
        bool more = false;
    };
    std::optional<PulledPage> m_page;
};
