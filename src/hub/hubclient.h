#pragma once

#include "hub/cloudlink.h"
#include "hub/pushlink.h"

#include <memory>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class AppState;
class LiveClient;

// A client device's link to the main device through the relay: it polls the snapshot (on every
// WebSocket message and at least every 30 seconds with one, every 3 seconds without) and sends
// the queued commands in order, every 3 seconds and whenever one is queued.
class HubClient : public QObject {
public:
    static constexpr int pollEveryMs = 3'000;
    static constexpr int upPollEveryMs = 30'000;

    HubClient(AppState& state, LiveClient& client, QObject* parent = nullptr);

    // Starts afresh: a new request link, the client's view reset, a poll and a send at once.
    void start();
    void stop();
    // Sends the queued commands, oldest first; returns at once when a send is running.
    void flush();
    void poll();
    // The screens look again after `ms`: what they say of a waiting command changes with time.
    void lookAgainAfter(qint64 ms);

    bool pushUp() const { return m_pushUp; }

private:
    void sendFirst(quint64 generation);
    void sent(quint64 generation, qint64 seq, bool ownSignIn, const HubResult& result);
    void polled(const HubResult& result);

    AppState& m_state;
    LiveClient& m_client;
    std::unique_ptr<CloudLink> m_link;
    std::unique_ptr<PushLink> m_push;
    bool m_pushUp = false;
    QTimer m_pollTimer;
    QElapsedTimer m_lastPollAt;
    bool m_flushing = false;
    bool m_polling = false;
    bool m_pollAgain = false;
    // Changes at every start and stop: answers meant for an earlier link are let go.
    quint64 m_generation = 0;
};
