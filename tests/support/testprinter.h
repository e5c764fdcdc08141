#pragma once

#include <optional>
#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <unistd.h>

// A network printer for tests: a real listener on 127.0.0.1 that records what each connection
// sent, or accepts and never reads, or closes each connection at once.
class TestPrinter : public QTcpServer {
public:
    enum Mode { Records, NeverReads, ClosesAtOnce };

    explicit TestPrinter(Mode mode = Records) : m_mode(mode) {
        QVERIFY(listen(QHostAddress::LocalHost, 0));
    }
    ~TestPrinter() override {
        for (qintptr fd : m_unread)
            ::close(static_cast<int>(fd));
    }

    quint16 port() const { return serverPort(); }
    // The bytes of every connection that has closed, in the order they closed.
    QList<QByteArray> jobs;
    int accepted = 0;

protected:
    void incomingConnection(qintptr fd) override {
        ++accepted;
        if (m_mode == NeverReads) {
            m_unread << fd; // kept open, never read from
            return;
        }
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(fd);
        if (m_mode == ClosesAtOnce) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket,
                [socket, received] { received->append(socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            jobs << *received;
            socket->deleteLater();
        });
    }

private:
    Mode m_mode;
    QList<qintptr> m_unread;
};

namespace QTest {
// Shows a print's answer in a failed comparison.
template <> inline char* toString(const std::optional<QString>& answer) {
    return answer ? QTest::toString(QStringLiteral("\"%1\"").arg(*answer)) : qstrdup("(nothing)");
}
} // namespace QTest

// A port on 127.0.0.1 that nobody listens on.
inline quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Runs the event loop until the future has its value.
template <typename T> bool finishes(const QFuture<T>& future, int ms = 10'000) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, ms);
}

// Every byte value, repeated up to n bytes: ESC/POS is binary, so nothing may be altered.
inline QByteArray everyByte(int n) {
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}
