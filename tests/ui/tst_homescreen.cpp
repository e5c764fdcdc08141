/*
 * Checks what the home tab says without drawing it: a HomeController works on a real store with a
 * clock the test moves, and its texts, flags and rows are compared word for word. Counter signs in
 * an admin at a fixed time and hands the state to the controller. A test then changes orders,
 * bills or settings through the state, advances the clock where age matters, and reads the
 * controller again. The test on unreadable bills also alters the database file from outside, so it
 * has to notify the listeners itself.
 */
#include "state/appstate.h"
#include "support/testcounter.h"
#include "ui/common/format.h"
#include "ui/home/homecontroller.h"
#include "ui/home/homenotices.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {
// A counter on a real store at 14:00 on 10 June 2025, with the sample menu.
struct Counter : TestCounter {
    Counter() : TestCounter(localTime(2025, 6, 10, 14, 0)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->login("1111");
        home.setState(state.get());
    }
    // A running order of n of the first menu item.
    void order(qint64 place, qint64 n = 1) {
        // Items go in as the menu id times 1000, so id 5 is passed as 5000; n is added to what the
        // place already has.
        state->change(place, state->menu().front().id * 1000, n);
    }
    // Turns one field of every row into text so that whole lists compare in one step. A bool
    // becomes "true" or "false", and a missing key gives an empty string, not an error.
    QStringList column(const QVariantList& rows, const char* key) const {
        QStringList out;
        for (const QVariant& r : rows)
            out << r.toMap().value(key).toString();
        return out;
    }

