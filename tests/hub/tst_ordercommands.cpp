// Every change a phone or a following counter makes reaches the main device as one command with
// the order it was made for and the person who made it, goes through the counter's own rules,
// and its outcome comes back to the device that sent it. Through the real server on 127.0.0.1.
#include "livedevice.h"
#include "models/places.h"
#include "state/pin.h"
#include "support/named.h"
#include "support/serverprocess.h"

#include <functional>
#include <QScopeGuard>
#include <QtTest>

namespace {
// One restaurant: the counter as main device and three staff phones.
struct Restaurant {
    // Pointers, because a device can be made only once the server runs; initTestCase() fills them
    // in.
    std::unique_ptr<LiveDevice> counter;
    std::unique_ptr<LiveDevice> waiter;
    std::unique_ptr<LiveDevice> cashier;
    std::unique_ptr<LiveDevice> manager;

    LiveDevice& phone(const QString& who) {
        return who == "waiter" ? *waiter : who == "cashier" ? *cashier : *manager;
    }
    qint64 dish(const QString& name) const { return itemNamed(*counter->state, name).id * 1000; }
    // The counter takes an order at the place.
    void seat(qint64 place, const QString& name, qint64 qty = 1) {
        counter->state->change(place, dish(name), qty);
    }
    qint64 bills() const { return static_cast<qint64>(counter->store.db->todayBills().size()); }
    // Every kitchen ticket and bill the counter ever queued for its printers.
    qint64 slipsQueued() const {
        const std::vector<Row> seq =
            counter->store.db->rows("SELECT seq FROM sqlite_sequence WHERE name = 'print_queue'");
        return seq.empty() ? 0 : seq.front().value("seq").toLongLong();
    }
    // The counter sends the order to the kitchen and the ticket prints.
    void cook(qint64 place) {
        QFuture<KotOutcome> ticket = counter->jobs->printKot(place);
        QTRY_VERIFY_WITH_TIMEOUT(ticket.isFinished(), 10'000);
        QVERIFY(ticket.result().printed);
    }
};

// What a phone shows of a place once the counter's order there reaches it.
bool shows(LiveDevice& phone, const LiveDevice& counter, qint64 place) {
    // False when either side has no order, so it cannot be used to wait for a place to become
    // empty. The uid tells a new order from an earlier one at the same place, and the total
    // catches a change that leaves the cart alone, such as a discount.
    const OpenOrder* mine = phone.state->orderAt(place);
    const OpenOrder* main = counter.state->orderAt(place);
    return main && mine && mine->uid == main->uid && mine->cart == main->cart &&
           phone.state->totalsOf(place).total == counter.state->totalsOf(place).total;
}

using MakeCommand = std::function<OrderCommand(Restaurant&, AppState& phone)>;
using Meanwhile = std::function<void(Restaurant&)>;

// A command the main device must refuse, with the reason it gives.
struct RefusedCase {
    // One of the names Restaurant::phone() knows.
    QString phone;
    qint64 place = 0;
    Meanwhile before; // the orders as the phone sees them
    MakeCommand make; // made on the phone from what it shows
    Meanwhile after;  // what the counter does before the command arrives
    // Without the "Not done: " that the phone puts in front of it.
    QString reason;
};
} // namespace

// Lets QTest carry the struct through its data table as a QVariant. It has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RefusedCase)

class TestOrderCommands : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};
    // Declared after the server, so the devices are destroyed first, while the server is still
    // there.
    Restaurant r;

