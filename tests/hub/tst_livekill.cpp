// The main device killed hundreds of times while a stream of commands from phones is applied and
// its kitchen and bill printers listen: at random moments from outside, and by itself between a
// command's effect, its record and the commit. Every order is paid once, with exactly the dishes
// the waiter added less the one the manager cancelled; every dish is on the kitchen's paper as
// often as it was ordered, not counting tickets marked REPRINT, and no ticket or bill is lost.
#include "livedevice.h"
#include "models/billnumber.h"
#include "state/pin.h"
#include "support/serverprocess.h"
#include "support/testprinter.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <signal.h>

namespace {
const QString password = "secret-pass-1";

int killsWanted() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KELVORA_LIVE_KILLS", &ok);
    return ok && n > 0 ? n : 300;
}

// What the paper of one printer says, by the order's token or the bill's number: the copies
// printed plainly and those marked REPRINT.
struct Paper {
    QMap<QString, qint64> plain;
    QMap<QString, qint64> reprinted;
    QMap<QString, qint64> cancelled;
};

Paper kitchenPaper(const QList<QByteArray>& jobs) {
    static const QRegularExpression order("Takeaway #(\\d+)");
    static const QRegularExpression dish("(\\d+) x ");
    Paper paper;
    for (const QByteArray& job : jobs) {
        const QString text = QString::fromLatin1(job);
        const QString token = order.match(text).captured(1);
        qint64 dishes = 0;
        for (auto it = dish.globalMatch(text); it.hasNext();)
            dishes += it.next().captured(1).toLongLong();
        if (text.contains("CANCELLED KOT"))
            paper.cancelled[token] += dishes;
        else if (text.contains("REPRINT"))
            paper.reprinted[token] += dishes;
        else
            paper.plain[token] += dishes;
    }
    return paper;
}

Paper billPaper(const QList<QByteArray>& jobs) {
    static const QRegularExpression number("INV/[0-9-]+/(?:[A-Za-z0-9]+/)?\\d{4}");
    Paper paper;
    for (const QByteArray& job : jobs) {
        const QString text = QString::fromLatin1(job);
        const QString bill = number.match(text).captured(0);
        (text.contains("REPRINT") ? paper.reprinted : paper.plain)[bill] += 1;
    }
    return paper;
}
} // namespace

