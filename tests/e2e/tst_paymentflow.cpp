/*
 * Takes orders from the table to paper: a test changes a table's order through the state, prints
 * through the jobs, and compares what the two printers received with slips built afresh from the
 * same menu and carts. Each test makes its own counter, so no order, setting or printed job
 * carries over. Printing answers through a future, which a test either waits for at once or keeps
 * open while it changes or pays the order. The tests also fix what happens to the order when a
 * ticket or bill cannot be printed.
 */
#include "models/places.h"
#include "printing/nospooler.h"
#include "printing/printjobs.h"
#include "printing/slips.h"
#include "support/printerpair.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// Keys of order lines are a menu item's id times 1000, so 7000 is item 7.
constexpr qint64 tea = 1000, burger = 3000, naan = 7000, brownie = 8000;

// Runs the event loop in turns of at most 20 ms instead of blocking, because work that answers
// through this thread's loop could not go on otherwise. It has no time limit of its own, so pass
// only futures that are sure to finish.
template <typename T> T wait(QFuture<T> future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// A counter with a real store and two network printers on 127.0.0.1.
struct Counter : TestCounter, PrinterPair {
    // The date puts the bill in the year 25-26 that its number must show. The signed-in cashier's
    // name is printed on the tickets, and the width of 58 goes with the 32 passed to buildKot
    // below.
    Counter() : TestCounter(localTime(2025, 6, 10, 13, 0)) {
        state->addStaff("Ravi", Role::Cashier, "3333");
        state->login("3333");
        connectPrinters(*state);
        state->setSetting("kot_width", "58");
    }
    // Read from the store's clock, not the system's, so that a ticket built for comparison can
    // equal the printed one.
    QDateTime now() const { return toLocalDateTime(store.clock.now()); }
    Printers printers{std::make_shared<NoSpooler>(), systemBluetooth(),
                      std::chrono::milliseconds(3000)};
    // Stays below the printers: members are built in the order of their declaration, and this one
    // takes them as an argument.
    PrintJobs jobs{*state, printers};
};
} // namespace

