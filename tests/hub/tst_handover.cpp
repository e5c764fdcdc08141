// The main role passing between two counters through the real server on 127.0.0.1: the counter
// that held it goes silent with a payment applied and not acknowledged, a phone's dish waits, the
// other counter is made main, then the first comes back. One bill, one dish, one main at a time.
#include "hub/commandrunner.h"
#include "livedevice.h"
#include "support/named.h"
#include "support/serverprocess.h"
#include "ui/more/morecontroller.h"

#include <QtTest>

namespace {
const QString unreachable = "http://127.0.0.1:1";

qint64 bills(const LiveDevice& device) {
    return static_cast<qint64>(device.store.db->todayBills().size());
}
} // namespace

class TestHandover : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};
    qint64 now = QDateTime::currentMSecsSinceEpoch();

    QString mainId() { return server.get("/live/main", token).json.value("mainId").toString(); }
    QString token;

    // Moves the server's clock past the hand-over time.
    void silence() {
        now += 125'000;
        server.setNow(now);
    }

private slots:
    void initTestCase() {
        quickReconnects();
        QVERIFY2(server.start(), qPrintable(server.log()));
        server.setNow(now);
    }
    void cleanup() { CommandRunner::crashPoint = nullptr; }

    void theRolePassesWithoutABillOrADishTwice() {
        auto front = newCounter(server.baseUrl(), "handover@spicehut.in");
        QCOMPARE(giveLogin(*front, "Sunil", "9876500051"), "-");
        auto cashier = signedInPhone(server.baseUrl(), "9876500051");
        token = cashier->state->s("staff_token");
        QTRY_VERIFY_WITH_TIMEOUT(!cashier->state->menu().empty(), 10'000);
        const qint64 tea = itemNamed(*front->state, "Masala Tea").id * 1000;
        front->state->change(4, tea, 2);
        // The phone shows the main device's menu, with its keys.
        QTRY_COMPARE_WITH_TIMEOUT(cashier->state->cartOf(4).value(tea, 0), 2, 10'000);
        QCOMPARE(mainId(), front->state->deviceId());
        // Its menu is in the cloud, as every linked counter's is.
        front->store.db->promoteSampleItems();
        QCOMPARE(said(front->run([&](auto done) { front->sync->syncNow(done); })), "-");

        // The front counter applies the phone's payment, then loses the network before it can
        // say so: the bill is stored there, the relay still holds the command.
        CommandRunner::crashPoint = [&](const char* point) {
            if (QByteArray(point) != "committed")
                return;
            CommandRunner::crashPoint = nullptr;
            front->state->saveLocal("api_url", unreachable);
        };
        QVERIFY(!cashier->state->takePayment(4, PayMode::Cash).refusal);
        QTRY_COMPARE_WITH_TIMEOUT(bills(*front), 1, 10'000);
        // A dish the phone adds meanwhile waits at the relay.
        QCOMPARE(cashier->state->change(5, tea, 1), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!cashier->hub->client().nextUnsent(), 10'000);

        // The back office counter is made main once the front one has been silent long enough.
        silence();
        QCOMPARE(mainId(), "");
        LiveDevice back(server.baseUrl(), "Back office");
        QCOMPARE(said(back.run([&](auto done) {
                     back.state->cloudLogin(
                         {.email = "handover@spicehut.in", .password = ownerPassword}, done);
                 })),
                 "-");
        back.state->login("1111");
        QTRY_VERIFY_WITH_TIMEOUT(back.state->keyOf(*front->state->itemRefOf(tea)), 10'000);
        back.state->setMainDevice(true);
        QTRY_COMPARE_WITH_TIMEOUT(mainId(), back.state->deviceId(), 10'000);
        // It goes on with the front counter's running order, and does not bill it again.
        const qint64 backTea = *back.state->keyOf(*front->state->itemRefOf(tea));
        QTRY_COMPARE_WITH_TIMEOUT(back.state->cartOf(4).value(backTea, 0), 2, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(
            cashier->state->live().commandNote(4).startsWith(
                "Not done: The device that was main before may have billed this already"),
            10'000);
        QCOMPARE(bills(back), 0);
        QCOMPARE(bills(*front), 1);
        // The phone's dish arrives once.
        QTRY_COMPARE_WITH_TIMEOUT(back.state->cartOf(5).value(backTea, 0), 1, 10'000);

        // The front counter comes back: it is refused, takes no orders, and says who is main.
        front->state->saveLocal("api_url", server.baseUrl());
        QTRY_VERIFY_WITH_TIMEOUT(front->state->live().status().link.superseded, 10'000);
        QVERIFY(!front->state->canTransact());
        QVERIFY(front->state->statusLine()->text.contains("(Back office) is now the main device"));
        QCOMPARE(mainId(), back.state->deviceId());
        QCOMPARE(back.state->cartOf(5).value(backTea, 0), 1);

        // The back office goes silent in turn: the front counter does not take the role back
        // until it is asked to.
        back.state->saveLocal("api_url", unreachable);
        silence();
        QTest::qWait(3'000);
        QCOMPARE(mainId(), "");
        // The More screen offers it: its switch shows off, and turning it on asks for the role.
        MoreController more;
        more.setState(front->state.get());
        QVariantMap row;
        for (const QVariant& entry : more.entries())
            if (entry.toMap()["key"] == "main")
                row = entry.toMap();
        QCOMPARE(row["checked"].toBool(), false);
        QVERIFY(row["note"].toString().startsWith("Another device is the main device now."));
        more.setSwitch("main", true);
        QTRY_COMPARE_WITH_TIMEOUT(mainId(), front->state->deviceId(), 10'000);
        QVERIFY(front->state->canTransact());
        QCOMPARE(bills(*front) + bills(back), 1);
    }
};

QTEST_GUILESS_MAIN(TestHandover)
#include "tst_handover.moc"
