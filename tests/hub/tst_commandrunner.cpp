// The main device's side of a phone's commands, applied to a counter with a real store file and
// real network printers: each kind's effect, the role and PIN checks, and a command offered
// twice having its effect once.
#include "hub/commandrunner.h"
#include "livedevice.h"
#include "state/pin.h"

#include <QtTest>

namespace {
Json command(const char* type, qint64 seq, Json members = Json::object()) {
    Json c = {{"type", type}, {"table", 4},   {"cid", "pPhone"}, {"seq", seq},
              {"id", seq},    {"by", "Ravi"}, {"role", "waiter"}};
    for (auto it = members.begin(); it != members.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

struct Counter : LiveDevice {
    Counter() {
        state->addStaff("Asha", Role::Admin, "1111");
        state->addStaff("Ravi", Role::Waiter, "2222");
        state->addStaff("Meena", Role::Manager, "3333");
        state->addStaff("Sunil", Role::Cashier, "5555");
        state->login("1111");
        key = state->menu().front().id * 1000;
        other = state->menu().at(1).id * 1000;
    }
    void apply(const Json& c) {
        bool done = false;
        runner.apply(c, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 25'000);
    }
    qint64 qty(qint64 k) const { return state->cartOf(4).value(k, 0); }
    QString lastAudit() { return store.db->auditLogs().front().value("detail").toString(); }
    QString lastAction() { return store.db->auditLogs().front().value("action").toString(); }

    CommandRunner runner{*state, *jobs};
    qint64 key = 0;
    qint64 other = 0;
};
} // namespace

class TestCommandRunner : public QObject {
    Q_OBJECT

private slots:
    void addsOnceAndStoresTheRecordWithTheCart() {
        Counter c;
        c.apply(command("add", 1, {{"key", c.key}, {"delta", 2}}));
        c.apply(command("add", 2, {{"key", c.other}, {"delta", 1}}));
        c.apply(command("add", 2, {{"key", c.other}, {"delta", 1}})); // offered again
        c.apply(command("add", 1, {{"key", c.key}, {"delta", 2}}));   // an older one again
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.qty(c.other), 1);
        QCOMPARE(c.state->stateOf(4), "new");

        // After a restart the file holds the order and the record together.
        c.restart(false);
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.state->liveApplied().of("pPhone"), 2);
    }

    void removalOfWhatTheKitchenHasIsRefusedButRecorded() {
        Counter c;
        c.apply(command("add", 1, {{"key", c.key}, {"delta", 2}}));
        c.apply(command("hold", 2));
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QVERIFY(c.kotPrinter.jobs.front().contains("Ravi"));
        QTRY_COMPARE(c.state->stateOf(4), "cooking");
        c.apply(command("add", 3, {{"key", c.key}, {"delta", -1}}));
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.state->liveApplied().of("pPhone"), 3);
        c.apply(command("add", 4, {{"key", c.key}, {"delta", 1}}));
        c.apply(command("add", 5, {{"key", c.key}, {"delta", -1}})); // the unsent one may go
        QCOMPARE(c.qty(c.key), 2);
    }

