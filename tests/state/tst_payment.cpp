/*
 * Drives an AppState and its database through taking payment, voiding a bill and cancelling items
 * the kitchen already has, then checks that memory and the stored rows agree. Each test builds its
 * own Counter, so bill numbers, carts and takings start afresh and the tests do not depend on
 * their order. Most fill an order with change(), act on it, and read back the place's state, the
 * day's figures and the bills table. Two tests make the store refuse new bills, and one makes
 * reading the takings fail, to show on which side of storing the bill a failure counts as unpaid.
 */
#include "models/pricing.h"
#include "state/appstate.h"
#include "support/kitchen.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// Keys of order lines, as they appear in the cart's JSON: two teas are stored as {"1000":2}.
constexpr qint64 tea = 1000, biryani = 6000;

// The PINs below are what tests pass to login() and as approval. There are two managers so that a
// test can tell a person's own PIN from another manager's. The date lies in the year that bill
// numbers show as 25-26.
struct Counter : TestCounter {
    Counter() : TestCounter(localTime(2025, 6, 10, 13, 0)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->addStaff("Priya", Role::Manager, "2222");
        state->addStaff("Ravi", Role::Cashier, "3333");
        state->addStaff("Meena", Role::Manager, "4444");
    }
};
} // namespace

class TestPayment : public QObject {
    Q_OBJECT

private slots:
    // The cashier signs in first to show the discount refused, and again before paying so that the
    // bill's staff is Ravi, not the manager who gave the discount.
    void payingFreesThePlaceAndMovesTheTakings() {
        Counter c;
        c.state->login("3333");
        c.state->change(4, tea, 2);
        c.state->change(4, biryani, 1);
        c.state->customerOf(4) = Customer{"Asha", "9845012345", true};
        QCOMPARE(c.state->setDiscount(4, Discount{false, 10}),
                 "Only a manager or the owner gives discounts");
        c.state->login("2222"); // the manager gives it
        QCOMPARE(c.state->setDiscount(4, Discount{false, 10}), std::nullopt);
        c.state->login("3333");
        const BillRecord bill = c.state->pay(4, "UPI");
        QCOMPARE(bill.number, "INV/25-26/0001");
        QCOMPARE(bill.lines.size(), 2u);
        QCOMPARE(bill.lines[1].name, "Chicken Biryani");
        // With false the 10 is an amount, not a percentage: two biryanis cost 520 in the Swiggy
        // test, so ten percent here would be at least 26.
        QCOMPARE(bill.totals.discount, 10.0);
        QCOMPARE(c.state->stateOf(4), "free");
        QVERIFY(!c.state->discountOf(4));
        QVERIFY(c.state->customerOf(4).isEmpty());
        QVERIFY(c.store.db->loadCarts().empty());
        // The quotes are part of the search, so that a key such as "14" does not count as place 4.
        // The next check makes sure the stored copy was cleared along with the one in memory.
        QVERIFY(!c.state->s("ometa").contains("\"4\""));
        QCOMPARE(c.store.db->loadSettings().value("ometa"), c.state->s("ometa"));
        QCOMPARE(c.state->today().value("UPI"), static_cast<double>(bill.totals.total));
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(row["staff"].toString(), "Ravi");
        // The place forgets its customer on payment, but the name stays in the store under the
        // phone number.
        QCOMPARE(c.store.db->customerName("9845012345"), std::optional<QString>("Asha"));
    }

