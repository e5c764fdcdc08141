/*
 * Speaks the client side of WebSocket on a blocking socket, so a test can wait for server messages
 * without an event loop. The opening request and its answer are plain HTTP; after status 101 the
 * same connection carries frames. Whatever arrives collects in one buffer, from which whole frames
 * are cut one at a time, so bytes that came early or in pieces are kept for the next call.
 */
#include "support/wsclient.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRandomGenerator>

namespace {
// The fixed GUID from RFC 6455 that the server appends to the client's key before hashing it.
const QByteArray acceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
}

int WsClient::open(quint16 port, const QByteArray& target, const QString& token, int waitMs) {
    m_socket.abort(); // a client may try again after a refusal
    m_buffer.clear();
    m_refusal.clear();
    m_socket.connectToHost("127.0.0.1", port);
    if (!m_socket.waitForConnected(waitMs))
        return 0;
    QByteArray nonce(16, '\0');
    for (char& c : nonce)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QByteArray key = nonce.toBase64();
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                         "Upgrade: websocket\r\nConnection: Upgrade\r\n" +
                         "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    m_socket.write(request + "\r\n");
    m_socket.flush();

    // Connecting had its own `waitMs`; the answer gets a new one, so the call can take about twice
    // as long.
    QDeadlineTimer deadline(waitMs);
    qsizetype end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        if (deadline.hasExpired() || !m_socket.waitForReadyRead(deadline.remainingTime()))
            return 0;
        m_buffer += m_socket.readAll();
    }
    const QByteArray head = m_buffer.left(end);
    // Frames may arrive together with the answer's head. Only the head and its blank line go, and
    // the rest waits for nextText().
    m_buffer.remove(0, end + 4);
    const int status = head.mid(9, 3).toInt();
    if (status != 101) {
        // A refusal is JSON with a Content-Length; read it whole.
        const qsizetype at = head.toLower().indexOf("content-length:");
        // The header's name and colon are 15 characters, so the value runs from there to the line
        // end. Without the header the length is 0 and the refusal stays empty.
        const int length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        while (m_buffer.size() < length && !deadline.hasExpired() &&
               m_socket.waitForReadyRead(deadline.remainingTime()))
            m_buffer += m_socket.readAll();
        m_refusal = m_buffer.left(length);
        m_socket.abort();
        return status;
    }
    const QByteArray expected =
        QCryptographicHash::hash(key + acceptSuffix, QCryptographicHash::Sha1).toBase64();
    if (!head.contains("Sec-WebSocket-Accept: " + expected) &&
        !head.toLower().contains("sec-websocket-accept: " + expected.toLower()))
        return 0;
    return status;
}

bool WsClient::sendText(const QByteArray& text) {
    QByteArray frame;
    frame += char(0x81); // final frame, text
    if (text.size() < 126) {
        frame += char(0x80 | text.size());
    } else {
        // From 126 bytes up, the short length field says 126 and two big-endian bytes hold the
        // length: 300 bytes give 0xFE, 0x01, 0x2C.
        frame += char(0x80 | 126);
        frame += char((text.size() >> 8) & 0xff);
        frame += char(text.size() & 0xff);
    }
    // The protocol requires client frames to be masked: byte i is XORed with mask byte i % 4.
    char mask[4];
    for (char& c : mask)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    frame.append(mask, 4);
    for (qsizetype i = 0; i < text.size(); ++i)
        frame += char(text[i] ^ mask[i % 4]);
    if (m_socket.write(frame) != frame.size())
        return false;
    // The wait also returns false when there was nothing left to write, so an empty write queue
    // counts as sent.
    return m_socket.waitForBytesWritten(5000) || m_socket.bytesToWrite() == 0;
}

std::optional<std::pair<int, QByteArray>> WsClient::takeFrame() {
    if (m_buffer.size() < 2)
        return std::nullopt;
    const auto b0 = static_cast<unsigned char>(m_buffer[0]);
    const auto b1 = static_cast<unsigned char>(m_buffer[1]);
    qsizetype at = 2;
    quint64 length = b1 & 0x7f;
    if (length == 126) {
        if (m_buffer.size() < 4)
            return std::nullopt;
        length = (quint64(quint8(m_buffer[2])) << 8) | quint8(m_buffer[3]);
        at = 4;
    } else if (length == 127) {
        if (m_buffer.size() < 10)
            return std::nullopt;
        length = 0;
        for (int i = 0; i < 8; ++i)
            length = (length << 8) | quint8(m_buffer[2 + i]);
        at = 10;
    }
    const bool masked = b1 & 0x80; // a server never masks; read it anyway
    const qsizetype maskAt = at;
    if (masked)
        at += 4;
    if (quint64(m_buffer.size() - at) < length)
        return std::nullopt;
    QByteArray payload = m_buffer.mid(at, qsizetype(length));
    if (masked)
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ m_buffer[maskAt + i % 4]);
    // Bytes are removed only once the frame is whole, so an incomplete one is parsed again from
    // its start when more has come.
    m_buffer.remove(0, at + qsizetype(length));
    return std::make_pair(int(b0 & 0x0f), payload);
}

std::optional<QByteArray> WsClient::nextText(int waitMs) {
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        // An event loop run meanwhile (a request of the test) may have buffered what came.
        m_buffer += m_socket.readAll();
        // Buffered frames are used up before the connection is checked, so a text that arrived
        // just before the server closed is still returned. Frames other than text and close are
        // dropped.
        while (auto frame = takeFrame()) {
            if (frame->first == 1)
                return frame->second;
            if (frame->first == 8) { // close
                m_socket.abort();
                return std::nullopt;
            }
        }
        if (!isOpen() || deadline.hasExpired())
            return std::nullopt;
        // A false result can mean a timeout or a closed connection. After a timeout the loop looks
        // at the buffer once more and then ends at the deadline check.
        if (m_socket.waitForReadyRead(int(deadline.remainingTime())))
            m_buffer += m_socket.readAll();
        else if (!isOpen())
            return std::nullopt;
    }
}
