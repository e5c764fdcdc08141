// The main device killed hundreds of times while a stream of commands from phones is applied:
// at random moments from outside, and by itself between a command's effect, its record and the
// commit. Every order is paid once, with exactly the dishes the waiter added.
#include "livedevice.h"
#include "support/serverprocess.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <signal.h>

namespace {
const QString password = "secret-pass-1";

int killsWanted() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KELVORA_LIVE_KILLS", &ok);
    return ok && n > 0 ? n : 300;
}
} // namespace

class TestLiveKill : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "100000", "--limit-per-login", "100000"}};

private slots:
    void initTestCase() {
        PushLink::timings.backoffMs = {50, 100, 200, 500, 1000};
        QVERIFY2(server.start(), qPrintable(server.log()));
    }

    void noDishOrBillDoubledNoCommandLost() {
        // The counter is set up here, then left to the program that is killed.
        QTemporaryDir folder;
        qint64 key = 0;
        {
            LiveDevice counter(server.baseUrl(), "Front counter");
            AppState& s = *counter.state;
            s.addStaff("Asha", Role::Admin, "1111");
            s.login("1111");
            s.addStaff("Ravi", Role::Waiter, "2222");
            s.addStaff("Sunil", Role::Cashier, "5555");
            QCOMPARE(said(counter.run([&](auto done) {
                         s.cloudRegister({.name = "Spice Hut",
                                          .email = "kill@spicehut.in",
                                          .password = password},
                                         done);
                     })),
                     "-");
            for (const Staff& member : s.staff()) {
                const QString login = member.name == "Ravi"    ? "9876500051"
                                      : member.name == "Sunil" ? "9876500052"
                                                               : "";
                if (!login.isEmpty())
                    QCOMPARE(said(counter.run(
                                 [&](auto done) { s.setStaffLogin(member, login, "4321", done); })),
                             "-");
            }
            key = s.menu().front().id * 1000;
            // Printers that are not set up answer at once, so the test is about the store.
            s.setSetting("kot_host", "");
            s.setSetting("bill_host", "");
            counter.hub.reset();
            counter.jobs.reset();
            counter.sync.reset();
            counter.state.reset();
            counter.store.db.reset(); // closed, so that the file holds everything
            QVERIFY(QFile::copy(counter.store.filePath(), folder.filePath(Db::fileName)));
        }
        auto waiter = signedInPhone(server.baseUrl(), "9876500051");
        auto cashier = signedInPhone(server.baseUrl(), "9876500052");

        // Each round: three dishes on a takeaway order of its own, then its payment; one
        // command before each start of the main device.
        const int rounds = killsWanted() / 4;
        int sent = 0;
        const auto sendNext = [&] {
            const qint64 place = 1001 + sent / 4;
            if (sent % 4 < 3) {
                waiter->state->change(place, key, 1);
            } else {
                // The payment leaves after the dishes have reached the relay, for the order
                // and total the waiter's phone shows: the main device may not have pushed them
                // to the cashier yet.
                QTRY_VERIFY(waiter->hub->client().unsentCommands().empty());
                OrderCommand pay = waiter->state->commandFor(OrderCommand::Kind::Pay, place);
                pay.actor = cashier->state->localActor().uid;
                pay.mode = "Cash";
                pay.total = waiter->state->totalsOf(place).total;
                cashier->state->live().send(pay);
            }
            ++sent;
        };

        QProcess main;
        main.setProgram(QStringLiteral(LIVEKILLMAIN));
        main.setArguments({folder.path(), "10"});
        main.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The phones show the main device's menu before they take orders.
        main.setArguments({folder.path(), "0"});
        main.start();
        QVERIFY(main.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!waiter->state->menu().empty() && !cashier->state->menu().empty(),
                                 30'000);
        main.kill();
        QVERIFY(main.waitForFinished());
        main.setArguments({folder.path(), "10"});
        int kills = 0;
        QElapsedTimer took;
        took.start();
        while (sent < rounds * 4) {
            sendNext();
            main.start();
            QVERIFY(main.waitForStarted());
            QTest::qWait(QRandomGenerator::global()->bounded(30, 400));
            if (main.state() == QProcess::Running) { // it may have killed itself
                ::kill(static_cast<pid_t>(main.processId()), SIGKILL);
                QVERIFY(main.waitForFinished());
            }
            ++kills;
            QVERIFY2(took.elapsed() < 600'000, "the kill loop took too long");
        }

        // Left running, the main device catches up with what is left.
        main.setArguments({folder.path(), "0"});
        main.start();
        QVERIFY(main.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(waiter->hub->client().unsentCommands().empty() &&
                                     cashier->hub->client().unsentCommands().empty(),
                                 30'000);
        const auto billsStored = [&] {
            return Db::open(folder.path(), waiter->store.clock)
                ->rows("SELECT COUNT(*) AS n FROM bills")
                .front()
                .value("n")
                .toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(billsStored(), rounds, 60'000);
        main.kill();
        main.waitForFinished();

        std::unique_ptr<Db> db = Db::open(folder.path(), waiter->store.clock);
        for (const Row& bill : db->rows("SELECT id, lines FROM bills")) {
            qint64 dishes = 0;
            for (const BillLine& line : billLinesFromJson(bill.value("lines").toString()))
                dishes += line.qty;
            QVERIFY2(dishes == 3, qPrintable(QStringLiteral("bill %1 has %2 dishes")
                                                 .arg(bill.value("id").toString())
                                                 .arg(dishes)));
        }
        QVERIFY(db->loadCarts().empty());
        qInfo() << kills << "kills in" << took.elapsed() / 1000 << "s";
    }
};

QTEST_MAIN(TestLiveKill)
#include "tst_livekill.moc"
