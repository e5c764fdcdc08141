#pragma once

#include "models/json.h"

#include <array>
#include <functional>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocketProtocol>

class QWebSocket;

// The WebSocket to the relay. It carries no data, only wake-ups: the owner polls or pushes
// sooner when a message arrives, and as usual when the link is down. Every failure becomes a
// reconnection after a growing pause; nothing is raised to the owner.
class PushLink : public QObject {
public:
    struct Timings {
        int connectMs = 10'000;
        int pingMs = 25'000;
        int silenceMs = 60'000; // nothing heard for longer: the socket is dead
        std::array<int, 5> backoffMs{1'000, 2'000, 5'000, 10'000, 30'000};
    };
    // Tests shorten them; the program never changes them.
    static Timings timings;

    struct Hooks {
        std::function<QString()> baseUrl; // read at every connection
        std::function<QString()> token;
        std::function<void(const Json&)> onMessage; // a relay message with a text "t"
        std::function<void(bool)> onUp;             // the connected state changed
    };

    PushLink(bool asMain, Hooks hooks, QObject* parent = nullptr);
    ~PushLink() override;

    void start();
    void stop();

    bool up() const { return m_up; }
    bool stopped() const { return m_stopped; }
    int attempts() const { return m_attempts; }

    // "https://" becomes "wss://" and "http://" "ws://", then "/live/ws" and, for the main
    // device, "?as=main"; an empty base gives an empty address.
    static QString socketAddress(const QString& base, bool asMain);
    // The pause before the next connection after `attempts` failed ones.
    static int backoffFor(int attempts);

private:
    void connectNow();
    void opened(QWebSocket* socket);
    void received(QWebSocket* socket, const QString& text);
    void pingTick();
    void lost(QWebSocket* socket);
    void dropSocket(QWebSocket* socket, QWebSocketProtocol::CloseCode closeCode);
    void setUp(bool up);

    const bool m_asMain;
    Hooks m_hooks;
    QPointer<QWebSocket> m_socket;
    bool m_up = false;
    bool m_stopped = true;
    int m_attempts = 0;
    QElapsedTimer m_lastHeard;
    QTimer m_pingTimer;
    QTimer m_retryTimer;
    QTimer m_connectTimer;
};