    // Tax and commission are settings for each source, and place 3002 takes those of Swiggy. The
    // name given to pay() goes on the bill as its staff, though Deepak is not among the counter's
    // people.
    void swiggyWithoutGst() {
        Counter c;
        c.state->setSetting("gst_Swiggy", "0");
        c.state->setSetting("commission_Swiggy", "18.5");
        c.state->change(3002, biryani, 2);
        c.state->setOrderRef(3002, "SWG-4471");
        const BillRecord bill = c.state->pay(3002, "Online (Swiggy)", "Deepak");
        QCOMPARE(bill.totals.tax, 0.0);
        QCOMPARE(bill.lines[0].gst, 0);
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(row["mode"].toString(), "Online (Swiggy)");
        QCOMPARE(row["platform_id"].toString(), "SWG-4471");
        QCOMPARE(row["source"].toString(), "Swiggy");
        QCOMPARE(row["staff"].toString(), "Deepak");
        // Two biryanis without tax make 520, and 18.5 percent of that is 96.2.
        QCOMPARE(row["commission"].toDouble(), 520 * 18.5 / 100);
        QVERIFY(!c.state->orderAt(3002));
        // The bill keeps the full mode "Online (Swiggy)", while the day's figures add it up under
        // "Online".
        QCOMPARE(c.state->today().value("Online"), 520.0);
    }

    void aFailedPaymentLeavesTheOrder() {
        Counter c;
        c.state->change(4, tea, 2);
        refuseWrites(*c.store.db, "BEFORE INSERT ON bills");
        // pay() lets the store's exception through; takePayment() turns the same failure into a
        // refusal. Here both the place's state and its stored cart must survive the throw.
        QVERIFY_THROWS_EXCEPTION(std::exception, c.state->pay(4, "Cash"));
        QCOMPARE(c.state->stateOf(4), "new");
        QCOMPARE(cartToJson(*c.store.db->loadCarts().get(4)), R"({"1000":2})");
    }

    // Paying at the counter: its rules answer before anything is stored.
    void paymentRules_data() {
        QTest::addColumn<qint64>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        // The mode travels as an int and is cast back to PayMode in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("needsCustomer");
        const int cash = int(PayMode::Cash), online = int(PayMode::Online);
        QTest::newRow("table, cash") << 4LL << ""
                                     << "" << cash << "" << false;
        // Place 5 stands for the empty order: the test adds a tea to the other places only.
        QTest::newRow("empty order")
            << 5LL << ""
            << "" << cash << "Nothing to pay: the order has no items" << false;
        QTest::newRow("delivery without a customer")
            << 2001LL << ""
            << "" << cash << "Home delivery needs customer name and phone" << true;
        // The phone is a single space, so a blank one must count as missing.
        QTest::newRow("delivery without a phone")
            << 2001LL << "Asha"
            << " " << cash << "Home delivery needs customer name and phone" << true;
        QTest::newRow("delivery with both") << 2001LL << "Asha"
                                            << "9845012345" << cash << "" << false;
        QTest::newRow("Swiggy in cash") << 3001LL << ""
                                        << "" << cash << "Swiggy orders are paid online" << false;
        QTest::newRow("Swiggy online") << 3001LL << ""
                                       << "" << online << "" << false;
        QTest::newRow("a table online")
            << 4LL << ""
            << "" << online << "Only delivery-app orders are paid online" << false;
    }
    void paymentRules() {
        QFETCH(qint64, place);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        QFETCH(bool, needsCustomer);
        Counter c;
        if (place != 5)
            c.state->change(place, tea, 1);
        if (!name.isEmpty() || !phone.isEmpty())
            c.state->customerOf(place) = Customer{name, phone, false};
        const Payment paid = c.state->takePayment(place, PayMode(mode));
        // An empty expected text means no refusal, and the checks below derive the rest from it: a
        // bill exists and one row is stored exactly when nothing was refused.
        QCOMPARE(paid.refusal.value_or(""), refusal);
        QCOMPARE(paid.needsCustomer, needsCustomer);
        QCOMPARE(paid.bill.has_value(), refusal.isEmpty());
        QCOMPARE(c.store.db->rows("SELECT id FROM bills").size(), refusal.isEmpty() ? 1u : 0u);
        // The condition reads as (no refusal, or place 5) ? "free" : "new". A table paid online is
        // refused and stays "new"; place 5 is refused too but was never anything but free.
        QCOMPARE(c.state->stateOf(place), refusal.isEmpty() || place == 5 ? "free" : "new");
        if (paid.bill && PayMode(mode) == PayMode::Online)
            QCOMPARE(paid.bill->mode, "Online (Swiggy)");
    }

