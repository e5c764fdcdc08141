// The server's two stores called directly, each case on the embedded SQLite file and on a
// PostgreSQL database: pages of changes, and what must hold when many serving threads (or
// servers) call at the same moment.
#include "relay/pgsignals.h"
#include "store/pgratelimiter.h"
#include "store/pgstore.h"
#include "store/sqlitestore.h"
#include "support/testpostgres.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <poll.h>
#include <QtTest>
#include <set>
#include <SQLiteCpp/Database.h>
#include <thread>

using namespace kelvora::server;

namespace {
const std::int64_t now = 1'750'000'000'000;
const std::int64_t minute = 60 * 1000;

class SetClock final : public Clock {
public:
    std::atomic<std::int64_t> at{now};
    std::int64_t nowMs() const override { return at; }
};

// An empty store of the kind asked for ("sqlite" or "postgres"); `address` gets the database's
// address on PostgreSQL. None (and `error` says why) when it cannot be made.
std::unique_ptr<Store> makeStore(const QString& kind, const QTemporaryDir& dir, QString& address,
                                 QString& error) {
    try {
        if (kind == "sqlite")
            return std::make_unique<SqliteStore>(dir.path().toStdString());
        TestPostgres& cluster = TestPostgres::shared();
        address = cluster.newDatabase();
        if (address.isEmpty()) {
            error = cluster.error();
            return nullptr;
        }
        // Fewer connections than the threads of the busiest case, so callers also queue.
        return std::make_unique<PgStore>(address.toStdString(), 3);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

Account owner(Store& store, const std::string& email) {
    Account a;
    a.name = "Spice Hut";
    a.email = email;
    return store.createAccount(a, now).value_or(Account{});
}

LivePush pushOf(const std::string& mainId) {
    LivePush push;
    push.mainId = mainId;
    return push;
}

// Runs `work(i)` on `count` threads at once; the texts of what they threw.
QStringList together(int count, const std::function<void(int)>& work) {
    std::mutex mutex;
    QStringList failures;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < count)
                std::this_thread::yield();
            try {
                work(i);
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    for (std::thread& t : threads)
        t.join();
    return failures;
}
} // namespace

#define MAKE_STORE()                                                                               \
    QFETCH(QString, kind);                                                                         \
    QTemporaryDir dir;                                                                             \
    QString address;                                                                               \
    QString why;                                                                                   \
    const std::unique_ptr<Store> made = makeStore(kind, dir, address, why);                        \
    QVERIFY2(made, qPrintable(why));                                                               \
    Store& store = *made

class TestServerStore : public QObject {
    Q_OBJECT

    static void kinds() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgres") << "postgres";
    }

private slots:
    void pagesStopAtTheLimitAndTheSize_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("more");
        // Five changes of 107 bytes each (collection, id and data).
        struct Case {
            const char* name;
            int limit, maxBytes, count;
            bool more;
        };
        const Case cases[] = {{"all fit", 10, 10000, 5, false},
                              {"exactly the limit", 5, 10000, 5, false},
                              {"one over the limit", 4, 10000, 4, true},
                              {"size ends the page", 10, 250, 3, true},
                              {"size reached exactly", 10, 214, 2, true},
                              {"at least one", 10, 1, 1, true},
                              {"the last one starts below the size", 10, 429, 5, false},
                              {"the last one starts at the size", 10, 428, 4, true}};
        for (const char* kind : {"sqlite", "postgres"})
            for (const Case& c : cases)
                QTest::addRow("%s: %s", kind, c.name)
                    << kind << c.limit << c.maxBytes << c.count << c.more;
    }
    void pagesStopAtTheLimitAndTheSize() {
        MAKE_STORE();
        QFETCH(int, limit);
        QFETCH(int, maxBytes);
        QFETCH(int, count);
        QFETCH(bool, more);
        const std::int64_t account = owner(store, "pages@spicehut.in").id;
        std::vector<Change> changes;
        for (int i = 1; i <= 5; ++i)
            changes.push_back({"bills", "b" + std::to_string(i), i, false, std::string(100, 'x')});
        store.pushChanges(account, changes);
        const ChangePage page =
            store.pullChanges(account, 0, limit, static_cast<std::size_t>(maxBytes));
        QCOMPARE(static_cast<int>(page.changes.size()), count);
        QCOMPARE(page.more, more);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(page.changes[i].id, "b" + std::to_string(i + 1));
            QCOMPARE(page.changes[i].seq, std::int64_t(i + 1));
            QCOMPARE(page.changes[i].data, std::string(100, 'x'));
        }
        // The next page starts after the cursor of the last change returned.
        const ChangePage rest = store.pullChanges(account, page.changes.back().seq, 10, 10000);
        QCOMPARE(static_cast<int>(rest.changes.size()), 5 - count);
        QVERIFY(!rest.more);
    }

    // A device that pulls while others push never steps past a change it has not received: a
    // cursor is never visible before every smaller cursor of the account is.
    void pushesAtOnceSkipNoReader_data() { kinds(); }
    void pushesAtOnceSkipNoReader() {
        MAKE_STORE();
        const std::int64_t account = owner(store, "busy@spicehut.in").id;
        const std::int64_t other = owner(store, "other@spicehut.in").id;
        constexpr int writers = 4;
        constexpr int pushes = 25;
        std::atomic<int> writing{writers};
        std::set<std::string> seen;
        std::int64_t cursor = 0;
        bool ordered = true;
        auto readPage = [&] {
            const ChangePage page = store.pullChanges(account, cursor, 7, 1 << 20);
            for (const StoredChange& c : page.changes) {
                ordered = ordered && c.seq > cursor && seen.insert(c.id).second;
                cursor = c.seq;
            }
            return page.more;
        };
        const QStringList failures = together(writers + 1, [&](int i) {
            if (i == writers) { // the reader
                while (writing > 0)
                    readPage();
                while (readPage()) {
                }
                return;
            }
            // Counted down also when a push fails, so the reader stops.
            struct Finished {
                std::atomic<int>& writing;
                ~Finished() { --writing; }
            } finished{writing};
            for (int p = 0; p < pushes; ++p) {
                const std::string id = std::to_string(i) + "-" + std::to_string(p);
                store.pushChanges(account, {{"orders", id + "a", p, false, "{}"},
                                            {"orders", id + "b", p, false, "{}"}});
                store.pushChanges(other, {{"orders", id, p, false, "{}"}});
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QVERIFY(ordered);
        QCOMPARE(seen.size(), std::size_t(writers * pushes * 2));
        QCOMPARE(cursor, std::int64_t(writers * pushes * 2));
        QCOMPARE(store.pullChanges(other, 0, 500, 1 << 20).changes.size(),
                 std::size_t(writers * pushes));
    }

    // Of several sign-ins of one login at the same moment, exactly one keeps its session.
    void signInsAtOnceLeaveOneSession_data() { kinds(); }
    void signInsAtOnceLeaveOneSession() {
        MAKE_STORE();
        StaffLogin login;
        login.account = owner(store, "staff@spicehut.in").id;
        login.uid = "s1";
        login.login = "9876500001";
        login.name = "Ravi";
        login.role = "waiter";
        login.pinHash = "hash-1";
        QVERIFY(store.setStaffLogin(login, now));
        const StaffLogin seen = store.staffLoginByLogin(login.login).value();
        constexpr int phones = 6;
        std::atomic<int> started{0};
        const QStringList failures = together(phones, [&](int i) {
            if (store.startStaffSession(seen, "staff-" + std::to_string(i),
                                        "main-" + std::to_string(i), "phone", now))
                ++started;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(started.load(), phones);
        int staffLive = 0;
        int mainLive = 0;
        for (int i = 0; i < phones; ++i) {
            const TokenInfo staff = store.tokenByDigest("staff-" + std::to_string(i)).value();
            const TokenInfo main = store.tokenByDigest("main-" + std::to_string(i)).value();
            QCOMPARE(staff.kind, TokenKind::Staff);
            QCOMPARE(main.kind, TokenKind::Main);
            QCOMPARE(staff.ended, main.ended); // a pair ends together
            if (staff.ended.empty())
                ++staffLive;
            else
                QCOMPARE(staff.ended, std::string(endedReplaced));
            mainLive += main.ended.empty() ? 1 : 0;
        }
        QCOMPARE(staffLive, 1);
        QCOMPARE(mainLive, 1);
    }

    // Devices registering at the same moment each get a series of their own.
    void devicesAtOnceGetTheirOwnSeries_data() { kinds(); }
    void devicesAtOnceGetTheirOwnSeries() {
        MAKE_STORE();
        const std::int64_t account = owner(store, "devices@spicehut.in").id;
        constexpr int devices = 8;
        std::mutex mutex;
        std::set<std::string> series;
        const QStringList failures = together(devices, [&](int i) {
            const std::string got =
                store.registerDevice(account, "pc-" + std::to_string(i), "PC", "windows", now);
            std::lock_guard lock(mutex);
            series.insert(got);
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(series, (std::set<std::string>{"A", "B", "C", "D", "E", "F", "G", "H"}));
        // A device registering again keeps its series.
        const std::string again = store.registerDevice(account, "pc-3", "Counter", "windows", now);
        QVERIFY(series.count(again));
        QCOMPARE(store.registerDevice(account, "pc-new", "PC", "windows", now), std::string("I"));
    }

    // One email, one account, however many register it at the same moment.
    void oneAccountPerEmailAtOnce_data() { kinds(); }
    void oneAccountPerEmailAtOnce() {
        MAKE_STORE();
        std::atomic<int> accounts{0};
        const QStringList failures = together(6, [&](int) {
            Account a;
            a.name = "Spice Hut";
            a.email = "same@spicehut.in";
            if (store.createAccount(a, now))
                ++accounts;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(accounts.load(), 1);
        QVERIFY(store.accountByEmail("same@spicehut.in"));
        // Accounts without an email or without a phone do not collide on the empty one.
        Account byPhone;
        byPhone.name = "Dosa Corner";
        byPhone.phone = "9876500002";
        QVERIFY(store.createAccount(byPhone, now));
        byPhone.phone = "9876500003";
        QVERIFY(store.createAccount(byPhone, now));
    }

    // A wrong try counts against the code however many come at once; the code dies after them.
    void triesAtOnceAreAllCounted_data() { kinds(); }
    void triesAtOnceAreAllCounted() {
        MAKE_STORE();
        store.putCode("9876500004", "right", now, now + 600000);
        std::atomic<int> wrong{0};
        const QStringList failures = together(5, [&](int) {
            if (store.checkCode("9876500004", "wrong", now, 5) == CodeCheck::Wrong)
                ++wrong;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(wrong.load(), 5);
        QCOMPARE(store.checkCode("9876500004", "right", now, 5), CodeCheck::TooManyTries);
    }

    // Commands queued at the same moment take one sequence of ids: no gaps, no twins.
    void commandsQueuedAtOnceGetOneSequence_data() { kinds(); }
    void commandsQueuedAtOnceGetOneSequence() {
        MAKE_STORE();
        const std::int64_t account = owner(store, "orders@spicehut.in").id;
        QVERIFY(store.livePush(account, pushOf("counter-1"), now, minute, 100).accepted);
        constexpr int phones = 6;
        constexpr int each = 10;
        std::mutex mutex;
        std::set<std::int64_t> ids;
        const QStringList failures = together(phones, [&](int i) {
            for (int n = 0; n < each; ++n) {
                const auto [result, id] =
                    store.liveQueue(account, "{\"phone\":" + std::to_string(i) + "}", 1000);
                if (result != LiveQueueResult::Queued)
                    throw std::runtime_error("not queued");
                std::lock_guard lock(mutex);
                ids.insert(id);
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(ids.size(), std::size_t(phones * each));
        QCOMPARE(*ids.begin(), std::int64_t(1));
        QCOMPARE(*ids.rbegin(), std::int64_t(phones * each));
        const LivePushResult collected =
            store.livePush(account, pushOf("counter-1"), now, minute, 1000);
        QCOMPARE(collected.commands.size(), std::size_t(phones * each));
        for (std::size_t i = 0; i < collected.commands.size(); ++i)
            QCOMPARE(collected.commands[i].id, std::int64_t(i + 1));
    }

    // Devices claiming at the same moment while nobody holds the main role (the first push, or a
    // holder gone silent): exactly one of them is granted it, under the next epoch, with the
    // snapshot of the one before.
    void oneMainDeviceOfManyPushingAtOnce_data() { kinds(); }
    void oneMainDeviceOfManyPushingAtOnce() {
        MAKE_STORE();
        const std::int64_t account = owner(store, "counters@spicehut.in").id;
        constexpr int devices = 4;
        std::string before;
        for (int round = 0; round < 15; ++round) {
            const std::int64_t at = now + round * minute;
            std::mutex mutex;
            std::vector<std::pair<std::string, LivePushResult>> granted;
            const QStringList failures = together(devices, [&](int i) {
                LivePush push;
                push.mainId = "device-" + std::to_string(round) + "-" + std::to_string(i);
                push.dynJson = "{\"claimed\":true}";
                LivePushResult result = store.livePush(account, push, at, minute, 100);
                if (result.accepted) {
                    std::lock_guard lock(mutex);
                    granted.emplace_back(push.mainId, std::move(result));
                }
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
            QCOMPARE(granted.size(), std::size_t(1));
            const auto& [holder, result] = granted[0];
            QVERIFY(result.granted);
            QCOMPARE(result.epoch, std::int64_t(round + 1));
            QCOMPARE(result.handover.value_or(""), before);
            LivePush merged = pushOf(holder);
            merged.epoch = result.epoch;
            before = "{\"by\":\"" + holder + "\"}";
            merged.dynJson = before;
            QVERIFY(store.livePush(account, merged, at, minute, 100).accepted);
            const LiveView view = store.liveView(account).value();
            QCOMPARE(view.mainId, holder);
            QCOMPARE(view.dynJson, before);
        }
    }

    // Wake-ups published on one server reach the subscribers of every server on the database
    // once each (the publisher's own too), on their side of their account only.
    void wakeUpsReachEveryServerOnce() {
        TestPostgres& cluster = TestPostgres::shared();
        const std::string address = cluster.newDatabase().toStdString();
        QVERIFY2(!address.empty(), qPrintable(cluster.error()));
        PgStore storeA(address, 2);
        PgStore storeB(address, 2);
        PgSignals a(address, storeA.pool());
        PgSignals b(address, storeB.pool());
        std::mutex mutex;
        QStringList heard;
        const auto note = [&](const QString& who) {
            return [&, who](const std::string& text) {
                std::lock_guard lock(mutex);
                heard << who + ":" + QString::fromStdString(text);
            };
        };
        const auto got = [&] {
            std::lock_guard lock(mutex);
            QStringList sorted = heard;
            sorted.sort();
            return sorted;
        };
        a.subscribe(7, LiveSignals::To::Main, note("a-main-7"));
        const std::uint64_t gone = b.subscribe(7, LiveSignals::To::Main, note("gone"));
        b.subscribe(7, LiveSignals::To::Main, note("b-main-7"));
        b.subscribe(7, LiveSignals::To::Clients, note("b-clients-7"));
        b.subscribe(8, LiveSignals::To::Main, note("b-main-8"));
        b.unsubscribe(gone);

        a.publish(7, LiveSignals::To::Main, "{\"t\":\"cmd\"}");
        QTRY_COMPARE(got(), (QStringList{"a-main-7:{\"t\":\"cmd\"}", "b-main-7:{\"t\":\"cmd\"}"}));
        b.publish(7, LiveSignals::To::Clients, "snap");
        QTRY_COMPARE(got().size(), 3);
        QTest::qWait(300); // nothing more comes
        QCOMPARE(got(), (QStringList{"a-main-7:{\"t\":\"cmd\"}", "b-clients-7:snap",
                                     "b-main-7:{\"t\":\"cmd\"}"}));
    }

    // A listening connection the database ended is made again; since wake-ups may have been
    // missed meanwhile, every subscriber there is woken once. Stopping does not wait long.
    void aLostListeningConnectionIsMadeAgain() {
        TestPostgres& cluster = TestPostgres::shared();
        const QString address = cluster.newDatabase();
        QVERIFY2(!address.isEmpty(), qPrintable(cluster.error()));
        PgStore store(address.toStdString(), 2);
        auto wakeUps = std::make_unique<PgSignals>(address.toStdString(), store.pool());
        std::mutex mutex;
        QStringList heard;
        const auto got = [&] {
            std::lock_guard lock(mutex);
            QStringList sorted = heard;
            sorted.sort();
            return sorted;
        };
        wakeUps->subscribe(3, LiveSignals::To::Main, [&](const std::string& text) {
            std::lock_guard lock(mutex);
            heard << "main:" + QString::fromStdString(text);
        });
        wakeUps->subscribe(4, LiveSignals::To::Clients, [&](const std::string& text) {
            std::lock_guard lock(mutex);
            heard << "clients:" + QString::fromStdString(text);
        });
        TestPgSession admin(address);
        QVERIFY2(admin.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                            " WHERE datname = current_database() AND query LIKE 'LISTEN %'"),
                 qPrintable(admin.error()));
        QTRY_COMPARE(got(), (QStringList{"clients:" + QString(wakeClientsText),
                                         "main:" + QString(wakeMainText)}));
        // Listening again: a publish arrives as before.
        wakeUps->publish(3, LiveSignals::To::Main, "again");
        QTRY_COMPARE(got().size(), 3);
        QVERIFY(got().contains("main:again"));
        QElapsedTimer stopping;
        stopping.start();
        wakeUps.reset();
        QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    }

    // Servers started together on a new database set its tables up once, without failing.
    void serversStartingTogetherMakeTheTablesOnce() {
        TestPostgres& cluster = TestPostgres::shared();
        const std::string address = cluster.newDatabase().toStdString();
        QVERIFY2(!address.empty(), qPrintable(cluster.error()));
        const QStringList failures = together(4, [&](int) { PgStore store(address, 1); });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        PgStore store(address, 1);
        QVERIFY(store.ping());
        QVERIFY(owner(store, "together@spicehut.in").id > 0);
    }

    // After the database ended the store's connections (a restart, an administrator), the next
    // calls are answered on new ones instead of failing once per pooled connection.
    void connectionsTheDatabaseEndedAreMadeAgain() {
        TestPostgres& cluster = TestPostgres::shared();
        const QString address = cluster.newDatabase();
        QVERIFY2(!address.isEmpty(), qPrintable(cluster.error()));
        PgStore store(address.toStdString(), 3);
        owner(store, "again@spicehut.in");
        TestPgSession admin(address);
        const QString others = "FROM pg_stat_activity WHERE datname = current_database()"
                               " AND pid <> pg_backend_pid()";
        QVERIFY2(admin.exec("SELECT pg_terminate_backend(pid) " + others),
                 qPrintable(admin.error()));
        QTRY_VERIFY(admin.exec("DO $$ BEGIN IF EXISTS (SELECT 1 " + others +
                               ") THEN RAISE 'still there'; END IF; END $$"));
        // At the same moment, so that every pooled connection is taken.
        std::atomic<int> found{0};
        const QStringList failures = together(6, [&](int) {
            if (store.accountByEmail("again@spicehut.in"))
                ++found;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(found.load(), 6);
        QVERIFY(store.ping());
    }

    // A connection that LISTENs receives what another connection NOTIFYs, and can wait for it
    // on its socket.
    void aListeningConnectionReceivesNotifications() {
        TestPostgres& cluster = TestPostgres::shared();
        const std::string address = cluster.newDatabase().toStdString();
        QVERIFY2(!address.empty(), qPrintable(cluster.error()));
        pg::Connection listening(address);
        listening.exec("LISTEN kelvora_test");
        QVERIFY(listening.takeNotifications().empty());
        pg::Connection sending(address);
        sending.exec("SELECT pg_notify('kelvora_test', $1)", pg::Params().text("account 7"));
        pollfd wait{listening.socket(), POLLIN, 0};
        QCOMPARE(poll(&wait, 1, 5000), 1);
        const std::vector<pg::Notification> got = listening.takeNotifications();
        QCOMPARE(got.size(), std::size_t(1));
        QCOMPARE(got[0].channel, std::string("kelvora_test"));
        QCOMPARE(got[0].payload, std::string("account 7"));
    }

    // Attempts counted in memory (one server) and in the database (every server on it) follow
    // the same rules: the limit per key in the window, the wait until room comes back, and a
    // forgiven attempt taken back. On the database, two servers count together.
    void attemptsFollowTheSameRules_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memory") << "memory";
        QTest::newRow("postgres, two servers") << "postgres";
    }
    void attemptsFollowTheSameRules() {
        QFETCH(QString, kind);
        SetClock clock;
        std::unique_ptr<PgStore> stores[2];
        std::unique_ptr<RateLimiter> limiters[2];
        if (kind == "memory") {
            limiters[0] = std::make_unique<MemoryRateLimiter>(clock, 15 * minute);
        } else {
            TestPostgres& cluster = TestPostgres::shared();
            const std::string address = cluster.newDatabase().toStdString();
            QVERIFY2(!address.empty(), qPrintable(cluster.error()));
            for (int i = 0; i < 2; ++i) {
                stores[i] = std::make_unique<PgStore>(address, 2);
                limiters[i] =
                    std::make_unique<PgRateLimiter>(stores[i]->pool(), clock, 15 * minute);
            }
        }
        RateLimiter& one = *limiters[0];
        RateLimiter& two = limiters[1] ? *limiters[1] : one;
        const std::vector<RateLimiter::Rule> ravi{{"login:ravi@spicehut.in", 3},
                                                  {"address:10.0.0.1", 5}};
        const RateLimiter::Attempt first = one.attempt(ravi);
        QVERIFY(first.allowed);
        clock.at += 5 * minute;
        QVERIFY(two.attempt(ravi).allowed);
        QVERIFY(one.attempt(ravi).allowed);
        const RateLimiter::Attempt refused = two.attempt(ravi);
        QVERIFY(!refused.allowed);
        QCOMPARE(refused.retryMinutes, 10); // the first ages out 15 minutes after it came
        // The same address with another login is still let through, up to the address's limit.
        QVERIFY(one.attempt({{"login:asha@spicehut.in", 3}, {"address:10.0.0.1", 5}}).allowed);
        QVERIFY(one.attempt({{"login:asha@spicehut.in", 3}, {"address:10.0.0.1", 5}}).allowed);
        const RateLimiter::Attempt full =
            two.attempt({{"login:asha@spicehut.in", 3}, {"address:10.0.0.1", 5}});
        QVERIFY(!full.allowed);
        // A refused attempt counted nothing: forgiving one of Ravi's makes room for exactly one.
        one.forgive(first);
        const RateLimiter::Attempt after = two.attempt({{"login:ravi@spicehut.in", 3}});
        QVERIFY(after.allowed);
        QVERIFY(!one.attempt({{"login:ravi@spicehut.in", 3}}).allowed);
        // Once the window has passed every attempt, there is room again.
        clock.at += 15 * minute + 1;
        QVERIFY(two.attempt(ravi).allowed);
    }

    // Attempts at the same moment on two servers: no more get through than the limit.
    void attemptsAtOnceOnTwoServersKeepTheLimit() {
        SetClock clock;
        TestPostgres& cluster = TestPostgres::shared();
        const std::string address = cluster.newDatabase().toStdString();
        QVERIFY2(!address.empty(), qPrintable(cluster.error()));
        PgStore a(address, 3);
        PgStore b(address, 3);
        PgRateLimiter onA(a.pool(), clock, 15 * minute);
        PgRateLimiter onB(b.pool(), clock, 15 * minute);
        std::atomic<int> allowed{0};
        const QStringList failures = together(8, [&](int i) {
            PgRateLimiter& limiter = i % 2 ? onA : onB;
            if (limiter.attempt({{"staff-login:9876500001", 3}}).allowed)
                ++allowed;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(allowed.load(), 3);
        // Only digests of the keys are kept.
        TestPgSession session(QString::fromStdString(address));
        QVERIFY(session.exec("DO $$ BEGIN IF EXISTS (SELECT 1 FROM attempts WHERE key LIKE "
                             "'%9876500001%') THEN RAISE 'a key in the clear'; END IF; END $$"));
    }

    // Data left by a newer server is refused with a readable message, not changed.
    // A text with a NUL in it is never taken for the text before the NUL: the PostgreSQL store
    // refuses it, the SQLite file keeps it whole, and neither touches the shorter one's row.
    void aNulNeverReachesAnotherRow_data() { kinds(); }
    void aNulNeverReachesAnotherRow() {
        MAKE_STORE();
        const std::int64_t account = owner(store, "nul@spicehut.in").id;
        store.pushChanges(account, {{"bills", "b1", 5, false, "{\"total\":10}"}});
        const std::string tail("\0evil", 5);
        try {
            store.pushChanges(account, {{"bills", "b1" + tail, 9, false, "{\"total\":666}"}});
        } catch (const std::exception&) {
        }
        std::optional<Account> found;
        try {
            found = store.accountByEmail("nul@spicehut.in" + tail);
        } catch (const std::exception&) {
        }
        QVERIFY(!found);
        const ChangePage page = store.pullChanges(account, 0, 10, 10000);
        const auto b1 = std::find_if(page.changes.begin(), page.changes.end(),
                                     [](const StoredChange& c) { return c.id == "b1"; });
        QVERIFY(b1 != page.changes.end());
        QCOMPARE(b1->data, std::string("{\"total\":10}"));
    }

    void refusesTheDataOfANewerServer_data() { kinds(); }
    void refusesTheDataOfANewerServer() {
        MAKE_STORE();
        owner(store, "kept@spicehut.in");
        if (kind == "sqlite") {
            SQLite::Database file((dir.path() + "/kelvora-server.db").toStdString(),
                                  SQLite::OPEN_READWRITE);
            file.exec("PRAGMA user_version=99");
        } else {
            TestPgSession session(address);
            QVERIFY2(session.exec("UPDATE kelvora_schema SET version = 99"),
                     qPrintable(session.error()));
        }
        QString message;
        try {
            if (kind == "sqlite") {
                SqliteStore again(dir.path().toStdString());
            } else {
                PgStore again(address.toStdString(), 1);
            }
        } catch (const std::exception& e) {
            message = e.what();
        }
        QVERIFY2(message.contains("newer kelvora-server"), qPrintable(message));
        QVERIFY(store.accountByEmail("kept@spicehut.in"));
    }
};

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
