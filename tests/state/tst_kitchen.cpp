// Kitchen tickets whose printer answers late: the bookkeeping of the order they were built for,
// and never anyone else's.
#include "state/appstate.h"
#include "support/kitchen.h"
#include "support/testcounter.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Sample menu: 1 Masala Tea, 3 Veg Burger, 7 Butter Naan.
constexpr qint64 tea = 1000, burger = 3000, naan = 7000;

struct Counter : TestCounter {
    Counter() : TestCounter(localTime(2025, 6, 10, 13, 0)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->login("1111");
    }

    KotTicket hold(qint64 place) {
        const std::optional<KotTicket> ticket = state->openKot(place, QString(), true);
        if (!ticket)
            qFatal("nothing to send");
        return *ticket;
    }
};
} // namespace

class TestKitchen : public QObject {
    Q_OBJECT

private slots:
    // The order a ticket was built for ends or leaves while the printer is busy; the guests who
    // sit down next at that table get a first ticket of their own.
    void aLateAnswerLeavesTheNextOrderAlone_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("paid") << "pay";
        QTest::newRow("emptied") << "empty";
        QTest::newRow("item deleted from the menu") << "delete";
        QTest::newRow("moved to table 5") << "move";
    }
    void aLateAnswerLeavesTheNextOrderAlone() {
        QFETCH(QString, ending);
        Counter c;
        c.state->change(4, tea, 2);
        const KotTicket ticket = c.hold(4);
        if (ending == "pay")
            c.state->pay(4, "Cash");
        else if (ending == "empty")
            for (int i = 0; i < 2; ++i) // the kitchen has them: an admin cancels each
                QCOMPARE(c.state->cancelSentItem(4, tea, "1111").refusal, std::nullopt);
        else if (ending == "delete")
            c.state->deleteItem(*c.state->menuItem(tea / 1000));
        else
            c.state->moveOrder(4, 5);
        QCOMPARE(c.state->stateOf(4), "free");

        c.state->change(4, tea, 1); // the next guests
        c.state->change(4, naan, 1);
        c.state->closeKot(ticket, true);

        QCOMPARE(c.state->sentQty(4, tea), 0);
        QCOMPARE(c.state->stateOf(4), "new");
        QCOMPARE(c.state->roundsOf(4), 0);
        const std::optional<KotTicket> next = c.state->openKot(4, QString(), true);
        QVERIFY(next);
        QCOMPARE(next->title, "Table 4");
        // A deleted dish is no longer on the menu to be ordered.
        QCOMPARE(cartToJson(next->items),
                 ending == "delete" ? R"({"7000":1})" : R"({"1000":1,"7000":1})");
        if (ending == "move") { // the printed ticket counts where the order went
            QCOMPARE(c.state->sentQty(5, tea), 2);
            QCOMPARE(c.state->stateOf(5), "cooking");
            QCOMPARE(c.state->roundsOf(5), 1);
        }
    }

    // Hold twice on a slow printer, then pay: each ticket carries what no other one does; a
    // failed one gives its quantities back for the next.
    void ticketsInFlightNeverCarryTheSameDishes() {
        Counter c;
        c.state->change(4, tea, 2);
        const KotTicket first = c.hold(4);
        QCOMPARE(c.state->sentQty(4, tea), 2);          // taken while printing: not reducible
        QVERIFY(!c.state->openKot(4, QString(), true)); // nothing new to send
        c.state->change(4, tea, 1);
        c.state->change(4, naan, 1);
        const KotTicket second = c.hold(4);
        QCOMPARE(cartToJson(second.items), R"({"1000":1,"7000":1})");
        QCOMPARE(second.title, "Table 4 · Round 2");
        c.state->change(4, burger, 1);
        const std::optional<KotTicket> atPayment = c.state->openKot(4, QString(), false);
        QCOMPARE(cartToJson(atPayment->items), R"({"3000":1})");
        QCOMPARE(atPayment->round, 3);

        c.state->closeKot(first, false); // the first printer failed
        QCOMPARE(cartToJson(c.state->pendingKot(4)), R"({"1000":2,"3000":1})");
        QCOMPARE(c.state->stateOf(4), "new");
        c.state->closeKot(second, true);
        QCOMPARE(c.state->sentQty(4, tea), 1);
        QCOMPARE(c.state->sentQty(4, naan), 1);
        QCOMPARE(c.state->roundsOf(4), 2);
        QCOMPARE(c.state->stateOf(4), "cooking");
        c.state->closeKot(second, true); // a repeated answer counts once
        QCOMPARE(c.state->sentQty(4, tea), 1);
        const KotTicket third = c.hold(4);
        QCOMPARE(cartToJson(third.items), R"({"1000":2,"3000":1})");
        QCOMPARE(third.round, 3);
    }

    // Screens showing "new" learn at once that the kitchen has the order.
    void aPrintedTicketNotifies() {
        Counter c;
        c.state->change(4, tea, 1);
        const KotTicket ticket = c.hold(4);
        QSignalSpy changed(c.state.get(), &AppState::changed);
        c.state->closeKot(ticket, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.state->stateOf(4), "cooking");
    }

    // An order emptied to nothing has ended: the next guests at that table start clean.
    void anEmptiedOrderTakesItsDetailsAlong_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("last item removed") << "remove";
        QTest::newRow("last sent unit cancelled") << "cancel";
        QTest::newRow("its item deleted from the menu") << "delete";
    }
    void anEmptiedOrderTakesItsDetailsAlong() {
        QFETCH(QString, how);
        Counter c;
        c.state->change(4, tea, 1);
        c.state->customerOf(4) = Customer{"Asha", "9845012345", true};
        c.state->setDiscount(4, Discount{true, 10});
        c.state->setOrderRef(4, "X-1");
        if (how == "remove") {
            c.state->change(4, tea, -1);
        } else if (how == "cancel") {
            ticketPrinted(*c.state, 4);
            QVERIFY(!c.state->cancelSentItem(4, tea, "1111").refusal);
        } else {
            c.state->deleteItem(*c.state->menuItem(tea / 1000));
        }
        QVERIFY(!c.state->orderAt(4));
        c.state->change(4, naan, 1);
        QVERIFY(c.state->customerOf(4).isEmpty());
        QVERIFY(!c.state->discountOf(4));
        QCOMPARE(c.state->refOf(4), "");
        QCOMPARE(c.state->totalsOf(4).discount, 0.0);
    }

    // The main device restarts between two rounds of a delivery order: the kitchen gets only
    // the new dish, and the guest the rider needs is still on the order.
    void aRestartChangesNothingTheKitchenSees() {
        Counter c;
        c.state->change(2001, tea, 2);
        c.state->customerOf(2001) = Customer{"Asha", "9845012345", false};
        QCOMPARE(c.state->customerChanged(2001), std::nullopt);
        ticketPrinted(*c.state, 2001);
        c.restart();
        c.state->login("1111");
        c.state->change(2001, naan, 1);
        const KotTicket second = c.hold(2001);
        QCOMPARE(second.items.size(), 1u);
        QCOMPARE(second.items.value(naan), 1);
        QCOMPARE(second.round, 2);
        QCOMPARE(c.state->customerOf(2001).name, "Asha");
        QCOMPARE(c.state->customerOf(2001).phone, "9845012345");
        QCOMPARE(c.state->paymentRefusal(2001, PayMode::Cash), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKitchen)
#include "tst_kitchen.moc"
