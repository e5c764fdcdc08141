// The main device's side of a phone's commands, applied to a counter with a real store file and
// real network printers: each kind's effect, the role and PIN checks, and a command offered
// twice having its effect once.
#include "hub/commandrunner.h"
#include "livedevice.h"
#include "state/pin.h"
#include "support/named.h"

#include <QtTest>

namespace {
// A counter with one person of each role. It passes no base address, so `build` saves no api_url,
// and commands come straight from the tests through `apply`. Results are read back from the state,
// the store file and `outcomes()`.
struct Counter : LiveDevice {
    Counter() {
        state->addStaff("Asha", Role::Admin, "1111");
        state->addStaff("Ravi", Role::Waiter, "2222");
        state->addStaff("Meena", Role::Manager, "3333");
        state->addStaff("Sunil", Role::Cashier, "5555");
        state->addStaff("Kiran", Role::Kitchen, "6666");
        // Asha stays logged in at the counter, so another name on a ticket, bill or audit entry
        // shows that the command's sender was used.
        state->login("1111");
        // Cart keys are the menu id times 1000, and `item` divides to get the id back: id 7 gives
        // 7000, and 7000 / 1000 is 7 again. The menu needs at least two items for `other`.
        key = state->menu().front().id * 1000;
        other = state->menu().at(1).id * 1000;
    }
    // A command of a phone signed in as `who` ("Owner" for the owner's token) for the order
    // "o4" at table 4, as the relay hands it on.
    Json command(const char* type, qint64 seq, Json members = Json::object(),
                 const QString& who = "Ravi") const {
        // Null for "Owner", who is not on the staff list; the command then carries the role
        // "admin" and an empty login.
        const Staff* staff = staffNamed(*state, who);
        Json c = {{"type", type},
                  {"table", 4},
                  {"order", "o4"},
                  {"cid", "pPhone"},
                  {"seq", seq},
                  {"id", seq},
                  {"by", toUtf8(who)},
                  {"role", staff ? toUtf8(roleName(staff->role)) : "admin"},
                  {"login", staff ? toUtf8(*staff->uid) : ""}};
        // Copied last, so a member given by the test replaces a default of the same name.
        for (auto it = members.begin(); it != members.end(); ++it)
            c[it.key()] = it.value();
        return c;
    }
    // The first command of the order: it opens "o4" on the free table.
    Json opening(qint64 seq, qint64 k, qint64 delta) const {
        // The `opens` flag sets this apart from a plain add, which expects the order to be on the
        // table already.
        Json c = command("add", seq, {{"item", item(k)}, {"delta", delta}});
        c["opens"] = true;
        return c;
    }
    // A phone names a dish by the menu item's uid, not by the counter's cart key. No half and no
    // addons make it the plain dish that `key` and `other` stand for.
    Json item(qint64 k) const {
        return Json{
            {"uid", toUtf8(state->menuItem(k / 1000)->uid)}, {"half", false}, {"addons", 0}};
    }
    // A runner of the state as it is now: a restart builds the state again.
    // The store's failure, if it failed.
    Refusal apply(const Json& c) {
        // Two levels of optional: the outer one is empty until the runner answers, the inner one
        // is empty when the store did not fail. A refused command also answers without a failure;
        // its reason is read through `refusal`.
        std::optional<Refusal> failure;
        CommandRunner runner(*state, *jobs, outcomes());
        runner.apply(c, [&](Refusal failed) { failure = failed; });
        // On a timeout the macro leaves its function with a bare `return`, which would not compile
        // in one that returns a value. Inside the lambda it ends just the wait, and "(no answer)"
        // is returned below.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(failure, 25'000); }();
        return failure.value_or("(no answer)");
    }
    qint64 qty(qint64 k) const { return state->cartOf(4).value(k, 0); }
    // The newest audit entry comes first, so these three read what the last command wrote.
    QString lastAudit() { return store.db->auditLogs().front().value("detail").toString(); }
    QString lastAction() { return store.db->auditLogs().front().value("action").toString(); }
    QString lastUser() { return store.db->auditLogs().front().value("user_name").toString(); }
    // Gives "-" when no refusal is kept for that number, which the data rows use as their sign for
    // success.
    QString refusal(qint64 seq) {
        return outcomes().refused().reasonFor("pPhone", seq).value_or("-");
    }
    // The hub's own record, by reference. A restart builds a new hub, so what is read here
    // afterwards has come from the file.
    CommandOutcomes& outcomes() { return hub->main().outcomes(); }