    void cancelNeedsThePinOfTheSender_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("manager's own PIN") << "Meena"
                                           << "manager"
                                           << "3333" << true;
        QTest::newRow("name in other case") << "meena"
                                            << "manager"
                                            << "3333" << true;
        QTest::newRow("another's PIN") << "Ravi"
                                       << "waiter"
                                       << "3333" << false;
        QTest::newRow("a waiter's PIN") << "Ravi"
                                        << "waiter"
                                        << "2222" << false;
        QTest::newRow("owner with an admin's PIN") << "Owner"
                                                   << "admin"
                                                   << "1111" << true;
        QTest::newRow("owner with a manager's PIN") << "Owner"
                                                    << "admin"
                                                    << "3333" << false;
    }
    void cancelNeedsThePinOfTheSender() {
        QFETCH(QString, by);
        QFETCH(QString, role);
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        Counter c;
        c.apply(command("add", 1, {{"key", c.key}, {"delta", 2}}));
        c.apply(command("hold", 2));
        QTRY_COMPARE(c.state->stateOf(4), "cooking");
        c.apply(command("cancel", 3,
                        {{"key", c.key},
                         {"pinHash", toUtf8(hashPin(pin))},
                         {"by", toUtf8(by)},
                         {"role", toUtf8(role)}}));
        QCOMPARE(c.qty(c.key), accepted ? 1 : 2);
        if (accepted) {
            QCOMPARE(c.lastAction(), "Sent item cancelled");
            QTRY_COMPARE(c.kotPrinter.jobs.size(), 2); // the CANCELLED ticket
        } else {
            QCOMPARE(c.lastAction(), "Cancel refused");
            QCOMPARE(c.lastAudit(), "Table 4: wrong manager PIN from " + by);
        }
    }

    void payTakesTheRightRoleModeAndOrder_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<bool>("paid");
        QTest::newRow("cashier, cash") << "cashier"
                                       << "Cash" << true << true;
        QTest::newRow("manager, UPI") << "manager"
                                      << "UPI" << true << true;
        QTest::newRow("waiter") << "waiter"
                                << "Cash" << true << false;
        QTest::newRow("kitchen") << "kitchen"
                                 << "Card" << true << false;
        QTest::newRow("unknown mode") << "cashier"
                                      << "Cheque" << true << false;
        QTest::newRow("empty order") << "cashier"
                                     << "Cash" << false << false;
    }
    void payTakesTheRightRoleModeAndOrder() {
        QFETCH(QString, role);
        QFETCH(QString, mode);
        QFETCH(bool, withItems);
        QFETCH(bool, paid);
        Counter c;
        if (withItems)
            c.apply(command("add", 1, {{"key", c.key}, {"delta", 2}}));
        c.apply(
            command("pay", 2, {{"mode", toUtf8(mode)}, {"role", toUtf8(role)}, {"by", "Sunil"}}));
        c.apply(
            command("pay", 2, {{"mode", toUtf8(mode)}, {"role", toUtf8(role)}, {"by", "Sunil"}}));
        QCOMPARE(c.store.db->todayBills().size(), paid ? 1u : 0u);
        QCOMPARE(c.state->cartOf(4).empty(), paid || !withItems);
        if (paid) {
            // The bill and the last kitchen ticket printed before the command finished.
            QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
            QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
            QCOMPARE(c.store.db->todayBills().front().value("staff").toString(), "Sunil");
        } else {
            QTest::qWait(100);
            QCOMPARE(c.billPrinter.accepted, 0);
        }
    }

    void aPhonesTokenIsNeverHandedOutAgain() {
        Counter c;
        const QString today = toLocalDateTime(c.store.clock.now()).toString("yyyyMMdd");
        c.state->setSetting("tok_1000", today + ":5");
        QCOMPARE(c.state->nextToken("Takeaway"), 6);
        Json add = command("add", 1, {{"key", c.key}, {"delta", 1}});
        add["table"] = 1007;
        c.apply(add);
        QCOMPARE(c.state->s("tok_1000"), today + ":7");
        QCOMPARE(c.state->nextToken("Takeaway"), 8);
    }

    void cartCustomerAndStateCommands() {
        Counter c;
        c.apply(command("cart", 1,
                        {{"lines", {{QString::number(c.key).toStdString(), 3}}},
                         {"customer", {{"name", "Priya"}, {"phone", "9876543210"}}}}));
        QCOMPARE(c.qty(c.key), 3);
        QCOMPARE(c.state->customerOf(4).name, "Priya");
        c.apply(command("state", 2, {{"state", "ready"}}));
        QCOMPARE(c.state->stateOf(4), "ready");
        c.apply(command("cust", 3, {{"customer", {{"name", "Asif"}, {"regular", true}}}}));
        QCOMPARE(c.state->customerOf(4).name, "Asif");
        QVERIFY(c.state->customerOf(4).regular);
        c.apply(command("cart", 4, {{"lines", Json::object()}}));
        QCOMPARE(c.state->stateOf(4), "free");
        QCOMPARE(c.state->liveApplied().of("pPhone"), 4);
    }
};

QTEST_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
