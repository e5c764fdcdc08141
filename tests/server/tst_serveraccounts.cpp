// Owner accounts, sign-in codes and devices on the real server.
#include "support/serverprocess.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
// An SMS gateway on 127.0.0.1: records each request and answers with `status`.
class FakeGateway : public QObject {
public:
    // Listens on a free port picked by the system. The gateway lives in the test's own process, so
    // it answers only while this process's event loop runs.
    explicit FakeGateway(int status) : m_status(status) {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    // The path must begin with a slash and may carry a query. It is filled in last, so a percent
    // sign in it is not taken for a placeholder.
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Complete raw requests, head and body together, in the order they were completed.
    QList<QByteArray> requests;

private:
    // Runs once per arriving piece, as TCP may split a request anywhere. Nothing is recorded or
    // answered until the head and the whole body are there.
    void read(QTcpSocket* socket) {
        m_pending[socket] += socket->readAll();
        const QByteArray& got = m_pending[socket];
        const int end = got.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        static const QRegularExpression length("content-length:\\s*(\\d+)",
                                               QRegularExpression::CaseInsensitiveOption);
        // Without a Content-Length header the capture is empty and the size is 0, so the request
        // counts as complete after its head.
        const int size = length.match(QString::fromLatin1(got.left(end))).captured(1).toInt();
        // The 4 is the blank line's own length: with the head ending at 120 and a body of 50, the
        // request is complete at 174 bytes.
        if (got.size() < end + 4 + size)
            return;
        requests << got;
        const QByteArray reason = m_status == 200 ? "OK" : "Failed";
        // The Content-Length of 2 is the length of the body {} and must change with it.
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason +
                      "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
        // Closes only after the queued answer has been written out.
        socket->disconnectFromHost();
    }

    int m_status;
    QTcpServer m_server;
    // Bytes received so far, kept per connection so that parallel requests do not mix.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// In milliseconds, the unit setNow is given.
const qint64 minute = 60 * 1000;
} // namespace

// The tests share one server process that is started once, so accounts made by one test still
// exist in the next. Tests on it therefore use emails and mobile numbers of their own. It hands
// sign-in codes back in its answer, which lets the tests go on without a text message; the tests
// about text messages start separate servers.
class TestServerAccounts : public QObject {
    Q_OBJECT

    ServerProcess server{{"--dev-otp", "--limit-per-address", "1000"}};

    // Returns the code from the answer's devCode. When the request is refused it warns and returns
    // an empty text, so the caller fails at its next check.
    QString sendCode(const QString& phone) {
        const ServerAnswer sent = server.post("/auth/otp/send", {{"phone", phone}});
        if (sent.status != 200)
            qWarning() << sent.status << sent.body;
        return sent.json.value("devCode").toString();
    }

private slots:
    // When this fails, Qt Test runs none of the tests; the server's log is then the failure
    // message.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }
    // Runs before each test and each data row, and undoes a clock that an earlier test moved with
    // setNow.
    void init() { server.useSystemTime(); }

    void registersAndSignsInByEmail() {
        // No password is given, so newOwner's default has to be the secret-pass-1 used to sign in
        // below.
        const QJsonObject made = server.newOwner("owner@spicehut.in");
        const QString token = made.value("token").toString();
        const QString tenant = made.value("tenantId").toString();
        QVERIFY(token.size() >= 40);
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(tenant).hasMatch());

        // The email is cleaned as the devices clean it; each sign-in gets its own token.
        const ServerAnswer in = server.post(
            "/auth/login",
            {{"email", "  Owner@SpiceHut.in "}, {"password", "secret-pass-1"}, {"device", "PC"}});
        QCOMPARE(in.status, 200);
        QCOMPARE(in.json.value("tenantId").toString(), tenant);
        const QString second = in.json.value("token").toString();
        QVERIFY(second != token && second.size() >= 40);
        // Both counters stay signed in.
        for (const QString& t : {token, second})
            QCOMPARE(server.post("/devices/register", {{"id", "d1"}}, t).status, 200);

        // A wrong password and an unknown email must get the very same answer, so that the reply
        // does not tell which emails have an account.
        const QJsonObject wrong{{"email", "owner@spicehut.in"}, {"password", "secret-pass-2"}};
        const QJsonObject unknown{{"email", "nobody@spicehut.in"}, {"password", "secret-pass-1"}};
        for (const QJsonObject& body : {wrong, unknown}) {
            const ServerAnswer refused = server.post("/auth/login", body);
            QCOMPARE(refused.status, 401);
            QCOMPARE(refused.error(), QString("Wrong email or password."));
            QVERIFY(!refused.json.contains("token"));
        }
        // The email differs from the registered one only in case, and must still count as taken.
        const ServerAnswer again = server.post(
            "/auth/register",
            {{"name", "Other"}, {"email", "OWNER@spicehut.in"}, {"password", "another-pass"}});
        QCOMPARE(again.status, 409);
        QCOMPARE(again.error(),
                 QString("An account with this email already exists. Sign in instead."));
    }

