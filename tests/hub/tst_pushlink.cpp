// The relay's WebSocket against a WebSocket listener of the test's own on 127.0.0.1, with the
// link's time-outs and pauses shortened.
#include "hub/pushlink.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
// A relay that records every connection, answers "ping" with "pong" unless told to stay silent
// towards the first few connections, and remembers how each connection was closed.
class Relay : public QObject {
public:
    // One record per accepted socket, in order of arrival. The close code stays empty until that
    // socket reports its end, so the tests use it to tell a closed connection from one that is
    // still open.
    struct Connection {
        QWebSocket* socket = nullptr;
        QUrl url;
        QByteArray authorization;
        qint64 openedAtMs = 0;
        QStringList texts;
        std::optional<int> closeCode;
    };

    // Port 0 lets the system pick a free port, which the base address reads back from the server.
    // One signal may stand for several waiting sockets, so the handler takes them until none is
    // left.
    Relay() {
        m_server.listen(QHostAddress::LocalHost, 0);
        clock.start();
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }
    QString baseUrl() const { return QString("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Compared with the connection's index when a ping arrives: with 1, connection 0 gets no
    // answer and connection 1 does. A silent connection still has its pings recorded.
    int silentConnections = 0; // the first ones never hear "pong"
    std::vector<Connection> connections;
    QElapsedTimer clock;

private:
    void accept(QWebSocket* socket) {
        // The handlers below keep the index and not a reference, because a later push_back may
        // move the records to new memory.
        const auto index = connections.size();
        connections.push_back({socket,
                               socket->requestUrl(),
                               socket->request().rawHeader("authorization"),
                               clock.elapsed(),
                               {},
                               std::nullopt});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, index, socket](const QString& text) {
                    connections[index].texts << text;
                    if (text == "ping" && static_cast<int>(index) >= silentConnections)
                        socket->sendTextMessage("pong");
                });
        connect(socket, &QWebSocket::disconnected, this,
                [this, index, socket] { connections[index].closeCode = socket->closeCode(); });
    }

    // Declared after the records and therefore destroyed before them, so a disconnect signalled
    // while the server goes away still finds the vector alive.
    QWebSocketServer m_server{"relay", QWebSocketServer::NonSecureMode};
};

// A listener that takes TCP connections and either drops them at once or never says a word:
// a handshake that fails, or one that never ends.
class BrokenRelay : public QObject {
public:
    // Both modes accept the TCP connection and note the time, so attempts can be counted and
    // spaced although no WebSocket ever opens. With hang set, the socket is kept without an answer
    // until this object goes; otherwise it is closed at once.
    explicit BrokenRelay(bool hang) {
        m_server.listen(QHostAddress::LocalHost, 0);
        clock.start();
        connect(&m_server, &QTcpServer::newConnection, this, [this, hang] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                acceptedAtMs << clock.elapsed();
                if (hang)
                    socket->setParent(this);
                else
                    socket->disconnectFromHost(), socket->deleteLater();
            }
        });
    }
    QString baseUrl() const { return QString("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    QList<qint64> acceptedAtMs;
    QElapsedTimer clock;

private:
    QTcpServer m_server;
};

// A link with hooks that record what the owner is told.
struct Owner {
    // The hooks write into this object through its address, so an Owner must stay where it was
    // built. The link is the last member: the two vectors exist before it can call a hook and
    // outlive it on the way down.
    Owner(const QString& base, const QString& token, bool asMain = false)
        : link(asMain, PushLink::Hooks{[base] { return base; }, [token] { return token; },
                                       [this](const Json& m) { messages.push_back(m); },
                                       [this](bool up) { ups.push_back(up); }}) {}

    std::vector<Json> messages;
    // Every call of the hook in order, so a link that came up, was lost and returned reads true,
    // false, true.
    std::vector<bool> ups;
    PushLink link;
};

// The result goes into the static PushLink::timings, which the tests set before they build and
// start a link. The five pauses are the waits after successive failures; the connect limit is 2
// seconds unless a test changes it afterwards.
PushLink::Timings quick(int pingMs, int silenceMs, std::array<int, 5> backoff) {
    PushLink::Timings t;
    t.connectMs = 2'000;
    t.pingMs = pingMs;
    t.silenceMs = silenceMs;
    t.backoffMs = backoff;
    return t;
}

// The relay and the link share this thread, so the wait has to keep the event loop running; a
// plain sleep would stop both ends.
void waitMs(int ms) {
    QTest::qWait(ms);
}

// Qt's ordinary timers may fire up to 5 % early.
qint64 atLeast(qint64 ms) {
    // Multiplying first keeps the whole-number division useful: 700 gives 66500 / 100 = 665,
    // whereas 95 / 100 on its own would be 0.
    return ms * 95 / 100;
}
} // namespace

