// A cashier's phone through its screens against the real server, following a counter that is
// the main device: signing in with the starting PIN, an order that prints at the counter, the
// payment taken on the phone, and what the phone shows when the counter or the network is gone.
#include "hub/livedevice.h"
#include "support/appwindow.h"
#include "support/serverprocess.h"

#include <csignal>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
constexpr qint64 naan = 7000;

// A phone as main builds it: the window, the network side and the live hub.
struct Phone : AppWindow {
    explicit Phone(const QString& base)
        : AppWindow([base](AppState& s) { s.saveLocal("api_url", base); }) {
        state.setCloudClient(&cloud);
        state.setLiveDevices(&hub);
    }
    ~Phone() { state.setLiveDevices(nullptr); }
    // Opens the table from the tables screen and adds one Butter Naan as a phone's search
    // does: typed, then Return.
    void addNaan(int table) {
        QTRY_VERIFY(find(QStringLiteral("table_%1").arg(table)));
        click(QStringLiteral("table_%1").arg(table));
        QTRY_VERIFY(find("orderScreen"));
        type("search", "naa");
        key(Qt::Key_Return);
    }
    NetworkCloudClient cloud;
    LiveHub hub{state, printing.jobs()};
};
} // namespace

class TestPhoneOrders : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};

private slots:
    void initTestCase() {
        quickReconnects();
        QVERIFY2(server.start(), qPrintable(server.log()));
    }

    void aCashiersPhoneTakesAnOrderAndItsPaymentForTheCounter() {
        auto counter = newCounter(server.baseUrl(), "phone@spicehut.in");
        QCOMPARE(giveLogin(*counter, "Sunil", "9876500031"), "-");
        QVERIFY(counter->state->isMain());
        Phone w(server.baseUrl());
        QVERIFY(w.ready());
        w.resize(400, 860);

        QTRY_VERIFY(w.find("iAmStaff"));
        w.click("iAmStaff");
        QTRY_VERIFY(w.find("staffLogin"));
        w.keys("9876500031");
        w.key(Qt::Key_Return);
        w.keys("4321");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.find("staffNewPin"), 20'000);
        w.keys("2580");
        w.key(Qt::Key_Return);
        w.keys("2580");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.state.isHubClient(), 20'000);
        QCOMPARE(w.state.current()->name, "Sunil");
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.menu().empty(), 20'000);
        QTRY_COMPARE_WITH_TIMEOUT(w.depth(), 0, 20'000); // the sign-in screen closed

        // The order is the counter's: it stores it and prints its kitchen ticket.
        w.showTab("Tables");
        QTRY_VERIFY(w.find("table_4"));
        w.click("table_4");
        QTRY_VERIFY(w.find("orderScreen"));
        w.type("search", "naa"); // a phone's search is tapped into
        w.key(Qt::Key_Return);
        QCOMPARE(w.state.cartOf(4).value(naan), 1);
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(4).value(naan), 1, 20'000);
        w.shot("phone-client-order");
        w.click("phoneHold");
        QTRY_VERIFY(!w.find("orderScreen"));
        QCOMPARE(w.toastText(), "Sent to the counter"); // the ticket prints there
        QTRY_COMPARE_WITH_TIMEOUT(counter->kotPrinter.jobs.size(), 1, 20'000);
        QTRY_VERIFY(counter->kotPrinter.jobs[0].contains("Butter Naan"));
        QVERIFY(counter->kotPrinter.jobs[0].contains("Sunil"));
        QTRY_COMPARE_WITH_TIMEOUT(w.state.stateOf(4), "cooking", 20'000);

        // The home tab shows the counter's running orders and no bills of its own.
        w.showTab("Home");
        QTRY_VERIFY(w.find("runningOrders"));
        QVERIFY(!w.find("latestBills"));
        w.shot("phone-client-home");

        // Paid on the phone: the counter stores the bill and prints it.
        w.showTab("Tables");
        QTRY_VERIFY(w.find("table_4"));
        w.click("table_4");
        QTRY_VERIFY(w.find("orderScreen"));
        w.click("payCash");
        QVERIFY(w.opened("payOrder")); // a phone asks once
        QCOMPARE(w.text("dialogTitle"), "Take ₹42 by Cash?");
        w.click("accept");
        QTRY_VERIFY(!w.find("orderScreen"));
        QTRY_COMPARE(w.toastText(), "Payment sent to the counter. The bill prints there.");
        QTRY_COMPARE_WITH_TIMEOUT(counter->store.db->todayBills().size(), 1u, 20'000);
        const Row bill = counter->store.db->todayBills().front();
        QCOMPARE(bill.value("mode").toString(), "Cash");
        QCOMPARE(bill.value("staff").toString(), "Sunil");
        QTRY_COMPARE_WITH_TIMEOUT(counter->billPrinter.jobs.size(), 1, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(w.state.cartOf(4).empty(), 20'000);
        QCOMPARE(w.bills(), 0); // the phone keeps no bills

        // A payment made from a late view is refused by the counter, and the phone says why:
        // table 7 was paid and seated again while the phone heard nothing.
        w.addNaan(7);
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(7).value(naan), 1, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(w.state.live().commandNote(7) == "Done", 20'000);
        w.hub.stopClient();
        QVERIFY(!counter->state->takePayment(7, PayMode::Upi).refusal);
        counter->state->change(7, naan, 2);
        w.click("payCash");
        QVERIFY(w.opened("payOrder"));
        w.click("accept");
        w.hub.startClient();
        QTRY_VERIFY(!w.find("orderScreen"));
        // The answer comes within the phone's wait: the reason, not "the bill prints there".
        QTRY_COMPARE_WITH_TIMEOUT(w.toastText(), "Not done: Another order is now at Table 7",
                                  20'000);
        QCOMPARE(w.state.live().commandNote(7), "Not done: Another order is now at Table 7");
        QCOMPARE(counter->store.db->todayBills().size(), 2u); // the counter's own payment only
        QTRY_VERIFY(w.find("table_7"));
        w.click("table_7");
        QTRY_VERIFY(w.find("orderScreen"));
        QCOMPARE(w.text("commandNote"), "Not done: Another order is now at Table 7");
        QTRY_COMPARE_WITH_TIMEOUT(w.state.cartOf(7).value(naan), 2, 20'000); // the new guests
        w.shot("phone-client-refused");
        w.resize(1280, 800); // as a counter that follows the main device shows it
        QCOMPARE(w.text("commandNote"), "Not done: Another order is now at Table 7");
        w.shot("client-refused-wide");
        w.resize(400, 860);
        w.click("back");
        QTRY_VERIFY(!w.find("orderScreen"));

        // The server does not answer as a payment is taken: it waits on the phone and goes
        // when the server answers again.
        w.addNaan(6);
        QTRY_COMPARE_WITH_TIMEOUT(counter->state->cartOf(6).value(naan), 1, 20'000);
        QTRY_VERIFY(w.hub.client().unsentCommands().empty());
        ::kill(pid_t(server.pid()), SIGSTOP);
        w.click("payCash");
        QVERIFY(w.opened("payOrder"));
        w.click("accept");
        QTRY_VERIFY(!w.find("orderScreen"));
        QTRY_COMPARE_WITH_TIMEOUT(w.toastText(),
                                  "Payment saved on this phone. It goes to the counter as soon as "
                                  "the network works.",
                                  10'000);
        QCOMPARE(w.hub.client().unsentCommands().size(), 1u);
        ::kill(pid_t(server.pid()), SIGCONT);
        QTRY_COMPARE_WITH_TIMEOUT(counter->store.db->todayBills().size(), 3u, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(w.hub.client().unsentCommands().empty(), 20'000);

        // The server goes: the order screens pause with the reason.
        server.stop();
        QTRY_COMPARE_WITH_TIMEOUT(w.text("statusBanner"),
                                  "This device is offline. Orders and payments are paused until "
                                  "the internet returns.",
                                  20'000);
        w.click("table_5");
        QTRY_VERIFY(w.find("orderScreen"));
        QCOMPARE(w.text("statusBanner"),
                 "This device is offline. Orders and payments are paused until the internet "
                 "returns.");
        QVERIFY(!w.find("search")->isEnabled());
        w.type("search", "naa");
        w.key(Qt::Key_Return);
        QVERIFY(w.state.cartOf(5).empty());
        w.shot("phone-offline");
        QVERIFY(server.start());
        QTRY_COMPARE_WITH_TIMEOUT(w.text("statusBanner"), "<none>", 20'000);
        QTRY_VERIFY(w.find("search")->isEnabled());

        // The counter stops sending: the phone pauses and names it.
        counter->state->setMainDevice(false);
        QTest::qWait(500);
        server.setNow(QDateTime::currentMSecsSinceEpoch() + 120'000);
        // With its WebSocket up the phone polls at least every 30 s; the next poll is now.
        w.hub.link().poll();
        QTRY_COMPARE_WITH_TIMEOUT(w.text("statusBanner"),
                                  "Main device (Front counter) is offline. Orders and payments "
                                  "are paused.",
                                  20'000);
        QVERIFY(!w.find("search")->isEnabled());
        w.shot("phone-main-offline");
        server.useSystemTime();

        // Lock on a phone ends the staff sign-in: the gate, not a counter's PIN or setup screen.
        w.click("back");
        QTRY_COMPARE(w.depth(), 0);
        w.showTab("More");
        QTRY_VERIFY(w.find("lock"));
        w.click("lock");
        QTRY_VERIFY(w.find("iAmStaff"));
        QVERIFY(!w.state.isStaffPhone());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

QTEST_MAIN(TestPhoneOrders)
#include "tst_phoneorders.moc"
