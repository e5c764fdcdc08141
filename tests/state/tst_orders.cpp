/*
 * Follows open orders from the first dish to a move, merge or emptying, and also covers tokens,
 * discounts, totals and menu search. Tests act through c.state and compare what it shows with the
 * carts table, the settings and the audit trail. Calling c.restart() shows what survives in the
 * database, and data written straight to the database needs it before the state can see it. Time
 * comes from a clock that the tests move by hand, so ages and daily tokens are exact.
 */
#include "models/pricing.h"
#include "state/appstate.h"
#include "support/kitchen.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// Sample menu ids: 1 Masala Tea, 2 Cold Coffee, 3 Veg Burger, 4 Chicken Roll, 5 Paneer Butter
// Masala, 6 Chicken Biryani, 7 Butter Naan, 8 Chocolate Brownie.
constexpr qint64 tea = 1000, coffee = 2000, burger = 3000, naan = 7000;

// Starts at noon on a fixed day, so stored token dates such as 20250610 can be compared as text.
struct Counter : TestCounter {
    explicit Counter(TimePoint now = localTime(2025, 6, 10, 12, 0)) : TestCounter(now) {}

    // Reads the table directly, past c.state, to show what is really stored. A place without a row
    // gives a null string, which the tests check with isNull.
    QString storedCart(qint64 place) {
        const auto rows = store.db->rows("SELECT json FROM carts WHERE table_id = ?", {place});
        return rows.empty() ? QString() : rows[0]["json"].toString();
    }
};
} // namespace

// Small place numbers are tables. Tokens are numbered in blocks of a thousand for each source:
// 1001 is Takeaway #1, 2001 Delivery #1, 3001 Swiggy #1 and 4001 Zomato #1.
class TestOrders : public QObject {
    Q_OBJECT

private slots:
    // Naan comes first although its key is the larger, and adding it again raises its count in
    // place. The carts are compared as JSON text because that also fixes their order, in memory,
    // in the table and after a restart.
    void cartsKeepTheOrderOfFirstAddition() {
        Counter c;
        c.state->change(4, naan, 1);
        c.state->change(4, tea, 2);
        c.state->change(4, naan, 1);
        QCOMPARE(cartToJson(c.state->cartOf(4)), R"({"7000":2,"1000":2})");
        QCOMPARE(c.storedCart(4), R"({"7000":2,"1000":2})");
        QCOMPARE(c.state->stateOf(4), "new");
        QCOMPARE(c.state->statusOf(4), "running");
        QCOMPARE(c.state->stateOf(5), "free");
        c.restart();
        QCOMPARE(cartToJson(c.state->cartOf(4)), R"({"7000":2,"1000":2})");
    }

    // Taking the last dish ends the order completely: its cart row and its entry in ometa go too,
    // so the next guests do not inherit the state "ready".
    void emptyingAnOrderFreesThePlace() {
        Counter c;
        c.state->change(4, tea, 1);
        c.state->setOrderState(4, "ready");
        c.state->change(4, tea, -1);
        QVERIFY(!c.state->orderAt(4));
        QCOMPARE(c.state->stateOf(4), "free");
        QVERIFY(c.storedCart(4).isNull());
        QVERIFY(!c.state->s("ometa").contains("\"4\""));
        // Taking from a free place must neither open an order nor store a negative quantity.
        c.state->change(4, tea, -3); // nothing to take
        QVERIFY(!c.state->orderAt(4));
    }

    // What is pending is the cart minus what was sent. Two teas are sent, then the cart grows to
    // three teas and one coffee, which leaves one of each for the next ticket.
    void addingToAReadyOrderKeepsItsState() {
        Counter c;
        c.state->change(4, tea, 2);
        ticketPrinted(*c.state, 4);
        c.state->setOrderState(4, "ready");
        c.state->change(4, tea, 1);
        c.state->change(4, coffee, 1);
        QCOMPARE(c.state->stateOf(4), "ready");
        QCOMPARE(cartToJson(c.state->pendingKot(4)), R"({"1000":1,"2000":1})");
        // Taking two would leave one tea where two were sent, so the whole change is refused and
        // the cart stays at three. Taking one leaves exactly two and passes.
        QCOMPARE(c.state->sentQty(4, tea), 2);
        // Below what the kitchen has: only a manager's cancel takes it back.
        QCOMPARE(c.state->change(4, tea, -2), "The kitchen already has it: a manager cancels it");
        QCOMPARE(c.state->cartOf(4).value(tea), 3);
        QCOMPARE(c.state->change(4, tea, -1), std::nullopt); // the unsent one may go
        QCOMPARE(cartToJson(c.state->pendingKot(4)), R"({"2000":1})");
    }