class TestLiveKill : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "100000", "--limit-per-login", "100000"}};
    TestPrinter kitchen;
    TestPrinter billing;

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
            s.addStaff("Meena", Role::Manager, "3333");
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
                                      : member.name == "Meena" ? "9876500053"
                                                               : "";
                if (!login.isEmpty())
                    QCOMPARE(said(counter.run(
                                 [&](auto done) { s.setStaffLogin(member, login, "4321", done); })),
                             "-");
            }
            key = s.menu().front().id * 1000;
            // The kitchen and the bill printer listen here, in the test.
            s.setSetting("kot_host", "127.0.0.1");
            s.setSetting("kot_port", QString::number(kitchen.port()));
            s.setSetting("bill_host", "127.0.0.1");
            s.setSetting("bill_port", QString::number(billing.port()));
            counter.hub.reset();
            counter.jobs.reset();
            counter.sync.reset();
            counter.state.reset();
            counter.store.db.reset(); // closed, so that the file holds everything
            QVERIFY(QFile::copy(counter.store.filePath(), folder.filePath(Db::fileName)));
        }
        auto waiter = signedInPhone(server.baseUrl(), "9876500051");
        auto cashier = signedInPhone(server.baseUrl(), "9876500052");
        auto manager = signedInPhone(server.baseUrl(), "9876500053");

        // Each round, on a takeaway order of its own: two dishes, the kitchen ticket, a third
        // dish, the manager's cancel of one that the kitchen has, the payment; one command
        // before each start of the main device.
        constexpr int perRound = 6;
        const int rounds = killsWanted() / perRound;
        int sent = 0;
        const auto sendNext = [&] {
            const qint64 place = 1001 + sent / perRound;
            const int step = sent % perRound;
            if (step == 0 || step == 1 || step == 3) {
                waiter->state->change(place, key, 1);
            } else if (step == 2) {
                waiter->state->holdOrder(place);
            } else if (step == 4) {
                // For the order the waiter's phone shows, made by the manager's.
                QTRY_VERIFY(waiter->hub->client().unsentCommands().empty());
                OrderCommand cancel =
                    waiter->state->lineCommand(OrderCommand::Kind::Cancel, place, key);
                cancel.actor = manager->state->localActor().uid;
                cancel.pinHash = hashPin("3333");
                manager->state->live().send(cancel);
            } else {
                // The payment leaves after the dishes have reached the relay, for the order
                // and total the waiter's phone shows: the main device may not have pushed them
                // to the cashier yet.
                QTRY_VERIFY(manager->hub->client().unsentCommands().empty());
                OrderCommand pay = waiter->state->commandFor(OrderCommand::Kind::Pay, place);
                pay.actor = cashier->state->localActor().uid;
                pay.mode = "Cash";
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
        while (sent < rounds * perRound) {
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
                                     cashier->hub->client().unsentCommands().empty() &&
                                     manager->hub->client().unsentCommands().empty(),
                                 30'000);
        const auto billsStored = [&] {
            return Db::open(folder.path(), waiter->store.clock)
                ->rows("SELECT COUNT(*) AS n FROM bills")
                .front()
                .value("n")
                .toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(billsStored(), rounds, 60'000);
        const auto slipsWaiting = [&] {
            return Db::open(folder.path(), waiter->store.clock)->printQueue().size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(slipsWaiting(), 0u, 60'000);
        QTest::qWait(500); // the last connections close at the printers
        main.kill();
        main.waitForFinished();

        std::unique_ptr<Db> db = Db::open(folder.path(), waiter->store.clock);
        for (const Row& bill : db->rows("SELECT id, lines FROM bills")) {
            qint64 dishes = 0;
            for (const BillLine& line : billLinesFromJson(bill.value("lines").toString()))
                dishes += line.qty;
            QVERIFY2(dishes == 2, qPrintable(QStringLiteral("bill %1 has %2 dishes")
                                                 .arg(bill.value("id").toString())
                                                 .arg(dishes)));
        }
        QVERIFY(db->loadCarts().empty());

        // The kitchen had every dish of every order: plainly once, or again marked REPRINT.
        const Paper tickets = kitchenPaper(kitchen.jobs);
        for (int round = 0; round < rounds; ++round) {
            const QString token = QString::number(round + 1);
            const qint64 plain = tickets.plain.value(token);
            const qint64 all = plain + tickets.reprinted.value(token);
            QVERIFY2(plain <= 3 && all >= 3,
                     qPrintable(QStringLiteral("Takeaway #%1: %2 dishes on the kitchen's paper, %3 "
                                               "with reprints")
                                    .arg(token)
                                    .arg(plain)
                                    .arg(all)));
            QVERIFY2(tickets.cancelled.value(token) >= 1,
                     qPrintable(QStringLiteral("Takeaway #%1: no CANCELLED ticket").arg(token)));
        }
        const Paper bills = billPaper(billing.jobs);
        for (const Row& bill : db->rows("SELECT fy, series, seq FROM bills")) {
            const QString number =
                billNumber(bill.value("fy").toString(), bill.value("series").toString(),
                           bill.value("seq").toLongLong());
            QVERIFY2(bills.plain.value(number) <= 1 &&
                         bills.plain.value(number) + bills.reprinted.value(number) >= 1,
                     qPrintable(number));
        }
        qInfo() << kills << "kills in" << took.elapsed() / 1000 << "s;" << kitchen.jobs.size()
                << "kitchen tickets and" << billing.jobs.size() << "bills printed";
    }
};

QTEST_MAIN(TestLiveKill)
#include "tst_livekill.moc"
