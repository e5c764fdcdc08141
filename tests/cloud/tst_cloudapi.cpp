// The cloud client against a listener of the test's own, for the answers and silences the real
// server never gives.
#include "cloud/cloudapi.h"
#include "state/appstate.h"
#include "support/await.h"
#include "support/cannedhttp.h"
#include "support/teststore.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// The message expected with status 0. It stands both for a connection that failed and for a reply
// that came but could not be read.
const QString unreachable = "Cannot reach the server. Check the internet connection.";

// Sends one request and waits for its answer, so the tests can be written in sequence. Without a
// body the client sends a GET, with one a POST. The outer optional is empty when no answer came at
// all, which is why the tests check the result before they look into it.
std::optional<ApiResult> call(const CloudApi& api, const QString& path,
                              std::optional<Json> body = std::nullopt) {
    return awaitAnswer<ApiResult>([&](auto done) { api._send(path, body, nullptr, done); });
}
} // namespace

// The reach hook appends to a list here what the client reports after a request: true when the
// server was reached, false when not. Tests read the last entry, or the whole list where the
// number of reports matters too.
class TestCloudApi : public QObject {
    Q_OBJECT

    std::vector<bool> reached;

private slots:
    // Time-outs and hook are shared by the whole process, so both are set anew before each test.
    // Otherwise the short time-outs of the silent-server test would carry over to the tests that
    // follow it.
    void init() {
        CloudApi::timeouts = {};
        reached.clear();
        reachHook = [this](bool yes) { reached.push_back(yes); };
    }
    // The hook holds a pointer to this object, or belongs to the state of the silent-server test,
    // which is gone by now. A later call through it would reach a dead object.
    void cleanup() { reachHook = nullptr; }

