// The live relay on the real server: pushes of the main device, commands from the other devices,
// snapshots, the main role and the WebSocket wake-ups.
#include "support/serverprocess.h"
#include "support/testpostgres.h"
#include "support/wsclient.h"

#include <algorithm>
#include <memory>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <SQLiteCpp/Database.h>

namespace {
// In milliseconds: the tests add silenceSeconds * 1000 to it, and the ages they read back are
// exact because the server's time stands still between two setNow calls.
const qint64 t0 = 1'760'000'000'000; // the tests' clock, moved by hand
// Goes to the server in seconds as --main-silence, while the clock wants milliseconds, so 60 here
// becomes steps of 60,000 in the tests.
const int silenceSeconds = 60;
// Small, so that a test can fill the queue with five posts. Tests on the shared server must keep
// no more than five commands waiting per account; those that need more start a server of their
// own.
const int queueBound = 5;

// The "mainId" in here is "x" on purpose different from the id beside it in the push body. Tests
// that read /live/main expect the body's id, so an "x" there would show that the wrong one was
// taken.
QJsonObject dynOf(const QString& mainName, const QJsonObject& carts = {}) {
    return {{"carts", carts}, {"applied", QJsonObject()}, {"mainId", "x"}, {"mainName", mainName}};
}
// The version is the text that /live/snapshot?v= is compared with; the rest is the smallest
// content that can be checked for coming back unchanged.
QJsonObject staticOf(const QString& version) {
    return {{"version", version}, {"items", QJsonArray()}, {"settings", QJsonObject()}};
}
// The server needs the type and the table, as refusesCommandsItCannotRelay shows. Tests vary the
// table to tell commands apart and leave key and delta alone.
QJsonObject command(int table, const QString& type = "add") {
    return {{"type", type}, {"table", table}, {"key", 12000}, {"delta", 1}};
}
// Keeps the order of the answer and sorts nothing, so comparing the result also checks the order
// of delivery. An answer without a "commands" array gives an empty list.
QList<qint64> idsOf(const ServerAnswer& a) {
    QList<qint64> ids;
    for (const QJsonValue& c : a.json.value("commands").toArray())
        ids << c.toObject().value("id").toInteger();
    return ids;
}
// A wait that ended without a text becomes an empty object, so a check on a field fails in the
// normal way instead of reading an empty optional.
QJsonObject parsed(const std::optional<QByteArray>& text) {
    return text ? QJsonDocument::fromJson(*text).object() : QJsonObject();
}
} // namespace

// Most tests share one running server and are kept apart by a fresh account each, not by a fresh
// database. Qt Test runs the slots in the order they are declared, which is why the tests that
// stop the server or alter its tables stand at the end.
class TestServerLive : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--main-silence",
                          QString::number(silenceSeconds), "--live-queue",
                          QString::number(queueBound)}};
    // Never reset: a data-driven test runs once per row against the same server, so each call of
    // account() needs a mail address and logins that were not used before.
    int accounts = 0;

    // The cashier's two tokens stay empty unless account() is called with true.
    struct Account {
        QString owner;
        QString waiter;      // a waiter's phone
        QString cashier;     // a cashier's phone
        QString cashierMain; // the cashier's owner-level token
    };
    // A new account with a waiter's phone signed in, and a cashier's when asked (each sign-in
    // costs a PIN hash).
    Account account(bool withCashier = false) {
        // Counted up before use, so the first account is number 1.
        const int n = ++accounts;
        Account a;
        a.owner = server.newOwner(QString("live%1@spicehut.in").arg(n)).value("token").toString();
        // Creates the staff member with the owner's token, then signs in with the start PIN and
        // returns that answer, which holds the token and, for a cashier, the "mainToken" as well.
        const auto staff = [&](const QString& uid, const QString& role) {
            // Ten digits: a fixed start, the account number padded to three places and the uid.
            // Account 7 with uid "11" gives 9876500711, so no two accounts share a login up to
            // number 999.
            const QString login = QString("98765%1%2").arg(n, 3, 10, QChar('0')).arg(uid);
            server.post("/staff/set",
                        {{"login", login},
                         {"uid", uid},
                         {"name", role == "waiter" ? "Ravi" : "Meena"},
                         {"role", role},
                         {"startPin", "1234"}},
                        a.owner);
            return server.post("/staff/login", {{"login", login}, {"pin", "1234"}}).json;
        };
        const QJsonObject waiter = staff("11", "waiter");
        // Without a cashier this is an empty object, and reading its tokens below gives empty
        // strings.
        const QJsonObject cashier = withCashier ? staff("22", "cashier") : QJsonObject();
        a.waiter = waiter.value("token").toString();
        a.cashier = cashier.value("token").toString();
        a.cashierMain = cashier.value("mainToken").toString();
        return a;
    }
    // The epoch each main device (token and id) was granted.
    QHash<QString, qint64> epochs;
    // A push as the app sends it: the device claims the main role first, then pushes under the
    // epoch it was granted. A body with its own "epoch" or "claim" goes as it is.
    ServerAnswer pushTo(ServerProcess& to, const QString& token, const QJsonObject& extra = {},
                        const QString& mainId = "counter-1") {
        // The token is part of the key because accounts reuse the id "counter-1". The server is
        // not part of it: two servers on one database share the epoch, so a device that claimed on
        // one can push to the other.
        const QString device = token + ' ' + mainId;
        QJsonObject body = extra;
        body["mainId"] = mainId;
        // Tests of the claim itself set one of these fields and so bypass the automatic claim and
        // the remembered epoch.
        if (!body.contains("epoch") && !body.contains("claim")) {
            if (!epochs.contains(device)) {
                // Of a successful claim only the epoch is used. A test that looks at "handover" or
                // at "inDoubt" has to send the claim itself, or that answer is lost here.
                const ServerAnswer claimed =
                    to.post("/live/push", {{"mainId", mainId}, {"claim", true}}, token);
                // The refusal stands in for the push's answer, and the push is not sent. Nothing
                // is remembered, so the next call for this device claims again.
                if (claimed.status != 200)
                    return claimed;
                epochs[device] = claimed.json.value("epoch").toInteger();
            }
            body["epoch"] = epochs.value(device);
        }
        // Sent with the remembered epoch even after another device took over, which is how a test
        // gets "main_superseded" for the old main device.
        const ServerAnswer answer = to.post("/live/push", body, token);
        // Also catches the epoch of a claim that the test wrote itself, so a later plain push goes
        // on under it. A refusal leaves the old number in place.
        if (answer.status == 200)
            epochs[device] = answer.json.value("epoch").toInteger();
        return answer;
    }
    // The usual form, against the shared server; pushTo is called directly where a test runs two
    // servers.
    ServerAnswer push(const QString& token, const QJsonObject& extra = {},
                      const QString& mainId = "counter-1") {
        return pushTo(server, token, extra, mainId);
    }

