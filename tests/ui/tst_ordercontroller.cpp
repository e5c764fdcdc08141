/*
 * Drives an OrderController directly, without a window, and checks what it answers, what it
 * signals and what ends up in the cart. Each test builds its own Counter, signs in with a PIN,
 * then calls the controller the way a screen would. Controller and test share one application
 * state, so a change made through either side is visible to the other. Signing in comes first
 * because the allowed keys depend on the role.
 */
#include "support/kitchen.h"
#include "support/testcounter.h"
#include "ui/order/ordercontroller.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// A cart key: the item's id times 1000, plus a variant. Item 7 is 7000 as a full portion and 7001
// as a half.
constexpr qint64 tea = 1000;

// The base class provides the state, so it exists before the constructor body uses it and outlives
// the controller, which is given a raw pointer to it. Nobody is signed in here; each test does
// that.
struct Counter : TestCounter {
    explicit Counter(qint64 place = 4) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->addStaff("Suresh", Role::Waiter, "4444");
        order.setState(state.get());
        order.setPlace(place);
    }
    OrderController order;
};
} // namespace

class TestOrderController : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the outcome once the order holds one tea. Role and place both matter: F2 pays
    // by Cash at table 4 for the admin, does nothing for the waiter, and becomes "Online (Swiggy)"
    // at place 3001.
    void keysFollowRoleAndOrder_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<qint64>("place");
        QTest::addColumn<int>("key");
        QTest::addColumn<OrderKey>("action");
        QTest::addColumn<QString>("mode");
        QTest::newRow("cashier F2") << "1111" << 4LL << int(Qt::Key_F2) << OrderKey::Pay << "Cash";
        QTest::newRow("waiter F2") << "4444" << 4LL << int(Qt::Key_F2) << OrderKey::None << "";
        QTest::newRow("swiggy F2")
            << "1111" << 3001LL << int(Qt::Key_F2) << OrderKey::Pay << "Online (Swiggy)";
        QTest::newRow("swiggy F3") << "1111" << 3001LL << int(Qt::Key_F3) << OrderKey::None << "";
        QTest::newRow("table F6") << "1111" << 4LL << int(Qt::Key_F6) << OrderKey::Move << "";
        QTest::newRow("takeaway F6") << "1111" << 1001LL << int(Qt::Key_F6) << OrderKey::None << "";
        QTest::newRow("waiter F10") << "4444" << 4LL << int(Qt::Key_F10) << OrderKey::None << "";
        QTest::newRow("admin F10") << "1111" << 4LL << int(Qt::Key_F10) << OrderKey::Discount << "";
        QTest::newRow("F8") << "4444" << 4LL << int(Qt::Key_F8) << OrderKey::Hold << "";
    }
    void keysFollowRoleAndOrder() {
        QFETCH(QString, pin);
        QFETCH(qint64, place);
        QFETCH(int, key);
        QFETCH(OrderKey, action);
        QFETCH(QString, mode);
        Counter c(place);
        c.state->login(pin);
        QVERIFY(c.order.keyAction(key, 0) == OrderKeyAction{}); // nothing in the order yet
        c.order.add(tea);
        QVERIFY(c.order.keyAction(key, 0) == (OrderKeyAction{action, mode}));
        QVERIFY(c.order.keyAction(Qt::Key_F, Qt::ControlModifier).key == OrderKey::Search);
        QSignalSpy pays(&c.order, &OrderController::payRequested);
        // A key without an action must be reported as not handled, and must not ask for payment.
        QCOMPARE(c.order.keyPressed(key, 0), action != OrderKey::None);
        QCOMPARE(pays.count(), action == OrderKey::Pay ? 1 : 0);
        if (action == OrderKey::Pay)
            QCOMPARE(pays[0][0].toString(), mode);
    }

    void minusBeyondWhatWasSentAsksForTheManager() {
        Counter c;
        c.state->login("1111");
        c.order.add(tea);
        c.order.add(tea);
        ticketPrinted(*c.state, 4);
        c.order.add(tea); // 3, of which 2 are with the kitchen
        QVERIFY(c.order.remove(tea));
        QCOMPARE(c.state->cartOf(4).value(tea), 2);
        // The count stands at 2, all of it already with the kitchen, so a further minus is refused
        // even for an admin and the cart stays as it was.
        QVERIFY(!c.order.remove(tea));
        QCOMPARE(c.state->cartOf(4).value(tea), 2);
    }

    void searchHighlightAndEnter() {
        Counter c;
        c.state->login("1111");
        c.order.setSearch("chicken"); // Chicken Biryani, Chicken Roll
        QVERIFY(c.order.moveHighlight(1));
        QCOMPARE(c.order.highlighted(), 1);
        QVERIFY(c.order.moveHighlight(1));
        QCOMPARE(c.order.highlighted(), 0); // from the last back to the first
        QVERIFY(c.order.moveHighlight(-1));
        QCOMPARE(c.order.highlighted(), 1);
        QVERIFY(c.order.items()[1].toMap()["highlighted"].toBool());
        QSignalSpy messages(&c.order, &OrderController::message);
        QSignalSpy options(&c.order, &OrderController::optionsRequested);
        // Enter takes the highlighted result, index 1, not the first match.
        QVERIFY(c.order.enterSearch());
        QCOMPARE(c.order.search(), "");
        QCOMPARE(c.state->cartOf(4).value(4000), 1); // Chicken Roll
        c.order.setSearch("zzz");
        QVERIFY(!c.order.moveHighlight(1));
        // A search without results fails silently: no message, no options request.
        QVERIFY(!c.order.enterSearch());
        QCOMPARE(messages.count() + options.count(), 0);

        // This local copy hides the cart key of the same name. The edit reaches the state through
        // saveItem.
        MenuItem tea = *c.state->menuItem(1);
        tea.inStock = false;
        c.state->saveItem(tea, false);
        c.order.setSearch("masala t");
        QVERIFY(!c.order.enterSearch());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), "Masala Tea is out of stock");
        // The text stays after a refusal, unlike after a successful add.
        QCOMPARE(c.order.search(), "masala t");
        MenuItem burger = *c.state->menuItem(3);
        burger.addons = {{"Cheese", 20}, {"Extra sauce", 0}};
        c.state->saveItem(burger, false);
        c.order.setSearch("burger");
        // False means nothing was added yet: the item has add-ons, so the choice is requested by
        // signal and the search is cleared all the same.
        QVERIFY(!c.order.enterSearch());
        QCOMPARE(options.count(), 1);
        QCOMPARE(options[0][0].toLongLong(), 3);
        QCOMPARE(c.order.search(), "");
    }

    void cardsLinesAndTotals() {
        Counter c;
        c.state->login("1111");
        MenuItem naan = *c.state->menuItem(7);
        naan.code = 12;
        naan.halfPrice = 25;
        c.state->saveItem(naan, false);
        c.order.setCategory("Main Course");
        const QVariantList items = c.order.items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].toMap()["title"].toString(), "12 · Butter Naan");
        QCOMPARE(items[2].toMap()["half"].toString(), "₹25");
        c.order.add(7001);
        c.order.add(7000);
        // Halves are counted apart from full portions: two naans are in the cart, one of them a
        // half.
        QCOMPARE(c.order.items()[2].toMap()["halfCount"].toInt(), 1);
        const QVariantMap line = c.order.lines()[0].toMap();
        QCOMPARE(line["name"].toString(), "Butter Naan (Half)");
        QCOMPARE(line["codeName"].toString(), "12 · Butter Naan (Half)");
        QCOMPARE(line["detail"].toString(), "₹25 each · ₹25");
        QStringList labels;
        for (const QVariant& r : c.order.totalRows())
            labels << r.toMap()["label"].toString() + "=" + r.toMap()["value"].toString();
        // 25 for the half and 40 for the full make 65; 5 % tax adds 3.25, and 68.25 is rounded
        // down to 68.
        QCOMPARE(labels, (QStringList{"Subtotal=₹65", "CGST + SGST=₹3.25", "Round off=-0.25",
                                      "Total=₹68"}));
        QCOMPARE(c.order.itemCountText(), "2 items");
        // Hiding the category being shown must move the controller back to "All", or it would stay
        // on a category that is no longer offered.
        c.state->setCategoryHidden(c.state->categoryList()[2], true); // Main Course
        QCOMPARE(c.order.category(), "All");
    }
};

QTEST_GUILESS_MAIN(TestOrderController)
#include "tst_ordercontroller.moc"