    qint64 key = 0;
    qint64 other = 0;
};
} // namespace

class TestCommandRunner : public QObject {
    Q_OBJECT

private slots:
    void addsOnceAndStoresTheRecordWithTheCart() {
        Counter c;
        c.apply(c.opening(1, c.key, 2));
        c.apply(c.command("add", 2, {{"item", c.item(c.other)}, {"delta", 1}}));
        c.apply(c.command("add", 2, {{"item", c.item(c.other)}, {"delta", 1}})); // offered again
        // Number 1 lies below the highest applied, 2, and is passed over like the repeated 2. Had
        // both repeats counted, the dishes would stand at 4 and 1 + 1 = 2 instead of 2 and 1.
        c.apply(c.opening(1, c.key, 2)); // an older one again
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.qty(c.other), 1);
        QCOMPARE(c.state->stateOf(4), "new");

        // After a restart the file holds the order and the record together.
        c.restart(false);
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.outcomes().applied().of("pPhone"), 2);
    }

    void removalOfWhatTheKitchenHasIsRefusedButRecorded() {
        Counter c;
        c.apply(c.opening(1, c.key, 2));
        c.apply(c.command("hold", 2));
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QVERIFY(c.kotPrinter.jobs.front().contains("Ravi"));
        QTRY_COMPARE(c.state->stateOf(4), "cooking");
        c.restart(false); // what the kitchen has is kept with the order
        // Two are ordered and two are with the kitchen, so taking one away would cut into what was
        // sent.
        c.apply(c.command("add", 3, {{"item", c.item(c.key)}, {"delta", -1}}));
        QCOMPARE(c.qty(c.key), 2);
        // The refusal uses up number 3 as well: the same command offered again is not weighed a
        // second time.
        QCOMPARE(c.outcomes().applied().of("pPhone"), 3);
        QCOMPARE(c.refusal(3), "The kitchen already has it: a manager cancels it");
        // Makes three, of which two are sent. The one left over can be removed again, back to 2,
        // without a manager.
        c.apply(c.command("add", 4, {{"item", c.item(c.key)}, {"delta", 1}}));
        c.apply(c.command("add", 5, {{"item", c.item(c.key)}, {"delta", -1}})); // unsent: may go
        QCOMPARE(c.qty(c.key), 2);
        QCOMPARE(c.refusal(5), "-");
    }

    void cancelNeedsThePinOfTheSender_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("refusal");
        const QString wrongPin = "Manager or Admin PIN required";
        QTest::newRow("manager's own PIN") << "Meena"
                                           << "3333"
                                           << "-";
        QTest::newRow("a waiter with a manager's PIN")
            << "Ravi"
            << "3333"
            << "Only a manager can cancel an item that is already with the kitchen";
        // "1111" belongs to Asha, an admin, and is still refused: a manager must give her own PIN,
        // not just one of high enough rank.
        QTest::newRow("a manager with another's PIN") << "Meena"
                                                      << "1111" << wrongPin;
        // The owner has no staff entry and so no PIN of her own to compare; an admin's is accepted
        // instead, a manager's is not.
        QTest::newRow("owner with an admin's PIN") << "Owner"
                                                   << "1111"
                                                   << "-";
        QTest::newRow("owner with a manager's PIN") << "Owner"
                                                    << "3333" << wrongPin;
    }
    void cancelNeedsThePinOfTheSender() {
        QFETCH(QString, by);
        QFETCH(QString, pin);
        QFETCH(QString, refusal);
        Counter c;
        c.apply(c.opening(1, c.key, 2));
        c.apply(c.command("hold", 2));
        QTRY_COMPARE(c.state->stateOf(4), "cooking");
        // The PIN travels as a hash, made with the same hashPin the device uses.
        c.apply(c.command("cancel", 3, {{"item", c.item(c.key)}, {"pinHash", toUtf8(hashPin(pin))}},
                          by));
        QCOMPARE(c.refusal(3), refusal);
        // A cancellation takes one portion off, so 2 become 1; a refused one leaves both.
        QCOMPARE(c.qty(c.key), refusal == "-" ? 1 : 2);
        if (refusal == "-") {
            QCOMPARE(c.lastAction(), "Sent item cancelled");
            QCOMPARE(c.lastUser(), by);                // not the counter's Asha
            // Only a wrong PIN is expected in the audit log here. The waiter's refusal, which
            // rests on his role, matches neither branch.
            QTRY_COMPARE(c.kotPrinter.jobs.size(), 2); // the CANCELLED ticket
        } else if (refusal == "Manager or Admin PIN required") {
            QCOMPARE(c.lastAction(), "Cancel refused");
            QCOMPARE(c.lastAudit(), "Table 4: wrong manager PIN from " + by);
            QCOMPARE(c.lastUser(), by);
        }
    }

    void payTakesTheRightRoleModeAndOrder_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("cashier, cash") << "Sunil"
                                       << "Cash" << true << "-";
        QTest::newRow("manager, UPI") << "Meena"
                                      << "UPI" << true << "-";
        QTest::newRow("waiter") << "Ravi"
                                << "Cash" << true
                                << "Only a cashier, manager or the owner takes payments";
        QTest::newRow("kitchen") << "Kiran"
                                 << "Card" << true
                                 << "Only a cashier, manager or the owner takes payments";
        // Table 4 is a dine-in table, so the mode is refused though a cashier may take payments.
        QTest::newRow("dine-in as an app's")
            << "Sunil"
            << "Online (Zomato)" << true << "Only delivery-app orders are paid online";
        // With no opening command there is no order "o4" at the table, the same as when it was
        // paid or moved before the command came.
        QTest::newRow("empty order")
            << "Sunil"
            << "Cash" << false << "The order at Table 4 has ended: it was paid or moved";
    }
    void payTakesTheRightRoleModeAndOrder() {
        QFETCH(QString, by);
        QFETCH(QString, mode);
        QFETCH(bool, withItems);
        QFETCH(QString, refusal);
        Counter c;
        if (withItems)
            c.apply(c.opening(1, c.key, 2));
        const Json pay = c.command("pay", 2, {{"mode", toUtf8(mode)}}, by);
        // Sent twice under the same number: the second must add no bill and must not replace the
        // first one's outcome with a refusal for an order already gone.
        c.apply(pay);
        c.apply(pay);
        QCOMPARE(c.refusal(2), refusal);
        const bool paid = refusal == "-";
        QCOMPARE(c.store.db->todayBills().size(), paid ? 1u : 0u);
        // Empty for two different reasons: the payment cleared the cart, or nothing was ever put
        // in it.
        QCOMPARE(c.state->cartOf(4).empty(), paid || !withItems);
        if (paid) {
            // The bill and the last kitchen ticket printed before the command finished.
            QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
            QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
            QCOMPARE(c.store.db->todayBills().front().value("staff").toString(), by);
        } else {
            // Gives a slip that should not exist time to reach a printer before the counts are
            // read.
            QTest::qWait(100);
            QCOMPARE(c.billPrinter.accepted, 0);
            QCOMPARE(c.kotPrinter.accepted, 0);
        }
    }

    // The relay names the sender; the main device's own staff list gives the role.
    void theSenderIsTheOneTheMainDeviceKnows_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("refusal");
        // The command still says "Ravi" and "waiter", so accepting it on those words alone would
        // let it through; the login is what gets looked up.
        QTest::newRow("a login not on the staff list")
            << "0123456789abcdef"
            << ""
            << "Ravi is not on the staff list of the main device";
        // The login stays Ravi's while `actor` carries Meena's uid, and the mismatch alone is
        // enough to refuse.
        QTest::newRow("made under another sign-in") << ""
                                                    << "Meena"
                                                    << "Sent under another person's sign-in";
    }
    void theSenderIsTheOneTheMainDeviceKnows() {
        QFETCH(QString, login);
        QFETCH(QString, actor);
        QFETCH(QString, refusal);
        Counter c;
        Json add = c.opening(1, c.key, 1);
        if (!login.isEmpty())
            add["login"] = toUtf8(login);
        if (!actor.isEmpty())
            add["actor"] = toUtf8(*staffNamed(*c.state, actor)->uid);
        c.apply(add);
        QCOMPARE(c.refusal(1), refusal);
        // A refused opening must not leave an order behind on the free table.
        QVERIFY(c.state->cartOf(4).empty());
    }

    void aPhonesTokenIsNeverHandedOutAgain() {
        Counter c;
        const QString today = toLocalDateTime(c.store.clock.now()).toString("yyyyMMdd");
        // The counter is stored as day and last number, so after ":5" the next token is 6.
        c.state->setSetting("tok_1000", today + ":5");
        QCOMPARE(c.state->nextToken("Takeaway"), 6);
        Json add = c.opening(1, c.key, 1);
        // Table 1007 is takeaway token 7, chosen by the phone. Applying it moves the stored number
        // from 6 to 7, and the next token given out here is 8.
        add["table"] = 1007;
        c.apply(add);
        QCOMPARE(c.state->s("tok_1000"), today + ":7");
        QCOMPARE(c.state->nextToken("Takeaway"), 8);
    }

    void customerStateAndAWholeCart() {
        Counter c;
        c.apply(c.opening(1, c.key, 3));
        c.apply(c.command("state", 2, {{"state", "ready"}}, "Kiran"));
        QCOMPARE(c.state->stateOf(4), "ready");
        c.apply(c.command("cust", 3, {{"customer", {{"name", "Asif"}, {"regular", true}}}}));
        QCOMPARE(c.state->customerOf(4).name, "Asif");
        QVERIFY(c.state->customerOf(4).regular);
        // A whole cart from another device would undo what others added meanwhile.
        c.apply(c.command("cart", 4, {{"lines", Json::object()}}));
        QCOMPARE(c.qty(c.key), 3);
        QCOMPARE(c.refusal(4), "A whole order is not taken from another device");
        QCOMPARE(c.outcomes().applied().of("pPhone"), 4);
    }

    // The store fails while a command is applied, in its effect or in the record of it: nothing
    // of it is kept, the screen shows what the file holds, and the command is taken when it
    // comes again.
    void aStoreFailureKeepsNothingAndTheCommandComesAgain_data() {
        // The text becomes the condition under which a write is refused. The second row lets the
        // cart be written and fails at the record, so the effect already made has to be undone
        // with it.
        QTest::addColumn<QString>("when");
        QTest::newRow("the effect") << "BEFORE INSERT ON carts";
        QTest::newRow("the record") << "BEFORE INSERT ON settings WHEN NEW.key = 'live_applied'";
    }
    void aStoreFailureKeepsNothingAndTheCommandComesAgain() {
        QFETCH(QString, when);
        Counter c;
        QCOMPARE(c.apply(c.opening(1, c.key, 2)), std::nullopt);
        // Set up after the opening command, so number 1 is safely stored and just the next one
        // fails.
        refuseWrites(*c.store.db, when);
        const Json add = c.command("add", 2, {{"item", c.item(c.other)}, {"delta", 1}});
        const Refusal failed = c.apply(add);
        QVERIFY2(failed && failed->endsWith("disk is full"), qPrintable(failed.value_or("-")));
        QCOMPARE(c.qty(c.other), 0);
        // The record stays at 1 and no refusal is kept. Either would settle number 2, and the
        // phone's next offer of it would be passed over.
        QCOMPARE(c.outcomes().applied().of("pPhone"), 1);
        QCOMPARE(c.refusal(2), "-");

        allowWrites(*c.store.db);
        QCOMPARE(c.apply(add), std::nullopt);
        QCOMPARE(c.qty(c.other), 1);
        QCOMPARE(c.outcomes().applied().of("pPhone"), 2);
        // Shows that the second attempt reached the file, not just the state in memory.
        c.restart(false);
        QCOMPARE(c.qty(c.other), 1);
        QCOMPARE(c.qty(c.key), 2);
    }

    // A payment whose transaction fails at COMMIT (a deferred check, as a full disk would make
    // it fail there): no bill, no slip for the printers, the order still open on screen and in
    // the file, and nothing acknowledged; taken again, it bills and prints once.
    void aPaymentThatFailsAtCommitKeepsNothing() {
        Counter c;
        QCOMPARE(c.apply(c.opening(1, c.key, 2)), std::nullopt);
        Db& db = *c.store.db;
        // SQLite checks foreign keys only when this is on, and ignores the setting inside a
        // transaction, so it comes before the payment.
        db.exec("PRAGMA foreign_keys = ON");
        // Temporary tables belong to this connection and are not written to the store file.
        db.exec("CREATE TEMP TABLE guard_parent(id INTEGER PRIMARY KEY)");
        db.exec("CREATE TEMP TABLE guard(id INTEGER REFERENCES guard_parent(id) DEFERRABLE "
                "INITIALLY DEFERRED)");
        // Inserting a bill adds a guard row whose parent 1 does not exist. The check is deferred,
        // so the insert itself succeeds and the error comes at COMMIT, when all of the payment's
        // writes have been made.
        db.exec("CREATE TEMP TRIGGER refuse AFTER INSERT ON main.bills BEGIN INSERT INTO "
                "guard VALUES(1); END");
        const Json pay = c.command("pay", 2, {{"mode", "Cash"}}, "Sunil");
        const Refusal failed = c.apply(pay);
        QVERIFY2(failed && failed->contains("FOREIGN KEY"), qPrintable(failed.value_or("-")));
        QCOMPARE(db.todayBills().size(), 0u);
        QVERIFY(db.printQueue().empty());
        QCOMPARE(c.qty(c.key), 2);
        // Reads the order from the file; the line before reads it from the state. The two must
        // agree after the rollback.
        QCOMPARE(db.loadCarts().value(4).value(c.key), 2);
        QCOMPARE(c.outcomes().applied().of("pPhone"), 1);

        // With the trigger gone the same command goes through under its old number 2. The dishes
        // were never held, so the payment also sends their kitchen ticket.
        db.exec("DROP TRIGGER refuse");
        QCOMPARE(c.apply(pay), std::nullopt);
        QCOMPARE(db.todayBills().size(), 1u);
        QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QCOMPARE(c.outcomes().applied().of("pPhone"), 2);
    }

    void appliedRecordTakesEachCommandOnce() {
        Counter c;
        // True means the command is new and now recorded; false means it is a repeat or cannot be
        // recorded.
        const auto marks = [&](const char* text) {
            return c.outcomes().markApplied(Json::parse(text));
        };
        QVERIFY(c.outcomes().applied().empty());
        QVERIFY(marks(R"({"cid":"pa","seq":2,"type":"hold"})"));
        QVERIFY(!marks(R"({"cid":"pa","seq":2,"type":"hold"})"));
        QVERIFY(!marks(R"({"cid":"pa","seq":1})"));
        // Without a `cid`, or with a `seq` that is text, nothing is recorded. That is why number 5
        // of "pb" still counts as new two lines on.
        QVERIFY(!marks(R"({"seq":5})"));
        QVERIFY(!marks(R"({"cid":"pb","seq":"5"})"));
        QVERIFY(marks(R"({"cid":"pb","seq":5})"));
        QCOMPARE(c.state->s("live_applied"), QString(R"({"pa":2,"pb":5})"));
        // One number per device is enough: with 2 stored, 1 and 2 are covered and 3 is not.
        QVERIFY(c.outcomes().applied().covers("pa", 2));
        QVERIFY(!c.outcomes().applied().covers("pa", 3));

        c.restart(false);
        QCOMPARE(c.outcomes().applied().of("pb"), 5);
        QVERIFY(!marks(R"({"cid":"pb","seq":5})"));
    }

    void damagedAppliedRecordIsLeftAsItWas() {
        Counter c;
        c.state->saveLocal("live_applied", "{not json");
        // Unreadable text counts as an empty record, and reading does not write over it. The next
        // command marked replaces it whole.
        QVERIFY(c.outcomes().applied().empty());
        QCOMPARE(c.state->s("live_applied"), QString("{not json"));
        QVERIFY(c.outcomes().markApplied(Json::parse(R"({"cid":"pa","seq":1})")));
        QCOMPARE(c.state->s("live_applied"), QString(R"({"pa":1})"));
    }
};

QTEST_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
