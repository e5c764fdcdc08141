/*
 * Drives the controllers behind the order dialogs (item options, discount, move, customer sheet,
 * cancelling a sent item), the checkout and the keyed list model without any QML. Each test builds
 * its own Counter, so no cart, store or printer is shared between tests. A dialog object is given
 * the state and a place, is fed text or choices as the screen would, and is then checked both
 * through its own texts and through the AppState or database it changed. Results of printing and
 * PIN checks arrive through the event loop, so those tests wait with QTRY macros. Store failures
 * are provoked by altering the database file from outside.
 */
#include "printing/nospooler.h"
#include "support/kitchen.h"
#include "support/printerpair.h"
#include "support/testcounter.h"
#include "ui/common/keyedlistmodel.h"
#include "ui/order/cancelsentcontroller.h"
#include "ui/order/checkout.h"
#include "ui/order/customereditor.h"
#include "ui/order/orderdialogs.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Cart keys pack the item id and its options into one number: id * 1000, plus the add-on bits *
// 10, plus 1 for a half portion. These two are plain full portions of items 1 and 3.
constexpr qint64 tea = 1000, burger = 3000;

// A counter with a real store, a cashier and a manager signed up, and two printers on 127.0.0.1.
struct Counter : TestCounter, PrinterPair {
    // The base classes are complete before this body runs, so state and its store are ready here.
    // Ravi is left signed in as cashier; a test that needs a manager signs in again with "2222".
    Counter() {
        state->addStaff("Priya", Role::Manager, "2222");
        state->addStaff("Ravi", Role::Cashier, "3333");
        state->login("3333");
        // Works on a copy of the menu item, which has no effect until saveItem stores it. Item 3
        // has to exist in the starting menu, because the result is dereferenced unchecked.
        MenuItem b = *state->menuItem(3);
        b.addons = {{"Cheese", 20}, {"Extra sauce", 0}};
        b.halfPrice = 50;
        state->saveItem(b, false);
    }
    // Has to stay above printing: members are built in declaration order, and Printing takes this
    // object in its constructor.
    Printers printers{std::make_shared<NoSpooler>(), systemBluetooth(),
                      std::chrono::milliseconds(3000)};
    Printing printing{*state, printers};
};
} // namespace

class TestOrderDialogs : public QObject {
    Q_OBJECT

private slots:
    // Follows one item from opening the dialog to the cart key it produces. The button text is
    // recomputed from the portion price plus the ticked add-ons after each change.
    void optionsPriceFollowsTheChoice() {
        Counter c;
        ItemOptions options;
        options.setState(c.state.get());
        // Properties set by name are resolved at run time. A misspelt name would compile and just
        // create a dynamic property, so the mistake would show up as an odd failure further down.
        options.setProperty("place", 4);
        options.setItemId(3);
        QCOMPARE(options.title(), "Veg Burger");
        QCOMPARE(options.fullText(), "Full ₹80");
        QCOMPARE(options.halfText(), "Half ₹50");
        const QVariantList addons = options.addons();
        QCOMPARE(addons[0].toMap()["price"].toString(), "+₹20");
        QCOMPARE(addons[1].toMap()["price"].toString(), "free");
        QCOMPARE(options.addText(), "Add ₹80");
        // Cheese is add-on 0: 80 + 20 = 100.
        options.toggle(0);
        QCOMPARE(options.addText(), "Add ₹100");
        // Switching the portion keeps the ticks: half 50 + Cheese 20 + the free Extra sauce 0 =
        // 70.
        options.setProperty("half", true);
        options.toggle(1);
        QCOMPARE(options.addText(), "Add ₹70");
        options.add();
        // Both add-ons set bits 1 and 2, giving 3, and the half portion adds 1, so the line is
        // stored under 3000 + 30 + 1 = 3031.
        QCOMPARE(c.state->cartOf(4).value(burger + 3 * 10 + 1), 1);
        options.setItemId(3); // a new opening starts on Full with nothing ticked
        QCOMPARE(options.addText(), "Add ₹80");
    }