    // What the kitchen has is kept with the order, so a restart never lets a cooked dish go
    // without a manager.
    void restartKeepsSentAndRounds() {
        Counter c;
        c.state->change(2, tea, 2);
        ticketPrinted(*c.state, 2);
        c.state->change(2, naan, 1);
        ticketPrinted(*c.state, 2);
        c.state->setOrderRef(2, "  ");
        c.restart();
        QCOMPARE(c.state->stateOf(2), "cooking");
        QCOMPARE(c.state->roundsOf(2), 2);
        QCOMPARE(c.state->sentQty(2, tea), 2);
        // Nothing is pending because the sent quantities came back with the cart. Had they been
        // lost, both dishes would be due for the kitchen again.
        QCOMPARE(cartToJson(c.state->pendingKot(2)), "{}");
        QCOMPARE(c.state->change(2, tea, -1), "The kitchen already has it: a manager cancels it");
    }

    void stateChangesAreAuditedAndChecked() {
        Counter c;
        c.state->setOrderState(4, "ready"); // free: ignored
        c.state->change(4, tea, 1);
        c.state->setOrderState(4, "dancing"); // not a state: ignored
        // Time moves on before the change, so the check on since can tell the moment of the new
        // state from the start of the order.
        c.later(5);
        c.state->setOrderState(4, "billreq");
        QCOMPARE(c.state->stateOf(4), "billreq");
        QCOMPARE(c.state->orderAt(4)->since, c.store.clock.nowMs());
        // The two ignored calls leave no trace in the audit trail.
        QCOMPARE(c.auditTrail(), QStringList{"Order Bill requested|Table 4"});
    }

    // The orders start at 0, 10 and 20 minutes. Table 3 is listed before table 1 because the list
    // runs from the longest waiting, not by number.
    void countsListsAndOldOrders() {
        Counter c;
        c.state->change(3, tea, 1);
        c.later(10);
        c.state->change(1, tea, 1);
        c.later(10);
        c.state->change(1002, tea, 1);
        c.state->setOrderState(1002, "ready");
        const auto counts = c.state->stateCounts();
        QCOMPARE(counts.value("new"), 2);
        QCOMPARE(counts.value("ready"), 1);
        QCOMPARE(counts.begin()->first, "new");
        QCOMPARE(c.state->ordersIn("new"), (std::vector<qint64>{3, 1}));
        // Twenty minutes have already passed, so this brings table 3 to exactly twelve hours. An
        // order is old only beyond that limit, hence the single millisecond that follows.
        c.store.clock.advance(std::chrono::milliseconds(12LL * 3600 * 1000 - 20 * 60 * 1000));
        QVERIFY(!c.state->isOldOrder(3)); // exactly twelve hours
        c.store.clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(c.state->oldOrders(), std::vector<qint64>{3});
        QVERIFY(!c.state->isOldOrder(7));
    }

    // The highest token used is stored with its date under the first number of the source's block.
    // Using 1003 stores 3, so the next is 4 even after that order is emptied, and using 1002 later
    // does not lower it.
    void tokensRestartDaily() {
        Counter c(localTime(2025, 6, 10, 12, 0));
        QCOMPARE(c.state->nextToken("Takeaway"), 1);
        c.state->change(1003, tea, 1);
        QCOMPARE(c.state->s("tok_1000"), "20250610:3");
        c.state->change(1003, tea, -1); // settled or emptied, the token stays used today
        QCOMPARE(c.state->nextToken("Takeaway"), 4);
        QCOMPARE(c.state->newOrderId("Takeaway").value_or(0), 1004);
        c.state->change(1002, tea, 1); // an earlier token does not lower the stored one
        QCOMPARE(c.state->s("tok_1000"), "20250610:3");
        QCOMPARE(c.state->nextToken("Swiggy"), 1);
        // Open orders also count towards the next token, so this one is emptied before the new day
        // is expected to start at 1.
        c.state->change(1002, tea, -1);
        c.store.clock.set(localTime(2025, 6, 11, 9, 0));
        QCOMPARE(c.state->nextToken("Takeaway"), 1);
        c.restart();
        // Asking for the next token stores nothing: yesterday's entry is still there and is simply
        // not counted for the new day.
        QCOMPARE(c.store.db->loadSettings().value("tok_1000"), "20250610:3");
    }

