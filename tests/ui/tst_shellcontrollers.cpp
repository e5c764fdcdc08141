/*
 * Drives the controllers behind setup, sign-in, the shell, the quick-jump list and the receipt
 * directly, with no window, and checks the values a view would read from them. Each slot builds
 * its own store and state, so none depends on what another left behind. Slots that need staff
 * start from Counter, while those about a device before setup build a bare TestStore and AppState
 * and call load() first. The controllers read and change that one AppState, so a PIN or setting
 * given to the state shows in the controller and the reverse. Slots ending in _data feed the rows
 * that the slot of the same name fetches.
 */
#include "models/bill.h"
#include "models/money.h"
#include "printing/fixtures.h"
#include "state/cloudclient.h"
#include "support/testcounter.h"
#include "support/teststore.h"
#include "ui/cloud/staffsignincontroller.h"
#include "ui/order/receiptcontroller.h"
#include "ui/shell/goto.h"
#include "ui/shell/logincontroller.h"
#include "ui/shell/setupcontroller.h"
#include "ui/shell/shellcontroller.h"

#include <QSignalSpy>
#include <QtTest>

// Lets a QVariant hold Totals, which is how receiptFiguresAddUp gets its rows through the QTest
// data table.
Q_DECLARE_METATYPE(Totals)

namespace {
// The receipt's amount rows by label, in paise, and the total.
QMap<QString, qint64> receiptAmounts(const QVariantList& rows) {
    QMap<QString, qint64> found;
    for (const QVariant& v : rows) {
        const QVariantMap m = v.toMap();
        const QString kind = m["kind"].toString();
        // Titles, texts, dividers and the QR row carry no figure and would stop the run at the
        // check below.
        if (kind != "amount" && kind != "total")
            continue;
        QString money = m["right"].toString();
        bool ok = false;
        // Dropping the point turns rupees into paise without floating point: "200.00" becomes
        // 20000. remove() changes the string in place, so the check below reads the row again.
        const qint64 paise = money.remove('.').toLongLong(&ok);
        // Two decimals are required because "5.0" would otherwise parse cleanly as 50 paise
        // instead of 500.
        if (!ok || m["right"].toString().section('.', -1).size() != 2)
            qFatal("not an amount: %s", qPrintable(m["right"].toString()));
        // Dish rows are amounts too and land here under labels such as "Veg Burger x2". Callers
        // must therefore pick labels by name and not add up the whole map.
        found.insert(m["left"].toString(), paise);
    }
    return found;
}

// A counter with one person per role and nobody signed in; tests choose the role by its PIN. The
// shell holds a plain pointer to the state, and being a member of the derived struct it is
// destroyed before the base that owns that state.
struct Counter : TestCounter {
    Counter() {
        state->addStaff("Anil", Role::Admin, "1111");
        state->addStaff("Priya", Role::Cashier, "2222");
        state->addStaff("Suresh", Role::Waiter, "3333");
        state->addStaff("Ramesh", Role::Kitchen, "4444");
        shell.setState(state.get());
    }
    ShellController shell;
};
} // namespace