    // Works on the state owned by the base class; as a member of the derived struct it is
    // destroyed before that state.
    HomeController home;
};
} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    // The rows at 47 and 49 hours enclose the limit. The last four rows each break one condition,
    // so a notice needs a token, an address, sync_initialized and a device that is not a client.
    void backupNotice_data() {
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("initialized");
        QTest::addColumn<QString>("hubMode");
        QTest::addColumn<QString>("lastBackup"); // hours ago, or a stored text as is
        QTest::addColumn<QString>("text");
        const QString yet = "Backup has not worked yet. Check the internet connection.";
        QTest::newRow("47 hours ago") << ""
                                      << "tok"
                                      << "1"
                                      << ""
                                      << "47"
                                      << "";
        // The clock stands at 14:00 on 10 June; 49 hours back is 2 days and 1 hour, hence 08 Jun,
        // 01:00 PM.
        QTest::newRow("49 hours ago")
            << ""
            << "tok"
            << "1"
            << ""
            << "49"
            << "Backup has not worked since 08 Jun, 01:00 PM. Check the internet connection.";
        QTest::newRow("never") << ""
                               << "tok"
                               << "1"
                               << ""
                               << "" << yet;
        QTest::newRow("not a number") << ""
                                      << "tok"
                                      << "1"
                                      << ""
                                      << "soon" << yet;
        QTest::newRow("not signed in") << ""
                                       << ""
                                       << "1"
                                       << ""
                                       << ""
                                       << "";
        // Spaces and not an empty cell, because the test replaces an empty cell with a real
        // address. Blanks have to count as no server.
        QTest::newRow("no server") << "  "
                                   << "tok"
                                   << "1"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("never synced") << ""
                                      << "tok"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("client of a main device") << ""
                                                 << "tok"
                                                 << "1"
                                                 << "cloud"
                                                 << ""
                                                 << "";
    }
    void backupNotice() {
        QFETCH(QString, apiUrl);
        QFETCH(QString, token);
        QFETCH(QString, initialized);
        QFETCH(QString, hubMode);
        QFETCH(QString, lastBackup);
        QFETCH(QString, text);
        Counter c;
        // The program carries no server address of its own: an empty cell is one the owner typed.
        c.state->setSetting("api_url", apiUrl.isEmpty() ? "https://cloud.spicehut.in" : apiUrl);
        c.state->setSetting("cloud_token", token);
        c.state->setSetting("sync_initialized", initialized);
        c.state->setSetting("hub_mode", hubMode);
        bool hours = false;
        // toInt clears the flag for "" and "soon", which are then stored as they stand; "47"
        // becomes the present time less 47 x 3,600,000 = 169,200,000 ms.
        const int ago = lastBackup.toInt(&hours);
        c.state->setSetting("last_backup_ms",
                            hours ? QString::number(c.store.clock.nowMs() - ago * 3'600'000LL)
                                  : lastBackup);
        QCOMPARE(c.home.backupText(), text);
    }

    void oldOrdersNotice_data() {
        QTest::addColumn<QList<qint64>>("oldPlaces");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<qint64>{} << "";
        QTest::newRow("one") << QList<qint64>{4}
                             << "1 order has been open for more than 12 hours: Table 4. Bill or "
                                "cancel it if the guests have left.";
        // With a second order the whole sentence turns plural, and place 1001 is named Takeaway #1
        // instead of a table.
        QTest::newRow("two") << QList<qint64>{4, 1001}
                             << "2 orders have been open for more than 12 hours: Table 4, "
                                "Takeaway #1. Bill or cancel them if the guests have left.";
    }
    void oldOrdersNotice() {
        QFETCH(QList<qint64>, oldPlaces);
        QFETCH(QString, text);
        Counter c;
        for (qint64 place : oldPlaces)
            c.order(place);
        c.store.clock.advance(13h);
        c.order(7); // set just now: not old
        QCOMPARE(c.home.oldOrdersText(), text);
    }

    void updateNotice() {
        Counter c;
        QCOMPARE(c.home.updateText(), "");
        QCOMPARE(c.home.download(), "Could not open the download address");
        c.state->setProperty("newVersion", "1.2.0");
        c.state->setProperty("updateUrl", "https://kelvora.in/download");
        QCOMPARE(c.home.updateText(), "A new version of kelvora is available (1.2.0).");
        c.state->setProperty("updateNotes", "Faster reports.");
        QCOMPARE(c.home.updateText(),
                 "A new version of kelvora is available (1.2.0). Faster reports.");
        // Anything but a web address is never handed to the system.
        c.state->setProperty("updateUrl", "file:///etc/passwd");
        QCOMPARE(c.home.download(), "Could not open the download address");
    }

    void webAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://kelvora.in/app/kelvora-1.2.0.exe" << true;
        QTest::newRow("http") << "http://example.com/x" << true;
        QTest::newRow("file") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("bare command") << "calc.exe" << false;
        QTest::newRow("command line") << "cmd /c del x" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(isWebAddress(url), web);
    }

    void figuresWithNoBills() {
        Counter c;
        // Five figures are there even on a day without bills; the sixth appears once a delivery
        // platform has money to hand over, as the next test shows.
        const QVariantList figures = c.home.figures();
        QCOMPARE(c.column(figures, "caption"),
                 (QStringList{"Today's sales", "Bills", "Cash", "UPI", "Card"}));
        QCOMPARE(c.column(figures, "value"), (QStringList{"₹0", "0", "₹0", "₹0", "₹0"}));
        QCOMPARE(c.home.paymentsText(), "Cash ₹0  ·  UPI ₹0  ·  Card ₹0");
        QVERIFY(c.home.latestBills().isEmpty());
        QVERIFY(c.home.showLatestBills());
    }

    void platformOrdersAreToReceive() {
        Counter c;
        c.order(3001, 2); // Swiggy #1
        c.state->pay(3001, "Online (Swiggy)");
        // Taken from the state so that the test does not depend on menu prices. The check above
        // zero keeps the comparison from passing on empty sums.
        const double total = c.state->today().value("total");
        QVERIFY(total > 0);
        const QVariantList figures = c.home.figures();
        QCOMPARE(figures.size(), 6);
        QCOMPARE(c.column(figures, "caption").last(), "To receive (Swiggy/Zomato)");
        // The platform's bill counts in the sales and in the number of bills, but in none of cash,
        // UPI and card; its total stands again as the sum to receive.
        QCOMPARE(c.column(figures, "value"),
                 (QStringList{Format().inr(total), "1", "₹0", "₹0", "₹0", Format().inr(total)}));
        QCOMPARE(c.column(c.home.latestBills(), "title"),
                 QStringList{"Swiggy #1 · Online (Swiggy)"});
    }

    void voidedBillIsListedButNotCounted() {
        Counter c;
        c.order(4);
        c.state->pay(4, "Cash");
        c.store.clock.advance(5min);
        c.order(5);
        const BillRecord kept = c.state->pay(5, "UPI");
        const Row voided = c.store.db->rows("SELECT * FROM bills WHERE table_id = 4")[0];
        QCOMPARE(c.state->voidBill(voided, "Wrong table", "1111"), std::nullopt);
        QCOMPARE(c.home.billsText(), "1");
        QCOMPARE(c.home.salesText(), Format().inr(static_cast<double>(kept.totals.total)));
        const QVariantList latest = c.home.latestBills();
        // Newest first: table 5, paid at 14:05, stands above table 4, paid at 14:00. The voided
        // bill keeps its row and its payment method, though the sums above leave it out.
        QCOMPARE(c.column(latest, "title"), (QStringList{"Table 5 · UPI", "Table 4 · Cash"}));
        QCOMPARE(c.column(latest, "voided"), (QStringList{"false", "true"}));
        QCOMPARE(c.column(latest, "time"), (QStringList{"02:05 PM", "02:00 PM"}));
    }

    // Today's bills cannot be read (another program renamed their table): the home tab shows
    // the store's message in place of the latest bills and keeps today's figures; taking an
    // order, locking and signing in go on; the bills come back once the table is there again.
    void latestBillsTheStoreCannotRead() {
        Counter c;
        c.order(4);
        c.state->pay(4, "Cash");
        const QVariantList figures = c.home.figures();
        QCOMPARE(c.home.latestBills().size(), 1);
        QCOMPARE(c.home.property("problem").toString(), "");

        execElsewhere(c.store.filePath(), "ALTER TABLE bills RENAME TO away");
        // Each call covers one matching warning, and Qt Test fails a test whose expected message
        // never comes. The loop count must therefore equal the number of failed reads before the
        // table gets its name back.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Could not read today's bills : "));
        c.order(5);
        QCOMPARE(c.home.property("problem").toString(),
                 "Could not read today's bills: no such table: bills");
        QVERIFY(c.home.latestBills().isEmpty());
        QCOMPARE(c.home.figures(), figures);
        QCOMPARE(c.home.runningCount(), 1);
        c.state->logout();
        QVERIFY(!c.state->current());
        QVERIFY(c.state->login("1111"));

        execElsewhere(c.store.filePath(), "ALTER TABLE away RENAME TO bills");
        // The table was renamed outside the state, so the controller has no reason to read again
        // until the listeners are notified.
        c.state->notifyListeners();
        QCOMPARE(c.home.property("problem").toString(), "");
        QCOMPARE(c.column(c.home.latestBills(), "title"), QStringList{"Table 4 · Cash"});
    }

    void sevenRunningOrdersShowSix() {
        Counter c;
        // Set one minute apart, oldest first: state and place.
        const std::vector<std::pair<qint64, const char*>> orders{
            {1, "cooking"}, {2, "served"}, {3, "ready"},  {4, "new"},
            {5, "billreq"}, {6, "ready"},  {7, "cooking"}};
        for (const auto& [place, state] : orders) {
            c.order(place);
            c.state->setOrderState(place, state);
            c.store.clock.advance(1min);
        }
        QCOMPARE(c.home.runningCount(), 7);
        const QVariantList rows = c.home.runningOrders();
        // State comes before age: ready (3, 6), billreq (5), new (4), cooking (1, 7), with the
        // older order first within a state. Served sorts last, so table 2 drops out at the limit
        // of six although it is the second oldest.
        QCOMPARE(c.column(rows, "label"),
                 (QStringList{"Table 3", "Table 6", "Table 5", "Table 4", "Table 1", "Table 7"}));
        QCOMPARE(rows[0].toMap().value("stateLabel").toString(), "Ready");
        // Table 3 was set at 14:02 and the seven one-minute steps end at 14:07, so it has been
        // open for 5 minutes.
        QCOMPARE(rows[0].toMap().value("line").toString(), "1 item · 5 min");
        QCOMPARE(rows[0].toMap().value("old").toBool(), false);
    }

    void oldOrderRowIsMarked() {
        Counter c;
        c.order(2, 3);
        c.store.clock.advance(13h);
        const QVariantMap row = c.home.runningOrders().value(0).toMap();
        QCOMPARE(row.value("line").toString(), "3 items · 13 h 0 min");
        QVERIFY(row.value("old").toBool());
    }

    void figuresByRole_data() {
        QTest::addColumn<QString>("pin"); // "" signs everybody out
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << "1111" << true;
        QTest::newRow("manager") << "2222" << true;
        QTest::newRow("cashier") << "3333" << true;
        QTest::newRow("waiter") << "4444" << false;
        QTest::newRow("kitchen") << "5555" << false;
        // Nobody signed in still shows the figures; of these rows, just the waiter and the kitchen
        // hide them.
        QTest::newRow("nobody") << "" << true;
    }
    void figuresByRole() {
        QFETCH(QString, pin);
        QFETCH(bool, shown);
        Counter c;
        c.state->addStaff("Priya", Role::Manager, "2222");
        c.state->addStaff("Ravi", Role::Cashier, "3333");
        c.state->addStaff("Suresh", Role::Waiter, "4444");
        c.state->addStaff("Lal", Role::Kitchen, "5555");
        // Counter has already signed Anil in, so the row with an empty PIN needs this to end up
        // with nobody signed in.
        c.state->logout();
        if (!pin.isEmpty())
            QVERIFY(c.state->login(pin));
        QCOMPARE(c.home.showFigures(), shown);
    }

    void clientShowsNoLatestBills() {
        Counter c;
        // A spy records only what is emitted after it is made, so it has to stand before the
        // setting.
        QSignalSpy changed(&c.home, &HomeController::changed);
        c.state->setSetting("hub_mode", "cloud");
        QVERIFY(!changed.isEmpty());
        QVERIFY(!c.home.showLatestBills());
        QVERIFY(c.home.latestBills().isEmpty());
    }
};

// Starts a core application without a GUI, which is enough because these tests create no window or
// visual item.
QTEST_GUILESS_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