private slots:
    void initTestCase() {
        quickReconnects();
        QVERIFY2(server.start(), qPrintable(server.log()));
        r.counter = newCounter(server.baseUrl(), "commands@spicehut.in");
        // Places 1 to 12 are now tables, which the "table 40" refusals count on. The tests also
        // use places outside that range, such as 1001 for takeaway and 2001 for delivery.
        QCOMPARE(r.counter->state->setTableCount(12), std::nullopt);
        // Kiran gets no phone login yet; aQueuedCommandKeepsThePersonWhoMadeIt() gives him one.
        r.counter->state->addStaff("Kiran", Role::Waiter, "7777");
        QCOMPARE(giveLogin(*r.counter, "Ravi", "9876510001"), "-");
        QCOMPARE(giveLogin(*r.counter, "Sunil", "9876510002"), "-");
        QCOMPARE(giveLogin(*r.counter, "Meena", "9876510003"), "-");
        r.waiter = signedInPhone(server.baseUrl(), "9876510001");
        r.cashier = signedInPhone(server.baseUrl(), "9876510002");
        r.manager = signedInPhone(server.baseUrl(), "9876510003");
        // The phones sign in before the menu has reached them, and the tests build commands from
        // what a phone shows.
        for (LiveDevice* phone : {r.waiter.get(), r.cashier.get(), r.manager.get()})
            QTRY_VERIFY_WITH_TIMEOUT(!phone->state->menu().empty(), 10'000);
    }

    // The rows run in this order on one restaurant and most leave their order open, so a new row
    // needs a place that no other row or later test seats. Table 3 can be seated again later
    // because its order is merged into Table 2 here.
    void theMainDeviceRefusesWithAReasonThePhoneShows_data() {
        QTest::addColumn<RefusedCase>("c");
        const auto none = [](Restaurant&) {};
        // Gives back a function that runs later on the phone, after this one has returned, so
        // place and mode are captured by value. The total is the one the phone shows at that
        // moment, which the counter compares with its own.
        const auto pay = [](qint64 place, const QString& mode) {
            return [place, mode](Restaurant&, AppState& phone) {
                OrderCommand c = phone.commandFor(OrderCommand::Kind::Pay, place);
                c.mode = mode;
                c.total = phone.totalsOf(place).total;
                return c;
            };
        };
        // A negative delta takes dishes off. The key comes from the counter's menu, whichever
        // phone sends the command.
        const auto add = [](qint64 place, const QString& name, qint64 delta) {
            return [place, name, delta](Restaurant& r, AppState& phone) {
                OrderCommand c = phone.lineCommand(OrderCommand::Kind::Add, place, r.dish(name));
                c.delta = delta;
                return c;
            };
        };
        // The place number still matches, but the command names the order that was paid. Without
        // that check the cash for the tea would close the burger's order.
        QTest::newRow("pay after the table was paid and seated again")
            << RefusedCase{"cashier",
                           1,
                           [](Restaurant& r) { r.seat(1, "Masala Tea"); },
                           pay(1, "Cash"),
                           [](Restaurant& r) {
                               r.counter->state->takePayment(1, PayMode::Cash);
                               r.seat(1, "Veg Burger");
                           },
                           "Another order is now at Table 1"};
        // The order at Table 2 stays the same one, so only the total gives the change away: the
        // phone sends ₹95 for the coffee, and the merged biryani has brought the counter's bill to
        // ₹368, which is ₹273 more.
        QTest::newRow("pay after another table was merged in")
            << RefusedCase{"cashier",
                           2,
                           [](Restaurant& r) {
                               r.seat(2, "Cold Coffee");
                               r.seat(3, "Chicken Biryani");
                           },
                           pay(2, "UPI"),
                           [](Restaurant& r) { r.counter->state->moveOrder(3, 2); },
                           "The bill is now ₹368, not the ₹95 shown. Look at the order again."};
        // An add to an empty place normally opens an order there. This one must not, since it was
        // made for an order that now sits at Table 5.
        QTest::newRow("add after the order moved")
            << RefusedCase{"waiter",
                           4,
                           [](Restaurant& r) { r.seat(4, "Butter Naan"); },
                           add(4, "Butter Naan", 1),
                           [](Restaurant& r) { r.counter->state->moveOrder(4, 5); },
                           "The order at Table 4 has ended: it was paid or moved"};
        // Built by hand because setDiscount() on the phone would refuse it before anything was
        // sent, and the counter's own check would go untested.
        QTest::newRow("a waiter's discount")
            << RefusedCase{"waiter",
                           6,
                           [](Restaurant& r) { r.seat(6, "Veg Burger"); },
                           [](Restaurant&, AppState& phone) {
                               OrderCommand c = phone.commandFor(OrderCommand::Kind::Discount, 6);
                               c.discount = Discount{true, 50};
                               return c;
                           },
                           none,
                           "Only a manager or the owner gives discounts"};
        QTest::newRow("a delivery paid with no customer") << RefusedCase{
            "cashier",         2001, [](Restaurant& r) { r.seat(2001, "Chicken Roll"); },
            pay(2001, "Cash"), none, "Home delivery needs customer name and phone"};
        // The mode travels as plain text, so the counter has to check that it suits the place.
        QTest::newRow("a dine-in order paid as a delivery app's")
            << RefusedCase{"cashier",
                           7,
                           [](Restaurant& r) { r.seat(7, "Chicken Roll"); },
                           pay(7, "Online (Swiggy)"),
                           none,
                           "Only delivery-app orders are paid online"};
        QTest::newRow("a whole cart from a waiter")
            << RefusedCase{"waiter",
                           8,
                           [](Restaurant& r) { r.seat(8, "Paneer Butter Masala", 2); },
                           [](Restaurant&, AppState& phone) {
                               OrderCommand c = phone.commandFor(OrderCommand::Kind::Cart, 8);
                               return c; // no lines: it would empty the table
                           },
                           none,
                           "A whole order is not taken from another device"};
        // Being signed in as a manager is not enough: the cancel must also carry the hash of a
        // valid PIN. The dish is cooked first so that the kitchen already has it.
        QTest::newRow("a cancel with a wrong manager PIN")
            << RefusedCase{"manager",
                           9,
                           [](Restaurant& r) {
                               r.seat(9, "Chocolate Brownie", 2);
                               r.cook(9);
                           },
                           [](Restaurant& r, AppState& phone) {
                               OrderCommand c = phone.lineCommand(OrderCommand::Kind::Cancel, 9,
                                                                  r.dish("Chocolate Brownie"));
                               c.pinHash = hashPin("0000");
                               return c;
                           },
                           none,
                           "Manager or Admin PIN required"};
        // What the kitchen has been sent must outlive a restart; if it were forgotten, the waiter
        // could take the cooked burger off like a fresh dish.
        QTest::newRow("a cooked dish taken off after the counter restarted")
            << RefusedCase{"waiter",
                           1001,
                           [](Restaurant& r) {
                               r.seat(1001, "Veg Burger");
                               r.cook(1001);
                               r.counter->restart();
                           },
                           add(1001, "Veg Burger", -1),
                           none,
                           "The kitchen already has it: a manager cancels it"};
        // Nobody sits at Table 40, so the test skips the wait for a shared view and at the end
        // expects the phone to show no order there.
        QTest::newRow("table 40 of 12")
            << RefusedCase{"waiter", 40,
                           none,     add(40, "Masala Tea", 1),
                           none,     "Table 40 does not exist: this restaurant has 12 tables"};
    }

    // Each command is sent as it was made, past the phone's own checks, as a phone whose view is
    // late (or of another build) would send it.
    void theMainDeviceRefusesWithAReasonThePhoneShows() {
        QFETCH(RefusedCase, c);
        LiveDevice& phone = r.phone(c.phone);
        c.before(r);
        if (r.counter->state->orderAt(c.place))
            QTRY_VERIFY_WITH_TIMEOUT(shows(phone, *r.counter, c.place), 10'000);
        const OrderCommand command = c.make(r, *phone.state);
        c.after(r);
        const Cart before = r.counter->state->cartOf(c.place);
        const qint64 bills = r.bills();
        const qint64 slips = r.slipsQueued();

        QCOMPARE(phone.state->live().send(command), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(phone.state->live().commandNote(c.place), "Not done: " + c.reason,
                                  10'000);
        QCOMPARE(r.counter->state->cartOf(c.place), before);
        QCOMPARE(r.bills(), bills);
        QCOMPARE(r.slipsQueued(), slips); // nothing printed for it
        // The phone's view is the main device's again.
        if (r.counter->state->orderAt(c.place))
            QTRY_VERIFY_WITH_TIMEOUT(shows(phone, *r.counter, c.place), 10'000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!phone.state->orderAt(c.place), 10'000);
    }

    // The same rules answer on the phone at once, before anything is sent.
    void thePhoneSaysNoAtOnce() {
        r.seat(3, "Masala Tea");
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.waiter, *r.counter, 3), 10'000);
        // Compared without waiting, because the phone has to answer from its own rules inside the
        // call.
        QCOMPARE(r.waiter->state->setDiscount(3, Discount{true, 10}),
                 "Only a manager or the owner gives discounts");
        QCOMPARE(r.waiter->state->takePayment(3, PayMode::Cash).refusal,
                 "Only a cashier, manager or the owner takes payments");
        QCOMPARE(r.waiter->state->change(40, r.dish("Masala Tea"), 1),
                 "Table 40 does not exist: this restaurant has 12 tables");
        // Nothing was queued and no note was left, so the counter will never hear of these three
        // attempts.
        QVERIFY(r.waiter->hub->client().unsentCommands().empty());
        QCOMPARE(r.waiter->state->live().commandNote(3), "");
    }

    // The counter's store refuses a phone's dish: nothing is acknowledged, the counter shows
    // why, and the dish is taken once the store works again.
    void aCommandTheCounterCannotStoreComesAgain() {
        // Seated while the store still works; only the phone's dish is to meet the failing insert.
        r.seat(1005, "Masala Tea");
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.waiter, *r.counter, 1005), 10'000);
        refuseWrites(*r.counter->store.db, "BEFORE INSERT ON carts");
        // The tests after this one need a store that works, whatever happens here.
        const auto works = qScopeGuard([&] { allowWrites(*r.counter->store.db); });
        QCOMPARE(r.waiter->state->change(1005, r.dish("Veg Burger"), 1), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(
            r.counter->state->live().status().link.liveError.value_or(""),
            "A phone's order could not be saved here: Could not save the change: disk is full",
            10'000);
        // The cart in memory must not run ahead of the store. The phone's note stays at "Sent to
        // the counter" because a failed save is not a refusal: the command is still open.
        QCOMPARE(r.counter->state->cartOf(1005).value(r.dish("Veg Burger")), 0);
        QCOMPARE(r.waiter->state->live().commandNote(1005), "Sent to the counter");
        // The note depends on the phone's clock, so moving that clock on shows the late state
        // without a real wait.
        r.waiter->store.clock.advance(std::chrono::milliseconds(LiveClient::unconfirmedAfterMs));
        QCOMPARE(r.waiter->state->live().commandNote(1005), "The counter has not confirmed");

        allowWrites(*r.counter->store.db);
        // Nobody taps again: the same command is delivered once more, and the wait is longer to
        // leave time for that.
        QTRY_COMPARE_WITH_TIMEOUT(r.waiter->state->live().commandNote(1005), "Done", 15'000);
        // Exactly one burger, in memory and in the store, however many times the command was tried
        // while writes failed.
        QCOMPARE(r.counter->state->cartOf(1005).value(r.dish("Veg Burger")), 1);
        QCOMPARE(r.counter->store.db->loadCarts().value(1005).value(r.dish("Veg Burger")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!r.counter->state->live().status().link.liveError, 10'000);
    }

    // The bill printer is out of order when a phone's payment comes: the bill is stored, the
    // counter shows the slip that waits, the phone is told, and Retry prints it once.
    void aBillThatDoesNotPrintIsToldAndPrintedAtRetry() {
        r.seat(11, "Masala Tea");
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.cashier, *r.counter, 11), 10'000);
        const QString port = r.counter->state->s("bill_port");
        r.counter->state->setSetting("bill_port", "1"); // nothing listens there
        const qsizetype printed = r.counter->billPrinter.jobs.size();
        const qint64 bills = r.bills();
        QVERIFY(!r.cashier->state->takePayment(11, PayMode::Cash).refusal);
        QTRY_COMPARE_WITH_TIMEOUT(r.cashier->state->live().commandNote(11),
                                  "Done, but the bill has not printed yet (Could not reach printer "
                                  "127.0.0.1:1); the counter keeps trying",
                                  10'000);
        QCOMPARE(r.bills(), bills + 1);
        const auto& problems = r.counter->jobs->queue().problems();
        QCOMPARE(problems.size(), 1u);
        QVERIFY(problems[0].what.startsWith("Bill INV/"));
        QCOMPARE(problems[0].problem, "Could not reach printer 127.0.0.1:1");

        r.counter->state->setSetting("bill_port", port);
        r.counter->jobs->queue().retryNow();
        QTRY_COMPARE_WITH_TIMEOUT(r.counter->billPrinter.jobs.size(), printed + 1, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(r.counter->jobs->queue().problems().empty(), 10'000);
        QTest::qWait(200);
        QCOMPARE(r.counter->billPrinter.jobs.size(), printed + 1);
    }

    void aManagersDiscountAndMoveFromAPhoneReachTheBill() {
        r.seat(10, "Paneer Butter Masala", 2);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.manager, *r.counter, 10), 10'000);
        QCOMPARE(r.manager->state->setDiscount(10, Discount{true, 10}), std::nullopt);
        QCOMPARE(r.manager->state->live().commandNote(10), "Sent to the counter");
        QTRY_VERIFY_WITH_TIMEOUT(r.counter->state->discountOf(10).has_value(), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(r.manager->state->live().commandNote(10), "Done", 10'000);
        // Kept to show that a move carries the same order to Table 11 and does not open a new one.
        const QString order = r.counter->state->orderAt(10)->uid;

        const CommandResult moved = r.manager->state->moveOrder(10, 11);
        QVERIFY(!moved.refusal);
        // Table 11 was empty, so there was nothing to merge with.
        QVERIFY(!moved.merged);
        QTRY_VERIFY_WITH_TIMEOUT(r.counter->state->orderAt(11), 10'000);
        QVERIFY(!r.counter->state->orderAt(10));
        QCOMPARE(r.counter->state->orderAt(11)->uid, order);

        // The manager's phone already has the order at its new table. The cashier's phone and the
        // bill must come to this same total.
        const qint64 shown = r.manager->state->totalsOf(11).total;
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.cashier, *r.counter, 11), 10'000);
        QCOMPARE(r.cashier->state->totalsOf(11).total, shown);
        QVERIFY(!r.cashier->state->takePayment(11, PayMode::Upi).refusal);
        QTRY_COMPARE_WITH_TIMEOUT(r.counter->state->orderAt(11), nullptr, 10'000);
        // The tests rely on todayBills() listing the newest bill first.
        const Row bill = r.counter->store.db->todayBills().front();
        QCOMPARE(bill.value("total").toLongLong(), shown);
        // The discount was given at Table 10, so finding it on the bill shows that it moved with
        // the order. The staff name must be the cashier who took the payment, not the manager who
        // gave the discount.
        QVERIFY(bill.value("discount").toDouble() > 0);
        QCOMPARE(bill.value("staff").toString(), "Sunil");
    }

    // A cashier's payment queued on a weak network goes out after a waiter signs in on the same
    // phone, and is still the cashier's.
    void aQueuedCommandKeepsThePersonWhoMadeIt() {
        QCOMPARE(giveLogin(*r.counter, "Kiran", "9876510009"), "-");
        r.seat(12, "Cold Coffee");
        QTRY_VERIFY_WITH_TIMEOUT(shows(*r.cashier, *r.counter, 12), 10'000);
        const qint64 bills = r.bills();
        // With the client stopped the payment is still accepted on the phone, and it waits as the
        // single unsent command.
        r.cashier->hub->stopClient(); // the network is gone
        QVERIFY(!r.cashier->state->takePayment(12, PayMode::Cash).refusal);
        QCOMPARE(r.cashier->hub->client().unsentCommands().size(), 1u);

        // Signing out must not drop the queue. Nothing else in this test starts the client again,
        // so the next sign-in is what gets the payment moving.
        r.cashier->state->staffSignOut();
        const auto answer = awaitAnswer<StaffSignIn>(
            [&](auto done) { r.cashier->state->staffSignIn("9876510009", "4321", done); });
        QVERIFY(answer && !answer->error);
        QTRY_COMPARE_WITH_TIMEOUT(r.bills(), bills + 1, 10'000);
        QCOMPARE(r.counter->store.db->todayBills().front().value("staff").toString(), "Sunil");
        // The phone now belongs to Kiran, a waiter, and stays so: a test added after this one
        // cannot take payments on r.cashier.
        QCOMPARE(r.cashier->state->current()->name, "Kiran");
    }

    // A counter that follows the main device shows the main device's menu, even after its own
    // menu is read again, and its taps mean the same dishes there.
    void aFollowingCounterWithAnotherMenuAddsTheRightDish() {
        LiveDevice second(server.baseUrl(), "Back office");
        // Its own menu numbers the same dishes differently.
        MenuItem extra;
        extra.name = "House Special";
        extra.price = 441;
        extra.category = "Snacks";
        // Eight more dishes also make this menu longer than the main device's, so the size
        // comparison below can tell which of the two is shown.
        for (int i = 0; i < 8; ++i)
            second.state->saveItem(extra, true);
        QCOMPARE(said(second.run([&](auto done) {
                     second.state->cloudLogin(
                         {.email = "commands@spicehut.in", .password = ownerPassword}, done);
                 })),
                 "-");
        // This is Sunil's PIN, so the payment at the end has to carry his name.
        QVERIFY(second.state->login("5555")); // the restaurant's staff came with the account
        second.hub->otherMain().check();
        QTRY_VERIFY_WITH_TIMEOUT(second.state->viaMain(), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state->menu().size(), r.counter->state->menu().size(),
                                  10'000);
        second.state->syncCloudNow([](Refusal) {});
        // A fixed wait, because there is no change to wait for: the menu is expected to stay the
        // main device's after the sync.
        QTest::qWait(500);

        // Looked up only after the sync, in the menu this counter shows. Were it showing its own
        // again, the id would stand for another dish, or none, on the main device.
        const MenuItem biryani = itemNamed(*second.state, "Chicken Biryani");
        QCOMPARE(second.state->change(1002, biryani.id * 1000, 1), std::nullopt);
        QTRY_VERIFY2_WITH_TIMEOUT(r.counter->state->orderAt(1002),
                                  qPrintable(second.state->live().commandNote(1002)), 10'000);
        const Cart& cart = r.counter->state->cartOf(1002);
        QCOMPARE(cart.size(), 1u);
        // The key is turned back into an item id and looked up in the main device's menu, so the
        // dish is checked by name and not by a number both sides might read differently.
        QCOMPARE(r.counter->state->menuItem(cart.begin()->first / 1000)->name, "Chicken Biryani");

        // Its staff member acts, not "Owner".
        QTRY_VERIFY_WITH_TIMEOUT(shows(second, *r.counter, 1002), 10'000);
        QVERIFY(!second.state->takePayment(1002, PayMode::Card).refusal);
        QTRY_COMPARE_WITH_TIMEOUT(r.counter->state->orderAt(1002), nullptr, 10'000);
        QCOMPARE(r.counter->store.db->todayBills().front().value("staff").toString(), "Sunil");
    }
};

QTEST_MAIN(TestOrderCommands)
#include "tst_ordercommands.moc"
