// The HTTP side of the real server: refusals, attempts, release info, stopping, TLS, and
// sync staying fast while sign-ins flood the hashing pool.
#include "support/serverprocess.h"
#include "support/testpostgres.h"

#include <algorithm>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>
#include <sys/stat.h>

namespace {
const qint64 minute = 60 * 1000;

QByteArray loginRequest(const QByteArray& email, const QByteArray& password) {
    return ServerProcess::postBytes("/auth/login", "{\"email\":\"" + email + "\",\"password\":\"" +
                                                       password + "\"}");
}

qint64 percentile95(QList<qint64> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.at((ms.size() * 95 + 99) / 100 - 1);
}

// Many connections at once, each sending one request; counts the answers as they come.
struct Crowd {
    QList<QTcpSocket*> sockets;
    QHash<QTcpSocket*, QByteArray> got;

    Crowd(quint16 port, const QByteArray& request, int count) {
        for (int i = 0; i < count; ++i) {
            auto* s = new QTcpSocket;
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] { got[s] += s->readAll(); });
            s->connectToHost("127.0.0.1", port);
            s->write(request);
            sockets << s;
        }
    }
    ~Crowd() { qDeleteAll(sockets); }
    int answered() const {
        int n = 0;
        for (const QByteArray& g : got)
            n += g.startsWith("HTTP/1.1 ") && g.contains("\r\n\r\n{") ? 1 : 0;
        return n;
    }
    int withStatus(const QByteArray& status) const {
        int n = 0;
        for (const QByteArray& g : got)
            n += g.startsWith("HTTP/1.1 " + status) ? 1 : 0;
        return n;
    }
};
} // namespace