    // With an unreadable setting, the open orders decide. The highest is 1007, so the next token
    // is 8; the unused numbers below it are not handed out.
    void tokensFollowOpenOrders() {
        Counter c;
        c.store.db->exec("INSERT INTO carts(table_id, json) VALUES(1002, '{\"1000\":1}'), (1007, "
                         "'{\"1000\":1}')");
        c.store.db->saveSetting("tok_1000", "garbage");
        c.restart();
        QCOMPARE(c.state->nextToken("Takeaway"), 8);
        QCOMPARE(c.state->newOrderId("Zomato").value_or(0), 4001);
    }

    void movingAnOrderToAFreeTable() {
        Counter c;
        // Leaves table 2 with three teas, sent to the kitchen in three rounds.
        roundsOf(*c.state, 2, tea, 3);
        const qint64 since = c.state->sinceOf(2);
        c.state->customerOf(2) = Customer{"Asha", "98450", true};
        c.state->setDiscount(2, Discount{true, 10});
        // Half an hour passes before the move, so a start time wrongly reset to now would differ
        // from the one noted above.
        c.later(30);
        QVERIFY(!c.state->moveOrder(2, 5).merged);
        QCOMPARE(c.state->stateOf(5), "cooking");
        QCOMPARE(c.state->roundsOf(5), 3);
        QCOMPARE(c.state->sinceOf(5), since);
        QCOMPARE(c.state->sentQty(5, tea), 3);
        QCOMPARE(c.state->customerOf(5).name, "Asha");
        QVERIFY(c.state->discountOf(5));
        QCOMPARE(c.state->stateOf(2), "free");
        QVERIFY(!c.state->orderAt(2));
        QVERIFY(c.storedCart(2).isNull());
        QCOMPARE(c.storedCart(5), R"({"1000":3})");
        QCOMPARE(c.auditTrail().last(), "Table moved|Table 2 to Table 5");
    }

    // Quantities add up: three sent teas and one unsent make four, with one tea and the naan still
    // pending. The state and the three rounds come from table 2, as table 6 had sent nothing.
    void mergingIntoARunningTable() {
        Counter c;
        roundsOf(*c.state, 2, tea, 3);
        c.state->change(6, tea, 1);
        c.state->change(6, naan, 1);
        c.state->customerOf(6) = Customer{"Bina", "111", false};
        c.state->customerOf(2) = Customer{"Asha", "222", false};
        c.state->setDiscount(6, Discount{false, 50});
        c.state->setDiscount(2, Discount{true, 10});
        QVERIFY(c.state->moveOrder(2, 6).merged);
        QCOMPARE(cartToJson(c.state->cartOf(6)), R"({"1000":4,"7000":1})");
        QCOMPARE(c.state->stateOf(6), "cooking");
        QCOMPARE(c.state->roundsOf(6), 3);
        QCOMPARE(cartToJson(c.state->pendingKot(6)), R"({"1000":1,"7000":1})");
        QCOMPARE(c.state->customerOf(6).name, "Bina"); // the running order keeps its own
        QCOMPARE(c.state->discountOf(6)->value, 50.0);
        // Table 6 was already running, so its customer and discount win over those that table 2
        // brought.
        QCOMPARE(c.auditTrail().last(), "Tables merged|Table 2 to Table 6");
        // A merge without any ticket printed stays new.
        c.state->change(8, tea, 1);
        // The first move finds table 9 free and so is no merge; the second finds it occupied.
        QVERIFY(!c.state->moveOrder(8, 9).merged);
        c.state->change(1, coffee, 1);
        QVERIFY(c.state->moveOrder(1, 9).merged);
        QCOMPARE(c.state->stateOf(9), "new");
    }

