/*
 * Delivers one block of bytes over a fresh TCP connection and turns whatever happens to it into a
 * single PrintResult. Signals drive the job: connecting starts the write, the count of written
 * bytes starts the close, and a close, an error or the timer ends it. These endings meet in
 * finish(), where the first one wins and later ones are ignored.
 */
#include "printing/netprinter.h"

#include <QNetworkProxy>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

namespace {
// One print job on its own connection; it deletes itself once it has answered.
class NetJob : public QObject {
public:
    NetJob(const QString& host, int port, const QByteArray& bytes)
        : m_host(host), m_port(port), m_bytes(bytes), m_socket(new QTcpSocket(this)),
          m_timer(new QTimer(this)) {}

    QFuture<PrintResult> start(std::chrono::milliseconds limit) {
        m_promise.start();
        QFuture<PrintResult> answer = m_promise.future();
        connect(m_timer, &QTimer::timeout, this, [this] { finish(printmsg::didNotAnswer()); });
        connect(m_socket, &QTcpSocket::connected, this, &NetJob::send);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
            m_written += n;
            if (m_written >= m_bytes.size())
                m_socket->disconnectFromHost();
        });
        // The byte count tells a finished job from a broken one: with 500 bytes to send and 300
        // written, a disconnect answers could-not-reach.
        connect(m_socket, &QTcpSocket::disconnected, this,
                [this] { finish(allWritten() ? PrintResult() : unreachable()); });
        connect(m_socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // A printer may close as soon as it has everything.
                    const bool closedAfterAll =
                        error == QAbstractSocket::RemoteHostClosedError && allWritten();
                    finish(closedAfterAll ? PrintResult() : unreachable());
                });
        // A printer is on the restaurant's own network, never behind a proxy.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_timer->setSingleShot(true);
        m_timer->start(limit);
        // Started last, with the handlers and the timer already in place. The cast loses nothing,
        // as sendToNetworkPrinter has limited the port to 1..65535.
        m_socket->connectToHost(m_host, static_cast<quint16>(m_port));
        return answer;
    }

private:
    // An empty write would bring no bytesWritten signal, so an empty job closes the connection
    // here instead of waiting for the time limit.
    void send() {
        if (m_bytes.isEmpty())
            m_socket->disconnectFromHost();
        else
            m_socket->write(m_bytes);
    }

    bool allWritten() const { return m_written >= m_bytes.size(); }
    PrintResult unreachable() const { return printmsg::couldNotReach(m_host, m_port); }

    void finish(PrintResult result) {
        if (m_done)
            return;
        m_done = true;
        m_timer->stop();
        m_socket->disconnect(this);
        if (result)
            m_socket->abort();
        m_promise.addResult(std::move(result));
        m_promise.finish();
        // Deferred because finish() is called from signals of the socket and the timer, which are
        // children of this object; deleting at once would destroy the sender while it is still
        // emitting.
        deleteLater();
    }

    QString m_host;
    int m_port;
    QByteArray m_bytes;
    QTcpSocket* m_socket;
    QTimer* m_timer;
    QPromise<PrintResult> m_promise;
    qint64 m_written = 0;
    bool m_done = false;
};
} // namespace

QFuture<PrintResult> sendToNetworkPrinter(const QString& host, int port, const QByteArray& bytes,
                                          std::chrono::milliseconds limit) {
    if (port < 1 || port > 65535)
        return readyFuture(PrintResult(printmsg::couldNotReach(host, port)));
    return (new NetJob(host, port, bytes))->start(limit);
}