// The connection tests set the timings, then build the listener, then the Owner. That order also
// makes the link go away before the listener it talks to.
class TestPushLink : public QObject {
    Q_OBJECT

private slots:
    // The timings are static and would carry over into the next test. Qt Test calls this after
    // every test function and data row, so the table of pauses below is checked against the
    // defaults.
    void cleanup() { PushLink::timings = {}; }

    // The rows pin the rules: outer blanks and trailing slashes go, https becomes wss and http
    // becomes ws, a path in the base is kept, and only the main role adds a query. A blank base
    // gives an empty address even for the main role.
    void socketAddressFollowsTheBaseAddress_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("asMain");
        QTest::addColumn<QString>("address");
        QTest::newRow("https, main")
            << "https://relay.kelvora.test/" << true << "wss://relay.kelvora.test/live/ws?as=main";
        QTest::newRow("http, client")
            << "  http://10.0.0.2:8080//  " << false << "ws://10.0.0.2:8080/live/ws";
        QTest::newRow("https with a path")
            << "https://kelvora.test/api" << false << "wss://kelvora.test/api/live/ws";
        QTest::newRow("empty") << "  " << true << "";
    }
    void socketAddressFollowsTheBaseAddress() {
        QFETCH(QString, base);
        QFETCH(bool, asMain);
        QFETCH(QString, address);
        QCOMPARE(PushLink::socketAddress(base, asMain), address);
    }

    // The count of failed attempts picks the pause: 0 gives 1 second and 4 gives 30 seconds.
    // Counts past the table, such as 40, stay on the last entry.
    void pausesGrowAndTopOut_data() {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("first") << 0 << 1'000;
        QTest::newRow("second") << 1 << 2'000;
        QTest::newRow("third") << 2 << 5'000;
        QTest::newRow("fourth") << 3 << 10'000;
        QTest::newRow("fifth") << 4 << 30'000;
        QTest::newRow("many") << 40 << 30'000;
    }
    void pausesGrowAndTopOut() {
        QFETCH(int, attempts);
        QFETCH(int, pauseMs);
        QCOMPARE(PushLink::backoffFor(attempts), pauseMs);
    }

    void opensWithTheTokenAndKeepsPinging() {
        PushLink::timings = quick(100, 2'000, {1'000, 1'000, 1'000, 1'000, 1'000});
        Relay relay;
        Owner owner(relay.baseUrl() + "/", "main-tok", true);
        owner.link.start();
        QTRY_VERIFY(owner.link.up());
        QCOMPARE(owner.ups, std::vector<bool>{true});
        QCOMPARE(relay.connections.size(), std::size_t(1));
        QCOMPARE(relay.connections[0].url.path(), QString("/live/ws"));
        QCOMPARE(relay.connections[0].url.query(), QString("as=main"));
        QCOMPARE(relay.connections[0].authorization, QByteArray("Bearer main-tok"));
        // At one ping every 100 ms about five fit in here; asking for three leaves room for a slow
        // machine.
        waitMs(550);
        QVERIFY(relay.connections[0].texts.count("ping") >= 3);
        // Equal counts mean the link sent nothing but pings.
        QCOMPARE(relay.connections[0].texts.count(), relay.connections[0].texts.count("ping"));
        QVERIFY(owner.link.up());
        QCOMPARE(relay.connections.size(), std::size_t(1));
    }

    // Of the nine messages sent, three may arrive: "cmd", "snap" and "last". The others fail on
    // one point each, such as a "t" that is a number, an array in place of an object, or a binary
    // frame whose content would pass as text.
    void onlyTextObjectsWithATextTReachTheOwner() {
        PushLink::timings = quick(5'000, 10'000, {1'000, 1'000, 1'000, 1'000, 1'000});
        Relay relay;
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_VERIFY(owner.link.up());
        QWebSocket* socket = relay.connections[0].socket;
        for (const char* text : {"pong", "not json", R"({"t":"cmd"})", R"({"t":5})", "[1]",
                                 R"({"x":"snap"})", R"({"t":"snap","n":2})"})
            socket->sendTextMessage(text);
        socket->sendBinaryMessage(R"({"t":"binary"})");
        // Messages on one socket keep their order, so once this one arrives the earlier ones have
        // been dealt with.
        socket->sendTextMessage(R"({"t":"last"})");
        QTRY_COMPARE(owner.messages.size(), std::size_t(3));
        waitMs(100);
        QCOMPARE(owner.messages.size(), std::size_t(3));
        QCOMPARE(owner.messages[0], (Json{{"t", "cmd"}}));
        QCOMPARE(owner.messages[1], (Json{{"t", "snap"}, {"n", 2}}));
        QCOMPARE(owner.messages[2], (Json{{"t", "last"}}));
    }

    void silenceClosesTheSocketAndReconnectsAfterTheFirstPause() {
        // Only the first pause is short. Had the link taken a later one, the 5 seconds would break
        // the upper limit of 1800 ms on the gap below.
        PushLink::timings = quick(100, 300, {400, 5'000, 5'000, 5'000, 5'000});
        Relay relay;
        relay.silentConnections = 1;
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_VERIFY(owner.link.up());
        QTRY_COMPARE_WITH_TIMEOUT(relay.connections.size(), std::size_t(2), 5'000);
        QTRY_VERIFY(relay.connections[0].closeCode.has_value());
        // 1001 is the WebSocket code for "going away"; a deliberate stop is expected to send 1000
        // instead.
        QCOMPARE(*relay.connections[0].closeCode, 1001);
        // Silent for more than 300 ms, seen at a ping tick, then a pause of 400 ms.
        const qint64 gap = relay.connections[1].openedAtMs - relay.connections[0].openedAtMs;
        QVERIFY2(gap >= atLeast(300 + 400), qPrintable(QString::number(gap)));
        QVERIFY2(gap < 300 + 100 + 400 + 1'000, qPrintable(QString::number(gap)));
        QTRY_VERIFY(owner.link.up());
        QCOMPARE(owner.ups, (std::vector<bool>{true, false, true}));
        // A successful connection sets the count back, so the next loss starts again from the
        // first pause.
        QCOMPARE(owner.link.attempts(), 0);
    }

    // Five accepted connections leave four gaps, one for each of the first four pauses. The lower
    // limits are 95, 190, 380 and 760 ms, and each gap may run up to a second over its pause.
    void failedHandshakesBackOffStepByStep() {
        PushLink::timings = quick(5'000, 10'000, {100, 200, 400, 800, 800});
        BrokenRelay relay(false);
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_COMPARE_WITH_TIMEOUT(relay.acceptedAtMs.size(), 5, 10'000);
        const std::array<int, 4> pauses{100, 200, 400, 800};
        for (int i = 0; i < 4; ++i) {
            const qint64 gap = relay.acceptedAtMs[i + 1] - relay.acceptedAtMs[i];
            QVERIFY2(gap >= atLeast(pauses[i]), qPrintable(QString("gap %1: %2").arg(i).arg(gap)));
            QVERIFY2(gap < pauses[i] + 1'000, qPrintable(QString("gap %1: %2").arg(i).arg(gap)));
        }
        // The owner hears of changes only: a link that was never up does not report that it is
        // down.
        QVERIFY(owner.ups.empty());
        QVERIFY(owner.link.attempts() >= 5);
    }

    void handshakeThatNeverEndsIsGivenUp() {
        PushLink::timings = quick(5'000, 10'000, {100, 100, 100, 100, 100});
        // Overrides the 2 seconds set by the helper. TCP connects at once here, so the limit has
        // to cover the handshake too: 300 ms of waiting plus the 100 ms pause gives a gap of at
        // least 380 ms after the timer allowance.
        PushLink::timings.connectMs = 300;
        BrokenRelay relay(true);
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_COMPARE_WITH_TIMEOUT(relay.acceptedAtMs.size(), 2, 5'000);
        const qint64 gap = relay.acceptedAtMs[1] - relay.acceptedAtMs[0];
        QVERIFY2(gap >= atLeast(300 + 100), qPrintable(QString::number(gap)));
        QVERIFY(owner.ups.empty());
    }

    // An empty token counts as a failed attempt and is retried after the usual pauses, without the
    // relay ever seeing a connection.
    void emptyTokenNeverOpensASocketAndRetries() {
        PushLink::timings = quick(5'000, 10'000, {50, 100, 150, 150, 150});
        Relay relay;
        Owner owner(relay.baseUrl(), "");
        owner.link.start();
        QTRY_VERIFY(owner.link.attempts() >= 4);
        QVERIFY(relay.connections.empty());
        QVERIFY(owner.ups.empty());
        QVERIFY(!owner.link.up());
    }

    void stopClosesNormallyAndStaysDown() {
        PushLink::timings = quick(100, 2'000, {50, 50, 50, 50, 50});
        Relay relay;
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_VERIFY(owner.link.up());
        owner.link.stop();
        QVERIFY(!owner.link.up());
        QVERIFY(owner.link.stopped());
        QTRY_VERIFY(relay.connections[0].closeCode.has_value());
        QCOMPARE(*relay.connections[0].closeCode, 1000);
        // Six times the pause of 50 ms, long enough for an unwanted reconnect to show.
        waitMs(300);
        QCOMPARE(relay.connections.size(), std::size_t(1));
        QCOMPARE(owner.ups, (std::vector<bool>{true, false}));
    }

    void oldSocketsLateEndIsIgnored_data() {
        QTest::addColumn<bool>("restart"); // false: the old socket went silent
        QTest::newRow("stopped and started again") << true;
        QTest::newRow("silent, reconnected at once") << false;
    }
    void oldSocketsLateEndIsIgnored() {
        QFETCH(bool, restart);
        // After a restart a wrongly heeded end would cost a whole first pause (2 s) before the
        // link is up again.
        PushLink::timings = quick(100, 300, {restart ? 2'000 : 0, 0, 0, 0, 0});
        Relay relay;
        // In the restart case the relay answers everyone; in the other case the first connection
        // must fall silent, and its pause of 0 brings the new socket while the old one may still
        // be closing.
        relay.silentConnections = restart ? 0 : 1;
        Owner owner(relay.baseUrl(), "tok");
        owner.link.start();
        QTRY_VERIFY(owner.link.up());
        if (restart) {
            // The link may delete its old socket at any point after the stop. The guarded pointer
            // then turns null and the hand-made signals below are skipped.
            const QPointer<QWebSocket> old = owner.link.findChildren<QWebSocket*>().value(0);
            QVERIFY(old);
            owner.link.stop();
            owner.link.start();
            // The old socket reports its end while the new one is connecting.
            if (old) {
                emit old->error(QAbstractSocket::RemoteHostClosedError);
                emit old->disconnected();
            }
        }
        // Kept below the 2 second pause, so a restart that waited for it would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(relay.connections.size(), std::size_t(2), 1'500);
        QTRY_VERIFY_WITH_TIMEOUT(owner.link.up(), 1'500);
        QTRY_VERIFY(relay.connections[0].closeCode.has_value());
        // Longer than the 300 ms silence limit, so the second connection stays up only if its own
        // pongs are counted.
        waitMs(500);
        QVERIFY(owner.link.up());
        QCOMPARE(relay.connections.size(), std::size_t(2));
        QCOMPARE(owner.ups, (std::vector<bool>{true, false, true}));
        QVERIFY(!relay.connections[1].closeCode);
    }
};

QTEST_MAIN(TestPushLink)
#include "tst_pushlink.moc"
