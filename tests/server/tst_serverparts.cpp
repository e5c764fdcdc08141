// Parts of the server that a request from outside cannot reach: the router when outgoing work
// fails to start, the attempt counter's clean-up of expired keys, and the rule of the main role.
#include "http/router.h"
#include "relay/mainrole.h"
#include "store/sqlitestore.h"
#include "util/clock.h"
#include "util/ratelimiter.h"
#include "util/workpool.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <QtTest>
#include <stdexcept>

using namespace kelvora::server;

namespace {
const std::int64_t minute = 60 * 1000;

// Time moves only when a case changes `now`, so a window of minutes can pass without waiting and
// its edges can be hit to the millisecond.
class SetClock final : public Clock {
public:
    std::int64_t now = 1'750'000'000'000;
    std::int64_t nowMs() const override { return now; }
};
} // namespace

class TestServerParts : public QObject {
    Q_OBJECT

private slots:
    // The route's handler itself succeeds and returns an Async, whose start function then throws.
    // What is checked is that handle() turns this into one 500 answer with a general text, so the
    // exception's own words do not reach the caller.
    void answersWhenOutgoingWorkCannotStart() {
        // Declared before the store, so it is destroyed after it: the directory is removed only
        // once the store is gone.
        QTemporaryDir dir;
        SqliteStore store(dir.path().toStdString());
        WorkPool hashing(1, 4);
        WorkPool storeWork(1, 4);
        Router router(store, hashing, storeWork);
        router.add("POST", "/auth/otp/send", Access::Open, [](const Request&) -> Outcome {
            return Async{
                [](std::function<void(Reply)>) { throw std::runtime_error("no sockets left"); }};
        });
        RawRequest raw;
        raw.method = "POST";
        raw.target = "/auth/otp/send";
        raw.body = "{}";
        raw.peer = "127.0.0.1";
        // The admission must be taken while `raw` is still whole, since handle() below receives it
        // by move.
        const auto admitted = router.admit(raw);
        QVERIFY(std::holds_alternative<Router::Admission>(admitted));
        std::optional<Reply> answer;
        int answers = 0;
        // The callback writes to locals of this case, and the checks follow directly, so the
        // answer has to arrive before handle() returns.
        router.handle(std::get<Router::Admission>(admitted), std::move(raw), [&](Reply r) {
            answer = std::move(r);
            ++answers;
        });
        // A failed comparison leaves the function, so `answer` is not dereferenced below when no
        // reply came.
        QCOMPARE(answers, 1);
        QCOMPARE(answer->status, 500u);
        QCOMPARE(nlohmann::json::parse(answer->body).value("error", ""),
                 std::string("The server could not do this. Try again."));
    }

    // Keys whose attempts have all aged out are dropped within a minute, however few attempts
    // come in.
    void dropsExpiredKeysByTime() {
        SetClock clock;
        MemoryRateLimiter limiter(clock, 15 * minute);
        for (int i = 0; i < 100; ++i)
            QVERIFY(limiter.attempt({{"login:" + std::to_string(i) + "@y.in", 10}}).allowed);
        QCOMPARE(limiter.keyCount(), std::size_t(100));
        // The hundred keys are now 10 minutes old, inside the window of 15, so the late key only
        // adds to them.
        clock.now += 10 * minute;
        QVERIFY(limiter.attempt({{"login:late@y.in", 10}}).allowed);
        QCOMPARE(limiter.keyCount(), std::size_t(101)); // nothing has expired yet
        // The hundred are now 15 minutes and 1 ms old, just past the window, while the late key is
        // 5 minutes and 1 ms old. The next attempt therefore leaves two keys: the late one and its
        // own.
        clock.now += 5 * minute + 1;
        QVERIFY(limiter.attempt({{"login:new@y.in", 10}}).allowed);
        QCOMPARE(limiter.keyCount(), std::size_t(2));
    }

