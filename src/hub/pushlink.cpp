#include "hub/pushlink.h"

#include <algorithm>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

PushLink::Timings PushLink::timings;

namespace {
// The relay gave no sign of life. Qt's close codes cannot carry one of the application range
// (4000 and up) without undefined behaviour, and the relay would hardly read it: going away.
constexpr auto silentCloseCode = QWebSocketProtocol::CloseCodeGoingAway;
} // namespace

PushLink::PushLink(bool asMain, Hooks hooks, QObject* parent)
    : QObject(parent), m_asMain(asMain), m_hooks(std::move(hooks)) {
    m_retryTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &PushLink::connectNow);
    connect(&m_pingTimer, &QTimer::timeout, this, &PushLink::pingTick);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_socket && !m_up)
            lost(m_socket);
    });
}

PushLink::~PushLink() {
    // No callback of the owner runs while it is being torn down.
    m_hooks.onUp = nullptr;
    m_hooks.onMessage = nullptr;
    stop();
    // Sockets still closing go with this link and tell it nothing more.
    for (QWebSocket* socket : findChildren<QWebSocket*>())
        socket->disconnect(this);
}

QString PushLink::socketAddress(const QString& base, bool asMain) {
    QString address = base.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (address.isEmpty())
        return address;
    if (address.startsWith(QLatin1String("https://")))
        address.replace(0, 8, QStringLiteral("wss://"));
    else if (address.startsWith(QLatin1String("http://")))
        address.replace(0, 7, QStringLiteral("ws://"));
    address += QStringLiteral("/live/ws");
    if (asMain)
        address += QStringLiteral("?as=main");
    return address;
}

int PushLink::backoffFor(int attempts) {
    const auto last = static_cast<int>(timings.backoffMs.size()) - 1;
    return timings.backoffMs[static_cast<std::size_t>(std::clamp(attempts, 0, last))];
}

void PushLink::start() {
    m_stopped = false;
    if (!m_socket && !m_retryTimer.isActive())
        connectNow();
}

void PushLink::stop() {
    m_stopped = true;
    m_retryTimer.stop();
    m_pingTimer.stop();
    m_connectTimer.stop();
    if (m_socket)
        dropSocket(m_socket, QWebSocketProtocol::CloseCodeNormal);
    setUp(false);
}

void PushLink::connectNow() {
    if (m_stopped)
        return;
    const QString address =
        socketAddress(m_hooks.baseUrl ? m_hooks.baseUrl() : QString(), m_asMain);
    const QString token = m_hooks.token ? m_hooks.token() : QString();
    if (address.isEmpty() || token.isEmpty()) {
        lost(nullptr);
        return;
    }
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("authorization", "Bearer " + token.toUtf8());

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] { opened(socket); });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { received(socket, text); });
    // Binary messages are not part of the relay's language: left unheard.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { lost(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] { lost(socket); });
    m_connectTimer.start(timings.connectMs);
    socket->open(request);
}

void PushLink::opened(QWebSocket* socket) {
    if (socket != m_socket)
        return;
    m_connectTimer.stop();
    if (m_stopped) {
        dropSocket(socket, QWebSocketProtocol::CloseCodeNormal);
        return;
    }
    m_attempts = 0;
    m_lastHeard.start();
    setUp(true);
    m_pingTimer.start(timings.pingMs);
}

void PushLink::received(QWebSocket* socket, const QString& text) {
    if (socket != m_socket)
        return;
    m_lastHeard.start();
    if (text == QLatin1String("pong"))
        return;
    const Json message = Json::parse(toUtf8(text), nullptr, false);
    if (!message.is_object())
        return;
    const auto t = message.find("t");
    if (t == message.end() || !t->is_string())
        return;
    if (m_hooks.onMessage)
        m_hooks.onMessage(message);
}

void PushLink::pingTick() {
    if (!m_socket)
        return;
    if (m_lastHeard.isValid() && m_lastHeard.elapsed() <= timings.silenceMs) {
        m_socket->sendTextMessage(QStringLiteral("ping")); // a failed send shows up as an error
        return;
    }
    QWebSocket* silent = m_socket;
    dropSocket(silent, silentCloseCode);
    lost(nullptr);
}

void PushLink::lost(QWebSocket* socket) {
    // Only the current socket's end counts: an old one closing late must not take down a newer
    // connection. No socket at all means the connection never began.
    if (socket && socket != m_socket)
        return;
    m_pingTimer.stop();
    m_connectTimer.stop();
    if (m_socket)
        dropSocket(m_socket, QWebSocketProtocol::CloseCodeNormal);
    setUp(false);
    if (m_stopped || m_retryTimer.isActive())
        return;
    m_retryTimer.start(backoffFor(m_attempts));
    ++m_attempts;
}

void PushLink::dropSocket(QWebSocket* socket, QWebSocketProtocol::CloseCode closeCode) {
    if (m_socket == socket)
        m_socket = nullptr;
    // A closed socket stays until the relay has answered the close (or for the connection time
    // at most), so its end arrives after this link may have a newer one: lost() ignores it.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(timings.connectMs, socket, &QObject::deleteLater);
    socket->close(closeCode);
}

void PushLink::setUp(bool up) {
    if (m_up == up)
        return;
    m_up = up;
    if (m_hooks.onUp)
        m_hooks.onUp(up);
}
