// The live relay links against the real cloud server: a main device pushes its snapshots, a
// waiter's phone reads them and posts a command, and the WebSockets wake each side.
#include "hub/cloudlink.h"
#include "hub/commandoutcomes.h"
#include "hub/pushlink.h"
#include "state/appstate.h"
#include "state/livepush.h"
#include "state/livereceived.h"
#include "state/livesnapshot.h"
#include "state/ordercommand.h"
#include "support/await.h"
#include "support/serverprocess.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// A WebSocket with hooks that record the wake-ups.
struct Listener {
    // The hooks keep their own copies of base and token, but the wake-up hook captures this, so a
    // Listener has to stay at the address where it was built. The link starts in the constructor
    // body, once both members exist.
    Listener(const QString& base, const QString& token, bool asMain)
        : link(asMain, PushLink::Hooks{[base] { return base; },
                                       [token] { return token; },
                                       [this](const Json& m) { wakeUps.push_back(m); },
                                       {}}) {
        link.start();
    }
    // Declared before link on purpose: members are destroyed in reverse order, so the link and its
    // hook are gone before the vector the hook writes to.
    std::vector<Json> wakeUps;
    PushLink link;
};

// Turns the callback of CloudApi::post into a value. The outer optional tells whether an answer
// came at all, so callers test it before they look at ok() or error.
std::optional<ApiResult> post(const CloudApi& api, const QString& path, const Json& body) {
    return awaitAnswer<ApiResult>([&](auto done) { api.post(path, body, nullptr, done); });
}
std::optional<HubResult> snapshotOf(const CloudLink& link, const QString& version) {
    return awaitAnswer<HubResult>([&](auto done) { link.snapshot(version, done); });
}
} // namespace