    // The two carts and the order details are written together: a move that cannot be stored
    // leaves both tables as they were, on screen and in the file.
    void aMoveIsStoredWholeOrNotAtAll() {
        Counter c;
        c.state->change(2, tea, 2);
        c.state->setOrderState(2, "served");
        c.state->change(5, naan, 1);
        const QString meta = c.state->s("ometa");
        // Only deletes are refused, so storing the joined cart for table 5 would succeed by
        // itself. Finding that row unchanged shows that no part of the move stays behind.
        refuseWrites(*c.store.db, "BEFORE DELETE ON carts");
        // The fallback "-" makes the test fail with a readable difference if the move was not
        // refused.
        QCOMPARE(c.state->moveOrder(2, 5).refusal.value_or("-"),
                 "Could not move the order: disk is full");
        QCOMPARE(cartToJson(c.state->cartOf(2)), R"({"1000":2})");
        QCOMPARE(cartToJson(c.state->cartOf(5)), R"({"7000":1})");
        QCOMPARE(c.state->stateOf(2), "served");
        QCOMPARE(c.storedCart(2), R"({"1000":2})");
        QCOMPARE(c.storedCart(5), R"({"7000":1})");
        QCOMPARE(c.store.db->loadSettings().value("ometa"), meta);
        QCOMPARE(c.state->s("ometa"), meta);
    }

    // A change the store refuses is refused on screen too: the order shows what the file holds.
    void aChangeTheStoreRefusesIsNotShown() {
        Counter c;
        c.state->change(4, tea, 1);
        // Set only after the tea is stored, so the test can tell a kept old cart from an empty
        // one.
        refuseWrites(*c.store.db, "BEFORE INSERT ON carts");
        QCOMPARE(c.state->change(4, naan, 1).value_or("-"),
                 "Could not save the change: disk is full");
        QCOMPARE(cartToJson(c.state->cartOf(4)), R"({"1000":1})");
        QCOMPARE(c.storedCart(4), R"({"1000":1})");
    }

    // Orders moved around every table keep their own dishes and details.
    void manyMovesKeepEveryOrderApart() {
        Counter c;
        // The moves below need tables 31 to 60 to exist.
        QCOMPARE(c.state->setTableCount(60), std::nullopt);
        for (qint64 t = 1; t <= 30; ++t) {
            // Each table gets as many teas as its number, so an order that lands at the wrong
            // table shows in its quantity as well as in its guest's name.
            c.state->change(t, tea, t);
            c.state->setOrderRef(t, QString::number(t));
            c.state->customerOf(t).name = QStringLiteral("Guest %1").arg(t);
        }
        for (qint64 t = 1; t <= 30; ++t)
            QVERIFY(!c.state->moveOrder(t, t + 30).merged);
        for (qint64 t = 31; t <= 60; ++t) {
            QCOMPARE(c.state->cartOf(t).value(tea), t - 30);
            QCOMPARE(c.state->customerOf(t).name, QStringLiteral("Guest %1").arg(t - 30));
            QCOMPARE(c.state->stateOf(t - 30), "free");
        }
        QCOMPARE(c.state->runningPlaces().size(), 30u);
        QVERIFY(c.state->moveOrder(31, 60).merged); // 1 + 30 cups
        QCOMPARE(c.state->cartOf(60).value(tea), 31);
        QCOMPARE(c.state->customerOf(60).name, "Guest 30");
        c.restart();
        QCOMPARE(c.state->cartOf(60).value(tea), 31);
        // Thirty orders were running and one merge joined two of them.
        QCOMPARE(c.state->runningPlaces().size(), 29u);
    }

    // Tokens stay in their source's block: the thousandth of a day is refused.
    void theDaysTokensRunOut() {
        Counter c(localTime(2025, 6, 10, 12, 0));
        c.store.db->saveSetting("tok_1000", "20250610:998");
        c.restart();
        QCOMPARE(c.state->newOrderId("Takeaway").value_or(0), 1999);
        QVERIFY(!c.state->tokensRefusal("Takeaway"));
        c.state->change(1999, tea, 1);
        QVERIFY(!c.state->newOrderId("Takeaway"));
        QCOMPARE(c.state->tokensRefusal("Takeaway").value_or(""),
                 "All 999 Takeaway tokens of today are in use");
        QCOMPARE(c.state->newOrderId("Delivery").value_or(0), 2001);
        c.store.clock.set(localTime(2025, 6, 11, 9, 0));
        // A new day is not enough while 1999 is open, since an open order keeps its token counted.
        // Emptying it lets the numbers start again.
        c.state->change(1999, tea, -1);
        QCOMPARE(c.state->newOrderId("Takeaway").value_or(0), 1001);
    }

