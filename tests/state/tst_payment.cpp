#include "models/pricing.h"
#include "state/appstate.h"
#include "support/teststore.h"

#include <QtTest>

namespace {
constexpr qint64 tea = 1000, biryani = 6000;

struct Counter {
    Counter() : store(localTime(2025, 6, 10, 13, 0)), state(*store.db, store.clock) {
        state.load();
        state.addStaff("Anil", Role::Admin, "1111");
        state.addStaff("Priya", Role::Manager, "2222");
        state.addStaff("Ravi", Role::Cashier, "3333");
        state.addStaff("Meena", Role::Manager, "4444");
    }
    TestStore store;
    AppState state;
    QString lastAudit() {
        const Row r = store.db->rows("SELECT * FROM audit_log ORDER BY id DESC LIMIT 1")[0];
        return r["action"].toString() + '|' + r["detail"].toString();
    }
};
} // namespace

class TestPayment : public QObject {
    Q_OBJECT

private slots:
    void payingFreesThePlaceAndMovesTheTakings() {
        Counter c;
        c.state.login("3333");
        c.state.change(4, tea, 2);
        c.state.change(4, biryani, 1);
        c.state.customerOf(4) = Customer{"Asha", "9845012345", true};
        c.state.setDiscount(4, Discount{false, 10});
        const BillRecord bill = c.state.pay(4, "UPI");
        QCOMPARE(bill.number, "INV/25-26/0001");
        QCOMPARE(bill.lines.size(), 2u);
        QCOMPARE(bill.lines[1].name, "Chicken Biryani");
        QCOMPARE(bill.totals.discount, 10.0);
        QCOMPARE(c.state.stateOf(4), "free");
        QVERIFY(!c.state.discountOf(4));
        QVERIFY(c.state.customerOf(4).isEmpty());
        QVERIFY(c.store.db->loadCarts().empty());
        QVERIFY(!c.state.s("ometa").contains("\"4\""));
        QCOMPARE(c.store.db->loadSettings().value("ometa"), c.state.s("ometa"));
        QCOMPARE(c.state.today().value("UPI"), static_cast<double>(bill.totals.total));
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(row["staff"].toString(), "Ravi");
        QCOMPARE(c.store.db->customerName("9845012345"), std::optional<QString>("Asha"));
    }

    void swiggyWithoutGst() {
        Counter c;
        c.state.setSetting("gst_Swiggy", "0");
        c.state.setSetting("commission_Swiggy", "18.5");
        c.state.change(3002, biryani, 2);
        c.state.setOrderRef(3002, "SWG-4471");
        const BillRecord bill = c.state.pay(3002, "Online (Swiggy)", "Deepak");
        QCOMPARE(bill.totals.tax, 0.0);
        QCOMPARE(bill.lines[0].gst, 0);
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(row["mode"].toString(), "Online (Swiggy)");
        QCOMPARE(row["platform_id"].toString(), "SWG-4471");
        QCOMPARE(row["source"].toString(), "Swiggy");
        QCOMPARE(row["staff"].toString(), "Deepak");
        QCOMPARE(row["commission"].toDouble(), 520 * 18.5 / 100);
        QVERIFY(!c.state.refs().contains(3002));
        QCOMPARE(c.state.today().value("Online"), 520.0);
    }

    void aFailedPaymentLeavesTheOrder() {
        Counter c;
        c.state.change(4, tea, 2);
        c.store.db->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON bills BEGIN SELECT "
                         "RAISE(ABORT, 'disk is full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, c.state.pay(4, "Cash"));
        QCOMPARE(c.state.stateOf(4), "new");
        QCOMPARE(cartToJson(*c.store.db->loadCarts().get(4)), R"({"1000":2})");
    }

    void voidRefusalsAndAVoid() {
        Counter c;
        c.state.change(4, tea, 2);
        c.state.pay(4, "Cash");
        const Row row = c.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(c.state.voidBill(row, "Wrong table", "3333").value_or(""),
                 "Manager or Admin PIN required");
        QCOMPARE(c.state.voidBill(row, "Wrong table", "9999").value_or(""),
                 "Manager or Admin PIN required");
        QCOMPARE(c.state.voidBill(row, "   ", "2222").value_or(""), "Reason is required");
        QCOMPARE(c.state.today().value("Cash"), 32.0);
        QVERIFY(!c.state.voidBill(row, " Wrong table ",
                                  "4444")); // any manager, not just the signed-in one
        QCOMPARE(c.lastAudit(),
                 "Bill voided|INV/25-26/0001, Rs 32, reason: Wrong table, approved by Meena");
        QCOMPARE(c.state.today().value("Cash"), 0.0);
        QCOMPARE(c.store.db->rows("SELECT void_by FROM bills")[0]["void_by"].toString(), "Meena");
    }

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
        c.state.login(signedIn);
        c.state.change(4, tea, 2);
        c.state._recordKot(4, c.state.cartOf(4), 1);
        const AppState::Cancellation result = c.state.cancelSentItem(4, tea, pin);
        QCOMPARE(result.refusal.value_or(""), answer);
        QCOMPARE(c.state.cartOf(4).value(tea), answer.isEmpty() ? 1 : 2);
        QCOMPARE(c.state.sentQty(4, tea), answer.isEmpty() ? 1 : 2);
        if (answer.isEmpty()) {
            QCOMPARE(result.ticketKey, std::optional<qint64>(tea));
            QCOMPARE(c.lastAudit(), "Sent item cancelled|Table 4: Masala Tea, approved by Priya");
        }
    }

    void cancellingTheLastUnitFreesThePlace() {
        Counter c;
        c.state.login("1111");
        c.state.change(7, tea, 1);
        c.state._recordKot(7, c.state.cartOf(7), 1);
        QCOMPARE(c.state.cancelSentItem(7, biryani, "1111").refusal.value_or(""),
                 "Item not in this order");
        const AppState::Cancellation result = c.state.cancelSentItem(7, tea, "1111");
        QVERIFY(!result.refusal);
        QCOMPARE(result.approver, "Anil");
        QCOMPARE(c.state.stateOf(7), "free");
        QVERIFY(!c.state.rounds().contains(7));
        QVERIFY(c.store.db->loadCarts().empty());
    }

    void sendingWithTicketsOff() {
        Counter c;
        c.state.change(4, tea, 1);
        c.state._markSentWithoutTicket(4);
        QCOMPARE(c.state.stateOf(4), "cooking");
        QCOMPARE(c.state.sentQty(4, tea), 0); // nothing counts as sent
        c.state.setOrderState(4, "ready");
        c.state._markSentWithoutTicket(4);
        QCOMPARE(c.state.stateOf(4), "ready");
    }

    void approvers() {
        Counter c;
        QCOMPARE(c.state.approverFor("2222")->name, "Priya");
        QVERIFY(!c.state.approverFor("3333"));
        QVERIFY(!c.state.approverFor(""));
    }
};

QTEST_GUILESS_MAIN(TestPayment)
#include "tst_payment.moc"