class TestShellControllers : public QObject {
    Q_OBJECT

private slots:
    void gotoEntries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("entries");
        const QStringList cashier{"Home", "Tables", "Reports", "More"};
        QTest::newRow("empty lists the tabs") << "" << cashier << cashier;
        QTest::newRow("5") << "5" << cashier << QStringList{"Table 5"};
        QTest::newRow("t12") << "t12" << cashier << QStringList{"Table 12"};
        QTest::newRow("T 3 upper") << "T3" << cashier << QStringList{"Table 3"};
        QTest::newRow("ta") << "ta" << cashier << QStringList{"Tables", "New Takeaway order"};
        // Tabs match anywhere in the name: "s" is only the last letter of Tables and Reports.
        QTest::newRow("s for a cashier")
            << "s" << cashier << QStringList{"Tables", "Reports", "New Swiggy order"};
        QTest::newRow("0") << "0" << cashier << QStringList{};
        QTest::newRow("above the tables") << "13" << cashier << QStringList{};
        QTest::newRow("table 3 in words") << "table 3" << cashier << QStringList{};
        // Order kinds match on their own name, not on the whole label: the "d" in the word "order"
        // would otherwise bring up the other kinds as well.
        QTest::newRow("d") << "d" << QStringList{"Tables", "More"}
                           << QStringList{"New Delivery order"};
        // Spaces around the text and its case make no difference.
        QTest::newRow("z") << " Z " << cashier << QStringList{"New Zomato order"};
    }
    void gotoEntries() {
        QFETCH(QString, typed);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, entries);
        QStringList labels;
        // The slot has the same name as the function under test and hides it inside the class, so
        // the leading :: is needed to reach the function. The 12 is the number of tables, which
        // makes 12 the last one found and 13 a miss.
        for (const GotoEntry& e : ::gotoEntries(typed, tabs, 12))
            labels << e.label;
        QCOMPARE(labels, entries);
    }

    void gotoShowsAtMostSix() {
        const QStringList many{"A", "B", "C", "D", "E", "F", "G"};
        QCOMPARE(::gotoEntries("", many, 9).size(), 6u);
        // A table comes first of all.
        QCOMPARE(::gotoEntries("e", {"Home", "More"}, 9).front().label, "Home");
        // "1" fits both the tab Tab1 and table 1, so this shows which of them wins.
        QCOMPARE(::gotoEntries("1", {"Tab1"}, 9).front().label, "Table 1");
    }

    // Counter cannot be used here: it already has staff, so the setup view would never show. The
    // view follows the state by itself, from no staff to a first member to a sign-in, with no call
    // on the shell until lock() signs out.
    void viewFollowsSetupAndSignIn() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        ShellController shell;
        shell.setState(&state);
        QCOMPARE(shell.view(), "setup");
        state.addStaff("Anil", Role::Admin, "1111");
        QCOMPARE(shell.view(), "login");
        QVERIFY(state.login("1111"));
        QCOMPARE(shell.view(), "tabs");
        shell.lock();
        QCOMPARE(shell.view(), "login");
    }

    void everySignInStartsOnTables_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("tab");
        QTest::newRow("admin") << "1111"
                               << "Tables";
        // Home is the first of a cashier's tabs, so this row tells a start on Tables from a start
        // on the first tab.
        QTest::newRow("cashier, not home") << "2222"
                                           << "Tables";
        QTest::newRow("waiter") << "3333"
                                << "Tables";
        // The kitchen has only Kitchen and More, so it cannot start on Tables.
        QTest::newRow("kitchen") << "4444"
                                 << "Kitchen";
    }
    void everySignInStartsOnTables() {
        QFETCH(QString, pin);
        QFETCH(QString, tab);
        Counter c;
        QVERIFY(c.state->login(pin));
        QCOMPARE(c.shell.currentTab(), tab);
    }

    void theSamePersonKeepsTheirTab() {
        Counter c;
        c.state->login("2222");
        // selectTab counts from 0: of Home, Tables, Reports and More, index 2 is Reports.
        // selectTabNumber, used for the Alt keys, counts from 1.
        c.shell.selectTab(2);
        QCOMPARE(c.shell.currentTab(), "Reports");
        c.shell.lock();
        c.state->login("2222");
        QCOMPARE(c.shell.currentTab(), "Reports");
        c.shell.lock();
        // The tab is kept for the person, not the device: someone else signing in starts afresh.
        c.state->login("1111");
        QCOMPARE(c.shell.currentTab(), "Tables");
    }

    void altNumbersBeyondTheTabsDoNothing() {
        Counter c;
        c.state->login("3333"); // a waiter: Tables, More
        c.shell.selectTabNumber(3);
        QCOMPARE(c.shell.currentTab(), "Tables");
        c.shell.selectTabNumber(2);
        QCOMPARE(c.shell.currentTab(), "More");
        // Starting an order from another tab leads back to Tables.
        c.shell.newOrder();
        QCOMPARE(c.shell.currentTab(), "Tables");
    }

    void phoneBarPlacesNewOrder() {
        Counter c;
        // Reduces the bar to its labels, with "+" for the new-order button, so that its place can
        // be compared along with the tabs.
        auto bar = [&] {
            QStringList labels;
            for (const QVariant& v : c.shell.barItems()) {
                const QVariantMap m = v.toMap();
                labels << (m["newOrder"].toBool() ? QStringLiteral("+") : m["label"].toString());
            }
            return labels;
        };
        c.state->login("2222");
        // The button stands after half of the tabs: after two of a cashier's four, after one of a
        // waiter's two. The kitchen cannot start orders and gets none.
        QCOMPARE(bar(), (QStringList{"Home", "Tables", "+", "Reports", "More"}));
        c.shell.lock();
        c.state->login("3333");
        QCOMPARE(bar(), (QStringList{"Tables", "+", "More"}));
        c.shell.lock();
        c.state->login("4444");
        QCOMPARE(bar(), (QStringList{"Kitchen", "More"}));
        QVERIFY(!c.shell.canStartOrder());
    }

    void headerNamesTheBranch() {
        Counter c;
        c.state->login("1111");
        QCOMPARE(c.shell.headerTitle(), "My Restaurant");
        // The separator and branch appear only once a branch is named.
        c.state->setSetting("branch_name", "Indiranagar");
        QCOMPARE(c.shell.headerTitle(), "My Restaurant · Indiranagar");
        QCOMPARE(c.shell.dateText(), "Tue, 10 Jun"); // the test store's day
        QVERIFY(c.shell.statusText().isEmpty());
    }

    void pinPad() {
        Counter c;
        LoginController pad;
        // Set through the property system, as QML would do it.
        pad.setProperty("state", QVariant::fromValue(c.state.get()));
        for (const char* d : {"1", "1", "1"})
            pad.press(d);
        // Three digits are too few; the fourth, below, enables OK.
        QVERIFY(!pad.okEnabled());
        pad.press("x"); // not a digit
        QCOMPARE(pad.typed(), 3);
        pad.press("9");
        QVERIFY(pad.okEnabled());
        // The pad holds 1119 here, so two of these fill it to six and the last one is dropped.
        for (const char* d : {"9", "9", "9"})
            pad.press(d);
        QCOMPARE(pad.typed(), 6); // a seventh digit is ignored
        // 111999 is nobody's PIN: the pad marks it wrong and empties itself, so the next try
        // starts from nothing.
        pad.ok();
        QVERIFY(pad.wrong());
        QCOMPARE(pad.typed(), 0);
        QVERIFY(!c.state->current());
        pad.backspace();
        QVERIFY(pad.wrong()); // nothing to remove: the mark stays
        pad.press("1");
        QVERIFY(!pad.wrong());
        // With the 1 pressed above, which also cleared the mark, this makes 1111.
        for (const char* d : {"1", "1", "1"})
            pad.press(d);
        pad.ok();
        QCOMPARE(c.state->current()->name, "Anil");
    }

    void setupChecksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("error");
        // The name is missing here too, yet the mismatch is what gets reported. The next rows go
        // down the order: PINs that match but are not digits, then good PINs with a blank name.
        QTest::newRow("mismatch before the name") << ""
                                                  << "1234"
                                                  << "12345"
                                                  << "PINs do not match";
        QTest::newRow("letters") << "Anil"
                                 << "12a4"
                                 << "12a4"
                                 << "PIN must be 4 to 6 digits";
        QTest::newRow("spaces for a name") << "   "
                                           << "1234"
                                           << "1234"
                                           << "Name is required";
        QTest::newRow("fine") << " Anil "
                              << "1234"
                              << "1234"
                              << "";
    }
    void setupChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(QString, confirm);
        QFETCH(QString, error);
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        SetupController setup;
        setup.setProperty("state", QVariant::fromValue(&state));
        setup.setProperty("name", name);
        setup.setProperty("pin", pin);
        setup.setProperty("confirm", confirm);
        setup.create();
        QCOMPARE(setup.error(), error);
        // Setup stays open exactly when there is an error; a refused form must not leave a
        // half-made owner.
        QCOMPARE(state.needsSetup(), !error.isEmpty());
        if (error.isEmpty()) {
            // The new owner is signed in at once, without typing the PIN again, and the name is
            // stored without the spaces around it.
            QCOMPARE(state.current()->name, "Anil");
            QCOMPARE(state.current()->role, Role::Admin);
        }
    }

    // A store that fails while the owner is created shows the store's message under the fields.
    void setupTheStoreRefuses() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        SetupController setup;
        setup.setProperty("state", QVariant::fromValue(&state));
        setup.setProperty("name", "Anil");
        setup.setProperty("pin", "1234");
        setup.setProperty("confirm", "1234");
        // Dropped only after load(), so that create() is the call that meets the missing table.
        execElsewhere(store.filePath(), "DROP TABLE staff");
        // Has to be registered before create() logs the warning, and QTest fails the slot if it
        // never comes. The log has a space before the colon, the text on screen has none.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not add the owner : "));
        setup.create();
        QCOMPARE(setup.error(), "Could not add the owner: no such table: staff");
        QVERIFY(state.needsSetup());
        QVERIFY(!state.current());
    }

    // A fresh device of a build without a server address: the staff sign-in asks for the
    // address. One that cannot be a server's is refused with its reason and saves nothing; a
    // good one is tried, and a sign-in that fails (no network here) puts the device back as it
    // was, the address still asked.
    void staffSignInAsksTheServerAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("tried"); // the sign-in went out
        const QString start = "The address must start with https://";
        const QString whole = "Enter the whole address, such as https://cloud.example.in";
        QTest::newRow("empty") << "" << start << false;
        QTest::newRow("no scheme") << "cloud.example.in" << start << false;
        QTest::newRow("another scheme") << "ftp://cloud.example.in" << start << false;
        // Starts with "http" but has no "://", so a check for the bare letters would let it
        // through.
        QTest::newRow("http run on") << "httpcloud.example.in" << start << false;
        // The scheme is right but no host follows, which gives the second reason instead of the
        // first.
        QTest::newRow("scheme alone") << "https://" << whole << false;
        QTest::newRow("a space inside") << "https://cloud example.in" << whole << false;
        QTest::newRow("https") << "https://cloud.example.in" << unreachableText << true;
        // Plain http is accepted for this machine only, as the next row shows; another address on
        // the local network is refused like a missing scheme.
        QTest::newRow("http to another machine") << "http://192.168.1.20:8080" << start << false;
        QTest::newRow("http on this machine, port, spaces around")
            << "  http://127.0.0.1:8080  " << unreachableText << true;
    }
    void staffSignInAsksTheServerAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(bool, tried);
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        QVERIFY(!state.cloudConfigured());
        SetupController setup;
        setup.setProperty("state", QVariant::fromValue(&state));
        QVERIFY(setup.offersStaffSignIn());
        StaffSignInController staff;
        staff.setState(&state);
        QVERIFY(staff.asksAddress());
        QSignalSpy refused(&staff, &StaffSignInController::addressRefused);
        QStringList addresses; // every address the device had on the way
        // Reads the address at every change of the state, so one that was saved and then taken
        // back still leaves a trace, which a look at the end would miss.
        connect(&state, &AppState::changed, this, [&] { addresses << state.s("api_url"); });

        // Only for addresses that are tried: an expected message that never arrives would fail the
        // refused rows.
        if (tried)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No cloud client is set"));
        staff.signIn("9876500055", "1234", typed);
        QTRY_VERIFY(!staff.busy());
        QCOMPARE(staff.error(), error);
        QCOMPARE(refused.count(), tried ? 0 : 1);
        // A tried address is saved without its outer spaces and then cleared, so exactly two
        // changes are seen: the address, then empty. A refused one causes no change at all.
        const QStringList expected =
            tried ? QStringList{typed.trimmed(), QString()} : QStringList();
        QCOMPARE(addresses, expected);
        QCOMPARE(state.s("api_url"), "");
        QVERIFY(!state.isStaffPhone());
        QVERIFY(staff.asksAddress());
        QCOMPARE(staff.step(), 0);
    }

    // A counter linked to its account has no use for a staff sign-in on its setup screen.
    void aLinkedDeviceIsNotOfferedTheStaffSignIn() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        state.saveLocal("api_url", "https://cloud.example.in");
        state.saveLocal("cloud_token", "t");
        SetupController setup;
        setup.setProperty("state", QVariant::fromValue(&state));
        QVERIFY(!setup.offersStaffSignIn());
        StaffSignInController staff;
        staff.setState(&state);
        QVERIFY(!staff.asksAddress());
    }

    // Compares all rows in order for a UPI bill, then looks for the rows that only a second,
    // different bill brings.
    void receiptMirrorsTheBill() {
        Counter c;
        c.state->setSetting("biz_gstin", "29ABCDE1234F1Z5");
        // Two burgers at 100 make 200, and the tax of 10 brings it to 210; the receipt shows that
        // tax as CGST 5.00 and SGST 5.00.
        Totals t{200, 10, 0, 0, 0, 210, 2};
        const BillRecord upi = c.store.db->saveBill(
            {"Asha", "98450", false}, {{"Veg Burger", 2, 100, 5}}, "UPI", "", "Anil", 0, 4, t);
        ReceiptController r;
        r.setProperty("state", QVariant::fromValue(c.state.get()));
        r.setBill(upi);
        QStringList lines;
        for (const QVariant& v : r.rows()) {
            const QVariantMap m = v.toMap();
            // Flattens a row to kind:left=right, leaving out the "=" when there is nothing on the
            // right.
            lines << m["kind"].toString() + ":" + m["left"].toString() +
                         (m["right"].toString().isEmpty() ? "" : "=" + m["right"].toString());
        }
        // Discount and service charge are left out when they are zero, but Round off is shown even
        // at 0.00.
        QCOMPARE(lines, (QStringList{"title:MY RESTAURANT", "text:GSTIN: 29ABCDE1234F1Z5",
                                     "text:INV/25-26/0001 · Table 4", "text:10 Jun 2025, 02:03 PM",
                                     "text:Customer: Asha 98450",
                                     "divider:", "amount:Veg Burger x2=200.00",
                                     "divider:", "amount:Subtotal=200.00", "amount:CGST=5.00",
                                     "amount:SGST=5.00", "amount:Round off=0.00",
                                     "divider:", "total:TOTAL=210.00", "qr:[ UPI QR ]",
                                     "divider:", "text:Thank you. Visit again."}));
        QCOMPARE(r.paidText(), "Paid by UPI · ₹210");
        QVERIFY(r.logo().isEmpty());

        // These figures balance as well: 200 + 9 + 10 - 20 = 199. Unlike the first bill, this one
        // has a discount and a service charge.
        Totals d{200, 9, 10, 0.0, 20, 199, 2};
        r.setBill(c.store.db->saveBill({}, {{"Veg Burger", 2, 100, 5}}, "Cash", "SWG-1", "Anil", 0,
                                       3001, d));
        QStringList kinds;
        for (const QVariant& v : r.rows())
            kinds << v.toMap()["left"].toString();
        QVERIFY(kinds.contains("Discount") && kinds.contains("Service charge"));
        // The QR row belongs to UPI bills; this one was paid in cash.
        QVERIFY(!kinds.contains("[ UPI QR ]"));
        QCOMPARE(r.orderId(), "Order ID SWG-1");
    }

    // The receipt shows the amounts of the printed bill: they add up to TOTAL to the paisa.
    void receiptFiguresAddUp_data() {
        QTest::addColumn<Totals>("totals");
        for (const auto& [name, totals] : fixture::fivePercentBills())
            QTest::newRow(qPrintable(name)) << totals;
    }
    void receiptFiguresAddUp() {
        QFETCH(Totals, totals);
        Counter c;
        ReceiptController r;
        r.setProperty("state", QVariant::fromValue(c.state.get()));
        BillRecord bill = fixture::upiBill();
        // Only the totals are replaced, so the dish rows need not match them; the sums below use
        // the rows after the dishes.
        bill.totals = totals;
        r.setBill(bill);
        const QMap<QString, qint64> shown = receiptAmounts(r.rows());
        const QStringList labels = shown.keys();
        // Looking up a missing label in the map gives 0, so a lost row could slip through the sums
        // unless it is checked first.
        QVERIFY(labels.contains("CGST") && labels.contains("SGST") && labels.contains("TOTAL"));
        // The two halves must give back the tax exactly. A tax of 0.25 is 25 paise, which cannot
        // be halved evenly, so one side has to carry the odd paisa.
        QCOMPARE(shown["CGST"] + shown["SGST"],
                 kelvora::_money(totals.tax).remove('.').toLongLong());
        // value() gives 0 for the rows that a bill may lack. Discount is added, not subtracted,
        // because its row already carries the minus sign.
        QCOMPARE(shown["Subtotal"] + shown.value("Discount") + shown["CGST"] + shown["SGST"] +
                     shown.value("Service charge") + shown["Round off"],
                 shown["TOTAL"]);
        // The stored total is in whole rupees, hence the 100 to compare it in paise.
        QCOMPARE(shown["TOTAL"], totals.total * 100);
    }
};

// The class is declared in a source file, so the moc output has to be included after it, or the
// code that Q_OBJECT declares would be missing at link time.
QTEST_MAIN(TestShellControllers)
#include "tst_shellcontrollers.moc"