    // The last column matters just for rows that are applied; the test returns before reading it
    // for the refused ones.
    void discountValues_data() {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("reopened"); // the field when the dialog opens again
        // Spaces around the number are dropped, and the reopened field shows the stored number
        // rather than the typed text, hence "10.0".
        QTest::newRow("10 %") << true << " 10 " << true << "10.0";
        QTest::newRow("100 %") << true << "100" << true << "100.0";
        QTest::newRow("12.5 %") << true << "12.5" << true << "12.5";
        QTest::newRow("150 % ignored") << true << "150" << false << "";
        // A percentage over 100 is refused, but a rupee amount over the subtotal is accepted and
        // stored as typed. Reopening the dialog therefore shows the full 150.0.
        QTest::newRow("150 rupees over the subtotal") << false << "150" << true << "150.0";
        QTest::newRow("zero") << false << "0" << false << "";
        QTest::newRow("negative") << true << "-5" << false << "";
        QTest::newRow("not a number") << false << "ten" << false << "";
        QTest::newRow("empty") << true << "" << false << "";
        // Qt's number parsing accepts "inf" as a valid double, so a successful parse is not enough
        // to accept a value.
        QTest::newRow("infinite") << false << "inf" << false << "";
    }
    void discountValues() {
        QFETCH(bool, percent);
        QFETCH(QString, text);
        QFETCH(bool, applied);
        QFETCH(QString, reopened);
        Counter c;
        c.state->login("2222"); // a manager gives discounts
        // A discount needs something to act on: without an order at the place the check for a
        // positive discount below could not hold.
        c.state->change(4, tea, 2);
        DiscountEditor editor;
        editor.setState(c.state.get());
        editor.setPlace(4);
        QVERIFY(editor.property("percent").toBool()); // no discount yet: Percent, empty field
        QCOMPARE(editor.property("text").toString(), "");
        editor.setProperty("percent", percent);
        editor.setProperty("text", text);
        // The return value and the stored discount have to agree: a refused value must leave the
        // order without a discount, not with one of zero.
        QCOMPARE(editor.apply(), applied);
        QCOMPARE(c.state->discountOf(4).has_value(), applied);
        if (!applied)
            return;
        QCOMPARE(c.state->totalsOf(4).discount > 0, true);
        editor.reset(); // reopened: the stored kind and value, with at least one decimal
        QCOMPARE(editor.property("percent").toBool(), percent);
        QCOMPARE(editor.property("text").toString(), reopened);
        QCOMPARE(editor.fieldLabel(), percent ? "Percent (0 to 100)" : "Amount in rupees");
        editor.remove();
        QVERIFY(!c.state->discountOf(4));
    }

    // Uses two occupied tables so that both outcomes are covered: moving onto an order merges,
    // moving to an empty table carries the order over.
    void moveListsTheOtherTables() {
        Counter c;
        c.state->change(3, tea, 1);
        c.state->change(5, tea, 1);
        MoveChoices move;
        move.setState(c.state.get());
        move.setProperty("place", 3);
        QCOMPARE(move.title(), "Move table 3 to");
        QStringList texts;
        for (const QVariant& t : move.tables())
            texts << t.toMap()["text"].toString();
        // Nine tables less table 3, which is the one being moved. Table 5 already has an order, so
        // it is offered as a merge.
        QCOMPARE(texts, (QStringList{"T1 · free", "T2 · free", "T4 · free", "T5 · merge",
                                     "T6 · free", "T7 · free", "T8 · free", "T9 · free"}));
        // The quantities of the same key are added: 1 tea from table 3 and 1 at table 5 make 2.
        QCOMPARE(move.moveTo(5), "Merged into Table 5");
        QCOMPARE(c.state->cartOf(5).value(tea), 2);
        // The same object is reused for another table, so changing place must be enough to aim it
        // at the merged order.
        move.setProperty("place", 5);
        QCOMPARE(move.moveTo(8), "Moved to Table 8");
        QCOMPARE(c.state->cartOf(8).value(tea), 2);
    }

    // A store that fails (here another program dropped the open orders' table) keeps the
    // dialog open with the store's message; the program goes on.
    void moveTheStoreRefusesKeepsTheDialog() {
        Counter c;
        c.state->change(3, tea, 1);
        MoveChoices move;
        move.setState(c.state.get());
        move.setProperty("place", 3);
        // Goes through the database file and not through AppState, so the state still believes in
        // its order and first meets the missing table when it tries to write.
        execElsewhere(c.store.filePath(), "DROP TABLE carts");
        // Two warnings are expected: the move fails, and reading the store again afterwards fails
        // on the same missing table. ignoreMessage also makes the test fail if an announced
        // message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not move the order at"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not read the store again"));
        // An empty text means that nothing was moved; the reason is in the error property.
        QCOMPARE(move.moveTo(8), "");
        QCOMPARE(move.property("error").toString(),
                 "Could not move the order: no such table: carts");
        // The table comes back empty but with the columns the store writes to, so the next change
        // can be saved.
        execElsewhere(c.store.filePath(), "CREATE TABLE carts(table_id INTEGER PRIMARY KEY, "
                                          "json TEXT NOT NULL)");
        // reset is called by name through the meta-object, as a screen opening the dialog could.
        // It clears the message left by the failed attempt.
        QMetaObject::invokeMethod(&move, "reset");
        QCOMPARE(move.property("error").toString(), "");
        c.state->change(5, tea, 1);
        move.setProperty("place", 5);
        QCOMPARE(move.moveTo(9), "Moved to Table 9");
        QCOMPARE(move.property("error").toString(), "");
        // Reads the carts from the database itself, which proves the move was written and not just
        // made in memory.
        QCOMPARE(c.store.db->loadCarts().value(9).value(tea), 1);
    }