class TestPaymentFlow : public QObject {
    Q_OBJECT

private slots:
    void rounds_kotsAndAUpiBill() {
        Counter c;
        c.state->change(4, tea, 2);
        c.state->change(4, burger, 1);
        c.state->change(4, naan, 3);
        // A copy from before the brownie is added, since the first ticket must match what the
        // order held at that moment.
        const Cart first = c.state->cartOf(4);
        const KotOutcome one = wait(c.jobs.printKot(4));
        QVERIFY(one.printed && !one.message);
        c.state->change(4, brownie, 1);
        // Of 2 teas, 1 burger, 3 naans and 1 brownie only the brownie is unsent, so the second
        // ticket holds that alone, under the heading "Round 2".
        const KotOutcome two = wait(c.jobs.printKot(4));
        QVERIFY(two.printed);
        QCOMPARE(c.state->roundsOf(4), 2);
        QCOMPARE(c.state->stateOf(4), "cooking");
        const KotOutcome none = wait(c.jobs.printKot(4)); // nothing new: nothing printed
        QVERIFY(!none.printed && !none.message);

        Cart second;
        second.set(brownie, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        QCOMPARE(c.kotPrinter.jobs[0],
                 buildKot(32, c.state->menu(), first, "Ravi", "Table 4", false, c.now()));
        QCOMPARE(c.kotPrinter.jobs[1], buildKot(32, c.state->menu(), second, "Ravi",
                                                "Table 4 · Round 2", false, c.now()));

        // The check below is on the rise in the day's UPI takings, so it holds whatever the store
        // starts with.
        const double before = c.state->today().value("UPI");
        const BillRecord bill = c.state->pay(4, "UPI");
        const PrintResult printed = wait(c.jobs.printBill(bill));
        // An empty result means the bill was printed; a value is the reason it was not.
        QVERIFY(!printed);
        QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
        QCOMPARE(c.billPrinter.jobs[0],
                 buildBill(bill, Business::fromSettings(c.state->settings()), 48));
        QCOMPARE(bill.number, "INV/25-26/0001");
        QCOMPARE(c.state->stateOf(4), "free");
        QCOMPARE(c.state->today().value("UPI"), before + static_cast<double>(bill.totals.total));
    }

    // F8, then the table is paid and the next guests order before the kitchen printer has
    // answered: the late answer leaves them alone, and their first ticket is theirs.
    void aLateTicketAnswerAfterPayment() {
        Counter c;
        c.state->change(4, tea, 2);
        // Not waited for yet, so that the payment and the next guests' tea come before the
        // ticket's result is taken up.
        const QFuture<KotOutcome> hold = c.jobs.printKot(4);
        c.state->pay(4, "Cash");
        c.state->change(4, tea, 1);
        QVERIFY(wait(hold).printed);
        // If the answer for the old 2 teas were booked on the table now, the new tea would count
        // as sent and get no ticket.
        QCOMPARE(c.state->sentQty(4, tea), 0);
        QCOMPARE(c.state->stateOf(4), "new");
        QVERIFY(wait(c.jobs.printKot(4)).printed);
        Cart next;
        next.set(tea, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        // The heading has no round number: the paid order's ticket does not count for the new
        // guests.
        QVERIFY(c.kotPrinter.jobs.contains(
            buildKot(32, c.state->menu(), next, "Ravi", "Table 4", false, c.now())));
    }

    // Hold twice, then pay, before any answer: no dish reaches the kitchen twice.
    void ticketsInFlightNeverRepeatADish() {
        Counter c;
        c.state->change(4, tea, 2);
        const QFuture<KotOutcome> first = c.jobs.printKot(4);
        // The first call has already claimed both teas, although no answer has come, so this one
        // finds nothing to print.
        const QFuture<KotOutcome> again = c.jobs.printKot(4);
        c.state->change(4, naan, 1);
        // Only the naan is unclaimed here. Its ticket is already Round 2, even though the first
        // one is not yet confirmed.
        const QFuture<KotOutcome> atPayment = c.jobs.printKot(4, QString(), false);
        c.state->pay(4, "Cash");
        QVERIFY(wait(first).printed);
        QVERIFY(!wait(again).printed);
        QVERIFY(wait(atPayment).printed);
        Cart teas, naans;
        teas.set(tea, 2);
        naans.set(naan, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        // Both tickets were under way together, so they are looked for by content and not by
        // position.
        QVERIFY(c.kotPrinter.jobs.contains(
            buildKot(32, c.state->menu(), teas, "Ravi", "Table 4", false, c.now())));
        QVERIFY(c.kotPrinter.jobs.contains(
            buildKot(32, c.state->menu(), naans, "Ravi", "Table 4 · Round 2", false, c.now())));
    }

    void aFailedKotChangesNothing() {
        Counter c;
        c.state->setSetting("kot_port", "1"); // nothing listens there
        c.state->change(4, tea, 2);
        const KotOutcome out = wait(c.jobs.printKot(4));
        QVERIFY(!out.printed);
        QCOMPARE(out.message.value_or(""), "Could not reach printer 127.0.0.1:1");
        QCOMPARE(c.state->roundsOf(4), 0);
        QCOMPARE(c.state->stateOf(4), "new");
        // The 2 teas still wait for a ticket and no round is used up, so the next attempt prints
        // them as the first.
        QCOMPARE(cartToJson(c.state->pendingKot(4)), R"({"1000":2})");
    }

    void printersNotSetUp() {
        Counter c;
        c.state->setSetting("kot_host", "");
        // A host of blanks counts as not set up, just like the empty one above.
        c.state->setSetting("bill_host", " ");
        c.state->change(4, tea, 1);
        QCOMPARE(wait(c.jobs.printKot(4)).message.value_or(""), "KOT printer is not set up");
        const BillRecord bill = c.state->pay(4, "Cash");
        QCOMPARE(wait(c.jobs.printBill(bill)).value_or(""), "No printer set up");
        QCOMPARE(c.store.db->rows("SELECT COUNT(*) n FROM bills")[0]["n"].toInt(),
                 1); // stored all the same
    }

    void ticketsOffMarkCookingWithoutPrinting() {
        Counter c;
        c.state->setKotMode(false);
        c.state->change(4, tea, 1);
        const KotOutcome out = wait(c.jobs.printKot(4));
        QVERIFY(!out.printed && !out.message);
        QCOMPARE(c.state->stateOf(4), "cooking");
        // There is no job to poll for when none is expected, so a ticket sent by mistake gets 100
        // ms to arrive.
        QTest::qWait(100);
        QVERIFY(c.kotPrinter.jobs.isEmpty());
    }

    void aCancelledItemPrintsItsTicket() {
        Counter c;
        c.state->addStaff("Priya", Role::Manager, "2222");
        c.state->login("2222");
        c.state->change(6, burger, 1);
        QVERIFY(wait(c.jobs.printKot(6)).printed);
        QCOMPARE(wait(c.jobs.cancelSentItem(6, burger, "2222")).value_or(""), "");
        QCOMPARE(c.state->stateOf(6), "free");
        Cart one;
        one.set(burger, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        // The true makes it a cancellation ticket. It carries the name of the manager now signed
        // in, not the cashier's.
        QCOMPARE(c.kotPrinter.jobs[1],
                 buildKot(32, c.state->menu(), one, "Priya", "Table 6", true, c.now()));

        c.state->change(6, burger, 1);
        QVERIFY(wait(c.jobs.printKot(6)).printed);
        c.state->setSetting("kot_port", "1");
        // The cancellation stands without its ticket: the answer reports the printer, and the
        // table is still freed.
        QCOMPARE(wait(c.jobs.cancelSentItem(6, burger, "2222")).value_or(""),
                 "Cancelled, but the KOT could not print: Could not reach printer 127.0.0.1:1");
        QCOMPARE(c.state->stateOf(6), "free");
    }
};

QTEST_GUILESS_MAIN(TestPaymentFlow)
#include "tst_paymentflow.moc"