    // Each row breaks one rule and keeps the rest of what it sends valid, so the message shows
    // which check refused it.
    void refusesUnusableRegistrations_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("no name") << QJsonObject{{"email", "a@b.in"}, {"password", "12345678"}}
                                 << 400 << "Enter the restaurant name.";
        QTest::newRow("blank name")
            << QJsonObject{{"name", "  "}, {"email", "a@b.in"}, {"password", "12345678"}} << 400
            << "Enter the restaurant name.";
        QTest::newRow("bad email")
            << QJsonObject{{"name", "X"}, {"email", "a@b"}, {"password", "12345678"}} << 400
            << "Enter a valid email address.";
        // Seven characters, one below the minimum.
        QTest::newRow("short password")
            << QJsonObject{{"name", "X"}, {"email", "a@b.in"}, {"password", "1234567"}} << 400
            << "The password needs at least 8 characters.";
        QTest::newRow("neither way") << QJsonObject{{"name", "X"}} << 400
                                     << "Enter an email and password, or a mobile number and the "
                                        "code sent to it.";
        // Has ten digits like the accepted numbers but begins with 5 where those begin with 9, so
        // counting digits is not enough.
        QTest::newRow("bad mobile")
            << QJsonObject{{"name", "X"}, {"phone", "5876543210"}, {"otp", "123456"}} << 400
            << "Enter a valid 10 digit mobile number.";
        QTest::newRow("no code") << QJsonObject{{"name", "X"}, {"phone", "9876500001"}} << 400
                                 << "Enter the code sent to your mobile.";
        // The request itself is well formed, so this is a failed proof of identity (401) and not
        // bad input (400).
        QTest::newRow("code never sent")
            << QJsonObject{{"name", "X"}, {"phone", "9876500002"}, {"otp", "123456"}} << 401
            << "No code was sent to this number, or it was already "
               "used. Send a new code.";
    }
    void refusesUnusableRegistrations() {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        const ServerAnswer answer = server.post("/auth/register", body);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.error(), error);
        // Refusals must be JSON too, since callers read the error text from the body.
        QCOMPARE(answer.contentType, QByteArray("application/json"));
    }

    void registersAndSignsInWithACode() {
        const QString phone = "9876543210";
        const QString code = sendCode(phone);
        // The code is handled as text throughout, so leading zeros count: 004217 is a full code.
        QVERIFY(QRegularExpression("^\\d{6}$").match(code).hasMatch());
        const ServerAnswer made = server.post(
            "/auth/register", {{"name", "Dosa Point"}, {"phone", phone}, {"otp", code}});
        QCOMPARE(made.status, 200);
        const QString tenant = made.json.value("tenantId").toString();
        QVERIFY(!made.json.value("token").toString().isEmpty());

        // A code is used once.
        const ServerAnswer reused = server.post("/auth/login", {{"phone", phone}, {"otp", code}});
        // The number has an account by now, so the refusal can only come from the used code.
        QCOMPARE(reused.status, 401);
        QCOMPARE(reused.error(), QString("No code was sent to this number, or it was already used. "
                                         "Send a new code."));

        const QString next = sendCode(phone);
        // Picks a code certain to differ from the real one, even if that happens to be 000000.
        const QString wrongCode = next == "000000" ? "111111" : "000000";
        const ServerAnswer wrong =
            server.post("/auth/login", {{"phone", phone}, {"otp", wrongCode}});
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.error(), QString("The code is wrong. Check it and try again."));
        // The wrong try just before did not use up the code; the right one still works and leads
        // to the same account.
        const ServerAnswer in =
            server.post("/auth/login", {{"phone", phone}, {"otp", next}, {"device", "Phone"}});
        QCOMPARE(in.status, 200);
        QCOMPARE(in.json.value("tenantId").toString(), tenant);

        // A number without an account: the code is not used up by the refusal.
        const QString other = "9876543211";
        const QString otherCode = sendCode(other);
        const ServerAnswer none =
            server.post("/auth/login", {{"phone", other}, {"otp", otherCode}});
        QCOMPARE(none.status, 404);
        QCOMPARE(none.error(),
                 QString("No account uses this mobile number. Create an account first."));
        // The same code that was refused for signing in now registers the number.
        QCOMPARE(
            server.post("/auth/register", {{"name", "Chai"}, {"phone", other}, {"otp", otherCode}})
                .status,
            200);
        // The account has no password to change.
        const QString token =
            server.post("/auth/login", {{"phone", other}, {"otp", sendCode(other)}})
                .json.value("token")
                .toString();
        const ServerAnswer change =
            server.post("/auth/password", {{"current", "x"}, {"next", "new-password"}}, token);
        // The token is valid but there is no password to compare with, hence 400 and not the 403
        // given for a wrong current password.
        QCOMPARE(change.status, 400);
    }

    // Moves the server's clock instead of waiting, and tests both sides of the limit.
    void aCodeLastsTenMinutes() {
        const qint64 t0 = QDateTime(QDate(2025, 6, 10), QTime(12, 0)).toMSecsSinceEpoch();
        const QString phone = "9811111111";
        server.setNow(t0);
        const QString code = sendCode(phone);
        // 9 minutes 59 seconds after sending (599,000 ms): still accepted.
        server.setNow(t0 + 10 * minute - 1000);
        QCOMPARE(
            server.post("/auth/register", {{"name", "A"}, {"phone", phone}, {"otp", code}}).status,
            200);

        server.setNow(t0 + 20 * minute);
        const QString late = sendCode(phone);
        // Exactly 10 minutes after the second code was sent at t0 + 20 minutes. It is refused, so
        // the limit itself is already too late.
        server.setNow(t0 + 30 * minute);
        // The number was registered above; without an account the refusal could be the 404 for an
        // unknown number.
        const ServerAnswer expired = server.post("/auth/login", {{"phone", phone}, {"otp", late}});
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.error(), QString("The code has expired. Send a new code."));
    }

    // Uses registration because the number has no account; the last step also shows that the
    // refused tries created none.
    void aCodeDiesAfterFiveWrongTries() {
        const QString phone = "9822222222";
        const QString code = sendCode(phone);
        const QString wrongCode = code == "999999" ? "999998" : "999999";
        // The fifth try still gets the ordinary message. Only the sixth, made with the right code,
        // finds the code dead.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(
                server.post("/auth/register", {{"name", "B"}, {"phone", phone}, {"otp", wrongCode}})
                    .error(),
                QString("The code is wrong. Check it and try again."));
        const ServerAnswer dead =
            server.post("/auth/register", {{"name", "B"}, {"phone", phone}, {"otp", code}});
        QCOMPARE(dead.status, 401);
        QCOMPARE(dead.error(), QString("Too many wrong codes. Send a new code."));
        // A new code starts with a fresh count of tries. It is requested while the body is being
        // built, so before the registration is posted.
        QCOMPARE(
            server
                .post("/auth/register", {{"name", "B"}, {"phone", phone}, {"otp", sendCode(phone)}})
                .status,
            200);
    }

    void changesThePassword() {
        const QString token =
            server.newOwner("pass@spicehut.in", "first-pass").value("token").toString();
        // Sends the same token each time, so the answers differ only through the two passwords.
        const auto change = [&](const QString& current, const QString& next) {
            return server.post("/auth/password", {{"current", current}, {"next", next}}, token);
        };
        // 403 and not 401: the sign-in is valid, only the current password is not.
        QCOMPARE(change("wrong-pass", "second-pass").status, 403);
        QCOMPARE(change("wrong-pass", "second-pass").error(),
                 QString("The current password is wrong."));
        // From here the current password is right, so each refusal is about the new one: first its
        // length, then its being unchanged.
        QCOMPARE(change("first-pass", "short").error(),
                 QString("The new password needs at least 8 characters."));
        QCOMPARE(change("first-pass", "first-pass").error(),
                 QString("The new password is the same as the old one."));
        // Works with the first password, which shows that the refused attempts changed nothing.
        QCOMPARE(change("first-pass", "second-pass").status, 200);

        const auto login = [&](const QString& password) {
            return server.post("/auth/login",
                               {{"email", "pass@spicehut.in"}, {"password", password}});
        };
        QCOMPARE(login("first-pass").status, 401);
        QCOMPARE(login("second-pass").status, 200);
        // Signed-in counters stay signed in.
        QCOMPARE(server.post("/devices/register", {{"id", "x"}}, token).status, 200);
        // Without a token there is nothing to change.
        QCOMPARE(server.post("/auth/password", {{"current", "second-pass"}, {"next", "third-pass"}})
                     .status,
                 401);
    }

    void givesEachDeviceItsOwnSeries() {
        const QString a = server.newOwner("devices-a@spicehut.in").value("token").toString();
        const QString b = server.newOwner("devices-b@spicehut.in").value("token").toString();
        // Registers a device and returns its series letter; a refused registration gives an empty
        // text.
        const auto reg = [&](const QString& token, const QString& id) {
            return server
                .post("/devices/register",
                      {{"id", id}, {"name", "COUNTER-" + id}, {"platform", "windows"}}, token)
                .json.value("deviceCode")
                .toString();
        };
        QCOMPARE(reg(a, "dev-1"), QString("A"));
        QCOMPARE(reg(a, "dev-2"), QString("B"));
        // A known device gets its letter back and takes no new one, which is why dev-3 gets C and
        // not D.
        QCOMPARE(reg(a, "dev-1"), QString("A"));
        QCOMPARE(reg(a, "dev-3"), QString("C"));
        // Series count per account.
        QCOMPARE(reg(b, "dev-2"), QString("A"));
        // Sent with a valid token, so the missing id is the reason for the refusal.
        const ServerAnswer noId = server.post("/devices/register", {{"name", "x"}}, a);
        QCOMPARE(noId.status, 400);
        QCOMPARE(noId.error(), QString("The device has no id."));
    }

    // A missing token and an unknown one are both 401 but have their own messages, so a user whose
    // sign-in ended is not told the same as one who never signed in.
    void asksForASignIn() {
        const ServerAnswer none = server.post("/devices/register", {{"id", "d"}});
        QCOMPARE(none.status, 401);
        QCOMPARE(none.error(), QString("Sign in first."));
        const ServerAnswer forged = server.post("/devices/register", {{"id", "d"}}, "not-a-token");
        QCOMPARE(forged.status, 401);
        QCOMPARE(forged.error(), QString("Your sign-in has ended. Sign in again."));
    }

    void refusesCodesWithoutTextMessages() {
        // Started without options: it has no gateway and may not return the code in its answer, so
        // it has no way to deliver one.
        ServerProcess plain;
        QVERIFY(plain.start());
        const ServerAnswer answer = plain.post("/auth/otp/send", {{"phone", "9876543210"}});
        QCOMPARE(answer.status, 503);
        QCOMPARE(answer.error(), QString("Text messages are not set up on this server."));
    }

    void sendsCodesThroughTheGateway() {
        // Declared before the server, which needs its address to start. Locals are destroyed in
        // reverse order, so the gateway also outlives the server using it.
        FakeGateway gateway(200);
        ServerProcess texting({"--sms-url", gateway.url("/send?key=abc")});
        QVERIFY2(texting.start(), qPrintable(texting.log()));
        const ServerAnswer sent = texting.post("/auth/otp/send", {{"phone", "9876543210"}});
        QCOMPARE(sent.status, 200);
        // Codes appear in the answer only in the development mode of the shared server; here the
        // text message is the one way to learn the code.
        QVERIFY(!sent.json.contains("devCode"));
        QCOMPARE(gateway.requests.size(), 1);
        const QByteArray request = gateway.requests.first();
        // The path and query of the configured address must arrive unchanged.
        QVERIFY(request.startsWith("POST /send?key=abc HTTP/1.1\r\n"));
        // The body starts 4 bytes after the start of the blank line that ends the head.
        const QJsonObject message =
            QJsonDocument::fromJson(request.mid(request.indexOf("\r\n\r\n") + 4)).object();
        QCOMPARE(message.value("to").toString(), QString("9876543210"));
        // The word boundaries accept a run of exactly six digits, so a ten digit mobile number in
        // the text would not be taken for the code.
        const QString code = QRegularExpression("\\b(\\d{6})\\b")
                                 .match(message.value("text").toString())
                                 .captured(1);
        // Without a match the capture is empty, and the test stops here with a size of 0.
        QCOMPARE(code.size(), 6);
        // Registering proves that the texted code is the one the server holds.
        QCOMPARE(
            texting
                .post("/auth/register", {{"name", "Txt"}, {"phone", "9876543210"}, {"otp", code}})
                .status,
            200);
        // The code never reaches the log.
        QVERIFY(!texting.log().contains(code));
        // The same goes for the key in the gateway's address.
        QVERIFY(!texting.log().contains("key=abc"));

        // The gateway can be reached but answers 500. The server must pass this on as its own 502
        // and not report the code as sent.
        FakeGateway broken(500);
        ServerProcess failing({"--sms-url", broken.url("/send")});
        QVERIFY(failing.start());
        const ServerAnswer refused = failing.post("/auth/otp/send", {{"phone", "9876543210"}});
        QCOMPARE(refused.status, 502);
        QCOMPARE(refused.error(),
                 QString("The text message could not be sent. Try again in a minute."));
    }
};

// Needs no display: a core application already provides the event loop that the sockets and timers
// run on.
QTEST_GUILESS_MAIN(TestServerAccounts)
#include "tst_serveraccounts.moc"
