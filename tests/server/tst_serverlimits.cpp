// The server's limits on the real process: sign-in texts checked before they are counted,
// requests refused from their headers, connection caps, and deadlines that follow progress.
#include "support/serverprocess.h"

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>
#include <sys/socket.h>
#include <vector>

namespace {
// A connection from another loopback address, which the server counts as another client.
std::unique_ptr<QTcpSocket> connectFrom(const char* address, quint16 port) {
    // Returned whatever came of the attempt: a socket that failed to connect is handed back too,
    // so a caller that needs the connection must look at its state.
    auto socket = std::make_unique<QTcpSocket>();
    // Binding before connecting fixes the source address the server sees. Any 127.x.x.x address
    // works without setup on Linux, so one machine can play several clients.
    socket->bind(QHostAddress(address));
    socket->connectToHost("127.0.0.1", port);
    // The kernel completes the handshake before the server accepts, so a connection over a cap can
    // still look connected here and be closed a moment later.
    socket->waitForConnected(5000);
    return socket;
}

// The state is checked first because waitForDisconnected returns false on a socket that is already
// unconnected, which would report an early close as none at all.
bool closedByServer(QTcpSocket& socket, int waitMs = 3000) {
    return socket.state() == QAbstractSocket::UnconnectedState ||
           socket.waitForDisconnected(waitMs);
}
} // namespace

