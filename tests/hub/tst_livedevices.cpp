// A counter as the main device and staff phones as clients, each with its own store file,
// running a restaurant's orders together through the real server on 127.0.0.1, with network
// printers on the counter.
#include "livedevice.h"
#include "support/cannedhttp.h"
#include "support/named.h"
#include "support/serverprocess.h"

#include <QtTest>

namespace {
const QString password = ownerPassword;

// The menu must not be empty, as front() has no meaning then. A phone gets its menu from a
// snapshot, so tests wait for that before they call this.
qint64 firstKey(const AppState& state) {
    return state.menu().front().id * 1000;
}
} // namespace

// One server process serves all the tests, so each test signs up its own restaurant and uses its
// own staff numbers. The raised limits leave room for the many requests that come from one
// address.
class TestLiveDevices : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};

private slots:
    // The reconnect times are shortened before any device exists, so that the waits below stay
    // within their timeouts.
    void initTestCase() {
        quickReconnects();
        QVERIFY2(server.start(), qPrintable(server.log()));
    }

    void anOrderFromThePhonesToTheBill() {
        auto counter = newCounter(server.baseUrl(), "road@spicehut.in");
        // "-" stands for no error, here and wherever said() is compared.
        QCOMPARE(giveLogin(*counter, "Ravi", "9876500001"), "-");
        QCOMPARE(giveLogin(*counter, "Sunil", "9876500002"), "-");
        QVERIFY(counter->state->isMain());
        auto waiter = signedInPhone(server.baseUrl(), "9876500001");
        auto cashier = signedInPhone(server.baseUrl(), "9876500002");
        QVERIFY(waiter->state->isHubClient());
        QTRY_VERIFY_WITH_TIMEOUT(!waiter->state->menu().empty(), 10'000);
        const qint64 key = firstKey(*waiter->state);

        // Two taps: the phone shows both at once, the counter stores both, once each.
        waiter->state->change(4, key, 1);
        waiter->state->change(4, key, 1);
        QCOMPARE(waiter->state->cartOf(4).value(key, 0), 2);
        // Each tap is a command of its own that adds 1. A lost command would leave 1 here, and one
        // applied twice would give 3.
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(4).value(key, 0), 2, 10'000);
        QCOMPARE(counter->store.db->loadCarts().value(4).value(key, 0), 2);

        // The kitchen ticket prints at the counter with the waiter's name.
        QCOMPARE(waiter->jobs->printKot(4).result().printed, false);
        QTRY_COMPARE_WITH_TIMEOUT(counter->kotPrinter.jobs.size(), 1, 10'000);
        QVERIFY(counter->kotPrinter.jobs.front().contains("Ravi"));
        QCOMPARE(waiter->kotPrinter.accepted, 0);
        QTRY_COMPARE_WITH_TIMEOUT(waiter->state->stateOf(4), "cooking", 10'000);
        // The cashier's phone made no change, so its 2 can only have come from the counter.
        QTRY_COMPARE_WITH_TIMEOUT(cashier->state->cartOf(4).value(key, 0), 2, 10'000);

        // A waiter does not take payments; a cashier's phone does, and the bill prints there.
        QCOMPARE(waiter->state->takePayment(4, PayMode::Cash).refusal,
                 "Only a cashier, manager or the owner takes payments");
        const QString waiterCid = waiter->state->s("staff_cid");
        QTRY_COMPARE_WITH_TIMEOUT(counter->hub->main().outcomes().applied().of(waiterCid), 3,
                                  10'000);
        QVERIFY(counter->store.db->todayBills().empty());
        // No refusal means only that the payment was queued. The bill exists once the counter has
        // applied the command, so the test waits for it there.
        QVERIFY(!cashier->state->takePayment(4, PayMode::Upi).refusal);
        QTRY_COMPARE_WITH_TIMEOUT(counter->store.db->todayBills().size(), 1u, 10'000);
        const Row bill = counter->store.db->todayBills().front();
        QCOMPARE(bill.value("mode").toString(), "UPI");
        // The bill names the cashier whose command it was, not the waiter who took the order.
        QCOMPARE(bill.value("staff").toString(), "Sunil");
        QTRY_COMPARE_WITH_TIMEOUT(counter->billPrinter.jobs.size(), 1, 10'000);
        // Nobody clears the table on the phones: the order leaves them when the counter's next
        // snapshot no longer has it.
        QTRY_VERIFY_WITH_TIMEOUT(waiter->state->cartOf(4).empty(), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(cashier->state->cartOf(4).empty(), 10'000);
        QVERIFY(counter->state->cartOf(4).empty());
        QTRY_VERIFY(cashier->hub->client().unsentCommands().empty());
    }

    void anOfflinePhoneSendsItsQueueAfterARestart() {
        auto counter = newCounter(server.baseUrl(), "offline@spicehut.in");
        QCOMPARE(giveLogin(*counter, "Ravi", "9876500011"), "-");
        auto phone = signedInPhone(server.baseUrl(), "9876500011");
        QTRY_VERIFY_WITH_TIMEOUT(!phone->state->menu().empty(), 10'000);
        const qint64 key = firstKey(*phone->state);

        // The network goes: the phone pauses and keeps what it is given.
        phone->state->saveLocal("api_url", "http://127.0.0.1:1");
        phone->hub->startClient();
        QTRY_VERIFY(!phone->state->canTransact());
        for (int i = 0; i < 3; ++i)
            phone->state->change(7, key, 1);
        QTRY_VERIFY(phone->state->statusLine() && phone->state->statusLine()->isError);
        QCOMPARE(phone->hub->client().unsentCommands().size(), 3u);
        // The queue is copied before the restart, because the list on the phone empties once the
        // commands are sent.
        const std::vector<Json> queued = phone->hub->client().unsentCommands();

        phone->restart(); // back with the network
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(7).value(key, 0), 3, 10'000);
        const QString cid = textMember(queued.front(), "cid");
        // The last number handled equals the last one queued, so none of the three was skipped,
        // and the quantity of 3 shows that none was applied twice.
        QCOMPARE(counter->hub->main().outcomes().applied().of(cid),
                 queued.back()["seq"].get<qint64>());
        QTRY_VERIFY(phone->hub->client().unsentCommands().empty());
        QTRY_COMPARE_WITH_TIMEOUT(phone->state->cartOf(7).value(key, 0), 3, 10'000);
        QVERIFY(phone->state->canTransact());
    }

    void aCommandTooBigIsDroppedAndTheNextGoes() {
        auto counter = newCounter(server.baseUrl(), "big@spicehut.in");
        QCOMPARE(giveLogin(*counter, "Ravi", "9876500021"), "-");
        auto phone = signedInPhone(server.baseUrl(), "9876500021");
        QTRY_VERIFY_WITH_TIMEOUT(!phone->state->menu().empty(), 10'000);
        const qint64 key = firstKey(*phone->state);
        phone->state->change(4, key, 1);
        // The second of three commands, and the only one made too large. It stands between two
        // adds, so the counter can reach 2 only if the queue moves past it.
        phone->state->customerOf(4).name = QString(20'000, 'x');
        phone->state->customerChanged(4);
        phone->state->change(4, key, 1);
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(4).value(key, 0), 2, 10'000);
        // The note belongs to the last command for the table, so the refusal in the middle does
        // not hide that the last add succeeded.
        QTRY_COMPARE_WITH_TIMEOUT(phone->state->live().commandNote(4), "Done", 10'000);
        QTRY_VERIFY(phone->hub->client().unsentCommands().empty());
        // The long name never arrived: the command was dropped, not shortened.
        QCOMPARE(counter->state->customerOf(4).name, "");
    }

    void aServerFailureKeepsTheCommandQueued() {
        CannedHttp failing;
        // Every request of the phone uses up one answer, whatever it asks for, so there are many
        // more than the two command posts the test needs.
        for (int i = 0; i < 200; ++i)
            failing.answerNext(CannedHttp::response(500, R"({"error":"Internal error"})"));
        LiveDevice phone(failing.baseUrl());
        phone.state->saveLocal("hub_mode", "cloud");
        phone.state->saveLocal("staff_token", "t");
        phone.state->saveLocal("staff_role", "waiter");
        phone.restart(); // starts its client
        QCOMPARE(phone.state->setOrderRef(4, "A1"), std::nullopt);
        // The phone also makes other requests, so only posts to the command path are counted.
        const auto commandPosts = [&] {
            int n = 0;
            for (const CannedHttp::Request& r : failing.received)
                n += r.target == "/live/cmd";
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(commandPosts() >= 2, 8'000); // tried again by the 3 s tick
        // A 500 says nothing about the command itself, so it stays queued, unlike one that is
        // refused for good.
        QCOMPARE(phone.hub->client().unsentCommands().size(), 1u);
    }

    void aSecondSignInOfTheLoginSignsTheFirstPhoneOut() {
        auto counter = newCounter(server.baseUrl(), "replaced@spicehut.in");
        QCOMPARE(giveLogin(*counter, "Ravi", "9876500031"), "-");
        auto first = signedInPhone(server.baseUrl(), "9876500031");
        QTRY_VERIFY_WITH_TIMEOUT(!first->state->menu().empty(), 10'000);
        auto second = signedInPhone(server.baseUrl(), "9876500031");
        QVERIFY(second->state->isStaffPhone());
        // The change gives the first phone something to send with its replaced token. The server's
        // refusal signs it out, and the command stays in its queue.
        first->state->change(4, firstKey(*first->state), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!first->state->isStaffPhone(), 10'000);
        QCOMPARE(first->state->signedOutNote().value_or(""),
                 "You were signed out because this sign-in was used on another device.");
        QCOMPARE(first->hub->client().unsentCommands().size(), 1u); // kept for its next sign-in
        QVERIFY(second->state->isStaffPhone());
    }

    void aSecondCounterFollowsTheMainDeviceAndGoesBack() {
        auto main = newCounter(server.baseUrl(), "two@spicehut.in");
        main->state->setMainDevice(true);
        const qint64 key = firstKey(*main->state);
        main->state->change(4, key, 2);

        LiveDevice second(server.baseUrl(), "Back office");
        // Table 9 is the counter's own order. It must disappear while the counter follows the main
        // device and come back unharmed afterwards.
        second.state->change(9, key, 1); // its own order, stored before it was linked
        QCOMPARE(said(second.run([&](auto done) {
                     second.state->cloudLogin({.email = "two@spicehut.in", .password = password},
                                              done);
                 })),
                 "-");
        // Asks the relay at once for another main device, so the test need not wait for a check
        // made in the background.
        second.hub->otherMain().check();
        QTRY_VERIFY_WITH_TIMEOUT(second.state->viaMain(), 10'000);
        QCOMPARE(second.state->otherMain().value_or(""), "Front counter");
        QTRY_COMPARE_WITH_TIMEOUT(second.state->cartOf(4).value(key, 0), 2, 10'000);
        QVERIFY(second.state->cartOf(9).empty());
        second.state->change(4, key, 1);
        // The main device holds 2 and the second counter adds 1 by command, so 3 here shows that
        // the change reached the main device and did not stay local.
        QTRY_COMPARE_WITH_TIMEOUT(main->state->cartOf(4).value(key, 0), 3, 10'000);

        // The main device stops; once the relay no longer names it the counter is on its own.
        main->state->setMainDevice(false);
        // Moving the server's clock 125 s ahead makes the main device's silence long enough for
        // the relay to stop naming it, without a real wait.
        server.setNow(QDateTime::currentMSecsSinceEpoch() + 125'000);
        second.hub->otherMain().check();
        QTRY_VERIFY_WITH_TIMEOUT(!second.state->viaMain(), 10'000);
        // The server is shared, so its clock goes back before the next test.
        server.useSystemTime();
        // The counter's own orders were only set aside: Table 9 is back with its 1, and the main
        // device's Table 4 is gone from view.
        QCOMPARE(second.state->cartOf(9).value(key, 0), 1);
        QVERIFY(second.state->cartOf(4).empty());
    }

    void aCashiersPhoneBecomesTheMainDevice() {
        auto counter = newCounter(server.baseUrl(), "phonemain@spicehut.in");
        QCOMPARE(giveLogin(*counter, "Sunil", "9876500041"), "-");
        QCOMPARE(giveLogin(*counter, "Ravi", "9876500042"), "-");
        auto cashier = signedInPhone(server.baseUrl(), "9876500041");
        auto waiter = signedInPhone(server.baseUrl(), "9876500042");
        // giveLogin gets no role here, but Sunil's login may take over the main role and Ravi's
        // may not.
        QVERIFY(cashier->state->canBecomeMain());
        QVERIFY(!waiter->state->canBecomeMain());
        // The call is refused as well, so the rule does not rest on canBecomeMain() alone.
        QCOMPARE(said(waiter->run([&](auto done) { waiter->state->becomeMainFromStaff(done); })),
                 "Only a manager or cashier can make this the main device");

        // The counter gives the role up first, and the server's clock then runs past the time for
        // which the relay still names it.
        counter->state->setMainDevice(false);
        server.setNow(QDateTime::currentMSecsSinceEpoch() + 125'000);
        QCOMPARE(said(cashier->run([&](auto done) { cashier->state->becomeMainFromStaff(done); })),
                 "-");
        // Its first push takes the role the counter left.
        QTRY_VERIFY_WITH_TIMEOUT(cashier->state->live().status().link.lastPushAt, 10'000);
        server.useSystemTime();
        QVERIFY(cashier->state->isMain());
        QVERIFY(!cashier->state->isStaffPhone());
        // The device changes from a staff phone to a linked main device: the staff token is
        // cleared and a cloud token takes its place, while Sunil stays the current user.
        QCOMPARE(cashier->state->s("staff_token"), "");
        QVERIFY(!cashier->state->s("cloud_token").isEmpty());
        QCOMPARE(cashier->state->current() ? cashier->state->current()->name : "", "Sunil");
        QCOMPARE(cashier->store.db->auditLogs().front().value("action").toString(),
                 "Main device on");

        // The waiter's order now goes to the phone that became main.
        QTRY_VERIFY_WITH_TIMEOUT(!waiter->state->menu().empty(), 10'000);
        const qint64 key = firstKey(*waiter->state);
        waiter->state->change(5, key, 1);
        // Nothing was done on the waiter's phone since the change of main device. Its command goes
        // to the restaurant's relay, and whichever device is main collects it there.
        QTRY_COMPARE_WITH_TIMEOUT(cashier->state->cartOf(5).value(key, 0), 1, 15'000);
    }
};

QTEST_MAIN(TestLiveDevices)
#include "tst_livedevices.moc"
