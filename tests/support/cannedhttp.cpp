/*
 * Listens on the loopback interface and plays the server's side of HTTP, one answer per
 * connection. Bytes of a socket gather in its own buffer over as many reads as they need; once
 * head and body are whole, the request is recorded and the next queued answer goes out.
 */
#include "support/cannedhttp.h"

#include <QHostAddress>

CannedHttp::CannedHttp() {
    // Port 0 lets the system pick a free port, which baseUrl() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString CannedHttp::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QByteArray CannedHttp::response(int status, const QByteArray& body, const QByteArray& contentType) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void CannedHttp::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // With the blank line at 50 and a length of 10, the request is whole at 64 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return; // the body is still coming
    request.body = buffer.mid(headEnd + 4, length);
    // Ends the life of the reference `buffer`, so the body is copied out before this.
    m_buffers.remove(socket);
    received.append(request);
    if (m_silent)
        return;
    socket->write(m_answers.isEmpty() ? response(200, "{}") : m_answers.dequeue());
    socket->disconnectFromHost();
}
