// Kitchen tickets: what a ticket carries is decided and stored with the order's bookkeeping in
// one transaction, so a restart or a store failure never sends a dish twice or loses one.
#include "state/appstate.h"
#include "state/ticketslip.h"
#include "support/kitchen.h"
#include "support/testcounter.h"
#include "support/teststore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Sample menu: 1 Masala Tea, 3 Veg Burger, 7 Butter Naan.
constexpr qint64 tea = 1000, burger = 3000, naan = 7000;

struct Counter : TestCounter {
    Counter() : TestCounter(localTime(2025, 6, 10, 13, 0)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->login("1111");
        state->setSetting("kot_host", "127.0.0.1");
    }

    // The tickets the print queue holds, oldest first.
    std::vector<TicketSlip> queued() const {
        std::vector<TicketSlip> slips;
        for (const Db::PrintRow& row : store.db->printQueue())
            if (const std::optional<TicketSlip> slip = TicketSlip::fromJson(row.body))
                slips.push_back(*slip);
        return slips;
    }
};
} // namespace

class TestKitchen : public QObject {
    Q_OBJECT

private slots:
    // F8 queues the ticket of what the kitchen does not have and counts it as sent at once:
    // a second F8 has nothing to send, the next dish makes round 2.
    void aHoldQueuesItsTicketWithTheOrder() {
        Counter c;
        c.state->change(4, tea, 2);
        c.state->change(4, burger, 1);
        QSignalSpy queued(c.state.get(), &AppState::slipQueued);
        QVERIFY(!c.state->holdOrder(4).refusal);
        QCOMPARE(queued.count(), 1);
        QCOMPARE(c.state->sentQty(4, tea), 2);
        QCOMPARE(c.state->roundsOf(4), 1);
        QCOMPARE(c.state->stateOf(4), "cooking");
        QVERIFY(!c.state->holdOrder(4).ticket.queued()); // nothing new
        c.state->change(4, naan, 1);
        QVERIFY(c.state->holdOrder(4).ticket.queued());
        const std::vector<TicketSlip> slips = c.queued();
        QCOMPARE(slips.size(), 2u);
        QCOMPARE(slips[0].title, "Table 4");
        QCOMPARE(cartToJson(slips[0].items), R"({"1000":2,"3000":1})");
        QCOMPARE(slips[0].name, "Anil");
        QCOMPARE(slips[1].title, "Table 4 · Round 2");
        QCOMPARE(cartToJson(slips[1].items), R"({"7000":1})");
    }

    // Without a KOT printer nothing is queued and nothing counts as sent; with tickets off a
    // new order only becomes cooking.
    void aHoldWithNowhereToPrint() {
        Counter c;
        c.state->setSetting("kot_host", " ");
        c.state->change(4, tea, 1);
        QCOMPARE(c.state->holdOrder(4).refusal.value_or(""), "KOT printer is not set up");
        QCOMPARE(c.state->sentQty(4, tea), 0);
        QCOMPARE(c.state->stateOf(4), "new");
        c.state->setKotMode(false);
        QVERIFY(!c.state->holdOrder(4).refusal);
        QCOMPARE(c.state->stateOf(4), "cooking");
        QCOMPARE(c.state->sentQty(4, tea), 0);
        QVERIFY(c.queued().empty());
    }

    // The store refuses the ticket: the order's bookkeeping, written in the same transaction,
    // is not kept either, on screen or in the file.
    void aHoldTheStoreRefusesQueuesNothing() {
        Counter c;
        c.state->change(4, tea, 1);
        refuseWrites(*c.store.db, "BEFORE INSERT ON print_queue");
        QVERIFY(c.state->holdOrder(4).refusal);
        allowWrites(*c.store.db);
        QCOMPARE(c.state->sentQty(4, tea), 0);
        QCOMPARE(c.state->roundsOf(4), 0);
        QVERIFY(c.queued().empty());
        c.restart();
        QCOMPARE(c.state->sentQty(4, tea), 0);
    }

    // A cancelled unit of a dish the kitchen has is stored with what the kitchen has left: after
    // a restart the dish added after the ticket is still the one to send.
    void aCancellationIsKeptWithTheKitchensQuantities() {
        Counter c;
        c.state->change(4, tea, 2);
        QVERIFY(c.state->holdOrder(4).ticket.queued());
        c.state->change(4, tea, 1);
        QVERIFY(!c.state->cancelSentItem(4, tea, "1111").refusal);
        QCOMPARE(c.state->sentQty(4, tea), 1);
        c.restart();
        QCOMPARE(c.state->cartOf(4).value(tea), 2);
        QCOMPARE(c.state->sentQty(4, tea), 1);
        QCOMPARE(cartToJson(c.state->pendingKot(4)), R"({"1000":1})");
    }

    // A paid order's last ticket and bill are queued in the bill's own transaction.
    void aPaymentQueuesItsLastTicketAndBill() {
        Counter c;
        c.state->setSetting("bill_host", "127.0.0.1");
        c.state->change(4, tea, 1);
        ticketPrinted(*c.state, 4);
        c.state->change(4, naan, 2);
        const Payment paid = c.state->takePayment(4, PayMode::Cash);
        QVERIFY(paid.bill && paid.ticket.queued() && paid.billPrint.queued());
        const std::vector<Db::PrintRow> rows = c.store.db->printQueue();
        QCOMPARE(rows.size(), 2u);
        QCOMPARE(rows[0].kind, "kot");
        QCOMPARE(TicketSlip::fromJson(rows[0].body)->title, "Table 4 · Round 2");
        QCOMPARE(cartToJson(TicketSlip::fromJson(rows[0].body)->items), R"({"7000":2})");
        QCOMPARE(rows[1].kind, "bill");
        QCOMPARE(rows[1].body, QString(R"({"bill":%1})").arg(paid.bill->id));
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
        QVERIFY(c.state->holdOrder(2001).ticket.queued());
        const std::vector<TicketSlip> slips = c.queued();
        QCOMPARE(slips.size(), 1u);
        QCOMPARE(cartToJson(slips[0].items), R"({"7000":1})");
        QCOMPARE(slips[0].title, "Delivery #1 · Round 2");
        QCOMPARE(c.state->customerOf(2001).name, "Asha");
        QCOMPARE(c.state->customerOf(2001).phone, "9845012345");
        QCOMPARE(c.state->paymentRefusal(2001, PayMode::Cash), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKitchen)
#include "tst_kitchen.moc"