    // A move onto the same table and a move from an empty one are refused with a reason. They
    // change neither the cart nor the length of the audit trail.
    void movesThatDoNothing() {
        Counter c;
        c.state->change(4, tea, 1);
        const int entries = c.auditTrail().size();
        QCOMPARE(c.state->moveOrder(4, 4).refusal, "Choose another table of this restaurant");
        QCOMPARE(c.state->moveOrder(7, 4).refusal, "Nothing to move: the order has no items");
        QCOMPARE(cartToJson(c.state->cartOf(4)), R"({"1000":1})");
        QCOMPARE(c.auditTrail().size(), entries);
    }

    void discountsAndReferences() {
        Counter c;
        c.state->change(3001, tea, 1);
        // With true the value is a percentage, with false an amount in rupees, as the audit texts
        // show. Replacing a discount is logged like applying one.
        c.state->setDiscount(3001, Discount{true, 12.5});
        c.state->setDiscount(3001, Discount{false, 50});
        c.state->setDiscount(3001, std::nullopt);
        QCOMPARE(c.auditTrail(), (QStringList{"Discount applied|12.5% on Swiggy #1",
                                              "Discount applied|Rs 50.0 on Swiggy #1",
                                              "Discount removed|Order Swiggy #1"}));
        c.state->setOrderRef(3001, "  SWG-4471 ");
        QCOMPARE(c.state->refOf(3001), "SWG-4471");
        c.restart();
        QCOMPARE(c.state->refOf(3001), "SWG-4471");
        // An empty reference removes the stored one, so ometa no longer mentions it.
        c.state->setOrderRef(3001, "");
        QCOMPARE(c.state->refOf(3001), "");
        QVERIFY(!c.state->s("ometa").contains("SWG"));
    }

    void deletedItemsAddNothing() {
        Counter c;
        c.state->change(4, tea, 2);
        c.state->change(4, burger, 1);
        // Deletes from the store directly, because deleting through c.state would also take the
        // burger out of the cart. The restart then meets a cart line without an item, which must
        // add neither price nor count: two teas at 15 give 30.
        c.store.db->deleteItem(3); // removed on another device, say
        c.restart();
        const Totals t = c.state->totalsOf(4);
        QCOMPARE(t.sub, 30.0);
        QCOMPARE(t.itemCount, 2);
    }

    void searchRanking() {
        Counter c;
        auto add = [&](const QString& name, std::optional<qint64> code, bool inStock = true,
                       const QString& category = "Main Course") {
            MenuItem m;
            m.name = name;
            m.price = 100;
            m.category = category;
            m.code = code;
            m.inStock = inStock;
            c.state->saveItem(m, true);
        };
        add("Kadhai Paneer", 120);
        add("Paneer Tikka", 5, false);
        add("Plate 12 Momos", std::nullopt);
        add("Item Twelve", 12);
        add("Pancake", 1200, true, "Hidden Sweets");
        // The new category is the last in the list, which is why back() is the one to hide.
        // Pancake then has to stay out of the results although its code starts with 12 and its
        // name with "Pan".
        c.state->addCategory("Hidden Sweets");
        c.state->setCategoryHidden(c.state->categoryList().back(), true);
        auto names = [&](const QString& q) {
            QStringList out;
            for (const MenuItem& m : c.state->searchItems(q))
                out << m.name;
            return out;
        };
        // An exact code comes first, then a code that starts with the digits, then a name that
        // contains them.
        QCOMPARE(names("12"), (QStringList{"Item Twelve", "Kadhai Paneer", "Plate 12 Momos"}));
        // Outer spaces and case are ignored. A name that starts with the text beats one with it in
        // a later word, but Paneer Tikka comes last because it is out of stock.
        QCOMPARE(names(" PAN "),
                 (QStringList{"Paneer Butter Masala", "Kadhai Paneer", "Paneer Tikka"}));
        // Matches inside a word count too, and equal matches are sorted by name: Biryani comes
        // before Roll although its id is higher.
        QCOMPARE(names("ken"), (QStringList{"Chicken Biryani", "Chicken Roll"}));
        QVERIFY(names("").isEmpty());
        QVERIFY(names("zzz").isEmpty());
    }

    void aLoneCounterAlwaysTransacts() {
        Counter c;
        QVERIFY(c.state->canTransact());
        QVERIFY(!c.state->isHubClient());
    }
};

// These tests need no windows or images, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