class TestServerHttp : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000"}};

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }

    void reportsItsHealth() {
        const ServerAnswer health = server.get("/healthz");
        QCOMPARE(health.status, 200);
        QCOMPARE(health.json.value("ok").toBool(), true);
    }

    void refusesUnknownPathsAndMethods_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("allow");
        QTest::newRow("unknown path")
            << QByteArray("GET") << "/nothing/here" << 404 << QByteArray();
        QTest::newRow("unknown with query")
            << QByteArray("GET") << "/sync/pulls?since=0" << 404 << QByteArray();
        QTest::newRow("delete health")
            << QByteArray("DELETE") << "/healthz" << 405 << QByteArray("GET");
        QTest::newRow("get login")
            << QByteArray("GET") << "/auth/login" << 405 << QByteArray("POST");
        QTest::newRow("post pull")
            << QByteArray("POST") << "/sync/pull" << 405 << QByteArray("GET");
    }
    void refusesUnknownPathsAndMethods() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, allow);
        const ServerAnswer answer = server.send(method, path, "{}");
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.error().isEmpty());
        QCOMPARE(answer.contentType, QByteArray("application/json"));
        if (!allow.isEmpty()) {
            const QByteArray raw = server.raw(method + " " + path.toUtf8() +
                                              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            QVERIFY2(raw.contains("\r\nAllow: " + allow + "\r\n"), raw.constData());
        }
    }

    void refusesBodiesThatAreNotJsonObjects_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("broken") << QByteArray("{\"email\": ") << "The request is not valid JSON.";
        QTest::newRow("empty") << QByteArray() << "The request is not valid JSON.";
        QTest::newRow("bad UTF-8")
            << QByteArray("{\"email\":\"\xff\xfe\"}") << "The request is not valid JSON.";
        QTest::newRow("list") << QByteArray("[1, 2]") << "The request must be a JSON object.";
        QTest::newRow("text") << QByteArray("\"hello\"") << "The request must be a JSON object.";
        // Nesting deep enough to exhaust a recursive walk of the data, within the 64 KiB an open
        // route takes.
        const int depth = 30000;
        QTest::newRow("deep list") << QByteArray(depth, '[') + QByteArray(depth, ']')
                                   << "The request is nested too deeply.";
    }
    void refusesBodiesThatAreNotJsonObjects() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const ServerAnswer answer = server.send("POST", "/auth/login", body);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.error(), error);
        QVERIFY(server.running());
    }

    void tellsAClientThatAsksFirstToGoOn() {
        const QByteArray body =
            "{\"email\":\"x@y.in\",\"password\":\"" + QByteArray(2000, 'p') + "\"}";
        const QByteArray head = "POST /auth/login HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                                "Content-Length: " +
                                QByteArray::number(body.size()) + "\r\n\r\n";
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(head);
        QVERIFY(socket.waitForReadyRead(800));
        QVERIFY(socket.readAll().startsWith("HTTP/1.1 100 Continue\r\n"));
        socket.write(body);
        QByteArray answer;
        while (!answer.contains("\r\n\r\n{") && socket.waitForReadyRead(10000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 401 "), answer.constData());
    }

    void refusesDeeplyNestedChanges() {
        const QString token = server.newOwner("deep@spicehut.in").value("token").toString();
        const int depth = 1000000;
        const QByteArray body =
            "{\"changes\":[{\"collection\":\"a\",\"id\":\"b\",\"updatedAt\":1,\"data\":{\"x\":" +
            QByteArray(depth, '[') + QByteArray(depth, ']') + "}}]}";
        const ServerAnswer answer = server.send("POST", "/sync/push", body, token);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.error(), QString("The request is nested too deeply."));
        QVERIFY(server.running());
        // Data as deep as records ever are is taken.
        const QByteArray fine = "{\"changes\":[{\"collection\":\"a\",\"id\":\"b\",\"updatedAt\":1,"
                                "\"data\":{\"x\":" +
                                QByteArray(20, '[') + QByteArray(20, ']') + "}}]}";
        QCOMPARE(server.send("POST", "/sync/push", fine, token).status, 200);
    }

    void takesAFullMenuWithPhotosButNotMore() {
        const QString token = server.newOwner("menu@spicehut.in").value("token").toString();
        // 200 items, each with a photo of the largest size the devices make (30 KB of JPEG).
        QJsonArray changes;
        for (int i = 0; i < 200; ++i)
            changes.append(QJsonObject{{"collection", "menu_items"},
                                       {"id", QString("item-%1").arg(i)},
                                       {"updatedAt", 5},
                                       {"data", QJsonObject{{"name", QString("Dish %1").arg(i)},
                                                            {"image_b64", QString(40960, 'Q')}}}});
        const ServerAnswer menu = server.post("/sync/push", {{"changes", changes}}, token);
        QCOMPARE(menu.status, 200);
        QCOMPARE(menu.json.value("stored").toInt(), 200);

        const QByteArray huge =
            "{\"changes\":[],\"pad\":\"" + QByteArray(17 * 1024 * 1024, 'x') + "\"}";
        const ServerAnswer tooLarge = server.send("POST", "/sync/push", huge, token);
        QCOMPARE(tooLarge.status, 413);
        QCOMPARE(tooLarge.error(), QString("The request is too large."));
        // Refused from its headers alone, before a byte of the body.
        const QByteArray announced =
            server.raw("POST /sync/push HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                           token.toUtf8() + "\r\nContent-Length: 99999999\r\n\r\n",
                       3000);
        QVERIFY2(announced.startsWith("HTTP/1.1 413 "), announced.constData());
        QCOMPARE(server.get("/healthz").status, 200);
    }

    void survivesGarbage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage\r\n\r\n", 14)
                                << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("no version")
            << QByteArray("GET /healthz\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("bad length")
            << QByteArray("POST /auth/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
            << QByteArray("HTTP/1.1 400 ");
        QTest::newRow("huge header")
            << "GET /healthz HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n"
            << QByteArray("HTTP/1.1 431 ");
        // The server waits for the rest of the body: no answer yet, and no harm.
        QTest::newRow("cut body")
            << QByteArray("POST /auth/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"em")
            << QByteArray();
        QTest::newRow("noise") << QByteArray(65536, '\xee') << QByteArray("HTTP/1.1 400 ");
    }
    void survivesGarbage() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        const QByteArray got = server.raw(bytes, 1500);
        if (answer.isEmpty())
            QVERIFY2(got.isEmpty(), got.left(200).constData());
        else
            QVERIFY2(got.startsWith(answer), got.left(200).constData());
        QVERIFY(server.running());
        QCOMPARE(server.get("/healthz").status, 200);
    }

    void answersTheNewestRelease() {
        QCOMPARE(server.get("/app/latest").json,
                 (QJsonObject{{"version", ""}, {"url", ""}, {"notes", ""}}));

        ServerProcess given({"--app-version", "1.2.0", "--app-url", "https://example.in/k.exe",
                             "--app-notes", "Faster bills"});
        QVERIFY(given.start());
        QCOMPARE(given.get("/app/latest").json, (QJsonObject{{"version", "1.2.0"},
                                                             {"url", "https://example.in/k.exe"},
                                                             {"notes", "Faster bills"}}));

        QTemporaryDir dir;
        const QString file = dir.filePath("latest.json");
        const auto write = [&](const QByteArray& text) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("{\"version\": \"1.3.0\", \"url\": \"https://example.in/a\", \"notes\": \"A\"}");
        ServerProcess fromFile({"--app-latest-file", file});
        QVERIFY(fromFile.start());
        QCOMPARE(fromFile.get("/app/latest").json.value("version").toString(), QString("1.3.0"));
        // A new release is announced without a restart.
        write("{\"version\": \"1.4.0\", \"url\": \"https://example.in/b\", \"notes\": \"B\"}");
        QCOMPARE(
            fromFile.get("/app/latest").json,
            (QJsonObject{{"version", "1.4.0"}, {"url", "https://example.in/b"}, {"notes", "B"}}));
    }

    // The options file an installed server starts with: its values apply, the command line
    // wins over it, and a file that cannot be read or names an unknown option stops the start.
    void readsItsOptionsFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("kelvora-server.conf");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# the release the devices are offered\n"
                    "app-version = 1.5.0\n"
                    "app-notes = From the file\n");
        }
        ServerProcess configured({"--config", file, "--app-notes", "From the command line"});
        QVERIFY(configured.start());
        QCOMPARE(
            configured.get("/app/latest").json,
            (QJsonObject{{"version", "1.5.0"}, {"url", ""}, {"notes", "From the command line"}}));

        const auto refusal = [](const QStringList& arguments) {
            QProcess run;
            run.start(ServerProcess::program(), arguments);
            if (!run.waitForFinished(10000))
                return std::make_pair(-1, QString());
            return std::make_pair(
                run.exitCode(), QString::fromUtf8(run.readAllStandardError()).section('\n', 0, 0));
        };
        QCOMPARE(refusal({"--config", dir.filePath("missing.conf")}),
                 std::make_pair(2, "kelvora-server: cannot read the options file " +
                                       dir.filePath("missing.conf")));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("listen-on = 127.0.0.1:1\n");
        }
        QCOMPARE(refusal({"--config", file}).first, 2);
    }

    void limitsAttemptsPerLoginAndPerAddress() {
        ServerProcess limited({"--limit-per-login", "3", "--limit-per-address", "5", "--dev-otp"});
        QVERIFY(limited.start());
        const qint64 t0 = QDateTime(QDate(2025, 6, 10), QTime(12, 0)).toMSecsSinceEpoch();
        limited.setNow(t0);
        QVERIFY(!limited.newOwner("a@spicehut.in", "right-pass").isEmpty());
        const auto login = [&](const QString& email, const QString& password) {
            return limited.post("/auth/login", {{"email", email}, {"password", password}});
        };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(login("a@spicehut.in", "wrong-pass").status, 401);
        // The fourth is refused before its password is looked at, even the right one.
        const ServerAnswer limitedLogin = login("a@spicehut.in", "right-pass");
        QCOMPARE(limitedLogin.status, 429);
        QCOMPARE(limitedLogin.error(), QString("Too many attempts. Try again in 15 minutes."));

        // The address: two more failures elsewhere reach its five.
        QCOMPARE(login("b@spicehut.in", "wrong-pass").status, 401);
        QCOMPARE(login("c@spicehut.in", "wrong-pass").status, 401);
        QCOMPARE(login("d@spicehut.in", "wrong-pass").status, 429);
        QCOMPARE(limited.post("/staff/login", {{"login", "9876543210"}, {"pin", "1234"}}).status,
                 429);

        limited.setNow(t0 + 10 * minute);
        QCOMPARE(login("a@spicehut.in", "right-pass").error(),
                 QString("Too many attempts. Try again in 5 minutes."));
        limited.setNow(t0 + 15 * minute + 1000);
        // Successful sign-ins do not use up the allowance.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(login("a@spicehut.in", "right-pass").status, 200);

        // Codes: every message sent counts.
        limited.setNow(t0 + 40 * minute);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(limited.post("/auth/otp/send", {{"phone", "9876543210"}}).status, 200);
        QCOMPARE(limited.post("/auth/otp/send", {{"phone", "9876543210"}}).status, 429);

        // Staff PINs are limited per login as well.
        limited.setNow(t0 + 80 * minute);
        const QString owner =
            limited.post("/auth/login", {{"email", "a@spicehut.in"}, {"password", "right-pass"}})
                .json.value("token")
                .toString();
        QCOMPARE(limited
                     .post("/staff/set",
                           {{"login", "9876500001"},
                            {"uid", "w"},
                            {"name", "W"},
                            {"role", "waiter"},
                            {"startPin", "1234"}},
                           owner)
                     .status,
                 200);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(
                limited.post("/staff/login", {{"login", "9876500001"}, {"pin", "9999"}}).status,
                401);
        QCOMPARE(limited.post("/staff/login", {{"login", "9876500001"}, {"pin", "1234"}}).status,
                 429);
    }

    // A NUL would end the text early where the store reads it as a C string: the login a new
    // attempt counter yet the owner's row, the record id another record's.
    void refusesTextWithANul_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const auto push = [](const QByteArray& id, const QByteArray& data) {
            return "{\"changes\":[{\"collection\":\"bills\",\"id\":\"" + id +
                   "\",\"updatedAt\":9,\"data\":" + data + "}]}";
        };
        QTest::newRow("sign-in email")
            << QByteArray("POST") << "/auth/login"
            << QByteArray(R"({"email":"nul@spicehut.in\u0000N","password":"secret-pass-1"})");
        QTest::newRow("record id")
            << QByteArray("POST") << "/sync/push" << push("b1\\u0000evil", R"({"total":666})");
        QTest::newRow("deep in a record") << QByteArray("POST") << "/sync/push"
                                          << push("b1", R"({"a":[{"b":["ok","x\u0000"]}]})");
        QTest::newRow("object key")
            << QByteArray("POST") << "/sync/push" << push("b1", R"({"to\u0000tal":666})");
        QTest::newRow("query") << QByteArray("GET") << "/sync/pull?since=0%00x" << QByteArray();
    }
    void refusesTextWithANul() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        static const QString token = server.newOwner("nul@spicehut.in").value("token").toString();
        static const QJsonArray b1{QJsonObject{{"collection", "bills"},
                                               {"id", "b1"},
                                               {"updatedAt", 5},
                                               {"data", QJsonObject{{"total", 10}}}}};
        static const int pushed = server.post("/sync/push", {{"changes", b1}}, token).status;
        QCOMPARE(pushed, 200);
        const ServerAnswer answer = server.send(method, path, body, token);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.error(), QString("Text may not contain a NUL character."));
        const QJsonArray stored =
            server.get("/sync/pull?since=0&limit=10", token).json.value("changes").toArray();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().toObject().value("id").toString(), QString("b1"));
        QCOMPARE(stored.first().toObject().value("data").toObject(), QJsonObject({{"total", 10}}));
    }

    // The same login with a NUL after it neither dodges the login's limit nor signs in.
    void countsALoginWithANulAsItself() {
        ServerProcess limited({"--limit-per-login", "2", "--limit-per-address", "1000"});
        QVERIFY(limited.start());
        QVERIFY(!limited.newOwner("owner@spicehut.in", "right-pass").isEmpty());
        const auto login = [&](const QByteArray& email, const QByteArray& password) {
            return limited.send("POST", "/auth/login",
                                "{\"email\":\"" + email + "\",\"password\":\"" + password + "\"}");
        };
        for (int i = 0; i < 2; ++i)
            QCOMPARE(login("owner@spicehut.in", "wrong-pass").status, 401);
        QCOMPARE(login("owner@spicehut.in\\u0000N", "right-pass").status, 400);
        QCOMPARE(login("owner@spicehut.in", "right-pass").status, 429);
    }

    // Every X-Forwarded-For line counts, in order: the client is the last address of them all.
    void readsEveryForwardedForLine() {
        ServerProcess proxied({"--trust-proxy", "127.0.0.1", "--limit-per-address", "2"});
        QVERIFY(proxied.start());
        const auto login = [&](const QByteArray& email, const QByteArray& forwardedFor) {
            const QByteArray answer = proxied.raw(ServerProcess::postBytes(
                "/auth/login", "{\"email\":\"" + email + "\",\"password\":\"wrong-pass\"}",
                forwardedFor + "Connection: close\r\n"));
            return answer.mid(9, 3);
        };
        const QByteArray twoLines = "X-Forwarded-For: 10.0.0.1, 10.0.0.2\r\n"
                                    "X-Forwarded-For: 10.0.0.9\r\n";
        QCOMPARE(login("a@spicehut.in", twoLines), QByteArray("401"));
        QCOMPARE(login("b@spicehut.in", twoLines), QByteArray("401"));
        QCOMPARE(login("c@spicehut.in", "X-Forwarded-For: 10.0.0.9\r\n"), QByteArray("429"));
        QCOMPARE(login("d@spicehut.in", "X-Forwarded-For: 10.0.0.1\r\n"), QByteArray("401"));
    }

    // The data folder and its files are the server's own user's alone, whatever the umask.
    void keepsItsDataToItself() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("kelvora/data");
        QProcess process;
        process.setProgram(ServerProcess::program());
        process.setArguments({"--listen", "127.0.0.1:0", "--data", folder});
        process.setProcessChannelMode(QProcess::MergedChannels);
        const mode_t before = ::umask(0);
        process.start();
        ::umask(before);
        QVERIFY(process.waitForStarted(10000));
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += process.readAll()).contains("listening on"), 20000);
        const auto modeOf = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777
                                                                           : 01000u;
        };
        QCOMPARE(modeOf(folder), 0700u);
        for (const char* name :
             {"kelvora-server.db", "kelvora-server.db-wal", "kelvora-server.db-shm"})
            QVERIFY2(modeOf(folder + "/" + name) == 0600u, name);
        process.terminate();
        QVERIFY(process.waitForFinished(30000));
    }

    void stopsCleanlyAndLogsNoSecrets() {
        // An idle connection would hold the stop for the idle time of 300 seconds.
        ServerProcess own({"--dev-otp", "--limit-per-address", "1000", "--limit-per-login", "1000",
                           "--idle-timeout", "300"});
        QVERIFY(own.start());
        const QString token =
            own.newOwner("secret@spicehut.in", "hush-hush-99").value("token").toString();
        const QString code =
            own.post("/auth/otp/send", {{"phone", "9876543210"}}).json.value("devCode").toString();
        QCOMPARE(own.post("/staff/set",
                          {{"login", "9876500002"},
                           {"uid", "p"},
                           {"name", "P"},
                           {"role", "cashier"},
                           {"startPin", "97531"}},
                          token)
                     .status,
                 200);
        const QJsonObject staff =
            own.post("/staff/login", {{"login", "9876500002"}, {"pin", "97531"}}).json;
        QCOMPARE(own.get("/sync/pull?since=0&limit=5", token).status, 200);

        // An idle connection does not hold up the stop; sign-ins still hashing are answered.
        QTcpSocket idle;
        idle.connectToHost("127.0.0.1", own.port());
        QVERIFY(idle.waitForConnected(5000));
        Crowd crowd(own.port(), loginRequest("secret@spicehut.in", "not-the-pass"), 12);
        QTest::qWait(300);
        QElapsedTimer stopping;
        stopping.start();
        QCOMPARE(own.stop(), 0);
        QVERIFY(stopping.elapsed() < 100'000);
        QTRY_COMPARE_WITH_TIMEOUT(crowd.answered(), 12, 30'000);
        QCOMPARE(crowd.withStatus("401"), 12);

        const QString log = own.log();
        QVERIFY(log.contains("POST /auth/login 401"));
        QVERIFY(log.contains("GET /sync/pull 200"));
        QVERIFY(log.contains("kelvora-server stopped"));
        for (const QString& secret : {token, QString("hush-hush-99"), QString("not-the-pass"), code,
                                      QString("97531"), staff.value("token").toString(),
                                      staff.value("mainToken").toString(), QString("since=")})
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    // A --database the server cannot use stops it at once with a message that says why, and the
    // password of the address never reaches the log.
    void refusesADatabaseItCannotUse_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString unreadable = "kelvora-server: --database is not a PostgreSQL address";
        QTest::newRow("broken address")
            << "postgresql://owner:pa55%zzword@db.example.in/kelvora" << 2 << unreadable;
        QTest::newRow("unknown setting")
            << "host=db.example.in dbname=kelvora colour=blue password=pa55word" << 2 << unreadable;
        QTest::newRow("no database server there")
            << "postgresql://owner:pa55word@/kelvora?host=/nonexistent-kelvora" << 1
            << "kelvora-server: cannot use the database user=owner dbname=kelvora "
               "host=/nonexistent-kelvora: "
               "connection to server on socket \"/nonexistent-kelvora/.s.PGSQL.5432\" failed";
        if (!testsUsePostgres())
            return;
        // The test cluster itself, asked for what it does not have.
        const QString cluster = TestPostgres::shared().newDatabase();
        QString missing = cluster;
        missing.replace(QRegularExpression("dbname=\\S+"), "dbname=missing");
        QTest::newRow("no such database")
            << missing + " password=pa55word" << 1 << "FATAL:  database \"missing\" does not exist";
        QString stranger = cluster;
        stranger.replace(QRegularExpression("user=\\S+"), "user=stranger");
        QTest::newRow("no such user")
            << stranger + " password=pa55word" << 1 << "FATAL:  role \"stranger\" does not exist";
    }
    void refusesADatabaseItCannotUse() {
        QFETCH(QString, address);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        ServerProcess refused({"--database", address});
        QVERIFY(!refused.start());
        QTRY_VERIFY(!refused.running());
        QCOMPARE(refused.exitCode(), exitCode);
        const QString log = refused.log();
        QVERIFY2(log.contains(message), qPrintable(log));
        QVERIFY2(!log.contains("pa55"), qPrintable(log));
        QVERIFY2(!log.contains("listening"), qPrintable(log));
    }

    void servesHttps() {
        ServerProcess secure;
        QVERIFY(!secure.useSelfSignedTls().isEmpty());
        QVERIFY2(secure.start(), qPrintable(secure.log()));
        QVERIFY(secure.baseUrl().startsWith("https://"));
        const ServerAnswer health = secure.get("/healthz");
        QCOMPARE(health.status, 200);
        const QJsonObject made = secure.newOwner("tls@spicehut.in");
        QVERIFY(!made.value("token").toString().isEmpty());
        // Plain HTTP on the TLS port gets no answer.
        QVERIFY(
            !secure.raw("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 2000).startsWith("HTTP/1.1"));
    }

    void syncStaysFastWhileSignInsFlood() {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("a race of pulls against hashes: under the address sanitizer it times the "
              "sanitizer, whose cost differs between the two");
#endif
        ServerProcess busy({"--hash-threads", "1", "--hash-queue", "16", "--limit-per-login",
                            "100000", "--limit-per-address", "100000"});
        QVERIFY(busy.start());
        const QString token = busy.newOwner("flood@spicehut.in").value("token").toString();
        QJsonArray changes;
        for (int i = 0; i < 200; ++i)
            changes.append(QJsonObject{{"collection", "bills"},
                                       {"id", QString("b%1").arg(i)},
                                       {"updatedAt", i},
                                       {"data", QJsonObject{{"total", i}}}});
        QCOMPARE(busy.post("/sync/push", {{"changes", changes}}, token).status, 200);

        const auto timedPull = [&](QList<qint64>& times) {
            QElapsedTimer timer;
            timer.start();
            const ServerAnswer pulled = busy.get("/sync/pull?since=0&limit=200", token);
            times << timer.elapsed();
            return pulled.status == 200 && pulled.json.value("changes").toArray().size() == 200;
        };
        // The pulls' own time on this machine, before the flood (after one to warm up).
        QList<qint64> alone;
        QVERIFY(timedPull(alone));
        alone.clear();
        for (int i = 0; i < 20; ++i)
            QVERIFY(timedPull(alone));

        Crowd flood(busy.port(), loginRequest("flood@spicehut.in", "wrong-password"), 60);
        QTRY_VERIFY_WITH_TIMEOUT(flood.withStatus("503") > 0, 10000);
        // The hashing queue is full: further sign-ins are turned away at once ("busy"), and
        // sync pulls are answered while the queued hashes still run, about as fast as alone.
        QList<qint64> flooded;
        for (int i = 0; i < 20; ++i)
            QVERIFY(timedPull(flooded));
        QVERIFY2(flood.answered() < 60, "the sign-ins were all answered before the pulls");
        const QString times = QString("p95 alone %1 ms, during the flood %2 ms (%3 of 60 sign-ins "
                                      "answered by then)")
                                  .arg(percentile95(alone))
                                  .arg(percentile95(flooded))
                                  .arg(flood.answered());
        qInfo("%s", qPrintable(times));
        // Generous: a loaded machine slows single pulls down; waiting for hashes would take
        // seconds.
        QVERIFY2(percentile95(flooded) <= 5 * percentile95(alone) + 100, qPrintable(times));
        QTRY_COMPARE_WITH_TIMEOUT(flood.answered(), 60, 60000);
        QCOMPARE(flood.withStatus("401") + flood.withStatus("503"), 60);
        QVERIFY(flood.withStatus("401") >= 16);
        const ServerAnswer busyAnswer =
            busy.post("/auth/login", {{"email", "x@y.in"}, {"password", "12345678"}});
        QCOMPARE(busyAnswer.status, 401); // the queue has room again
    }
};

QTEST_GUILESS_MAIN(TestServerHttp)
#include "tst_serverhttp.moc"
