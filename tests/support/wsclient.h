#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QTcpSocket>

// A small WebSocket client for tests, over a plain QTcpSocket: the opening handshake, masked
// text frames out, unmasked frames in. Every call waits (no event loop needed).
class WsClient {
public:
    // Connects to 127.0.0.1:port and asks to upgrade `target` (path and query) with the bearer
    // token. Answers the status of the server's answer: 101 when the socket is open, 0 when no
    // answer came or the accept key was wrong.
    int open(quint16 port, const QByteArray& target, const QString& token, int waitMs = 5000);
    // The body of a refused opening answer.
    QByteArray refusal() const { return m_refusal; }
    bool sendText(const QByteArray& text);
    // The next text message, or none when none came within `waitMs` or the socket closed.
    std::optional<QByteArray> nextText(int waitMs = 5000);
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void close() { m_socket.abort(); }

private:
    // One whole frame from the buffer (opcode, payload), or none while it is incomplete.
    std::optional<std::pair<int, QByteArray>> takeFrame();

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_refusal;
};