// Both tests share one server process but register an owner each, so the second finds a restaurant
// whose counter has never pushed.
class TestHubServer : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};

    // Creates the waiter with the owner's token, then signs in as him with the start PIN; the
    // order matters because the login has to exist first. A failed sign-in gives an empty string,
    // which the caller checks for.
    QString waiterToken(const QString& owner) {
        server.post("/staff/set",
                    {{"login", "9876500011"},
                     {"uid", "s11"},
                     {"name", "Ravi"},
                     {"role", "waiter"},
                     {"startPin", "1234"}},
                    owner);
        return server.post("/staff/login", {{"login", "9876500011"}, {"pin", "1234"}})
            .json.value("token")
            .toString();
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }

    void mainPushesAPhoneReadsAndItsCommandComesBack() {
        const QString owner = server.newOwner("hub@spicehut.in").value("token").toString();
        const QString waiter = waiterToken(owner);
        QVERIFY(!owner.isEmpty());
        QVERIFY(!waiter.isEmpty());

        Listener mainSocket(server.baseUrl(), owner, true);
        Listener phoneSocket(server.baseUrl(), waiter, false);
        // Both sockets are up before anything is pushed, so neither side can miss the wake-ups
        // checked below.
        QTRY_VERIFY(mainSocket.link.up());
        QTRY_VERIFY(phoneSocket.link.up());

        // The counter pushes its menu and one running order.
        TestCounter counter;
        CommandOutcomes outcomes(*counter.state);
        // A cart key is the item's id times 1000, so item 7 has key 7000 and dividing by 1000
        // gives the item back.
        const qint64 key = counter.state->menu().front().id * 1000;
        counter.state->change(4, key, 2);
        const Json statics = buildStatic(*counter.state);
        LivePush first =
            composePush(statics, buildDyn(*counter.state, outcomes.applied(), outcomes.refused()),
                        {}, counter.store.clock.nowMs(), 0, counter.state->deviceId());
        const CloudApi ownerApi(server.baseUrl(), owner);
        // The counter asks for the role first, then pushes under the grant it was given.
        const auto granted =
            post(ownerApi, "/live/push",
                 Json{{"mainId", toUtf8(counter.state->deviceId())}, {"epoch", 0}});
        QVERIFY(granted && granted->ok());
        const Json epoch = granted->answer["epoch"];
        // The request named epoch 0; the first grant for this new restaurant answers with 1, and
        // each later push here carries that number.
        QCOMPARE(epoch, Json(1));
        first.body["epoch"] = epoch;
        const auto pushed = post(ownerApi, "/live/push", first.body);
        QVERIFY(pushed);
        QVERIFY2(pushed->ok(), qPrintable(pushed->error ? pushed->error->message : ""));
        QTRY_VERIFY(!phoneSocket.wakeUps.empty());
        // The front entry is the first message the socket ever recorded, so this also shows that
        // no other kind of wake-up came before the snapshot.
        QCOMPARE(phoneSocket.wakeUps.front()["t"], Json("snapshot"));

        // The phone reads it with its own token: the menu comes once.
        const CloudLink phone(server.baseUrl(), waiter);
        const auto whole = snapshotOf(phone, "");
        QVERIFY(whole);
        QVERIFY2(whole->ok(), qPrintable(whole->error ? whole->error->message : ""));
        const auto read = parseSnapshot(whole->answer);
        QVERIFY(read.ok());
        QVERIFY(read.value->problems.isEmpty());
        QVERIFY(read.value->statics);
        QCOMPARE(read.value->statics->items.size(), counter.state->menu().size());
        QCOMPARE(read.value->version, textMember(statics, "version"));
        QCOMPARE(read.value->carts.size(), std::size_t(1));
        QCOMPARE(read.value->carts.get(4)->lines.value(key), 2);
        QCOMPARE(read.value->mainName, counter.state->deviceLabel());
        // Naming the version the phone already holds makes the relay leave out the "static" part,
        // which the empty version above brought in full.
        const auto again = snapshotOf(phone, textMember(statics, "version"));
        QVERIFY(again && again->ok());
        QVERIFY(!again->answer.contains("static"));

        // The phone's command wakes the counter and comes back in the next push's answer.
        OrderCommand add;
        add.kind = OrderCommand::Kind::Add;
        add.place = Place(4);
        // The command names the order by its uid as well as by its table, so it stays tied to this
        // order and not to whichever one is at table 4 later.
        add.order = counter.state->orderAt(4)->uid;
        add.item = *counter.state->itemRefOf(key);
        add.delta = 1;
        add.cid = "pPhone";
        add.seq = 1;
        const auto sent =
            awaitAnswer<HubResult>([&](auto done) { phone.send(add.toJson(), waiter, done); });
        QVERIFY(sent);
        QVERIFY2(sent->ok(), qPrintable(sent->error ? sent->error->message : ""));
        QTRY_VERIFY(!mainSocket.wakeUps.empty());
        QCOMPARE(mainSocket.wakeUps.front()["t"], Json("cmd"));

        // The third argument describes the push before this one: its static version, its hash of
        // the changing part and its time. The cart and the outcomes are untouched since then, so
        // both parts match and are left out.
        const LivePush second =
            composePush(statics, buildDyn(*counter.state, outcomes.applied(), outcomes.refused()),
                        {first.staticVersion, first.dynHash, counter.store.clock.nowMs()},
                        counter.store.clock.nowMs(), 0, counter.state->deviceId());
        QCOMPARE(second.body.size(), std::size_t(1)); // nothing changed: "mainId" alone
        Json body = second.body;
        body["epoch"] = epoch;
        const auto answer = post(ownerApi, "/live/push", body);
        QVERIFY(answer && answer->ok());
        const auto commands = pushCommands(answer->answer);
        QVERIFY(commands.ok());
        QCOMPARE(commands.value->size(), std::size_t(1));
        const auto command = OrderCommand::fromJson(commands.value->front());
        QVERIFY2(command.ok(), qPrintable(command.error));
        QCOMPARE(command.value->kind, OrderCommand::Kind::Add);
        QCOMPARE(command.value->place, Place(4));
        QCOMPARE(command.value->order, add.order);
        QCOMPARE(command.value->item, add.item);
        QCOMPARE(command.value->delta, 1);
        QCOMPARE(command.value->cid, add.cid);
        QCOMPARE(command.value->seq, std::optional<qint64>(1));
        // The phone never set by, role, login or id: they are added on the way from the token it
        // sent with. The login comes back as the staff uid "s11", not as the number used to sign
        // in.
        QCOMPARE(command.value->by, QString("Ravi"));
        QCOMPARE(command.value->role, QString("waiter"));
        QCOMPARE(command.value->login, QString("s11")); // the login's staff member
        QVERIFY(command.value->id > 0);
        // Recorded only now, because applied() is an input of buildDyn and an earlier record could
        // have changed the push that had to be empty.
        QVERIFY(outcomes.markApplied(commands.value->front()));
    }

    // Covers three refusals and whether each is permanent: no counter has pushed yet and an
    // unknown token are not, a malformed command is.
    void relayRefusalsBecomeHubErrors() {
        const QString owner = server.newOwner("early@spicehut.in").value("token").toString();
        const auto early = snapshotOf(CloudLink(server.baseUrl(), owner), "");
        QVERIFY(early && early->error);
        QCOMPARE(early->error->message, QString(counterNotConnected));
        QVERIFY(!early->error->permanent);

        const auto ended = snapshotOf(CloudLink(server.baseUrl(), "no-such-token"), "");
        QVERIFY(ended && ended->error);
        QCOMPARE(ended->error->message, QString(sessionEnded));
        QVERIFY(!ended->error->permanent);

        // This command has a type but no place, order or item. The CloudLink is a temporary that
        // ends with its statement, so the request must not depend on it after send() returns.
        const auto refused = awaitAnswer<HubResult>([&](auto done) {
            CloudLink(server.baseUrl(), owner).send(Json{{"type", "add"}}, owner, done);
        });
        QVERIFY(refused && refused->error);
        QVERIFY(refused->error->permanent);
    }
};

QTEST_MAIN(TestHubServer)
#include "tst_hubserver.moc"
