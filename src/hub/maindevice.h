#pragma once

#include "hub/commandoutcomes.h"
#include "hub/commandrunner.h"
#include "hub/pushlink.h"
#include "state/livedevices.h"
#include "state/livepush.h"

#include <memory>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class AppState;
struct ApiResult;

// The main device's link to the relay: it pushes the running orders every 2 seconds without a
// WebSocket, 400 ms after a change and on every relay message with one, and applies the
// commands each push brings back, in order, each once.
class MainDevice : public QObject {
public:
    static constexpr int relayEveryMs = 2'000;
    static constexpr int kickAfterMs = 400;
    static constexpr int upPushEveryMs = 15'000;
    static constexpr int staticReuseMs = 60'000;
    static constexpr int storeRetryMs = 2'000;

    MainDevice(AppState& state, PrintJobs& prints, QObject* parent = nullptr);

    void startLiveRelay();
    // The next push asks for the role instead of pushing under the grant this device held.
    void claim();
    void syncMainPush();
    void tick();

    bool pushUp() const { return m_pushUp; }
    const MainLink& link() const { return m_link; }
    CommandOutcomes& outcomes() { return m_outcomes; }

private:
    bool shouldPush() const;
    const Json& staticSnapshot();
    void pushed(const LivePush& push, const ApiResult& result);
    void applyFrom(std::shared_ptr<std::vector<Json>> commands, std::size_t next);
    void finishTick();
    void pushSucceeded();
    void pushFailed(const QString& message, bool mainTaken);
    // A new grant of the role: the commands the device before applied count as applied here,
    // and the next push carries everything.
    void granted(qint64 epoch, const Json& answer);
    qint64 epoch();
    qint64 nextPushNumber();
    // The battery of this device, read at most once a minute.
    std::optional<KeepAlive::Battery> battery();

    AppState& m_state;
    CommandOutcomes m_outcomes;
    CommandRunner m_runner;
    MainLink m_link;
    qint64 m_batteryAt = 0;
    std::optional<KeepAlive::Battery> m_battery;
    std::unique_ptr<PushLink> m_push;
    bool m_pushUp = false;
    QTimer m_relayTimer;
    QTimer m_liveKick;
    bool m_busy = false;
    bool m_tickAgain = false;
    QElapsedTimer m_tickStartedAt;
    Json m_staticCache;
    QString m_staticHash;
    QElapsedTimer m_staticAt;
    PushedSoFar m_pushed;
    qint64 m_ackId = 0;
    std::optional<qint64> m_epoch; // the grant this device pushes under ("live_epoch"), 0: none
    qint64 m_lastPushNumber = 0;
    qint64 m_reservedPushNumbers = 0; // "live_push_n": no earlier push used one as high
    QDeadlineTimer m_holdUntil{0};    // after a store failure, no push until then
};
