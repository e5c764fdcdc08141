/*
 * Runs a counter's orders through kitchen tickets, payment and cancellation, and compares what two
 * local printers receive, byte for byte, with slips built again from the same data. Orders go in
 * through `state`; tickets and bills come out through `jobs`, whose futures `wait` sees through to
 * their end. An outcome and the printer's bytes are checked separately, so job counts are polled
 * before a job is read by its index. Each test builds its own Counter, so table 4 starts free and
 * round counts start over.
 */
#include "models/places.h"
#include "printing/nospooler.h"
#include "printing/printjobs.h"
#include "printing/slips.h"
#include "support/printerpair.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// Cart keys carry the menu item's id in the thousands: 7000 is item 7 with no options.
constexpr qint64 tea = 1000, burger = 3000, naan = 7000, brownie = 8000;

// Keeps this thread's event loop running while the work goes on; calling `result()` straight away
// would block the thread and hold up whatever needs its events. The loop has no time limit of its
// own.
template <typename T> T wait(QFuture<T> future) {
    // The 20 ms caps one pass over pending events; it is not a sleep, so an idle pass returns at
    // once and the future is checked again.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// A counter with a real store and two network printers on 127.0.0.1.
struct Counter : TestCounter, PrinterPair {
    // Expected slips are built with `now()` after the real ones were printed, so the two match
    // only while this clock still shows the same printed time.
    Counter() : TestCounter(localTime(2025, 6, 10, 13, 0)) {
        state->addStaff("Ravi", Role::Cashier, "3333");
        // Login goes by the PIN alone, so Ravi has to be added first. His name is then expected on
        // the tickets.
        state->login("3333");
        connectPrinters(*state);
        // Goes with the width of 32 passed to buildKot throughout; bills are rebuilt at 48.
        state->setSetting("kot_width", "58");
    }
    QDateTime now() const { return toLocalDateTime(store.clock.now()); }
    Printers printers{std::make_shared<NoSpooler>(), systemBluetooth(),
                      std::chrono::milliseconds(3000)};
    // Declared after `printers` because members are built in this order and destroyed in reverse;
    // `state` comes from a base and is there before both.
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
        // A copy taken before the brownie is added: the first ticket must match these three
        // dishes, not the cart as it stands later.
        const Cart first = c.state->cartOf(4);
        const KotOutcome one = wait(c.jobs.printKot(4));
        QVERIFY(one.printed && !one.message);
        c.state->change(4, brownie, 1);
        // The cart now holds 2 teas, 1 burger, 3 naans and 1 brownie, of which all but the brownie
        // went out before, so this ticket carries the brownie alone.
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

        const double before = c.state->today().value("UPI");
        const Payment paid = c.state->takePayment(4, PayMode::Upi);
        QVERIFY(paid.bill);
        const BillRecord& bill = *paid.bill;
        // An empty outcome means the bill printed; a value would hold the problem.
        QVERIFY(!wait(c.jobs.slipOutcome(paid.billPrint)));
        QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
        QCOMPARE(c.billPrinter.jobs[0],
                 buildBill(bill, Business::fromSettings(c.state->settings()), 48));
        QCOMPARE(bill.number, "INV/25-26/0001");
        QCOMPARE(c.state->stateOf(4), "free");
        QCOMPARE(c.state->today().value("UPI"), before + static_cast<double>(bill.totals.total));
    }

    // F8, then the table is paid and the next guests order before the kitchen printer has
    // answered: their first ticket is theirs, titled as a first round.
    void theNextGuestsGetTheirOwnFirstTicket() {
        Counter c;
        c.state->change(4, tea, 2);
        // Deliberately not waited for: payment and the next order must come before the ticket's
        // outcome is known.
        const QFuture<KotOutcome> hold = c.jobs.printKot(4);
        c.state->pay(4, "Cash");
        c.state->change(4, tea, 1);
        // Had the paid order's two sent teas carried over, the new guests' one tea would count as
        // sent and get no ticket.
        QCOMPARE(c.state->sentQty(4, tea), 0);
        QCOMPARE(c.state->stateOf(4), "new");
        QVERIFY(wait(c.jobs.printKot(4)).printed);
        QVERIFY(wait(hold).printed);
        Cart next;
        next.set(tea, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        // Looks for the ticket at either position, since the order in which the two arrive is not
        // the point here.
        QVERIFY(c.kotPrinter.jobs.contains(
            buildKot(32, c.state->menu(), next, "Ravi", "Table 4", false, c.now())));
    }

    // Hold twice, then pay with one more dish: no dish reaches the kitchen twice, and the
    // payment's last ticket is round 2.
    void noDishReachesTheKitchenTwice() {
        Counter c;
        c.state->change(4, tea, 2);
        const QFuture<KotOutcome> first = c.jobs.printKot(4);
        // The first call has already claimed both teas, so this one finds nothing left to send and
        // reports `printed` as false.
        const QFuture<KotOutcome> again = c.jobs.printKot(4);
        c.state->change(4, naan, 1);
        // The naan was added after both holds, so the payment itself sends it and returns that
        // ticket beside the bill.
        const Payment paid = c.state->takePayment(4, PayMode::Cash);
        QVERIFY(wait(first).printed);
        QVERIFY(!wait(again).printed);
        QVERIFY(wait(c.jobs.ticketOutcome(paid.ticket)).printed);
        Cart teas, naans;
        teas.set(tea, 2);
        naans.set(naan, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        QCOMPARE(c.kotPrinter.jobs[0],
                 buildKot(32, c.state->menu(), teas, "Ravi", "Table 4", false, c.now()));
        QCOMPARE(c.kotPrinter.jobs[1],
                 buildKot(32, c.state->menu(), naans, "Ravi", "Table 4 · Round 2", false, c.now()));
    }

    // The kitchen printer is unreachable: the ticket stays queued, the counter is told, and it
    // prints once the printer is back, by itself or at Retry, exactly once.
    void aFailedKotIsKeptAndPrintsLater() {
        Counter c;
        c.state->setSetting("kot_port", "1"); // nothing listens there
        c.state->change(4, tea, 2);
        const KotOutcome out = wait(c.jobs.printKot(4));
        QVERIFY(!out.printed);
        QCOMPARE(out.message.value_or(""), "Could not reach printer 127.0.0.1:1");
        QCOMPARE(c.state->sentQty(4, tea), 2); // the kitchen gets it, however late
        QCOMPARE(c.jobs.queue().problems().size(), 1u);
        QCOMPARE(c.jobs.queue().problems()[0].what, "KOT Table 4");
        QCOMPARE(c.jobs.queue().problems()[0].problem, "Could not reach printer 127.0.0.1:1");
        c.connectPrinters(*c.state);
        // Asks for the retry now rather than waiting for the queue's own next attempt.
        c.jobs.queue().retryNow();
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        // Polled apart from the printer's job: the bytes can arrive before the queue has struck
        // the ticket off. The stored queue must be empty too, or a later run would find the ticket
        // again.
        QTRY_VERIFY(c.jobs.queue().problems().empty());
        QVERIFY(c.store.db->printQueue().empty());
        Cart teas;
        teas.set(tea, 2);
        QCOMPARE(c.kotPrinter.jobs[0],
                 buildKot(32, c.state->menu(), teas, "Ravi", "Table 4", false, c.now()));
    }

    // The program stopped while a ticket was on its way: the next run prints it again, marked
    // as a reprint, so the kitchen sees the repeat for what it is.
    void aTicketInterruptedOnItsWayPrintsAgainMarked() {
        Counter c;
        c.state->setSetting("kot_port", "1");
        c.state->change(4, tea, 1);
        // The failed print is wanted for what it leaves behind: one stored row to mark as started.
        wait(c.jobs.printKot(4));
        const std::vector<Db::PrintRow> rows = c.store.db->printQueue();
        QCOMPARE(rows.size(), 1u);
        c.store.db->printStarting(rows[0].id); // as a crash in the middle of its send leaves it
        c.connectPrinters(*c.state);
        c.store.db->retryPrintsNow();
        // Stands for the next run. No printKot is called on it, so the ticket can come only from
        // the stored queue.
        PrintJobs afterRestart{*c.state, c.printers};
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        const QByteArray printed = c.kotPrinter.jobs[0];
        QVERIFY(printed.contains("REPRINT"));
        Cart one;
        one.set(tea, 1);
        const QByteArray plain =
            buildKot(32, c.state->menu(), one, "Ravi", "Table 4", false, c.now());
        QVERIFY(printed.endsWith(plain.mid(2))); // the whole ticket follows the mark
        QTRY_VERIFY(c.store.db->printQueue().empty());
    }

    void printersNotSetUp() {
        Counter c;
        // An empty host and one of blanks alone both have to count as no printer.
        c.state->setSetting("kot_host", "");
        c.state->setSetting("bill_host", " ");
        c.state->change(4, tea, 1);
        QCOMPARE(wait(c.jobs.printKot(4)).message.value_or(""), "KOT printer is not set up");
        const Payment paid = c.state->takePayment(4, PayMode::Cash);
        // The slip queued by the payment and a bill printed on request must report the same
        // problem.
        for (const SlipOutcome& bill :
             {wait(c.jobs.slipOutcome(paid.billPrint)), wait(c.jobs.printBill(*paid.bill))}) {
            QVERIFY(bill && bill->problem == PrintProblem::NotSetUp);
            QCOMPARE(bill->text, "No printer set up");
        }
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
        // A ticket that should not come cannot be polled for, so a stray one gets 100 ms to show
        // up.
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
        // The burger was the table's only dish, so cancelling it ends the order.
        QCOMPARE(c.state->stateOf(6), "free");
        Cart one;
        one.set(burger, 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 2);
        // Job 0 is the order's own ticket. The `true` builds the cancelled form, under the name of
        // Priya, who is logged in now.
        QCOMPARE(c.kotPrinter.jobs[1],
                 buildKot(32, c.state->menu(), one, "Priya", "Table 6", true, c.now()));

        c.state->change(6, burger, 1);
        QVERIFY(wait(c.jobs.printKot(6)).printed);
        // Broken only after the second burger's ticket has printed, so the cancellation ticket is
        // the one that fails. The item is cancelled even so, and the message says both.
        c.state->setSetting("kot_port", "1");
        QCOMPARE(wait(c.jobs.cancelSentItem(6, burger, "2222")).value_or(""),
                 "Cancelled, but the KOT could not print: Could not reach printer 127.0.0.1:1");
        QCOMPARE(c.state->stateOf(6), "free");
    }
};

QTEST_GUILESS_MAIN(TestPaymentFlow)
#include "tst_paymentflow.moc"
