// Parts of the server that a request from outside cannot reach: the router when outgoing work
// fails to start, and the attempt counter's clean-up of expired keys.
#include "http/router.h"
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

class SetClock final : public Clock {
public:
    std::int64_t now = 1'750'000'000'000;
    std::int64_t nowMs() const override { return now; }
};
} // namespace

class TestServerParts : public QObject {
    Q_OBJECT

private slots:
    void answersWhenOutgoingWorkCannotStart() {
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
        const auto admitted = router.admit(raw);
        QVERIFY(std::holds_alternative<Router::Admission>(admitted));
        std::optional<Reply> answer;
        int answers = 0;
        router.handle(std::get<Router::Admission>(admitted), std::move(raw), [&](Reply r) {
            answer = std::move(r);
            ++answers;
        });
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
        clock.now += 10 * minute;
        QVERIFY(limiter.attempt({{"login:late@y.in", 10}}).allowed);
        QCOMPARE(limiter.keyCount(), std::size_t(101)); // nothing has expired yet
        clock.now += 5 * minute + 1;
        QVERIFY(limiter.attempt({{"login:new@y.in", 10}}).allowed);
        QCOMPARE(limiter.keyCount(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestServerParts)
#include "tst_serverparts.moc"
