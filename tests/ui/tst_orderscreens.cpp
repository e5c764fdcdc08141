/*
 * Checks what the order screens show and how the tables screen reacts to the keyboard. The tables
 * controller collects typed digits and opens a table when a timer runs out or Return is pressed;
 * its wait depends on whether another digit could still follow. The other views turn the orders
 * held by AppState into card texts, and the tests change the state first and then read those texts
 * again. Place numbers tell the kinds apart: small numbers are tables, 1001 onwards Takeaway, 2001
 * Delivery and 3001 Swiggy.
 */
#include "support/kitchen.h"
#include "support/testcounter.h"
#include "ui/order/ordersviews.h"
#include "ui/order/ordertexts.h"
#include "ui/order/tablescontroller.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
struct Counter : TestCounter {
    // The table count is passed to the base as a callback on the database, because it has to be in
    // the store for the state to pick it up. The base is complete before the body runs, so state
    // can be handed to the view.
    explicit Counter(int tables = 9)
        : TestCounter([tables](Db& db) { db.saveSetting("tables", QString::number(tables)); }) {
        view.setState(state.get());
    }
    TablesController view;

    // Sends the characters with key code 0, so the view has to go by the text. A failing QVERIFY
    // leaves just this helper; the calling test carries on, though it is marked as failed.
    void type(const QString& keys) {
        for (QChar c : keys)
            QVERIFY(view.keyPressed(0, QString(c), Qt::NoModifier));
    }
};
constexpr qint64 minute = 60'000;
} // namespace

