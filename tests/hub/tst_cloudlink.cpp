// A client's requests to the relay against a listener of the test's own, for every status the
// client must tell apart.
#include "hub/cloudlink.h"
#include "support/await.h"
#include "support/cannedhttp.h"

#include <QtTest>

namespace {
// An empty optional means that no answer came while it waited, so the tests check for that before
// they look at the result itself.
std::optional<HubResult> snapshot(const CloudLink& link, const QString& version) {
    return awaitAnswer<HubResult>([&](auto done) { link.snapshot(version, done); });
}
} // namespace

class TestCloudLink : public QObject {
    Q_OBJECT

private slots:
    // The timeouts are static and outlive a test, so they go back to their defaults before each
    // one and each data row.
    void init() { CloudApi::timeouts = {}; }

    void asksForTheSnapshotWithTheClientsVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("target");
        // Without a version the target has no query at all, not an empty "v=".
        QTest::newRow("no menu yet") << "" << QByteArray("/live/snapshot");
        QTest::newRow("menu known") << "4b7adfdd" << QByteArray("/live/snapshot?v=4b7adfdd");
    }
    void asksForTheSnapshotWithTheClientsVersion() {
        QFETCH(QString, version);
        QFETCH(QByteArray, target);
        CannedHttp http;
        http.answerNext(CannedHttp::response(200, R"({"version":"v1","ageMs":20,"carts":{}})"));
        // The slash added to the base address must not show up as a double slash in the target.
        const CloudLink link(http.baseUrl() + "/", "staff-tok");
        const auto result = snapshot(link, version);
        QVERIFY(result);
        QVERIFY(result->ok());
        QCOMPARE(result->answer["ageMs"], Json(20));
        QCOMPARE(http.received.size(), 1);
        QCOMPARE(http.received[0].method, QByteArray("GET"));
        QCOMPARE(http.received[0].target, target);
        QCOMPARE(http.received[0].headers.value("authorization"), QByteArray("Bearer staff-tok"));
    }

    void postsTheCommand() {
        CannedHttp http;
        // No answer is queued here: what the listener sends by itself counts as success.
        const CloudLink link(http.baseUrl(), "tok");
        const Json command{{"type", "add"}, {"table", 4},   {"key", 12000},
                           {"delta", 1},    {"cid", "pk1"}, {"seq", 3}};
        // Sent under the sign-in the command was made with, not the link's own.
        const auto result =
            awaitAnswer<HubResult>([&](auto done) { link.send(command, "cmd-tok", done); });
        QVERIFY(result);
        QVERIFY(result->ok());
        QCOMPARE(http.received.size(), 1);
        QCOMPARE(http.received[0].method, QByteArray("POST"));
        QCOMPARE(http.received[0].target, QByteArray("/live/cmd"));
        // Equal to dump(), so the command travels as it was made, with nothing added, dropped or
        // wrapped around it.
        QCOMPARE(http.received[0].body.toStdString(), command.dump());
        QCOMPARE(http.received[0].headers.value("authorization"), QByteArray("Bearer cmd-tok"));
    }

    // Permanent marks a refusal that sending the same command again would not change: here 400,
    // 403 and 413. After a 401, 404, 409, 500 or 503 the command may still succeed later. A body
    // without text gives "Request failed" with the status, except for 401, which has its own
    // words.
    void failuresBecomeHubErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("permanent");
        QTest::newRow("400") << 400 << QByteArray(R"({"error":"bad command"})") << "bad command"
                             << true;
        QTest::newRow("403") << 403 << QByteArray(R"({"error":"not allowed"})") << "not allowed"
                             << true;
        QTest::newRow("413 without text") << 413 << QByteArray() << "Request failed (413)" << true;
        // For a 401 the message is a fixed word instead of the relay's text: session_replaced has
        // its own, and another code or none at all means SESSION_ENDED.
        QTest::newRow("401 replaced")
            << 401 << QByteArray(R"({"error":"session_replaced"})") << "SESSION_REPLACED" << false;
        QTest::newRow("401 other code")
            << 401 << QByteArray(R"({"error":"expired"})") << "SESSION_ENDED" << false;
        QTest::newRow("401 without code") << 401 << QByteArray() << "SESSION_ENDED" << false;
        // The relay's "no main" is replaced by a sentence for the user, but it is still found in
        // the error's code.
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"no main"})")
                             << "The counter has not connected to the cloud yet" << false;
        QTest::newRow("409") << 409 << QByteArray(R"({"error":"main_taken"})") << "main_taken"
                             << false;
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"database down"})") << "database down"
                             << false;
        QTest::newRow("503 without text") << 503 << QByteArray() << "Request failed (503)" << false;
    }
    void failuresBecomeHubErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, permanent);
        CannedHttp http;
        http.answerNext(CannedHttp::response(status, body));
        const CloudLink link(http.baseUrl(), "tok");
        const auto result = awaitAnswer<HubResult>([&](auto done) {
            link.send(Json{{"type", "hold"}}, "t", done);
        });
        QVERIFY(result);
        QVERIFY(result->error);
        QCOMPARE(result->error->message, message);
        QCOMPARE(result->error->permanent, permanent);
        QCOMPARE(result->error->status, status);
        // The expected code is read from the same body that was sent. With false as its last
        // argument, parse returns a discarded value for an empty body instead of throwing; the
        // text is then empty and the error must carry no code. So "409" expects main_taken, and
        // "413 without text" expects nullopt.
        const Json sent = Json::parse(body.toStdString(), nullptr, false);
        const QString code = textMember(sent, "error");
        QCOMPARE(result->error->code, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    }

    void unreachableRelayKeepsTheCommand() {
        quint16 port = 0;
        {
            // The inner block ends the listener's life before the link is used, while its port
            // number is kept.
            CannedHttp closed; // a port that was free a moment ago and is closed now
            port = QUrl(closed.baseUrl()).port();
        }
        const CloudLink link(QString("http://127.0.0.1:%1").arg(port), "tok");
        const auto result = snapshot(link, "");
        QVERIFY(result);
        QVERIFY(result->error);
        // The user gets a plain sentence and not the network layer's own error text.
        QCOMPARE(result->error->message,
                 QString("Cannot reach the server. Check the internet connection."));
        // Nothing was refused, so the command stays worth sending again.
        QVERIFY(!result->error->permanent);
        // Zero stands for no HTTP answer at all, which sets this case apart from every status the
        // relay could send.
        QCOMPARE(result->error->status, 0);
        QVERIFY(!result->error->code);
    }
};

QTEST_MAIN(TestCloudLink)
#include "tst_cloudlink.moc"