    // The suffix is put behind the listener's address, as a person might type it into a setting.
    void joinsBaseAndPathWithOneSlash_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "";
        QTest::newRow("one slash") << "/";
        QTest::newRow("slashes and spaces") << "///  ";
    }
    void joinsBaseAndPathWithOneSlash() {
        QFETCH(QString, suffix);
        CannedHttp http;
        // The leading blanks are there in each row, so the "plain" row tests trimming too. With
        // "///  " behind the address, blanks and slashes must both go before the path, which
        // brings its own slash, is joined on.
        const CloudApi api("  " + http.baseUrl() + suffix, "");
        QCOMPARE(api.base(), http.baseUrl());
        QVERIFY(call(api, "/sync/pull?since=0&limit=500"));
        QCOMPARE(http.received.size(), 1);
        QCOMPARE(http.received[0].method, QByteArray("GET"));
        // The query must arrive as written: the "?" and "&" are not escaped as if they were part
        // of the path.
        QCOMPARE(http.received[0].target, QByteArray("/sync/pull?since=0&limit=500"));
    }

    // One request has a token and a body, the other has neither, so the same test shows the
    // headers both present and absent.
    void sendsJsonAndTheBearerTokenOnlyWhenThereIsOne() {
        CannedHttp http;
        // The "ü" shows that text outside ASCII survives the way to the server as UTF-8.
        QVERIFY(call(CloudApi(http.baseUrl(), "tok-123"), "/auth/password",
                     Json{{"current", "a"}, {"next", "ü"}}));
        QVERIFY(call(CloudApi(http.baseUrl()), "/app/latest"));
        QCOMPARE(http.received.size(), 2);
        const CannedHttp::Request& post = http.received[0];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(post.headers.value("authorization"), QByteArray("Bearer tok-123"));
        // Compared as parsed JSON, so key order and spacing in the body do not matter.
        QCOMPARE(Json::parse(post.body.toStdString()), (Json{{"current", "a"}, {"next", "ü"}}));
        QVERIFY(!http.received[1].headers.contains("authorization"));
    }

    // A redirect to another host (a captive portal, a hijacked address) is not followed, so the
    // token never leaves for it, and it is an error, never a success; one on the same server is
    // followed.
    void redirectsStayOnTheServer() {
        CannedHttp server;
        CannedHttp elsewhere;
        // A bare 302 with an empty body. The zero length tells the client that the answer is
        // complete, and the new address is in the Location header alone.
        const auto redirect = [](const QString& to) {
            return QStringLiteral("HTTP/1.1 302 Found\r\nLocation: %1\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n")
                .arg(to)
                .toUtf8();
        };
        // The second listener is a live one. Had the client followed the redirect, the request
        // would show up there instead of failing unnoticed.
        server.answerNext(redirect(elsewhere.baseUrl() + "/sync/push"));
        const auto away = call(CloudApi(server.baseUrl(), "tok-123"), "/sync/push", Json::object());
        QVERIFY(away && away->error);
        // The status stays 302 and is not turned into 0, so this failure can be told from an
        // unreachable server.
        QCOMPARE(away->error->status, 302);
        QVERIFY(away->error->message.startsWith("The server address sends this device elsewhere"));
        QVERIFY(elsewhere.received.isEmpty());

        // Two answers are queued in order: the redirect for the first request and the real answer
        // for the one that follows it.
        server.answerNext(redirect(server.baseUrl() + "/app/latest2"));
        server.answerNext(CannedHttp::response(200, R"({"ok":true})"));
        const auto here = call(CloudApi(server.baseUrl(), "tok-123"), "/app/latest");
        QVERIFY(here && here->ok());
        QCOMPARE(here->answer, (Json{{"ok", true}}));
        // One push that was sent elsewhere, one request that was redirected and one that followed
        // the redirect make three.
        QCOMPARE(server.received.size(), 3);
        QCOMPARE(server.received.back().target, QByteArray("/app/latest2"));
    }

    // The rows fix these rules. A success whose body is no JSON object gives an empty object. An
    // error text in the body becomes both message and code. An error status without such a text
    // gets a message made from the number and no code. A reply that cannot be read becomes status
    // 0.
    void turnsAnswersIntoResultsOrErrors_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status"); // -1: no error
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code"); // "-": none
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("reachedServer");
        const auto r = [](int status, const QByteArray& body,
                          const QByteArray& type = "application/json") {
            return CannedHttp::response(status, body, type);
        };
        QTest::newRow("object") << r(200, R"({"token":"t","n":1})") << -1 << ""
                                << "-" << QByteArray(R"({"token":"t","n":1})") << true;
        QTest::newRow("plain text") << r(200, "Hello there", "text/plain") << -1 << ""
                                    << "-" << QByteArray("{}") << true;
        // The array is valid JSON, but callers look up keys in the answer, so they get an empty
        // object instead.
        QTest::newRow("JSON that is no object") << r(201, "[1,2]") << -1 << ""
                                                << "-" << QByteArray("{}") << true;
        QTest::newRow("empty body") << r(204, "") << -1 << ""
                                    << "-" << QByteArray("{}") << true;
        QTest::newRow("500 with an error text")
            << r(500, R"({"error":"Database is down"})") << 500 << "Database is down"
            << "Database is down" << QByteArray(R"({"error":"Database is down"})") << true;
        QTest::newRow("401 with a code")
            << r(401, R"({"error":"session_replaced"})") << 401 << "session_replaced"
            << "session_replaced" << QByteArray(R"({"error":"session_replaced"})") << true;
        // From here on the same body comes under many different statuses. A status that were
        // treated apart from the others would lose its text, its code or its number and fail its
        // row.
        QTest::newRow("400 with an error text")
            << r(400, R"({"error":"Refused"})") << 400 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("403 with an error text")
            << r(403, R"({"error":"Refused"})") << 403 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("405 with an error text")
            << r(405, R"({"error":"Refused"})") << 405 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("407 with an error text")
            << r(407, R"({"error":"Refused"})") << 407 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("409 with an error text")
            << r(409, R"({"error":"Refused"})") << 409 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("410 with an error text")
            << r(410, R"({"error":"Refused"})") << 410 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("418 with an error text")
            << r(418, R"({"error":"Refused"})") << 418 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("422 with an error text")
            << r(422, R"({"error":"Refused"})") << 422 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("429 with an error text")
            << r(429, R"({"error":"Refused"})") << 429 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("501 with an error text")
            << r(501, R"({"error":"Refused"})") << 501 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("503 with an error text")
            << r(503, R"({"error":"Refused"})") << 503 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("599 with an error text")
            << r(599, R"({"error":"Refused"})") << 599 << "Refused"
            << "Refused" << QByteArray(R"({"error":"Refused"})") << true;
        QTest::newRow("404 without a body") << r(404, "") << 404 << "Request failed (404)"
                                            << "-" << QByteArray("{}") << true;
        QTest::newRow("403 with plain text")
            << r(403, "Forbidden", "text/plain") << 403 << "Request failed (403)"
            << "-" << QByteArray("{}") << true;
        // The 400 that was sent does not come through: with a number where the text belongs the
        // reply counts as unreadable, so the status is 0 and the server counts as not reached.
        QTest::newRow("error that is no text")
            << r(400, R"({"error":42})") << 0 << unreachable << "-" << QByteArray("{}") << false;
        // The byte C3 opens a two-byte character, and 28 cannot be its second byte. Even a 200
        // fails then.
        QTest::newRow("malformed UTF-8") << r(200, "{\"name\":\"\xC3\x28\"}") << 0 << unreachable
                                         << "-" << QByteArray("{}") << false;
    }
    void turnsAnswersIntoResultsOrErrors() {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QByteArray, answer);
        QFETCH(bool, reachedServer);
        CannedHttp http;
        http.answerNext(raw);
        const std::optional<ApiResult> result = call(CloudApi(http.baseUrl()), "/x");
        QVERIFY(result);
        // A negative status marks the rows that expect a success.
        if (status < 0) {
            QVERIFY2(result->ok(), qPrintable(result->error.value_or(ApiError{}).message));
            QCOMPARE(result->answer, Json::parse(answer.toStdString()));
        } else {
            QVERIFY(result->error);
            QCOMPARE(result->error->status, status);
            QCOMPARE(result->error->message, message);
            QCOMPARE(result->error->code.value_or("-"), code);
        }
        // An answer with an error status reached the server all the same; a reply that cannot
        // be read counts as not reaching it, whatever came before.
        QVERIFY(!reached.empty());
        // The last report is the one that counts, since earlier ones may have been made on the way
        // to it.
        QCOMPARE(reached.back(), reachedServer);
    }

    void aRefusedConnectionIsUnreachable() {
        // The listener is closed at the end of the block, which leaves a port number that was free
        // a moment ago and where nothing is listening now. A fixed number could be in use on the
        // machine that runs the test.
        quint16 port = 0;
        {
            CannedHttp closed;
            port = QUrl(closed.baseUrl()).port();
        }
        const auto result = call(CloudApi(QString("http://127.0.0.1:%1").arg(port)), "/x");
        QVERIFY(result && result->error);
        QCOMPARE(result->error->status, 0);
        QCOMPARE(result->error->message, unreachable);
        QVERIFY(!result->error->code);
        // Exactly one report is expected: a failed request does not announce itself twice.
        QCOMPARE(reached, std::vector<bool>{false});
    }

    // A server that takes the connection and never answers: given up after the answer
    // time-out; the state goes offline, and the next answer of any status brings it back.
    void aSilentServerTimesOutAndTheNextAnswerBringsTheDeviceBack() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        state.startBackground(); // no server address: installs the hook, sends nothing
        QVERIFY(state.online());
        // Made after the state has started, so that signals from loading are not counted below.
        QSignalSpy changed(&state, &AppState::changed);

        // A connection time-out shorter than the answer's: the wait runs for the answer's.
        CloudApi::timeouts = {500, 1500};
        CannedHttp http;
        http.setSilent(true);
        QElapsedTimer clock;
        clock.start();
        const auto silent = call(CloudApi(http.baseUrl()), "/live/snapshot");
        QVERIFY(silent && silent->error);
        // The lower limit lies 100 ms under the 1500 ms time-out, to allow for coarse timers, and
        // far above the 500 ms of the connection. The upper one leaves room for a slow machine.
        QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 5000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(http.received.size(), 1); // the request itself did arrive
        QCOMPARE(silent->error->status, 0);
        QCOMPARE(silent->error->message, unreachable);
        QVERIFY(!state.online());
        // Going from online to offline is one change, hence one signal.
        QCOMPARE(changed.size(), 1);

        http.setSilent(false);
        // A refusal is used on purpose: a 403 proves that the server is there just as well as a
        // success does.
        http.answerNext(CannedHttp::response(403, R"({"error":"No."})"));
        const auto refused = call(CloudApi(http.baseUrl()), "/live/snapshot");
        QVERIFY(refused && refused->error);
        QCOMPARE(refused->error->status, 403);
        QVERIFY(state.online());
        QCOMPARE(changed.size(), 2);
        // No change, no notification.
        QVERIFY(call(CloudApi(http.baseUrl()), "/app/latest"));
        // The third answer finds the state online already, so the count stays at one signal for
        // going offline and one for coming back.
        QCOMPARE(changed.size(), 2);
    }

    void anAnswerForAnAskerThatIsGoneIsDropped() {
        CannedHttp http;
        bool ran = false;
        // On the heap, so that it can be deleted while its request is still under way.
        auto* asker = new QObject;
        CloudApi(http.baseUrl())._send("/x", std::nullopt, asker, [&ran](const ApiResult&) {
            ran = true;
        });
        // No event loop has run since the request was sent, so the answer cannot have been
        // delivered before the asker is gone.
        delete asker;
        // The request itself still goes out; this waits until the listener has it.
        QTRY_COMPARE(http.received.size(), 1);
        // Gives the answer time to come back. Checked at once, the flag would be false even if the
        // callback were still to run.
        QTest::qWait(200);
        QVERIFY(!ran);
    }
};

// Runs the tests with an event loop, which the network needs, but without a display.
QTEST_GUILESS_MAIN(TestCloudApi)
#include "tst_cloudapi.moc"