    // The rows show when typing starts a search: two letters of a name or three digits of a phone
    // are enough, while one letter and two digits are not.
    void customerSuggestions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("too little typed") << "a"
                                          << "98" << QStringList{};
        // The match ignores case and may lie inside the name: "ra" also finds Meera.
        QTest::newRow("name part") << "ra"
                                   << "" << QStringList{"Ravi Kumar", "Rajesh", "Meera"};
        // No customer's name contains "zz", so both results come from the phone digits alone.
        QTest::newRow("phone wins over name") << "zz"
                                              << "987" << QStringList{"Ravi Kumar", "Rajesh"};
        // Name and phone already equal the saved customer, so offering that customer again would
        // add nothing.
        QTest::newRow("the chosen one left out") << "Rajesh"
                                                 << "9876500002" << QStringList{};
        // Five saved numbers start with 900; A5 is the one cut off by the limit.
        QTest::newRow("at most four") << ""
                                      << "900" << QStringList{"A1", "A2", "A3", "A4"};
    }
    void customerSuggestions() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QStringList, listed);
        Counter c;
        // saveCustomer returns a problem or nothing, so a false result means the customer was
        // stored. They are saved before load(), which is the step that reads the directory.
        for (auto [n, p] : {std::pair{"Ravi Kumar", "9876500001"},
                            {"Rajesh", "9876500002"},
                            {"Meera", "9123400003"},
                            {"A1", "9000000001"},
                            {"A2", "9000000002"},
                            {"A3", "9000000003"},
                            {"A4", "9000000004"},
                            {"A5", "9000000005"}})
            QVERIFY(!c.state->saveCustomer(n, p));
        CustomerEditor editor;
        editor.setState(c.state.get());
        editor.setProperty("place", 2001);
        editor.load();
        editor.setName(name);
        editor.setPhone(phone);
        QStringList names;
        for (const QVariant& s : editor.suggestions())
            names << s.toMap()["name"].toString();
        // The directory's own order decides which come first; compare as sets where it may differ.
        std::sort(names.begin(), names.end());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(names, listed);
    }

    // The editor has no save step: each setter writes through to the order at the current place,
    // so the checks read the state straight after typing.
    void customerSheetFillsTheOrder() {
        Counter c;
        QVERIFY(!c.state->saveCustomer("Meera", "9123400003"));
        CustomerEditor editor;
        editor.setState(c.state.get());
        editor.setProperty("place", 2001);
        editor.load();
        QCOMPARE(editor.title(), "Customer (required for delivery)");
        QCOMPARE(editor.refLabel(), "");
        // Nine digits are one short of a full number, so no lookup result may appear yet.
        editor.setPhone("912340000");
        QCOMPARE(editor.name(), "");
        editor.setPhone("9123400003"); // ten characters: the known name comes with it
        QCOMPARE(c.state->customerOf(2001).name, "Meera");
        editor.setRegular(true);
        QVERIFY(c.state->customerOf(2001).regular);

        // The place decides the wording: 2001 is a delivery order, where the customer is required,
        // and 3002 is a Swiggy order, which has an optional customer and an order ID field.
        editor.setProperty("place", 3002);
        QCOMPARE(editor.title(), "Customer (optional)");
        QCOMPARE(editor.refLabel(), "Swiggy order ID");
        // The trailing space is dropped before the reference is stored.
        editor.setOrderRef("SW-1234 ");
        QCOMPARE(c.state->refOf(3002), "SW-1234");
        editor.setName("Zo");
        editor.choose(0); // nothing suggested: nothing chosen
        QCOMPARE(c.state->customerOf(3002).phone, "");
        editor.setName("me");
        // Choosing takes over the whole saved customer, so the typed "me" is replaced by the full
        // name and the phone is filled in as well.
        editor.choose(0);
        QCOMPARE(c.state->customerOf(3002).name, "Meera");
        QCOMPARE(c.state->customerOf(3002).phone, "9123400003");
    }

    // The directory cannot be read (another program renamed the customers' table): the sheet
    // says why, suggests nothing and keeps what is typed as the order's customer; it suggests
    // again once the table is back.
    void customerSheetTheStoreCannotRead() {
        Counter c;
        QVERIFY(!c.state->saveCustomer("Meera", "9123400003"));
        CustomerEditor editor;
        editor.setState(c.state.get());
        editor.setProperty("place", 2001);
        // Has to be connected before load(), which emits the first message.
        QSignalSpy said(&editor, &CustomerEditor::message);
        // Renaming instead of dropping keeps Meera's row, so she can be suggested again after the
        // table is renamed back.
        execElsewhere(c.store.filePath(), "ALTER TABLE customers RENAME TO away");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not read the customers : "));
        editor.load();
        QCOMPARE(said.count(), 1);
        QCOMPARE(said[0][0].toString(), "Could not read the customers: no such table: customers");
        // Two letters that would match Meera if the directory had been read.
        editor.setName("Me");
        QVERIFY(editor.suggestions().isEmpty());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Could not look up the phone number : "));
        // The tenth digit starts a lookup, which fails and is reported. The number is still kept
        // for the order, and the typed name is not touched.
        editor.setPhone("9123400003");
        QCOMPARE(said.count(), 2);
        QCOMPARE(said[1][0].toString(),
                 "Could not look up the phone number: no such table: customers");
        QCOMPARE(c.state->customerOf(2001).phone, "9123400003");
        QCOMPARE(c.state->customerOf(2001).name, "Me");

        execElsewhere(c.store.filePath(), "ALTER TABLE away RENAME TO customers");
        editor.load();
        // A phone takes priority over a name when searching, so it is cleared to let the "Me"
        // typed earlier drive the suggestions.
        editor.setPhone("");
        QCOMPARE(editor.suggestions().size(), 1);
        // Still the two messages from before: the reload and the new search report nothing.
        QCOMPARE(said.count(), 2);
    }

    // A view keeps its scroll position and delegates when rows change in place and loses them on a
    // reset. The test counts the model's signals to pin down which updates avoid a reset.
    void modelUpdatesRowsInPlace() {
        // Rows are matched by the value under this key, not by their position.
        KeyedListModel model(QStringLiteral("id"));
        auto rows = [](std::initializer_list<std::pair<int, int>> list) {
            QVariantList out;
            for (auto [id, qty] : list)
                out << QVariantMap{{"id", id}, {"qty", qty}};
            return out;
        };
        // The first fill happens before the spies are attached, so their counts start with the
        // first update.
        model.setItems(rows({{1, 0}, {2, 0}, {3, 0}}));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        model.setItems(rows({{1, 0}, {2, 5}, {3, 0}}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        model.setItems(rows({{1, 0}, {2, 5}, {3, 0}, {4, 1}}));
        QCOMPARE(inserted.count(), 1);
        // Item 2 goes, which is row 1. Item 3 moves into its place and, matched by its id, is
        // reported as changed and not as removed and inserted.
        model.setItems(rows({{1, 0}, {3, 2}, {4, 1}}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(changed.count(), 2); // item 3 moved up and changed its quantity
        QCOMPARE(reset.count(), 0);
        // Item 4 now comes before item 1. The surviving rows no longer keep their relative order,
        // so the model falls back to one reset.
        model.setItems(rows({{4, 1}, {1, 0}}));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.items(), rows({{4, 1}, {1, 0}}));
        QCOMPARE(model.rowCount(), 2);
    }

    // Holds the same order three times: with no printer, with a printer, and with nothing left to
    // send.
    void holdToasts() {
        Counter c;
        Checkout checkout(*c.state, c.printing);
        QSignalSpy toasts(&checkout, &Checkout::toast);
        c.state->change(4, tea, 1);
        checkout.hold(4); // no kitchen printer set up
        // The toast follows the print attempt and comes through the event loop, so its count is
        // polled instead of read once.
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts[0][0].toString(), "Order saved · KOT: KOT printer is not set up");
        QCOMPARE(toasts[0][1].toInt(), 4);

        // The first hold could not print, so the tea still counts as unsent and the next hold puts
        // it on a ticket.
        c.connectPrinters(*c.state);
        checkout.hold(4);
        QTRY_COMPARE(toasts.count(), 2);
        QCOMPARE(toasts[1][0].toString(), "Order saved · KOT printed");
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QCOMPARE(c.state->stateOf(4), "cooking");
        checkout.hold(4); // nothing new for the kitchen
        QTRY_COMPARE(toasts.count(), 3);
        QCOMPARE(toasts[2][0].toString(), "Order saved");
    }

    // A toast that reports a problem stays longer, 8 seconds against 3, so that it can be read.
    void paymentToastJoinsBothPrints_data() {
        QTest::addColumn<bool>("billPrinter");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("seconds");
        QTest::newRow("both print") << true << "KOT printed · Bill printed" << 3;
        QTest::newRow("no bill printer")
            << false << "KOT printed · No printer set up (More > Printers)" << 8;
    }
    void paymentToastJoinsBothPrints() {
        QFETCH(bool, billPrinter);
        QFETCH(QString, toast);
        QFETCH(int, seconds);
        Counter c;
        c.connectPrinters(*c.state);
        // Has to come after connectPrinters, so that the bill printer is taken away again while
        // the kitchen printer stays.
        if (!billPrinter)
            c.state->setSetting("bill_host", "");
        Checkout checkout(*c.state, c.printing);
        QSignalSpy toasts(&checkout, &Checkout::toast);
        c.state->change(4, tea, 2);
        QVERIFY(checkout.pay(4, "UPI"));
        QVERIFY(c.state->cartOf(4).empty()); // stored at once; the prints follow
        QCOMPARE(c.store.db->rows("SELECT mode FROM bills")[0]["mode"].toString(), "UPI");
        // Paying starts two prints but gives one toast, which joins both results.
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts[0][0].toString(), toast);
        QCOMPARE(toasts[0][1].toInt(), seconds);
        // The order was never held, so paying also sends its items to the kitchen.
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QCOMPARE(c.billPrinter.jobs.size(), billPrinter ? 1 : 0);
        QVERIFY(!c.state->orderAt(4));     // paying ends the order, kitchen rounds and all
        QVERIFY(!checkout.pay(4, "Cash")); // nothing left to pay
    }

    // A wrong PIN keeps the dialog open: the reason goes into error and finished is not emitted. A
    // manager's PIN then completes the cancelling with the same controller.
    void cancelSentKeepsTheDialogForAManagerRefusal() {
        Counter c;
        c.state->change(4, tea, 1);
        // Marks the tea as already sent to the kitchen, which is the case this dialog is for.
        ticketPrinted(*c.state, 4);
        CancelSentController cancel;
        // The printing object is passed as a pointer inside a QVariant. Its type has to match the
        // declared property type exactly, or the property stays unset.
        cancel.setProperty("printing", QVariant::fromValue(&c.printing));
        cancel.setProperty("place", 4);
        cancel.setProperty("key", tea);
        QSignalSpy finished(&cancel, &CancelSentController::finished);
        cancel.submit("3333"); // the cashier's own PIN
        // submit returns before the PIN has been checked; busy falls once the answer is there.
        QTRY_VERIFY(!cancel.busy());
        QVERIFY(cancel.error().startsWith("Manager") ||
                cancel.error().startsWith("Only a manager"));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(c.state->cartOf(4).value(tea), 1);

        c.state->login("2222");
        cancel.submit("2222");
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toString(), ""); // no kitchen printer: nothing to report
        // The refusal from the first attempt must not linger after a success.
        QCOMPARE(cancel.error(), "");
        QVERIFY(c.state->cartOf(4).empty());
    }

    // A store failure while cancelling closes the dialog with the store's message as the toast.
    void cancelSentTheStoreRefuses() {
        Counter c;
        c.state->change(4, tea, 2);
        ticketPrinted(*c.state, 4);
        c.state->login("2222");
        CancelSentController cancel;
        cancel.setProperty("printing", QVariant::fromValue(&c.printing));
        cancel.setProperty("place", 4);
        cancel.setProperty("key", tea);
        QSignalSpy finished(&cancel, &CancelSentController::finished);
        // Dropped after the order and its ticket are stored, so the cancelling is the first write
        // to fail.
        execElsewhere(c.store.filePath(), "DROP TABLE carts");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not cancel the item at"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not read the store again"));
        cancel.submit("2222");
        // Unlike a refused PIN, a store failure ends in finished with a text, and error stays
        // empty.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toString(), "Could not cancel the item: no such table: carts");
        QCOMPARE(cancel.error(), "");
        QVERIFY(!cancel.busy());
        // The dialog can be used again once the store answers.
        execElsewhere(c.store.filePath(), "CREATE TABLE carts(table_id INTEGER PRIMARY KEY, "
                                          "json TEXT NOT NULL)");
        // The failed attempt left the sent teas in place, so the same key can be cancelled now.
        cancel.submit("2222");
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished[1][0].toString(), "");
    }
};

// Creates the application object and runs each private slot; a slot ending in _data feeds the test
// of the same name. The moc include below is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestOrderDialogs)
#include "tst_orderdialogs.moc"