private slots:
    // Runs once. If the server does not start, Qt Test runs none of the tests, which would
    // otherwise each fail for the same reason.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }
    // Runs before each test and each data row, because several tests move the clock forward and
    // the next one counts its times from t0.
    void init() { server.setNow(t0); }

    // Posts with three kinds of token, then follows the queue through pushes. A push reads the
    // queue without emptying it; an acknowledgement is what removes commands.
    void commandsReachTheMainDeviceInOrderUntilAcknowledged() {
        const Account a = account(true);
        QCOMPARE(push(a.owner, {{"dyn", dynOf("Counter")}}).status, 200);
        QList<qint64> posted;
        for (const QString& token : {a.waiter, a.owner, a.cashier}) {
            const ServerAnswer sent = server.post("/live/cmd", command(4), token);
            QCOMPARE(sent.status, 200);
            posted << sent.json.value("id").toInteger();
        }
        // Ids grow across senders, not per sender, so one number can acknowledge everything up to
        // it.
        QVERIFY(posted[0] < posted[1] && posted[1] < posted[2]);

        const ServerAnswer first = push(a.owner);
        QCOMPARE(first.status, 200);
        QCOMPARE(idsOf(first), posted);
        QCOMPARE(first.json.value("commands").toArray()[0].toObject().value("table").toInt(), 4);
        // Not acknowledged: offered again.
        QCOMPARE(idsOf(push(a.owner)), posted);
        // One acknowledgement covers the earlier ids too: naming the second of three removes the
        // first and second and leaves the third.
        QCOMPARE(idsOf(push(a.owner, {{"ack", posted[1]}})), QList<qint64>{posted[2]});
        const qint64 later =
            server.post("/live/cmd", command(5), a.waiter).json.value("id").toInteger();
        // The number goes on after commands were removed. If an id came back, an old
        // acknowledgement could remove a new command.
        QVERIFY(later > posted[2]);
        // The acknowledgement names the third id while a fourth command waits, so just the newer
        // one is left.
        QCOMPARE(idsOf(push(a.owner, {{"ack", posted[2]}})), QList<qint64>{later});
        QCOMPARE(idsOf(push(a.owner, {{"ack", later}})), QList<qint64>{});
    }

    // The cashier has two rows because the phone token and the owner-level token are different,
    // yet both must name the same person and role.
    void senderComesFromTheToken_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("role");
        QTest::newRow("owner") << "owner"
                               << "Owner"
                               << "admin";
        QTest::newRow("waiter's phone") << "waiter"
                                        << "Ravi"
                                        << "waiter";
        QTest::newRow("cashier's phone") << "cashier"
                                         << "Meena"
                                         << "cashier";
        QTest::newRow("cashier's main token") << "cashierMain"
                                              << "Meena"
                                              << "cashier";
    }
    // The command carries its own sender, id and doubt mark, and the main device must receive the
    // server's values for them instead.
    void senderComesFromTheToken() {
        QFETCH(QString, who);
        QFETCH(QString, by);
        QFETCH(QString, role);
        const Account a = account(true);
        const QString token = who == "owner"     ? a.owner
                              : who == "waiter"  ? a.waiter
                              : who == "cashier" ? a.cashier
                                                 : a.cashierMain;
        QVERIFY(!token.isEmpty());
        // A command gets 404 until the account has had its first push, so this has to come before
        // the post.
        QCOMPARE(push(a.owner).status, 200);
        // The first two fields are the ordinary content of a payment and must pass through. The
        // next four are values the server sets itself. In the owner's row "admin" is also the
        // right role, so there the name is what tells the two apart.
        QJsonObject claimed = command(7, "pay");
        claimed["mode"] = "Cash";
        claimed["by"] = "Mallory";
        claimed["role"] = "admin";
        claimed["id"] = 999999;
        claimed["inDoubt"] = true;
        QCOMPARE(server.post("/live/cmd", claimed, token).status, 200);
        const QJsonArray got = push(a.owner).json.value("commands").toArray();
        QCOMPARE(got.size(), 1);
        const QJsonObject c = got[0].toObject();
        QCOMPARE(c.value("by").toString(), by);
        QCOMPARE(c.value("role").toString(), role);
        QVERIFY(c.value("id").toInteger() != 999999);
        // The mark belongs to a hand-over between main devices, and none took place here, so the
        // sender's own copy must be gone altogether.
        QVERIFY(!c.contains("inDoubt"));
        QCOMPARE(c.value("mode").toString(), QString("Cash"));
        QCOMPARE(c.value("type").toString(), QString("pay"));
    }

    // Commands and snapshots have nothing to refer to yet and give 404, but asking for the main
    // device is a normal question whose answer is "none", so it gives 200.
    void nothingBeforeTheFirstPush() {
        const Account a = account();
        const ServerAnswer sent = server.post("/live/cmd", command(1), a.waiter);
        QCOMPARE(sent.status, 404);
        QVERIFY(!sent.error().isEmpty());
        QCOMPARE(server.get("/live/snapshot", a.waiter).status, 404);
        const ServerAnswer main = server.get("/live/main", a.owner);
        QCOMPARE(main.status, 200);
        // An empty id is how the server says that the role is free; the same value comes back once
        // a main device has been silent for too long.
        QCOMPARE(main.json.value("mainId").toString(), QString(""));
        QCOMPARE(main.json.value("mainName").toString(), QString(""));
    }

    // The status matters to the sender: 400 for a body of the wrong shape, 413 for one that is too
    // big.
    void refusesCommandsItCannotRelay_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no type") << QByteArray(R"({"table": 4})") << 400;
        QTest::newRow("empty type") << QByteArray(R"({"type": "", "table": 4})") << 400;
        QTest::newRow("no table") << QByteArray(R"({"type": "add"})") << 400;
        QTest::newRow("table as text") << QByteArray(R"({"type": "add", "table": "4"})") << 400;
        QTest::newRow("table a fraction") << QByteArray(R"({"type": "add", "table": 4.5})") << 400;
        // The array holds a command that would be fine by itself, so the outer form is the only
        // reason to refuse it.
        QTest::newRow("not an object") << QByteArray(R"([{"type": "add", "table": 4}])") << 400;
        // Well-formed JSON with a type and a table, padded past 20,000 bytes, so that its size is
        // the one thing wrong with it.
        QTest::newRow("too large") << QByteArray(R"({"type": "cart", "table": 4, "note": ")" +
                                                 QByteArray(20000, 'x') + R"("})")
                                   << 413;
    }
    void refusesCommandsItCannotRelay() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const Account a = account();
        // Without a main device the answer would be 404 for each row and would hide the status
        // under test.
        QCOMPARE(push(a.owner).status, 200);
        // Sent as raw bytes, because one of the rows is an array and cannot be written as a JSON
        // object.
        const ServerAnswer sent = server.send("POST", "/live/cmd", body, a.waiter);
        QCOMPARE(sent.status, status);
        QVERIFY(!sent.error().isEmpty());
        // A refused command must not reach the main device either.
        QCOMPARE(idsOf(push(a.owner)), QList<qint64>{});
    }

    // Fills the queue, empties part of it and fills it again, to show that the bound counts
    // waiting commands and not commands ever sent.
    void theCommandQueueIsBounded() {
        const Account a = account();
        QCOMPARE(push(a.owner).status, 200);
        QList<qint64> ids;
        for (int i = 0; i < queueBound; ++i) {
            const ServerAnswer sent = server.post("/live/cmd", command(i + 1), a.waiter);
            QCOMPARE(sent.status, 200);
            ids << sent.json.value("id").toInteger();
        }
        const ServerAnswer full = server.post("/live/cmd", command(9), a.waiter);
        // Not 400, 403 or 413: the phone keeps the command and sends it again later.
        QCOMPARE(full.status, 429);
        QVERIFY(full.error().contains("counter"));
        // Acknowledging the second id removes two of five and leaves three. That makes room for
        // exactly two more, so the third post after it gets 429 again.
        QCOMPARE(idsOf(push(a.owner, {{"ack", ids[1]}})), ids.mid(2));
        QCOMPARE(server.post("/live/cmd", command(9), a.waiter).status, 200);
        QCOMPARE(server.post("/live/cmd", command(9), a.waiter).status, 200);
        QCOMPARE(server.post("/live/cmd", command(9), a.waiter).status, 429);
    }

    // Checks both sides of the limit: at 59,999 ms of silence the role is still held, at 60,000 ms
    // it is free.
    void anotherMainDeviceWaitsForTheSilence() {
        const Account a = account(true);
        QCOMPARE(push(a.owner, {{"dyn", dynOf("Front counter")}}, "counter-1").status, 200);
        server.setNow(t0 + silenceSeconds * 1000 - 1);
        // This device has no epoch yet, so the helper claims first and the 409 is the answer to
        // that claim. The "dyn" is never sent, and the counter's name must still stand in the
        // snapshot below.
        const ServerAnswer taken =
            push(a.cashierMain, {{"dyn", dynOf("Meena's phone")}}, "phone-2");
        QCOMPARE(taken.status, 409);
        QCOMPARE(taken.json.value("code").toString(), QString("main_taken"));
        QCOMPARE(taken.json.value("mainName").toString(), QString("Front counter"));
        QVERIFY2(taken.error().contains("(Front counter) is the main device"),
                 qPrintable(taken.error()));
        QCOMPARE(server.get("/live/main", a.waiter).json.value("mainId").toString(),
                 QString("counter-1"));
        QCOMPARE(server.get("/live/snapshot", a.waiter).json.value("mainName").toString(),
                 QString("Front counter"));

        // Silent for the whole time: a claim takes the role, and the counter is refused in turn.
        server.setNow(t0 + silenceSeconds * 1000);
        // The role falls free through time alone: nobody has claimed it yet, and the answer is
        // already empty.
        QCOMPARE(server.get("/live/main", a.waiter).json.value("mainId").toString(), QString(""));
        // The claim is written out so that it carries the "dyn" and with it the new name, which
        // /live/main must show at once. The helper's own claim sends no name.
        QCOMPARE(push(a.cashierMain, {{"claim", true}, {"dyn", dynOf("Meena's phone")}}, "phone-2")
                     .status,
                 200);
        const ServerAnswer main = server.get("/live/main", a.waiter);
        QCOMPARE(main.json.value("mainId").toString(), QString("phone-2"));
        QCOMPARE(main.json.value("mainName").toString(), QString("Meena's phone"));
        // The counter still has epoch 1 remembered, so it pushes without claiming. That is why the
        // code is "main_superseded" here and not "main_taken", which answers a claim.
        const ServerAnswer back = push(a.owner, {{"dyn", dynOf("Front counter")}}, "counter-1");
        QCOMPARE(back.status, 409);
        QCOMPARE(back.json.value("code").toString(), QString("main_superseded"));
        QVERIFY(back.error().contains("Meena's phone"));
    }

    // The whole hand-over, with each way a device asks for the role.
    void theMainRolePassesOnlyWhenClaimed_data() {
        QTest::addColumn<QJsonObject>("claim");
        QTest::newRow("claim") << QJsonObject{{"claim", true}};
        // Granted epochs start at 1, so 0 can never be one that a device holds and counts as
        // asking for the role.
        QTest::newRow("epoch 0") << QJsonObject{{"epoch", 0}};
        QTest::newRow("no epoch") << QJsonObject{};
        // The claim must win over the number. Epoch 1 without "claim" is refused further down,
        // after the role has passed on.
        QTest::newRow("claim under an old epoch") << QJsonObject{{"claim", true}, {"epoch", 1}};
    }
    // Builds its bodies by hand instead of using push(), because the helper would claim by itself
    // and hide the epochs. The role goes from counter-1 to phone-2 and back, so the epochs run 1,
    // 2, 3.
    void theMainRolePassesOnlyWhenClaimed() {
        QFETCH(QJsonObject, claim);
        const Account a = account();
        // Both devices use the owner's token, so the server can tell them apart only by "mainId"
        // and epoch.
        const auto send = [&](const QString& device, QJsonObject body) {
            body["mainId"] = device;
            return server.post("/live/push", body, a.owner);
        };
        // Starts from the row's way of asking, so the same story runs once for each of the four
        // ways.
        const auto claiming = [&](const QString& device, const QJsonObject& dyn) {
            QJsonObject body = claim;
            body["dyn"] = dyn;
            return send(device, body);
        };
        const auto mainNow = [&] {
            return server.get("/live/main", a.waiter).json.value("mainId").toString();
        };
        const auto carts = [&] {
            return server.get("/live/snapshot", a.waiter).json.value("carts").toObject();
        };
        // Looks at the first command. With no commands the value is undefined, just as with no
        // mark, so the ids are compared before this is relied on.
        const auto inDoubt = [](const ServerAnswer& answer) {
            return answer.json.value("commands").toArray().at(0).toObject().value("inDoubt");
        };
        const QJsonObject counterCarts{{"4", QJsonObject{{"lines", QJsonObject{{"12000", 2}}}}}};
        // Table 4 as the counter left it plus table 7: what phone-2 holds after it took over the
        // counter's carts and added an order of its own.
        const QJsonObject phoneCarts{{"4", QJsonObject{{"lines", QJsonObject{{"12000", 2}}}}},
                                     {"7", QJsonObject{{"lines", QJsonObject{{"5000", 1}}}}}};
        const QJsonObject counterDyn = dynOf("Front counter", counterCarts);
        const QJsonObject phoneDyn = dynOf("Meena's phone", phoneCarts);

        // counter-1 holds epoch 1 and was handed a command it has not acknowledged.
        const ServerAnswer first = claiming("counter-1", counterDyn);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json.value("epoch").toInteger(), 1);
        // Nobody was the main device before, so there is no snapshot to pass on.
        QVERIFY(!first.json.contains("handover"));
        QCOMPARE(send("counter-1", {{"epoch", 1}, {"n", 1}, {"dyn", counterDyn}}).status, 200);
        const qint64 id =
            server.post("/live/cmd", command(4), a.waiter).json.value("id").toInteger();
        // Hands the command out under epoch 1 with no acknowledgement. From here on the server
        // cannot know whether counter-1 carried it out, and the "inDoubt" checks below rest on
        // this.
        const ServerAnswer handed = send("counter-1", {{"epoch", 1}, {"n", 2}});
        QCOMPARE(handed.json.value("epoch").toInteger(), 1);
        QCOMPARE(idsOf(handed), QList<qint64>{id});
        QVERIFY(inDoubt(handed).isUndefined());
        QCOMPARE(mainNow(), QString("counter-1"));

        // Silent past the hand-over time: phone-2's claim gets counter-1's snapshot to merge and
        // the command, which counter-1 may have applied.
        server.setNow(t0 + silenceSeconds * 1000);
        // The carts in this claim are left empty on purpose, so that the check of the snapshot can
        // tell them from the counter's.
        const ServerAnswer granted = claiming("phone-2", dynOf("Meena's phone"));
        QCOMPARE(granted.status, 200);
        QCOMPARE(granted.json.value("epoch").toInteger(), 2);
        // The full last "dyn" of the old main device comes back, not just its carts, so the new
        // one can go on from that state.
        QCOMPARE(granted.json.value("handover").toObject(), counterDyn);
        QCOMPARE(idsOf(granted), QList<qint64>{id});
        QCOMPARE(inDoubt(granted), QJsonValue(true));
        QCOMPARE(mainNow(), QString("phone-2"));
        QCOMPARE(carts(), counterCarts); // not the claim's own, empty, carts
        // From its first push under the new epoch, phone-2's carts replace the counter's.
        // Numbering starts at 1 again although the counter had reached 2: the number counts within
        // one epoch.
        QCOMPARE(send("phone-2", {{"epoch", 2}, {"n", 1}, {"dyn", phoneDyn}}).status, 200);
        QCOMPARE(carts(), phoneCarts);

        // counter-1 comes back under its epoch: refused, and nothing of its push is kept.
        const ServerAnswer back =
            send("counter-1", {{"epoch", 1}, {"n", 3}, {"ack", id}, {"dyn", counterDyn}});
        QCOMPARE(back.status, 409);
        QCOMPARE(back.json.value("code").toString(), QString("main_superseded"));
        QCOMPARE(back.json.value("mainName").toString(), QString("Meena's phone"));
        QCOMPARE(back.error(), QString("Another device (Meena's phone) is now the main device. "
                                       "This device no longer takes orders; make it the main "
                                       "device again only if that one is off."));
        QCOMPARE(carts(), phoneCarts);
        QCOMPARE(mainNow(), QString("phone-2"));
        const ServerAnswer kept = send("phone-2", {{"epoch", 2}, {"n", 2}});
        QCOMPARE(idsOf(kept), QList<qint64>{id});
        QVERIFY(inDoubt(kept).isUndefined()); // already handed out under this epoch

        // A claim while phone-2 sends is refused.
        const ServerAnswer taken = claiming("counter-1", counterDyn);
        QCOMPARE(taken.status, 409);
        QCOMPARE(taken.json.value("code").toString(), QString("main_taken"));
        QCOMPARE(taken.json.value("mainName").toString(), QString("Meena's phone"));
        QCOMPARE(mainNow(), QString("phone-2"));

        // phone-2 silent in turn: counter-1's old epoch still never takes the role back.
        server.setNow(t0 + 2 * silenceSeconds * 1000);
        // Twice, so that the first refusal is shown to change nothing: it neither grants the role
        // nor renews the old epoch for the second try.
        for (int n : {4, 5}) {
            const ServerAnswer stale = send("counter-1", {{"epoch", 1}, {"n", n}});
            QCOMPARE(stale.status, 409);
            QCOMPARE(stale.json.value("code").toString(), QString("main_superseded"));
        }
        // The role is free at this moment, since phone-2 was last heard 60,000 ms ago. The
        // refusals above therefore come from the old epoch and not from a rival.
        QCOMPARE(mainNow(), QString(""));

        // Until it claims again.
        const ServerAnswer again = claiming("counter-1", counterDyn);
        QCOMPARE(again.status, 200);
        // Follows 2 directly: the refused pushes and the refused claim used up no epoch.
        QCOMPARE(again.json.value("epoch").toInteger(), 3);
        // Includes the order at table 7 that phone-2 took, so nothing is lost on the way back.
        QCOMPARE(again.json.value("handover").toObject(), phoneDyn);
        QCOMPARE(idsOf(again), QList<qint64>{id});
        // Marked again, because phone-2 was handed the command under epoch 2 and did not
        // acknowledge it.
        QCOMPARE(inDoubt(again), QJsonValue(true));
        QCOMPARE(mainNow(), QString("counter-1"));
        // The former main device is now the one refused, although its number 3 is higher than its
        // last one.
        QCOMPARE(send("phone-2", {{"epoch", 2}, {"n", 3}}).json.value("code").toString(),
                 QString("main_superseded"));
    }

    // A push that commits after a newer one of the same device does not overwrite its snapshot;
    // it is taken otherwise, its acknowledgement too.
    void aLatePushKeepsTheNewerSnapshot_data() {
        QTest::addColumn<int>("n"); // the second push's number; 0: none
        QTest::addColumn<bool>("stored");
        QTest::newRow("late") << 4 << false;
        QTest::newRow("same number") << 5 << false;
        QTest::newRow("newer") << 6 << true;
        QTest::newRow("unnumbered") << 0 << true;
    }
    // Sends number 5 first, then a second push with other contents. The snapshot may keep the old
    // state, but the acknowledgement must count in each row.
    void aLatePushKeepsTheNewerSnapshot() {
        QFETCH(int, n);
        QFETCH(bool, stored);
        const Account a = account();
        const QJsonObject fifth{{"5", QJsonObject{{"lines", QJsonObject{{"12000", 1}}}}}};
        const QJsonObject second{{"4", QJsonObject{{"lines", QJsonObject{{"5000", 3}}}}}};
        QCOMPARE(push(a.owner, {{"n", 5},
                                {"static", staticOf("v5")},
                                {"dyn", dynOf("Counter", fifth)},
                                {"mainBattery", 50}})
                     .status,
                 200);
        // Posted between the two pushes, so that the second has something to acknowledge.
        const qint64 id =
            server.post("/live/cmd", command(4), a.waiter).json.value("id").toInteger();
        QJsonObject body{{"static", staticOf("v-second")},
                         {"dyn", dynOf("Counter", second)},
                         {"ack", id},
                         {"mainBattery", 20}};
        // A number of 0 is refused with 400, so the unnumbered row leaves the field out.
        if (n)
            body["n"] = n;
        const ServerAnswer answer = push(a.owner, body);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json.value("epoch").toInteger(), 1);
        // Empty even in the rows where the snapshot is not stored: acknowledging a command does
        // not depend on the order of the pushes.
        QCOMPARE(idsOf(answer), QList<qint64>{});
        const QJsonObject snap = server.get("/live/snapshot", a.waiter).json;
        // Carts, version, static part and battery are kept or replaced together. A mix would show
        // phones a version that does not fit its content.
        QCOMPARE(snap.value("carts").toObject(), stored ? second : fifth);
        QCOMPARE(snap.value("version").toString(), QString(stored ? "v-second" : "v5"));
        QCOMPARE(snap.value("static").toObject(), staticOf(stored ? "v-second" : "v5"));
        QCOMPARE(snap.value("mainBattery").toInt(), stored ? 20 : 50);
    }

    // Staff phones are known but may not push, hence 403; a request without a token is not known
    // at all, hence 401.
    void onlyOwnerLevelTokensPush_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("status");
        QTest::newRow("owner") << "owner" << 200;
        QTest::newRow("cashier's main token") << "cashierMain" << 200;
        QTest::newRow("cashier's phone") << "cashier" << 403;
        QTest::newRow("waiter's phone") << "waiter" << 403;
        QTest::newRow("no token") << "" << 401;
    }
    void onlyOwnerLevelTokensPush() {
        QFETCH(QString, who);
        QFETCH(int, status);
        const Account a = account(true);
        // The empty name needs a branch of its own, because whatever is left over at the end means
        // the cashier's owner-level token.
        const QString token = who == "owner"     ? a.owner
                              : who == "waiter"  ? a.waiter
                              : who == "cashier" ? a.cashier
                              : who.isEmpty()    ? QString()
                                                 : a.cashierMain;
        // For the refused rows this is the answer to the helper's claim, so claiming needs the
        // same rights as pushing.
        QCOMPARE(push(token, {{"dyn", dynOf("Till")}}).status, status);
        // Read by the owner, who may see the snapshot, so a 404 means that nothing was stored and
        // not that reading was refused.
        QCOMPARE(server.get("/live/snapshot", a.owner).status, status == 200 ? 200 : 404);
    }

    void snapshotCarriesTheStaticPartOnlyWhenStale_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("withStatic");
        QTest::newRow("first poll") << "" << true;
        QTest::newRow("empty version") << "?v=" << true;
        QTest::newRow("older version") << "?v=v1" << true;
        // Must be the same text as v2 in the test below, or this row would count as stale too.
        QTest::newRow("current version") << "?v=0f343b0931126a20f133d67c2b018a3b" << false;
    }
    void snapshotCarriesTheStaticPartOnlyWhenStale() {
        QFETCH(QString, query);
        QFETCH(bool, withStatic);
        const Account a = account();
        // Versions as long as the devices' digests: a text past the short-string size.
        const QString v2 = "0f343b0931126a20f133d67c2b018a3b";
        // A first version that the next push replaces, so "v1" is really an older version and not
        // merely an unknown one.
        QCOMPARE(push(a.owner, {{"static", staticOf("v1")}}).status, 200);
        const QJsonObject carts{
            {"4", QJsonObject{{"lines", QJsonObject{{"12000", 2}}}, {"state", "new"}}}};
        QCOMPARE(push(a.owner, {{"static", staticOf(v2)}, {"dyn", dynOf("Counter", carts)}}).status,
                 200);
        server.setNow(t0 + 1500);
        const ServerAnswer got = server.get("/live/snapshot" + query, a.waiter);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.json.value("version").toString(), v2);
        // The last push was at t0 and the clock has moved 1,500 ms since.
        QCOMPARE(got.json.value("ageMs").toInteger(), 1500);
        QCOMPARE(got.json.value("mainName").toString(), QString("Counter"));
        QCOMPARE(got.json.value("carts").toObject(), carts);
        // The version itself comes in each answer, so a phone can tell what it holds even when the
        // large static part is left out.
        QCOMPARE(got.json.contains("static"), withStatic);
        if (withStatic)
            QCOMPARE(got.json.value("static").toObject(), staticOf(v2));
        // No push has reported a battery, and the field is then absent rather than 0, which would
        // read as an empty battery.
        QVERIFY(!got.json.contains("mainBattery"));
    }

    // A beat renews the age without sending the carts again, and a value that a push leaves out
    // keeps its last state.
    void beatsKeepTheSnapshotAndRefreshItsAge() {
        const Account a = account();
        QCOMPARE(push(a.owner, {{"static", staticOf("v1")}, {"dyn", dynOf("Counter")}}).status,
                 200);
        server.setNow(t0 + 20'000);
        QCOMPARE(
            push(a.owner, {{"beat", true}, {"mainBattery", 15}, {"mainCharging", false}}).status,
            200);
        server.setNow(t0 + 20'250);
        const QJsonObject got = server.get("/live/snapshot?v=v1", a.waiter).json;
        // Counted from the beat at 20,000 ms. From the first push it would be 20,250.
        QCOMPARE(got.value("ageMs").toInteger(), 250);
        QCOMPARE(got.value("mainName").toString(), QString("Counter"));
        QCOMPARE(got.value("mainBattery").toInt(), 15);
        QCOMPARE(got.value("mainCharging").toBool(false), false);
        // toBool(false) also gives false for a missing field, so this line is what proves that the
        // field was sent.
        QVERIFY(got.value("mainCharging").isBool());
        // Kept until the main device reports again.
        QCOMPARE(push(a.owner, {{"beat", true}}).status, 200);
        QCOMPARE(server.get("/live/snapshot?v=v1", a.waiter).json.value("mainBattery").toInt(), 15);
        // A push with neither "dyn" nor "beat" still updates the battery.
        QCOMPARE(push(a.owner, {{"mainBattery", 80}, {"mainCharging", true}}).status, 200);
        const QJsonObject charging = server.get("/live/snapshot?v=v1", a.waiter).json;
        QCOMPARE(charging.value("mainBattery").toInt(), 80);
        QCOMPARE(charging.value("mainCharging").toBool(), true);
    }

    // Apart from the field a row names, each body could be accepted: a missing epoch counts as a
    // claim, so it is not the reason for the refusal.
    void refusesPushesItCannotKeep_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no mainId") << QByteArray(R"({"dyn": {}})");
        QTest::newRow("blank mainId") << QByteArray(R"({"mainId": "  "})");
        QTest::newRow("static without version") << QByteArray(R"({"mainId": "c", "static": {}})");
        QTest::newRow("dyn not an object") << QByteArray(R"({"mainId": "c", "dyn": [1]})");
        QTest::newRow("ack not a number") << QByteArray(R"({"mainId": "c", "ack": "3"})");
        // 101 is the first value above the allowed percentage.
        QTest::newRow("battery over 100") << QByteArray(R"({"mainId": "c", "mainBattery": 101})");
        // 0 is allowed and means a claim, so -1 is the first number to refuse.
        QTest::newRow("epoch below 0") << QByteArray(R"({"mainId": "c", "epoch": -1})");
        QTest::newRow("epoch a fraction") << QByteArray(R"({"mainId": "c", "epoch": 1.5})");
        QTest::newRow("epoch as text") << QByteArray(R"({"mainId": "c", "epoch": "1"})");
        QTest::newRow("n of 0") << QByteArray(R"({"mainId": "c", "n": 0})");
        QTest::newRow("n as text") << QByteArray(R"({"mainId": "c", "n": "2"})");
        QTest::newRow("claim not true or false") << QByteArray(R"({"mainId": "c", "claim": 1})");
    }
    void refusesPushesItCannotKeep() {
        QFETCH(QByteArray, body);
        const Account a = account();
        const ServerAnswer got = server.send("POST", "/live/push", body, a.owner);
        QCOMPARE(got.status, 400);
        QVERIFY(!got.error().isEmpty());
        // Each row has a new account, so 404 shows that no part of the refused push was stored.
        QCOMPARE(server.get("/live/snapshot", a.owner).status, 404);
    }

    void oneAccountNeverSeesAnothers() {
        const Account a = account();
        const Account b = account();
        const QJsonObject carts{{"9", QJsonObject{{"lines", QJsonObject{{"5000", 1}}}}}};
        QCOMPARE(push(a.owner, {{"static", staticOf("menu-a")}, {"dyn", dynOf("A", carts)}}).status,
                 200);
        // The first account already has a main device. If that counted for the second, this would
        // be 200 and not 404.
        QCOMPARE(server.post("/live/cmd", command(3), b.waiter).status, 404);
        QCOMPARE(server.get("/live/snapshot", b.waiter).status, 404);
        QCOMPARE(server.get("/live/main", b.owner).json.value("mainId").toString(), QString(""));
        // The same device id in another account is another main device.
        QCOMPARE(push(b.owner, {{"dyn", dynOf("B")}}).status, 200);
        QCOMPARE(server.post("/live/cmd", command(3), b.waiter).status, 200);
        // The command went to the second account, so the first must find nothing although both
        // main devices have the same id.
        QCOMPARE(idsOf(push(a.owner)), QList<qint64>{});
        QCOMPARE(idsOf(push(b.owner)).size(), 1);
        const QJsonObject seen = server.get("/live/snapshot", b.waiter).json;
        QCOMPARE(seen.value("mainName").toString(), QString("B"));
        QVERIFY(seen.value("carts").toObject().isEmpty());
        // The second account never pushed a static part, so any found here would be the first
        // one's menu.
        QVERIFY(!seen.contains("static"));
    }

    // The sockets carry only a short signal; the data itself is fetched by a push or a snapshot
    // request. Each wake-up is checked together with the silence of the side that should not hear
    // it.
    void webSocketAnswersPingAndWakesBothSides() {
        const Account a = account();
        QCOMPARE(push(a.owner, {{"beat", true}}).status,
                 200); // the main role, before anyone listens
        WsClient main;
        WsClient phone;
        // 101 is the HTTP status for a switch to the WebSocket protocol. "as=main" asks for the
        // main device's signals, and without it the socket gets those for phones.
        QCOMPARE(main.open(server.port(), "/live/ws?as=main", a.owner), 101);
        QCOMPARE(phone.open(server.port(), "/live/ws", a.waiter), 101);
        // An ordinary text message, not the ping frame of the WebSocket protocol, so the server
        // has to answer it with a text as well.
        QVERIFY(main.sendText("ping"));
        QCOMPARE(main.nextText(), std::optional<QByteArray>("pong"));
        QVERIFY(phone.sendText("ping"));
        QCOMPARE(phone.nextText(), std::optional<QByteArray>("pong"));

        // The main device's push wakes the phones, not itself.
        QCOMPARE(push(a.owner, {{"dyn", dynOf("Counter")}}).status, 200);
        QVERIFY(parsed(phone.nextText()).value("t").isString());
        // No text within the wait is the expected result. The wait is kept short because it always
        // runs to its end when the test passes.
        QCOMPARE(main.nextText(300), std::nullopt);

        // A command wakes the main device, not the phones.
        QCOMPARE(server.post("/live/cmd", command(2), a.waiter).status, 200);
        QVERIFY(parsed(main.nextText()).value("t").isString());
        QCOMPARE(phone.nextText(300), std::nullopt);

        // Another account's traffic wakes nobody here.
        const Account b = account();
        // The other account both pushes and posts, which would wake a phone and a main device, so
        // both sockets are checked afterwards.
        QCOMPARE(push(b.owner, {{"dyn", dynOf("B")}}).status, 200);
        QCOMPARE(server.post("/live/cmd", command(2), b.waiter).status, 200);
        QCOMPARE(phone.nextText(300), std::nullopt);
        QCOMPARE(main.nextText(300), std::nullopt);
    }

    void webSocketOpensOnlyForItsOwnTokens_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("status");
        QTest::newRow("phone as main") << QByteArray("/live/ws?as=main") << "waiter" << 403;
        QTest::newRow("main token as main")
            << QByteArray("/live/ws?as=main") << "cashierMain" << 101;
        QTest::newRow("no token") << QByteArray("/live/ws") << "" << 401;
        QTest::newRow("unknown token") << QByteArray("/live/ws") << "nope" << 401;
    }
    void webSocketOpensOnlyForItsOwnTokens() {
        QFETCH(QByteArray, target);
        QFETCH(QString, who);
        QFETCH(int, status);
        const Account a = account(true);
        // The last branch passes the row's text on as the token: empty for "no token", and "nope"
        // for one the server does not know.
        const QString token = who == "waiter"        ? a.waiter
                              : who == "cashierMain" ? a.cashierMain
                                                     : who;
        WsClient socket;
        QCOMPARE(socket.open(server.port(), target, token), status);
        // A refused upgrade is still an ordinary HTTP answer and must carry the error text as
        // JSON.
        if (status != 101)
            QVERIFY(!QJsonDocument::fromJson(socket.refusal())
                         .object()
                         .value("error")
                         .toString()
                         .isEmpty());
    }

    // Needs a server of its own, with a limit of three connections and an idle time of one second,
    // so that both limits are reached quickly.
    void webSocketsCountAsConnections() {
        ServerProcess capped({"--max-connections-per-address", "3", "--idle-timeout", "1"});
        QVERIFY2(capped.start(), qPrintable(capped.log()));
        const QString token = capped.newOwner("sockets@spicehut.in").value("token").toString();
        // Without the wait the sign-up's connection would still take one of the three places, and
        // the third socket would be turned away.
        QTest::qWait(1500); // the sign-up's kept-alive connection closes after the idle time
        WsClient sockets[4];
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sockets[i].open(capped.port(), "/live/ws", token), 101);
        // The fourth gets no HTTP status at all, which open() reports as 0.
        QCOMPARE(sockets[3].open(capped.port(), "/live/ws", token), 0);
        // Idle sockets stay open past the idle time of requests.
        QTest::qWait(1500);
        // 1.5 seconds without traffic is longer than the idle time of one second, so an answer
        // shows that the limit does not apply to open sockets.
        QVERIFY(sockets[0].sendText("ping"));
        QCOMPARE(sockets[0].nextText(), std::optional<QByteArray>("pong"));
        sockets[1].close();
        // Its place is free again once the server has seen it go.
        WsClient again;
        int status = 0;
        // The server notices the closed socket a little later, so this tries again with pauses of
        // 50 ms for up to five seconds and stops at the first 101.
        for (QDeadlineTimer wait(5000); status != 101 && !wait.hasExpired(); QTest::qWait(50))
            status = again.open(capped.port(), "/live/ws", token);
        QCOMPARE(status, 101);
    }

    // Phones of a busy restaurant post at once; none of them is told the server is busy.
    void aBurstOfCommandsIsAllTaken() {
        // The shared server holds five waiting commands and would answer most of the 48 with 429.
        ServerProcess roomy({"--live-queue", "1000"});
        QVERIFY2(roomy.start(), qPrintable(roomy.log()));
        const QString token = roomy.newOwner("burst@spicehut.in").value("token").toString();
        // Has no epoch and so claims the role, which commands need before they are accepted.
        QCOMPARE(roomy.post("/live/push", {{"mainId", "counter-1"}}, token).status, 200);
        const QByteArray request = ServerProcess::postBytes(
            "/live/cmd", QJsonDocument(command(4)).toJson(QJsonDocument::Compact),
            "Authorization: Bearer " + token.toUtf8() + "\r\n");
        const int burst = 48;
        std::vector<std::unique_ptr<QTcpSocket>> phones;
        // All sockets connect before the first one writes. Otherwise the time to connect would
        // spread the requests out and there would be no burst.
        for (int i = 0; i < burst; ++i) {
            phones.push_back(std::make_unique<QTcpSocket>());
            phones.back()->connectToHost("127.0.0.1", roomy.port());
            QVERIFY(phones.back()->waitForConnected(5000));
        }
        for (const auto& phone : phones)
            phone->write(request);
        // Sent before any answer is read; reading one by one in between would make the requests
        // follow each other.
        for (const auto& phone : phones)
            phone->flush();
        for (const auto& phone : phones) {
            const QByteArray answer = ServerProcess::readAnswer(*phone);
            QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
        }
        // Counts what was queued, since 48 good answers alone would not show that each command was
        // kept exactly once. The device still holds the role, so asking again without an epoch is
        // no obstacle.
        QCOMPARE(idsOf(roomy.post("/live/push", {{"mainId", "counter-1"}}, token)).size(), burst);
    }

    void plainRequestToTheSocketIsRefused() {
        const Account a = account();
        // The path exists, but a request without the upgrade headers gets 426, "Upgrade Required".
        QCOMPARE(server.get("/live/ws", a.owner).status, 426);
    }

    // Two server processes on one database are one relay: a command posted to one reaches the
    // main device pushing to the other and wakes its socket there, a push wakes the phones on
    // the other, ids stay one sequence, the main role is one, and the queue outlives a restart.
    void twoServersOnOneDatabaseAreOneRelay() {
        if (!server.usesPostgres())
            QSKIP("the SQLite file belongs to one server process; tst_serverlive_pg runs this");
        // Leaves out --live-queue, because 25 commands wait at once further down and the bound of
        // five would refuse most of them.
        const QStringList options{"--limit-per-address", "1000", "--main-silence",
                                  QString::number(silenceSeconds)};
        ServerProcess a(options);
        QVERIFY2(a.start(), qPrintable(a.log()));
        // Starts after the first server, whose database address it is given.
        ServerProcess b(options + QStringList{"--database", a.databaseAddress()});
        QVERIFY2(b.start(), qPrintable(b.log()));
        a.setNow(t0);
        // The same time on both, because one server judges the age and silence of pushes that the
        // other one stored.
        b.setNow(t0);
        const QString owner = a.newOwner("two@spicehut.in").value("token").toString();
        QCOMPARE(a.post("/staff/set",
                        {{"login", "9876599911"},
                         {"uid", "11"},
                         {"name", "Ravi"},
                         {"role", "waiter"},
                         {"startPin", "1234"}},
                        owner)
                     .status,
                 200);
        // Signs in on the second server with a login created on the first, so accounts are shared
        // and not just the relay.
        const QString waiter = b.post("/staff/login", {{"login", "9876599911"}, {"pin", "1234"}})
                                   .json.value("token")
                                   .toString();
        QVERIFY(!waiter.isEmpty());
        // The counter takes the main role before anyone listens.
        QCOMPARE(pushTo(a, owner, {{"beat", true}}).status, 200);

        WsClient mainSocket;
        WsClient phoneSocket;
        QCOMPARE(mainSocket.open(a.port(), "/live/ws?as=main", owner), 101);
        QCOMPARE(phoneSocket.open(b.port(), "/live/ws", waiter), 101);

        // A push on A wakes the phone on B, once, and not the main device.
        QCOMPARE(pushTo(a, owner, {{"dyn", dynOf("Counter")}}).status, 200);
        QCOMPARE(parsed(phoneSocket.nextText()).value("t").toString(), QString("snapshot"));
        // The signal has to cross from one server to the other, and a second copy would mean that
        // it was delivered twice.
        QCOMPARE(phoneSocket.nextText(300), std::nullopt);
        QCOMPARE(mainSocket.nextText(300), std::nullopt);
        QCOMPARE(b.get("/live/snapshot", waiter).json.value("mainName").toString(),
                 QString("Counter"));

        // A command posted on B wakes the main device's socket on A, once, and reaches its push.
        const ServerAnswer sent = b.post("/live/cmd", command(6), waiter);
        QCOMPARE(sent.status, 200);
        const qint64 first = sent.json.value("id").toInteger();
        QCOMPARE(parsed(mainSocket.nextText()).value("t").toString(), QString("cmd"));
        QCOMPARE(mainSocket.nextText(300), std::nullopt);
        QCOMPARE(phoneSocket.nextText(300), std::nullopt);
        const ServerAnswer collected = pushTo(a, owner);
        // The command posted on one server arrives through a push to the other. It is not
        // acknowledged yet, which the numbering below relies on.
        QCOMPARE(idsOf(collected), QList<qint64>{first});
        const QJsonObject carried = collected.json.value("commands").toArray()[0].toObject();
        QCOMPARE(carried.value("table").toInt(), 6);
        QCOMPARE(carried.value("by").toString(), QString("Ravi"));

        // Commands posted on both at the same moment: one sequence, no gaps, no twins.
        const QByteArray request = ServerProcess::postBytes(
            "/live/cmd", QJsonDocument(command(8)).toJson(QJsonDocument::Compact),
            "Authorization: Bearer " + waiter.toUtf8() + "\r\n");
        const int each = 12;
        std::vector<std::unique_ptr<QTcpSocket>> phones;
        for (int i = 0; i < 2 * each; ++i) {
            phones.push_back(std::make_unique<QTcpSocket>());
            // Odd numbers go to the second server and even ones to the first, twelve requests
            // each.
            phones.back()->connectToHost("127.0.0.1", i % 2 ? b.port() : a.port());
            QVERIFY(phones.back()->waitForConnected(5000));
        }
        for (const auto& phone : phones)
            phone->write(request);
        for (const auto& phone : phones)
            phone->flush();
        QList<qint64> ids;
        for (const auto& phone : phones) {
            const QByteArray answer = ServerProcess::readAnswer(*phone);
            QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
            // The body starts after the blank line that ends the headers; the 4 is the length of
            // that separator.
            const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
            ids << QJsonDocument::fromJson(body).object().value("id").toInteger();
        }
        // The answers are read in the order of the sockets, which need not be the order in which
        // ids were given out.
        std::sort(ids.begin(), ids.end());
        QList<qint64> expected;
        // With a first id of 1 the list is 2 to 25. Comparing it whole finds a gap as well as a
        // number given out twice.
        for (int i = 1; i <= 2 * each; ++i)
            expected << first + i;
        QCOMPARE(ids, expected);
        // Acknowledged on the second server, with the epoch granted by the first, and the 24
        // others come back in the order of their ids.
        QCOMPARE(idsOf(pushTo(b, owner, {{"ack", first}})), expected);

        // The main role is one: a second main device on B is refused while A's pushes.
        const ServerAnswer taken = pushTo(b, owner, {{"dyn", dynOf("Second")}}, "counter-2");
        QCOMPARE(taken.status, 409);
        QCOMPARE(taken.json.value("code").toString(), QString("main_taken"));
        QCOMPARE(a.get("/live/main", waiter).json.value("mainId").toString(), QString("counter-1"));

        // B restarts: what was queued there is still waiting, on both.
        QCOMPARE(pushTo(a, owner, {{"ack", expected.last()}}).status, 200);
        QList<qint64> kept;
        for (int table : {1, 2})
            kept << b.post("/live/cmd", command(table), waiter).json.value("id").toInteger();
        QCOMPARE(b.stop(), 0);
        // The first server delivers commands that were posted to the other one while that one is
        // stopped, so they lie in the database and not in a process.
        QCOMPARE(idsOf(pushTo(a, owner)), kept);
        QVERIFY2(b.start(), qPrintable(b.log()));
        QCOMPARE(idsOf(pushTo(b, owner)), kept);
        // And the restarted B wakes A's main device again.
        while (mainSocket.nextText(300)) {
        }
        // The loop above first reads away the signals of the earlier commands; otherwise the next
        // text could be an old one and prove nothing. The id follows directly on the last, so the
        // sequence survived the restart.
        QCOMPARE(b.post("/live/cmd", command(3), waiter).json.value("id").toInteger(),
                 kept.last() + 1);
        QCOMPARE(parsed(mainSocket.nextText()).value("t").toString(), QString("cmd"));
    }

    // Last: it restarts the server.
    void aRestartKeepsQueuedCommands() {
        const Account a = account();
        QCOMPARE(push(a.owner, {{"static", staticOf("v7")}, {"dyn", dynOf("Counter")}}).status,
                 200);
        QList<qint64> ids;
        for (int table : {1, 2})
            ids << server.post("/live/cmd", command(table), a.waiter).json.value("id").toInteger();
        // 0 is the exit code of an orderly stop.
        QCOMPARE(server.stop(), 0);
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Pushed under the epoch granted before the restart. Had the server forgotten it, the push
        // would be refused and the list empty.
        QCOMPARE(idsOf(push(a.owner)), ids);
        const QJsonObject snap = server.get("/live/snapshot", a.waiter).json;
        QCOMPARE(snap.value("version").toString(), QString("v7"));
        QCOMPARE(snap.value("static").toObject(), staticOf("v7"));
        const qint64 next =
            server.post("/live/cmd", command(3), a.waiter).json.value("id").toInteger();
        // The count of ids goes on after a restart, so an acknowledgement can never match a
        // command it was not meant for.
        QVERIFY(next > ids.last());
    }

    // Last too: data from before the relay, or from before its epochs, gains what is missing
    // and keeps what it held.
    void anOlderDataFileGainsTheRelay_data() {
        // The number is the data version to go back to, and the test also uses it to pick the
        // statements.
        QTest::addColumn<int>("version");
        QTest::newRow("without the relay") << 1;
        QTest::newRow("without epochs") << 2;
    }
    // Lets the current server write its data, takes away by hand what the older version did not
    // have, and starts the server again to see it put back. The change hits the whole shared
    // database, including the accounts of earlier tests.
    void anOlderDataFileGainsTheRelay() {
        QFETCH(int, version);
        const Account a = account();
        const QJsonObject dyn = dynOf("Counter", {{"3", QJsonObject{{"state", "new"}}}});
        QCOMPARE(push(a.owner, {{"dyn", dyn}}).status, 200);
        // The server must be down before its tables are changed, and the upgrade is checked when
        // it starts again.
        QCOMPARE(server.stop(), 0);
        // Indexed with version - 1. Each entry also sets the stored version back, since otherwise
        // the server would take the data for current and add nothing.
        const char* const pgDowngrade[] = {
            "DROP TABLE live_commands, live_static, live; UPDATE kelvora_schema SET version = 1",
            "ALTER TABLE live DROP COLUMN epoch, DROP COLUMN last_push;"
            " ALTER TABLE live_commands DROP COLUMN delivered_epoch;"
            " UPDATE kelvora_schema SET version = 2"};
        const char* const sqliteDowngrade[] = {
            "DROP TABLE live_commands; DROP TABLE live_static; DROP TABLE live;"
            " PRAGMA user_version = 1;",
            "ALTER TABLE live DROP COLUMN epoch; ALTER TABLE live DROP COLUMN last_push;"
            " ALTER TABLE live_commands DROP COLUMN delivered_epoch; PRAGMA user_version = 2;"};
        if (server.usesPostgres()) {
            // Lives in this block alone, so the connection is closed before the server starts
            // again; the same holds for the SQLite one.
            TestPgSession db(server.databaseAddress());
            QVERIFY2(db.exec(pgDowngrade[version - 1]), qPrintable(db.error()));
        } else {
            // Opens without the flag to create, so a wrong path throws instead of leaving a new,
            // empty file behind.
            SQLite::Database db((server.dataFolder() + "/kelvora-server.db").toStdString(),
                                SQLite::OPEN_READWRITE);
            db.exec(sqliteDowngrade[version - 1]);
        }
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Written out as a claim, because the helper still remembers epoch 1 from before the
        // downgrade and would push under it without asking.
        const ServerAnswer claimed = push(a.owner, {{"claim", true}});
        QCOMPARE(claimed.status, 200);
        // The count starts anew, as the downgrade removed the old epochs in both rows.
        QCOMPARE(claimed.json.value("epoch").toInteger(), 1);
        // The relay's own data outlives the upgrade that only adds the epochs.
        QCOMPARE(claimed.json.value("handover").toObject(), version == 2 ? dyn : QJsonObject());
        QCOMPARE(server.post("/live/cmd", command(1), a.waiter).status, 200);
        // Goes out under the epoch just granted, and shows that the restored tables take a command
        // and deliver it.
        QCOMPARE(idsOf(push(a.owner, {{"n", 1}})).size(), 1);
    }
};

// Runs the tests with a core application and no display; the sockets and timed waits need its
// event loop.
QTEST_GUILESS_MAIN(TestServerLive)
#include "tst_serverlive.moc"