    // The stored holder ("" for an account without one) as counter-1 at epoch 3 whose snapshots
    // are those of push 5, silent for `silent` ms; the push of `device` under `epoch` with
    // number `n` (0: none). `stores` lists what the decision keeps: "static", "dyn", "handover"
    // and "new" for a new holder.
    void decidesTheMainRole_data() {
        // Each row streams its values in the order of these columns and with exactly their types,
        // which is why the numbers are written as 0ll.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<qint64>("silent");
        QTest::addColumn<QString>("device");
        QTest::addColumn<qint64>("epoch");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<qint64>("newEpoch");
        QTest::addColumn<qint64>("lastPush");
        QTest::addColumn<QString>("stores");
        const int granted = int(MainVerdict::Granted);
        const int accepted = int(MainVerdict::Accepted);
        const int superseded = int(MainVerdict::Superseded);
        const int taken = int(MainVerdict::Taken);
        const qint64 longAgo = 10 * minute;
        // Equal to the silence limit given to decideMain(), so the last two rows sit on either
        // side of it: 59,999 ms of silence is still Taken, 60,000 ms is Granted.
        const qint64 justSilent = minute;
        QTest::newRow("first claim")
            << "" << 0ll << "counter-1" << 0ll << 0ll << granted << 1ll << 0ll << "new static";
        QTest::newRow("first numbered claim")
            << "" << 0ll << "counter-1" << 0ll << 2ll << granted << 1ll << 2ll << "new static";
        // Only epoch 0 is a claim; any other epoch must match a stored holder, even when there is
        // none.
        QTest::newRow("an epoch nobody was granted")
            << "" << 0ll << "counter-1" << 1ll << 0ll << superseded << 0ll << 0ll << "";
        // Without a number the push cannot be judged late, so it is stored and the last push stays
        // 5.
        QTest::newRow("holder under its epoch") << "counter-1" << 0ll << "counter-1" << 3ll << 0ll
                                                << accepted << 3ll << 5ll << "static dyn";
        QTest::newRow("holder's newer push") << "counter-1" << 0ll << "counter-1" << 3ll << 6ll
                                             << accepted << 3ll << 6ll << "static dyn";
        // Push 4 is older than the stored 5: the device is still accepted as holder, but nothing
        // is kept, so old snapshots do not replace newer ones.
        QTest::newRow("holder's late push")
            << "counter-1" << 0ll << "counter-1" << 3ll << 4ll << accepted << 3ll << 5ll << "";
        QTest::newRow("holder's push again")
            << "counter-1" << 0ll << "counter-1" << 3ll << 5ll << accepted << 3ll << 5ll << "";
        QTest::newRow("holder under its epoch, long silent")
            << "counter-1" << longAgo << "counter-1" << 3ll << 6ll << accepted << 3ll << 6ll
            << "static dyn";
        QTest::newRow("holder under an earlier epoch")
            << "counter-1" << 0ll << "counter-1" << 2ll << 9ll << superseded << 0ll << 0ll << "";
        QTest::newRow("superseded, the holder long silent")
            << "counter-1" << longAgo << "phone-2" << 2ll << 9ll << superseded << 0ll << 0ll << "";
        // The epoch alone is not enough: the device must be the holder too, however long that one
        // has been silent.
        QTest::newRow("another device under the holder's epoch")
            << "counter-1" << longAgo << "phone-2" << 3ll << 9ll << superseded << 0ll << 0ll << "";
        // A claim by the holder itself also moves the epoch from 3 to 4 and restarts the push
        // number, here at 1 instead of 5. The dynamic snapshot is handed over rather than
        // overwritten, and no new holder is recorded.
        QTest::newRow("holder claims again") << "counter-1" << 0ll << "counter-1" << 0ll << 1ll
                                             << granted << 4ll << 1ll << "static handover";
        QTest::newRow("claim while the holder sends") << "counter-1" << justSilent - 1 << "phone-2"
                                                      << 0ll << 1ll << taken << 0ll << 0ll << "";
        QTest::newRow("claim once the holder is silent")
            << "counter-1" << justSilent << "phone-2" << 0ll << 0ll << granted << 4ll << 0ll
            << "new static handover";
    }
    void decidesTheMainRole() {
        QFETCH(QString, holder);
        QFETCH(qint64, silent);
        QFETCH(QString, device);
        QFETCH(qint64, epoch);
        QFETCH(qint64, n);
        QFETCH(int, verdict);
        QFETCH(qint64, newEpoch);
        QFETCH(qint64, lastPush);
        QFETCH(QString, stores);
        const std::int64_t now = 1'750'000'000'000;
        std::optional<MainHolder> current;
        if (!holder.isEmpty())
            current = MainHolder{holder.toStdString(), now - silent, 3, 5};
        PushClaim push{device.toStdString(), epoch, std::nullopt};
        if (n > 0)
            push.n = n;
        const MainDecision d = decideMain(current, push, now, minute);
        QCOMPARE(int(d.verdict), verdict);
        QCOMPARE(d.accepted(),
                 verdict == int(MainVerdict::Granted) || verdict == int(MainVerdict::Accepted));
        // For a refused push the epoch and last push are not compared; the zeros in those rows are
        // only fillers.
        if (d.accepted()) {
            QCOMPARE(qint64(d.epoch), newEpoch);
            QCOMPARE(qint64(d.lastPush), lastPush);
        }
        // The words are joined in the fixed order new, static, dyn, handover and compared as one
        // text, so a row must list them in that order.
        QStringList kept;
        if (d.newHolder)
            kept << "new";
        if (d.storeStatic)
            kept << "static";
        if (d.storeDyn)
            kept << "dyn";
        if (d.handover)
            kept << "handover";
        QCOMPARE(kept.join(' '), stores);
    }

    void inDoubtOnlyWhenHandedOutUnderAnEarlierEpoch() {
        QVERIFY(!inDoubt(0, 2)); // never handed out
        QVERIFY(inDoubt(1, 2));
        QVERIFY(!inDoubt(2, 2));
        // An empty snapshot has nothing to hand over; one with content is returned unchanged.
        QCOMPARE(handoverOf("{}"), std::nullopt);
        QCOMPARE(handoverOf("{\"carts\":{}}"), std::optional<std::string>("{\"carts\":{}}"));
    }
};

QTEST_GUILESS_MAIN(TestServerParts)
#include "tst_serverparts.moc"