    // A store failure before the bill is stored is a refusal; the order stays for another try.
    void aPaymentNotStoredIsRefused() {
        Counter c;
        c.state->change(4, tea, 2);
        refuseWrites(*c.store.db, "BEFORE INSERT ON bills");
        const Payment paid = c.state->takePayment(4, PayMode::Cash);
        QVERIFY(!paid.bill);
        QCOMPARE(paid.refusal.value_or(""), "Payment not saved: disk is full");
        QCOMPARE(cartToJson(c.state->cartOf(4)), R"({"1000":2})");
    }

    // Once the bill is stored the payment is done: a failure after it is reported as what it
    // is, never as an unpaid bill that the cashier would charge again.
    void aFailureAfterTheBillIsNotAnUnpaidBill() {
        Counter c;
        c.state->change(4, tea, 2);
        c.store.clock.set(localTime(2025, 6, 11, 10, 0)); // the next day: takings are read again
        // A bill whose total makes the sum of the day overflow, so that reading fails.
        c.store.db->exec("INSERT INTO bills(fy, seq, table_id, mode, total, created_at, uid, "
                         "updated_at) VALUES('25-26', 99, 1, 'Cash', 9223372036854775807, "
                         "'2025-06-11T09:00:00.000', 'x', 0)");
        const Payment paid = c.state->takePayment(4, PayMode::Cash);
        QVERIFY(!paid.refusal);
        QVERIFY(paid.bill);
        QVERIFY(paid.afterwards.value_or("").startsWith("Today's takings could not be read: "));
        QCOMPARE(c.state->stateOf(4), "free");
        QCOMPARE(c.store.db->rows("SELECT id FROM bills WHERE table_id = 4").size(), 1u);
    }

    // Today's figures follow each paid bill; the first payment of a new day starts from the
    // stored bills of that day.
    void todaysFiguresFollowPaymentsAndDays() {
        Counter c;
        c.state->change(4, tea, 2);
        c.state->pay(4, "Cash");
        c.state->change(4, tea, 1);
        // pay() takes this mode for a table, which takePayment() refuses: the counter's rules are
        // kept in takePayment(), not here.
        c.state->pay(4, "Online (Swiggy)");
        QCOMPARE(c.state->today().value("Cash"), 32.0);
        QCOMPARE(c.state->today().value("Online"), 16.0);
        QCOMPARE(c.state->today().value("count"), 2.0);
        // The running figures must equal a fresh sum of the stored bills.
        QCOMPARE(c.state->today(), c.store.db->todaySummary());
        c.store.clock.set(localTime(2025, 6, 11, 9, 0));
        c.state->change(4, tea, 1);
        c.state->pay(4, "UPI");
        // Only the new day's tea counts: 16, not 64 with the 48 of the day before.
        QCOMPARE(c.state->today().value("total"), 16.0);
        QCOMPARE(c.state->today(), c.store.db->todaySummary());
    }

    // A cashier's PIN and an unknown one get the same answer, and a reason of spaces is refused
    // even with a valid PIN. The takings must still be 32 after all three refusals. The accepted
    // reason is trimmed before it reaches the audit line.
    void voidRefusalsAndAVoid() {
        Counter c;
        c.state->change(4, tea, 2);
        c.state->pay(4, "Cash");
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(c.state->voidBill(row, "Wrong table", "3333").value_or(""),
                 "Manager or Admin PIN required");
        QCOMPARE(c.state->voidBill(row, "Wrong table", "9999").value_or(""),
                 "Manager or Admin PIN required");
        QCOMPARE(c.state->voidBill(row, "   ", "2222").value_or(""), "Reason is required");
        QCOMPARE(c.state->today().value("Cash"), 32.0);
        QVERIFY(!c.state->voidBill(row, " Wrong table ",
                                   "4444")); // any manager, not just the signed-in one
        QCOMPARE(c.lastAudit(),
                 "Bill voided|INV/25-26/0001, Rs 32, reason: Wrong table, approved by Meena");
        QCOMPARE(c.state->today().value("Cash"), 0.0);
        QCOMPARE(c.store.db->rows("SELECT void_by FROM bills")[0]["void_by"].toString(), "Meena");
    }