// Qt Test runs initTestCase first, then each private slot once, or once per row where a slot of
// the same name ending in _data fills a table. The two server fields live through the whole run,
// so counts and accounts left by one row are still there for the next. Tests that need other
// options start a server of their own.
class TestServerLimits : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000"}};
    // Three counted attempts per address.
    ServerProcess strict{{"--limit-per-address", "3"}};
    // Bearer token of the owner used by refusesFromTheHeaderAlone, kept across its rows so that
    // the account is registered only once.
    QString headerOwner;

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY2(strict.start(), qPrintable(strict.log()));
        // This account is what later shows that the allowance is intact: the sign-in after each
        // row's refusals must succeed with it.
        QVERIFY(!strict.newOwner("right@spicehut.in").isEmpty());
    }

    // Malformed emails, phones and logins are refused before anything is counted: they neither
    // use up the address's allowance nor become keys of the attempt counter.
    void refusesMalformedLoginsBeforeCountingThem_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString badEmail = "Enter a valid email address.";
        const QString badPhone = "Enter a valid 10 digit mobile number.";
        const QString longEmail = QString(109, 'a') + "@spicehut.in"; // 121 characters
        const QString hugeEmail = QString(60000, 'x') + "@spicehut.in";
        // The password is well formed in each of these rows, so the email alone can be the cause
        // of the refusal.
        const auto login = [](const QString& email) {
            return QJsonObject{{"email", email}, {"password", "secret-pass-1"}};
        };
        QTest::newRow("email of 121") << "/auth/login" << login(longEmail) << 400 << badEmail;
        QTest::newRow("email of 60 KB") << "/auth/login" << login(hugeEmail) << 400 << badEmail;
        QTest::newRow("email without @")
            << "/auth/login" << login("spicehut.in") << 400 << badEmail;
        QTest::newRow("email with a space")
            << "/auth/login" << login("ravi @spicehut.in") << 400 << badEmail;
        QTest::newRow("phone of 11 digits")
            << "/auth/login" << QJsonObject{{"phone", "98765432101"}, {"otp", "123456"}} << 400
            << badPhone;
        QTest::newRow("register, email of 121")
            << "/auth/register"
            << QJsonObject{{"name", "X"}, {"email", longEmail}, {"password", "secret-pass-1"}}
            << 400 << badEmail;
        QTest::newRow("code to 60 KB of digits")
            << "/auth/otp/send" << QJsonObject{{"phone", QString(60000, '9')}} << 400 << badPhone;
        // The staff route takes an email or a mobile number in one field and gives the same 401
        // for a malformed one as its wrong-PIN text, so the row expects no 400.
        QTest::newRow("staff login of 60 KB")
            << "/staff/login" << QJsonObject{{"login", hugeEmail}, {"pin", "1234"}} << 401
            << "Wrong mobile number, email or PIN.";
    }
    void refusesMalformedLoginsBeforeCountingThem() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        // Four rounds against an allowance of three: were these counted, the first three would use
        // it up and the fourth would get a different answer from the one expected.
        for (int i = 0; i < 4; ++i) {
            const ServerAnswer answer = strict.post(path, body);
            QCOMPARE(answer.status, status);
            QCOMPARE(answer.error(), error);
        }
        // None of the address's three attempts was used.
        QCOMPARE(strict
                     .post("/auth/login",
                           {{"email", "right@spicehut.in"}, {"password", "secret-pass-1"}})
                     .status,
                 200);
    }

    // Sends many distinct, huge, malformed emails over one connection and compares the process's
    // resident memory before and after.
    void garbageSignInsDoNotGrowTheServer() {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the address sanitizer keeps freed memory in quarantine, so the size says nothing");
#endif
        // The allowance is far above the 220 sign-ins sent, so the attempt limit can't be what
        // refuses them.
        ServerProcess own({"--limit-per-address", "1000000"});
        QVERIFY(own.start());
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", own.port());
        QVERIFY(socket.waitForConnected(5000));
        // The number in front makes each email different. Equal emails would share one key, and
        // the growth looked for would not show.
        const auto signIn = [&](int i) {
            socket.write(ServerProcess::postBytes(
                "/auth/login", "{\"email\":\"" + QByteArray::number(i) + QByteArray(60000, 'x') +
                                   "@y.in\",\"password\":\"secret-pass-1\"}"));
            return ServerProcess::readAnswer(socket);
        };
        for (int i = 0; i < 20; ++i) // the connection's and the threads' buffers settle
            QVERIFY(signIn(i).startsWith("HTTP/1.1 4"));
        // Measured only after the warm-up, so that one-time allocations don't count as growth. The
        // check for a positive value catches a reading that failed.
        const qint64 before = own.residentKb();
        QVERIFY(before > 0);
        // 12 MB, were each email kept as a key of the attempt counter.
        for (int i = 20; i < 220; ++i) {
            const QByteArray got = signIn(i);
            QVERIFY2(got.startsWith("HTTP/1.1 400 "), got.left(200).constData());
        }
        // 200 emails of 60000 bytes come to about 12 MB, so the bound of 4096 KiB leaves room for
        // allocator noise yet stays at about a third of what kept keys would take.
        const qint64 grown = own.residentKb() - before;
        QVERIFY2(grown < 4096, qPrintable(QString("grew by %1 KiB").arg(grown)));
    }

    // Refused from the header alone: the answer comes although no byte of the body is sent.
    void refusesFromTheHeaderAlone_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        // Far over the 64 KiB allowed on open routes. Rows that use it but expect 401, 403, 404 or
        // 405 thereby show that route, method and token are judged before size.
        const QByteArray huge = "Content-Length: 15000000\r\n";
        // The token doesn't exist yet when the rows are built, so a placeholder stands here until
        // the test itself fills it in.
        const QByteArray owner = "Authorization: Bearer {owner}\r\n";
        QTest::newRow("open route, 15 MB")
            << "POST /auth/otp/send HTTP/1.1\r\nHost: x\r\n" + huge << QByteArray("413");
        QTest::newRow("open route, over 64 KiB")
            << QByteArray("POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n")
            << QByteArray("413");
        // With Expect: 100-continue a client holds its body back until told to go on, so the
        // refusal has to come in place of that go-ahead.
        QTest::newRow("open route, asking first")
            << "POST /auth/otp/send HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n" + huge
            << QByteArray("413");
        QTest::newRow("owner route, no token")
            << "POST /sync/push HTTP/1.1\r\nHost: x\r\n" + huge << QByteArray("401");
        QTest::newRow("owner route, unknown token")
            << "POST /sync/push HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer abc\r\n" + huge
            << QByteArray("401");
        QTest::newRow("owner route, asking first")
            << "POST /sync/push HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n" + huge
            << QByteArray("401");
        // A valid token of the wrong kind gives 403, not 401, and does so before the 15 MB are
        // held against the route.
        QTest::newRow("staff route, owner token")
            << "POST /staff/pin HTTP/1.1\r\nHost: x\r\n" + owner + huge << QByteArray("403");
        QTest::newRow("owner route, over the push limit")
            << "POST /sync/push HTTP/1.1\r\nHost: x\r\n" + owner + "Content-Length: 99999999\r\n"
            << QByteArray("413");
        // The larger allowance belongs to the push route alone: the same 15 MB that pass there for
        // size are too much here, even with a valid owner token.
        QTest::newRow("owner route, other than push")
            << "POST /devices/register HTTP/1.1\r\nHost: x\r\n" + owner + huge << QByteArray("413");
        QTest::newRow("unknown path")
            << "POST /nothing/here HTTP/1.1\r\nHost: x\r\n" + huge << QByteArray("404");
        QTest::newRow("wrong method")
            << "PUT /auth/login HTTP/1.1\r\nHost: x\r\n" + huge << QByteArray("405");
    }
    void refusesFromTheHeaderAlone() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        if (headerOwner.isEmpty())
            headerOwner = server.newOwner("header@spicehut.in").value("token").toString();
        // Rows without the placeholder are left unchanged.
        head.replace("{owner}", headerOwner.toUtf8());
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        QVERIFY(socket.waitForConnected(5000));
        // The added blank line ends the header. Nothing follows it, so a server that waited for
        // the announced body would not answer in time.
        socket.write(head + "\r\n");
        const QByteArray got = ServerProcess::readAnswer(socket, 3000);
        QVERIFY2(got.startsWith("HTTP/1.1 " + status + " "), got.left(300).constData());
        QVERIFY2(got.contains("\r\n\r\n{\"error\":\""), got.constData());
        // The announced body was never read, so later bytes on this connection could not be told
        // from a new request. The server has to say that it closes it.
        QVERIFY(got.contains("\r\nConnection: close\r\n"));
        // A refusal must cost only its own connection; the server goes on answering others.
        QCOMPARE(server.get("/healthz").status, 200);
    }

    // A refused request without a body leaves nothing unread: its connection serves the next.
    void keepsTheConnectionAfterRefusingABodilessRequest() {
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /sync/pull HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(ServerProcess::readAnswer(socket).startsWith("HTTP/1.1 401 "));
        socket.write("GET /nothing/here HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(ServerProcess::readAnswer(socket).startsWith("HTTP/1.1 404 "));
        socket.write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(ServerProcess::readAnswer(socket).startsWith("HTTP/1.1 200 "));
    }

    void capsConnectionsInTotalAndPerAddress() {
        ServerProcess capped({"--max-connections", "6", "--max-connections-per-address", "3"});
        QVERIFY(capped.start());
        std::vector<std::unique_ptr<QTcpSocket>> first;
        std::vector<std::unique_ptr<QTcpSocket>> second;
        // Three from each of two addresses reach the total of six with neither over its own cap of
        // three. The next client comes from a fresh address, so only the total can refuse it.
        for (int i = 0; i < 3; ++i) {
            first.push_back(connectFrom("127.0.0.2", capped.port()));
            second.push_back(connectFrom("127.0.0.3", capped.port()));
        }
        // Six are open: a seventh, from anywhere, is closed at once.
        QVERIFY(closedByServer(*connectFrom("127.0.0.4", capped.port())));
        // Destroying the sockets closes them, but the server notices in its own time, hence the
        // retries that follow.
        second.clear();
        // Their places are free again once those clients leave.
        QTRY_COMPARE_WITH_TIMEOUT(capped.get("/healthz").status, 200, 5000);
        // A fourth from one address is closed although there is room in all.
        QVERIFY(closedByServer(*connectFrom("127.0.0.2", capped.port())));
        // The connections kept are served.
        for (const auto& kept : first) {
            // The refused fourth connection must not have pushed out one of the three already
            // held.
            QCOMPARE(kept->state(), QAbstractSocket::ConnectedState);
            kept->write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            QVERIFY(ServerProcess::readAnswer(*kept).startsWith("HTTP/1.1 200 "));
        }
    }

    // Deadlines count from the last progress: a slow push and a slow reader of a big page
    // finish, while a connection that does nothing is closed.
    void slowButMovingTransfersFinish() {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("a second's idle limit is too short for a server several times slower");
#endif
        // One second of idling is allowed, so both transfers below must last longer than that in
        // all while never pausing that long.
        ServerProcess slow({"--idle-timeout", "1", "--limit-per-address", "1000"});
        QVERIFY(slow.start());
        const QByteArray token =
            slow.newOwner("slow@spicehut.in").value("token").toString().toUtf8();
        // 8 MiB is more than the kernel's socket buffers are expected to absorb, so in the pull
        // the server really has to wait for the reader.
        const QByteArray body = "{\"changes\":[{\"collection\":\"menu_items\",\"id\":\"big\","
                                "\"updatedAt\":1,\"data\":{\"image_b64\":\"" +
                                QByteArray(8 * 1024 * 1024, 'Q') + "\"}}]}";
        const QByteArray push =
            ServerProcess::postBytes("/sync/push", body, "Authorization: Bearer " + token + "\r\n");
        QTcpSocket pushing;
        pushing.connectToHost("127.0.0.1", slow.port());
        QVERIFY(pushing.waitForConnected(5000));
        // 1.6 s in all, an eighth every 200 ms.
        for (qsizetype at = 0; at < push.size(); at += push.size() / 8 + 1) {
            // The step of an eighth plus one gives eight pieces, not nine, when the size doesn't
            // divide evenly: for 100 bytes the step is 13 and the last piece starts at 91. mid()
            // cuts that last piece short.
            pushing.write(push.mid(at, push.size() / 8 + 1));
            // qWait runs the event loop, which sends what write() only queued; a plain sleep would
            // hold the bytes back. Each pause is a fifth of the idle limit.
            QTest::qWait(200);
        }
        const QByteArray pushed = ServerProcess::readAnswer(pushing);
        QVERIFY2(pushed.startsWith("HTTP/1.1 200 "), pushed.left(300).constData());

        // The pull of that change, taken at most 1.6 MB a second through a small receive window.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A raw socket is used so that the buffer size is set before connecting, since TCP agrees
        // on its window scaling during the handshake.
        const int window = 16 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(slow.port());
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
        QTcpSocket reader;
        // The QTcpSocket takes over the descriptor and closes it, so there is no separate close of
        // fd.
        QVERIFY(reader.setSocketDescriptor(fd));
        // Without this cap Qt would empty the kernel's buffer into its own as fast as data came,
        // and the server would never see a slow reader.
        reader.setReadBufferSize(window);
        reader.write("GET /sync/pull?since=0 HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                     token + "\r\n\r\n");
        QByteArray pulled;
        QElapsedTimer took;
        took.start();
        // Ends when the server closes or after 30 seconds as well, so a cut or stalled transfer
        // fails in the checks below instead of hanging.
        while (reader.state() == QAbstractSocket::ConnectedState && !took.hasExpired(30000)) {
            reader.waitForReadyRead(100);
            pulled += reader.readAll();
            // A negative length means the answer's full size can't be told yet, so reading goes
            // on.
            const qsizetype length = ServerProcess::answerLength(pulled);
            if (length >= 0 && pulled.size() >= length)
                break;
            // With at most 16 KiB taken per round, this pause sets the pace: the 4 MiB left after
            // full kernel buffers need 256 rounds, about 2.5 seconds, well over the 1500 ms asked
            // for below.
            QThread::msleep(10);
        }
        QVERIFY2(pulled.startsWith("HTTP/1.1 200 "), pulled.left(300).constData());
        // Equal sizes rule out both a page cut short by a deadline and stray bytes after it.
        QCOMPARE(pulled.size(), ServerProcess::answerLength(pulled));
        QVERIFY(pulled.size() > 8 * 1024 * 1024);
        // Well past the idle limit: at most 16 KB per 10 ms, after at most 4 MB of the kernel's
        // buffers.
        QVERIFY2(took.elapsed() > 1500, qPrintable(QString("%1 ms").arg(took.elapsed())));

        QTcpSocket idle;
        idle.connectToHost("127.0.0.1", slow.port());
        QVERIFY(idle.waitForConnected(5000));
        QElapsedTimer waited;
        waited.start();
        // Nothing is ever written on this connection, so only the idle limit is left to end it.
        // Five seconds leave room for a late close.
        QVERIFY(closedByServer(idle, 5000));
        // Shows that the close came from the deadline and not at once. The margin below one second
        // allows for the server's clock starting before this timer.
        QVERIFY(waited.elapsed() >= 800);
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_serverlimits.moc"