class TestOrderScreens : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on both sides of each change of unit. For example 3000 minutes are 2 * 1440 +
    // 120, so "2 d 2 h"; once days are shown the minutes are dropped.
    void waitedTexts_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0LL << "just now";
        QTest::newRow("59") << 59LL << "59 min";
        QTest::newRow("60") << 60LL << "1 h 0 min";
        QTest::newRow("1439") << 1439LL << "23 h 59 min";
        QTest::newRow("1440") << 1440LL << "1 d 0 h";
        QTest::newRow("3000") << 3000LL << "2 d 2 h";
    }
    void waitedTexts() {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        const qint64 now = 1'750'000'000'000;
        // Adds 59.999 seconds to each wait, so the row for 59 is almost a full hour and must still
        // say "59 min". Part minutes are cut off, never rounded up.
        QCOMPARE(waited(now - minutes * minute - 59'999, now), text);
        QCOMPARE(itemsText(1), "1 item");
        QCOMPARE(itemsText(0), "0 items");
    }

    // The limits belong to the calmer level: exactly 10 minutes is still fresh and exactly 20 is
    // still waiting.
    void kitchenUrgency_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QString>("urgency");
        QTest::newRow("10 min exactly") << "cooking" << 10 * minute << "fresh";
        QTest::newRow("11 min") << "cooking" << 11 * minute << "waiting";
        QTest::newRow("20 min exactly") << "cooking" << 20 * minute << "waiting";
        // One millisecond past the limit is enough, so the age is compared in milliseconds and not
        // in whole minutes.
        QTest::newRow("over 20") << "cooking" << 20 * minute + 1 << "late";
        // A ready ticket is not waiting for the kitchen any more, so its age does not count.
        QTest::newRow("ready and old") << "ready" << 90 * minute << "ready";
    }
    void kitchenUrgency() {
        QFETCH(QString, state);
        QFETCH(qint64, ageMs);
        QFETCH(QString, urgency);
        QCOMPARE(ticketUrgency(state, 1000, 1000 + ageMs), urgency);
    }

    // With nine tables no second digit can follow, so the short wait of 600 ms applies at once.
    void oneDigitWithFewTables() {
        Counter c(9);
        QSignalSpy open(&c.view, &TablesController::openPlace);
        c.type("1");
        QCOMPARE(c.view.typed(), "1");
        QCOMPARE(c.view.timerInterval(), 600);
        QTRY_COMPARE(open.count(), 1);
        QCOMPARE(open[0][0].toLongLong(), 1);
        QCOMPARE(c.view.typed(), "");
    }

    // After "1" the numbers 10 to 19 are still possible, so the wait is 1500 ms. "12" cannot grow
    // into a valid table, which brings the wait down to 600.
    void secondDigitWithTwentyTables() {
        Counter c(20);
        QSignalSpy open(&c.view, &TablesController::openPlace);
        c.type("1");
        QCOMPARE(c.view.timerInterval(), 1500);
        c.type("2");
        QCOMPARE(c.view.timerInterval(), 600);
        QTRY_COMPARE(open.count(), 1);
        QCOMPARE(open[0][0].toLongLong(), 12);
    }

    void numbersThatOpenNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("above the tables") << "25";
    }
    void numbersThatOpenNothing() {
        QFETCH(QString, typed);
        Counter c(20);
        QSignalSpy open(&c.view, &TablesController::openPlace);
        c.type(typed);
        // Waits for the timer to run out first. Checking the count straight after typing would
        // pass even if the table opened later.
        QTRY_VERIFY(!c.view.timerActive());
        QCOMPARE(open.count(), 0);
        QCOMPARE(c.view.typed(), "");
    }

    void enterBackspaceAndEscape() {
        Counter c(20);
        QSignalSpy open(&c.view, &TablesController::openPlace);
        // A false result means the key was not used, so Return stays free for others while no
        // number is typed.
        QVERIFY(!c.view.keyPressed(Qt::Key_Return, "\r", Qt::NoModifier)); // nothing typed
        c.type("14");
        QVERIFY(c.view.keyPressed(Qt::Key_Backspace, "\b", Qt::NoModifier));
        QCOMPARE(c.view.typed(), "1");
        QVERIFY(c.view.timerActive()); // the pending timer keeps running
        // Backspace left "1" of "14", so table 1 opens when the timer fires.
        QTRY_COMPARE(open.count(), 1);
        QCOMPARE(open[0][0].toLongLong(), 1);
        c.type("7");
        // Return does not wait for the timer: the signal has already been counted on the next
        // line.
        QVERIFY(c.view.keyPressed(Qt::Key_Return, "\r", Qt::NoModifier));
        QCOMPARE(open.count(), 2);
        QCOMPARE(open[1][0].toLongLong(), 7);
        c.type("5");
        QVERIFY(c.view.keyPressed(Qt::Key_Escape, "", Qt::NoModifier));
        QCOMPARE(c.view.typed(), "");
        // Lets any pending timer end before the count is checked, so a late opening of table 5
        // would be caught.
        QTRY_VERIFY(!c.view.timerActive());
        QCOMPARE(open.count(), 2);
    }

    // A letter opens its kind of order in either case, so Shift is allowed. With Ctrl or Alt held
    // the key is left alone, as is a letter that belongs to no kind.
    void kindLettersAndHeldKeys() {
        Counter c;
        QSignalSpy kind(&c.view, &TablesController::openKind);
        QVERIFY(c.view.keyPressed(Qt::Key_T, "t", Qt::NoModifier));
        QVERIFY(c.view.keyPressed(Qt::Key_Z, "Z", Qt::ShiftModifier));
        QVERIFY(!c.view.keyPressed(Qt::Key_T, "t", Qt::ControlModifier));
        QVERIFY(!c.view.keyPressed(Qt::Key_1, "1", Qt::AltModifier));
        QVERIFY(!c.view.keyPressed(Qt::Key_X, "x", Qt::NoModifier));
        QCOMPARE(kind.count(), 2);
        QCOMPARE(kind[0][0].toString(), "Takeaway");
        QCOMPARE(kind[1][0].toString(), "Zomato");
        QCOMPARE(c.view.typed(), "");
    }

    // Each call to tables() or kinds() builds its list from the current state and clock, so the
    // test reads them again after every change. Index 2 is table 3.
    void tableCardsAndKinds() {
        Counter c;
        c.state->change(3, 1000, 2); // Masala Tea x2 = 30 + GST
        c.state->change(1002, 1000, 1);
        c.state->change(3005, 1000, 1);
        const QVariantMap t3 = c.view.tables()[2].toMap();
        QCOMPARE(t3["line"].toString(), "2 items · ₹32");
        QCOMPARE(t3["pill"].toString(), "New");
        QCOMPARE(c.view.tables()[0].toMap()["line"].toString(), "Free");
        // Moves the test clock past the twelve hour limit without waiting.
        c.store.clock.advance(std::chrono::hours(13));
        QCOMPARE(c.view.tables()[2].toMap()["pill"].toString(), "Open 12h+");
        c.state->setOrderState(3, "served"); // a state change clears the mark
        QCOMPARE(c.view.tables()[2].toMap()["pill"].toString(), "Served");
        QStringList labels;
        for (const QVariant& k : c.view.kinds())
            labels << k.toMap()["label"].toString();
        // A kind shows a count just when it has open orders. 1002 and 3005 each count as one
        // order, whatever their token number.
        QCOMPARE(labels, (QStringList{"Takeaway · 1", "Delivery", "Swiggy · 1", "Zomato"}));
    }

    void kindSheetOffersTheNextToken() {
        Counter c;
        KindSheetView sheet;
        sheet.setState(c.state.get());
        sheet.setProperty("kind", "Delivery");
        QVERIFY(sheet.rows().isEmpty());
        QCOMPARE(sheet.newText(), "New Delivery #1");
        // The token is the last part of the place number: Delivery starts at 2000, so #1 is 2001.
        QCOMPARE(sheet.newOrderId(), 2001);
        c.state->change(2003, 1000, 1);
        c.state->change(2001, 2000, 2);
        // The next token follows the highest one in use: with #1 and #3 open it is #4, and the gap
        // at #2 is not filled.
        QCOMPARE(sheet.newText(), "New Delivery #4");
        // #1 is listed first although #3 was opened before it, so the rows go by token.
        QCOMPARE(sheet.rows()[0].toMap()["label"].toString(), "Delivery #1  ·  2 items");
        QCOMPARE(sheet.title(), "Delivery orders");
    }

    // Puts one order into each of three states: table 1 never sent, table 2 cooking after two
    // rounds, table 4 asking for the bill.
    void boardButtonsAndRounds() {
        Counter c;
        c.state->change(1, 1000, 1);
        roundsOf(*c.state, 2, 1000, 2);
        c.state->change(4, 1000, 1);
        c.state->setOrderState(4, "billreq");
        OrdersBoardView board;
        board.setState(c.state.get());
        QMap<QString, QVariantList> cards;
        for (const QVariant& s : board.sections())
            cards[s.toMap()["state"].toString()] = s.toMap()["cards"].toList();
        // New and billreq orders offer no button here; the board moves an order on just while the
        // kitchen or the serving is concerned.
        QCOMPARE(cards["new"][0].toMap()["action"].toString(), "");
        QCOMPARE(cards["billreq"][0].toMap()["action"].toString(), "");
        const QVariantMap cooking = cards["cooking"][0].toMap();
        QCOMPARE(cooking["action"].toString(), "Ready");
        QCOMPARE(cooking["subtitle"].toString(), "2 items · just now · Round 2");
        // The card carries the state its button leads to, so the caller passes it back instead of
        // working it out.
        board.advance(2, cooking["nextState"].toString());
        QCOMPARE(c.state->stateOf(2), "ready");
        QCOMPARE(nextActionButton("ready")->first, "Served");
        QCOMPARE(nextActionButton("served")->second, "billreq");
    }

    void kitchenTickets() {
        Counter c;
        // 3011 is item 3 with add-on bit 1 and the half flag. The item has no add-ons, so just
        // "(Half)" is printed.
        c.state->change(5, 3011, 1);  // Veg Burger with no add-on list: bits are ignored
        c.state->change(5, 99000, 1); // an item that no longer exists
        ticketPrinted(*c.state, 5);
        // Makes table 5's ticket 11 minutes old, past the 10 minute limit for "waiting". Table 6
        // is sent after this.
        c.later(11);
        c.state->change(6, 1000, 1);
        roundsOf(*c.state, 6, 1000, 2);
        c.state->setOrderState(6, "ready");
        KitchenView kitchen;
        kitchen.setState(c.state.get());
        const QVariantList t = kitchen.tickets();
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].toMap()["header"].toString(), "Table 5");
        // The line of the missing item 99 is left out, and the rest of the ticket is still shown.
        QCOMPARE(t[0].toMap()["lines"].toStringList(), QStringList{"1 × Veg Burger (Half)"});
        QCOMPARE(t[0].toMap()["urgency"].toString(), "waiting");
        QCOMPARE(t[1].toMap()["header"].toString(), "Table 6 · Round 2");
        QCOMPARE(t[1].toMap()["urgency"].toString(), "ready");
        kitchen.markReady(5);
        QCOMPARE(c.state->stateOf(5), "ready");
    }
};

// No GUI application is needed: keys are passed as plain arguments and not as window events.
QTEST_GUILESS_MAIN(TestOrderScreens)
#include "tst_orderscreens.moc"