    // Unlike voiding a bill, this takes only the signed-in manager's own PIN. The first row shows
    // that a cashier is refused for the role, even with a manager's valid PIN.
    void cancellingASentItem_data() {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("answer");
        QTest::newRow("cashier, whatever the PIN")
            << "3333"
            << "2222"
            << "Only a manager can cancel an item that is already with the kitchen";
        QTest::newRow("another manager's PIN") << "2222"
                                               << "4444"
                                               << "Manager or Admin PIN required";
        QTest::newRow("empty PIN") << "2222"
                                   << ""
                                   << "Manager or Admin PIN required";
        QTest::newRow("wrong PIN") << "2222"
                                   << "2223"
                                   << "Manager or Admin PIN required";
        QTest::newRow("own PIN") << "2222"
                                 << "2222"
                                 << "";
    }
    void cancellingASentItem() {
        QFETCH(QString, signedIn);
        QFETCH(QString, pin);
        QFETCH(QString, answer);
        Counter c;
        c.state->login(signedIn);
        c.state->change(4, tea, 2);
        ticketPrinted(*c.state, 4);
        c.state->setSetting("kot_host", "127.0.0.1");
        const AppState::Cancellation result = c.state->cancelSentItem(4, tea, pin);
        QCOMPARE(result.refusal.value_or(""), answer);
        // One call cancels one unit: of two teas sent, one remains both in the cart and in the
        // sent count. A refusal leaves both at 2.
        QCOMPARE(c.state->cartOf(4).value(tea), answer.isEmpty() ? 1 : 2);
        QCOMPARE(c.state->sentQty(4, tea), answer.isEmpty() ? 1 : 2);
        if (answer.isEmpty()) {
            QVERIFY(result.ticket.queued()); // the CANCELLED ticket
            QCOMPARE(c.lastAudit(), "Sent item cancelled|Table 4: Masala Tea, approved by Priya");
        }
    }

    void cancellingTheLastUnitFreesThePlace() {
        Counter c;
        c.state->login("1111");
        c.state->change(7, tea, 1);
        ticketPrinted(*c.state, 7);
        // A right PIN does not help when the item is not in the order.
        QCOMPARE(c.state->cancelSentItem(7, biryani, "1111").refusal.value_or(""),
                 "Item not in this order");
        const AppState::Cancellation result = c.state->cancelSentItem(7, tea, "1111");
        QVERIFY(!result.refusal);
        QCOMPARE(result.approver, "Anil");
        // Cancelling the only unit leaves no empty order behind: the place is free and its stored
        // cart is gone.
        QCOMPARE(c.state->stateOf(7), "free");
        QVERIFY(!c.state->orderAt(7));
        QVERIFY(c.store.db->loadCarts().empty());
    }

    void sendingWithTicketsOff() {
        Counter c;
        c.state->setKotMode(false);
        c.state->change(4, tea, 1);
        c.state->holdOrder(4);
        QCOMPARE(c.state->stateOf(4), "cooking");
        QCOMPARE(c.state->sentQty(4, tea), 0); // nothing counts as sent
        c.state->setOrderState(4, "ready");
        // Holding again must not send an order that is ready back to "cooking".
        c.state->holdOrder(4);
        QCOMPARE(c.state->stateOf(4), "ready");
    }

    void approvers() {
        Counter c;
        QCOMPARE(c.state->approverFor("2222")->name, "Priya");
        // A cashier's valid PIN and an empty one both find no approver.
        QVERIFY(!c.state->approverFor("3333"));
        QVERIFY(!c.state->approverFor(""));
    }
};

// Runs the tests without a GUI application. The .moc include after it is needed because a class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPayment)
#include "tst_payment.moc"
