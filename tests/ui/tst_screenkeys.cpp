#include "models/pricing.h"
#include "support/appwindow.h"
#include "support/kitchen.h"
#include "support/named.h"
#include "support/testprinter.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

// The keyboard road through the real window: whatever layer is open owns the keys, and they
// come back to the screen below when it closes.
namespace {
constexpr qint64 tea = 1000, burger = 3000;

// A cashier signed in on the tables, with add-ons on the burger and a takeaway running.
struct Counter : AppWindow {
    explicit Counter(QSize size = {1280, 800})
        : AppWindow([](AppState& s) {
              s.addStaff("Ravi", Role::Cashier, "3333");
              giveBurgerAddons(s);
              s.login("3333");
              s.change(1001, tea, 2);
          }) {
        if (window)
            resize(size);
    }
    // The keys reach the tables again: a typed number opens its table.
    bool tablesTakeKeys() {
        openTable(6);
        if (!QTest::qWaitFor([&] { return find("orderScreen") != nullptr; }, 2000))
            return false;
        key(Qt::Key_Escape);
        return QTest::qWaitFor([&] { return find("orderScreen") == nullptr; }, 2000);
    }
};

} // namespace

class TestScreenKeys : public QObject {
    Q_OBJECT

private slots:
    void kindSheetShowsItsOrdersAndStartsOne_data() { addWindowSizes(); }
    void kindSheetShowsItsOrdersAndStartsOne() {
        QFETCH(QSize, size);
        Counter c(size);
        QVERIFY(c.ready());
        c.click("kind_Takeaway");
        QTRY_VERIFY(c.find("newKindOrder"));
        QTest::qWait(300); // the sheet rises
        QCOMPARE(c.text("kindSheetTitle"), "Takeaway orders");
        QQuickItem* running = c.find("kindRow_1001");
        QVERIFY(running);
        QQuickItem* button = c.find("newKindOrder");
        QVERIFY(button->height() >= 40);
        const QPointF bottom = button->mapToScene({0, button->height()});
        QVERIFY2(bottom.y() <= size.height(), qPrintable(QString::number(bottom.y())));
        QVERIFY(running->mapToScene({0, 0}).y() >= 0);
        c.shot("kind-sheet");
        QCOMPARE(c.focus(), "newKindOrder@layer");
        c.key(Qt::Key_Return); // the focused button starts the next token
        QTRY_VERIFY(c.find("orderScreen"));
        QCOMPARE(c.eval("orderScreen", "place").toLongLong(), 1002);
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // Typed letters open the sheet; Escape closes it and the keys are the tables' again.
    void keysComeBackAfterEveryLayer() {
        Counter c;
        QVERIFY(c.ready());
        c.keys("t");
        QTRY_VERIFY(c.find("newKindOrder"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("newKindOrder"));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));

        c.key(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(c.find("gotoField"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("gotoField"));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));

        c.key(Qt::Key_F1);
        QTRY_VERIFY(c.find("closeHelp"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("closeHelp"));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));

        c.state.change(8, tea, 1);
        c.state.pay(8, "Cash");
        const qint64 bill = c.store.db->rows("SELECT id FROM bills")[0]["id"].toLongLong();
        QVERIFY(c.call("showBill", bill).toBool());
        QTRY_VERIFY(c.find("billNumber"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("billNumber"));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));

        // Tab walks the controls with a visible ring; the shell's keys still work from there.
        for (int i = 0; i < 4; ++i)
            c.key(Qt::Key_Tab);
        QVERIFY2(c.find("focusRing"), qPrintable(c.focus()));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));
        for (int i = 0; i < 3; ++i)
            c.key(Qt::Key_Tab);
        c.key(Qt::Key_3, Qt::AltModifier);
        QTRY_COMPARE(c.eval("searchPill", "root.controller.currentIndex").toInt(), 2);
        c.key(Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(c.eval("searchPill", "root.controller.currentIndex").toInt(), 1);
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // A kitchen ticket that did not print shows in red with Retry, which Tab reaches and Enter
    // presses; once it prints the line goes and the keys are the screen's again.
    void aSlipThatDidNotPrintIsRetriedByKeys_data() { addWindowSizes(); }
    void aSlipThatDidNotPrintIsRetriedByKeys() {
        QFETCH(QSize, size);
        Counter c(size);
        QVERIFY(c.ready());
        c.state.setSetting("kot_host", "127.0.0.1");
        c.state.setSetting("kot_port", "1"); // nothing listens there
        c.state.change(5, tea, 1);
        c.state.holdOrder(5);
        QTRY_VERIFY(c.find("printProblemBanner"));
        QCOMPARE(c.eval("printProblemBanner", "problems.text").toString(),
                 "KOT Table 5 did not print: Could not reach printer 127.0.0.1:1. It is tried "
                 "again by itself.");
        c.shot(QStringLiteral("print-problem-%1").arg(size.width()));

        TestPrinter kitchen;
        c.state.setSetting("kot_port", QString::number(kitchen.port()));
        for (int i = 0; i < 40 && c.focus() != "printRetryButton"; ++i)
            c.key(Qt::Key_Tab);
        QCOMPARE(c.focus(), "printRetryButton");
        c.key(Qt::Key_Return);
        QTRY_COMPARE(kitchen.jobs.size(), 1);
        QTRY_VERIFY(!c.find("printProblemBanner"));
        QVERIFY2(c.tablesTakeKeys(), qPrintable(c.focus()));
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // Space on an add-on keeps the keys there, ring and all, so Tab goes on to the next one.
    void addonsChosenByKeysKeepTheirPlace() {
        Counter c;
        QVERIFY(c.ready());
        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.keys("burger");
        c.key(Qt::Key_Return);
        QVERIFY(c.opened("addon0"));
        c.key(Qt::Key_Tab);
        QCOMPARE(c.focus(), "addon0@layer");
        c.key(Qt::Key_Space);
        QCOMPARE(c.focus(), "addon0@layer");
        QVERIFY(c.find("focusRing"));
        c.key(Qt::Key_Tab);
        QCOMPARE(c.focus(), "addon1@layer");
        c.key(Qt::Key_Space);
        c.key(Qt::Key_Return);
        QTRY_VERIFY(!c.find("addon0"));
        QCOMPARE(c.state.cartOf(4).value(cartKey(3, addonMask({0, 1}), false)), 1);
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // Every layer of the order screen gives the keys back to it when Escape closes it: F1 then
    // opens the screen's help, and typed text reaches its search again.
    void orderLayersGiveTheKeysBack_data() {
        QTest::addColumn<QString>("opener"); // a key, a dish typed with Enter, or a button
        QTest::addColumn<QString>("shows");
        QTest::newRow("customer") << "F9"
                                  << "phoneField";
        QTest::newRow("discount") << "F10"
                                  << "discountField";
        QTest::newRow("move") << "F6"
                              << "move5";
        QTest::newRow("options") << "burger"
                                 << "addon0";
        QTest::newRow("cancel a sent dish") << "minus"
                                            << "pinField";
        QTest::newRow("help") << "F1"
                              << "closeHelp";
    }
    void orderLayersGiveTheKeysBack() {
        QFETCH(QString, opener);
        QFETCH(QString, shows);
        Counter c;
        QVERIFY(c.ready());
        c.state.addStaff("Priya", Role::Manager, "2222"); // who may give a discount
        QVERIFY(c.state.login("2222"));
        c.state.change(4, tea, 1);
        ticketPrinted(c.state, 4);
        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        if (opener == "minus") {
            QQuickItem* minus = c.find("minus", c.find("orderPanel"));
            QVERIFY(minus);
            QTest::mouseClick(c.window, Qt::LeftButton, {}, c.centre(minus));
        } else if (opener.startsWith('F')) {
            c.key(Qt::Key(Qt::Key_F1 + opener.mid(1).toInt() - 1));
        } else {
            c.keys(opener);
            c.key(Qt::Key_Return);
        }
        QVERIFY2(c.opened(shows), qPrintable(c.focus()));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find(shows));
        QVERIFY(c.find("orderScreen"));
        QTRY_VERIFY(!c.layerOpen());
        c.key(Qt::Key_F1);
        QVERIFY2(c.opened("closeHelp"), qPrintable(c.focus()));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("closeHelp"));
        c.keys("tea");
        c.key(Qt::Key_Return);
        QTRY_COMPARE(c.state.cartOf(4).value(tea), 2);
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // The options dialog opened with Enter owns the keys: nothing behind it acts.
    void optionsDialogOwnsTheKeys() {
        Counter c;
        QVERIFY(c.ready());
        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.keys("burger");
        c.key(Qt::Key_Return);
        QTRY_VERIFY(c.find("addon0"));
        QVERIFY2(c.focus().endsWith("@layer"), qPrintable(c.focus()));
        c.keys("tea");
        c.key(Qt::Key_Tab);
        c.key(Qt::Key_Space);
        c.key(Qt::Key_F8); // hold, behind the dialog
        QCOMPARE(c.text("search"), "");
        QVERIFY(c.state.cartOf(4).empty());
        QVERIFY(c.find("orderScreen"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("addon0"));
        QVERIFY(c.state.cartOf(4).empty());
        QCOMPARE(c.focus(), "search");

        c.keys("burger");
        c.key(Qt::Key_Return);
        QTRY_VERIFY(c.find("addon0"));
        c.key(Qt::Key_Return); // Enter adds the choice
        QTRY_VERIFY(!c.find("addon0"));
        QCOMPARE(c.state.cartOf(4).value(burger), 1);
        QCOMPARE(c.focus(), "search");
        c.keys("tea");
        c.key(Qt::Key_Return);
        QCOMPARE(c.state.cartOf(4).value(tea), 1);
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // F9: the phone field has the keys, Enter saves, and the order panel shows who it is.
    void customerSheetFromTheKeyboard() {
        Counter c;
        QVERIFY(c.ready());
        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.key(Qt::Key_F9);
        QVERIFY(c.opened("phoneField"));
        QCOMPARE(c.focus(), "phoneField@layer");
        c.keys("9876500001");
        c.key(Qt::Key_Tab);
        QCOMPARE(c.focus(), "nameField@layer");
        c.keys("Meera");
        c.key(Qt::Key_Return);
        QTRY_VERIFY(!c.find("phoneField"));
        QCOMPARE(c.state.customerOf(4).name, "Meera");
        QTRY_VERIFY(c.text("customerLine").contains("Meera"));
        QCOMPARE(c.focus(), "search");

        // Escape keeps what was typed, and the panel shows it as the bill will.
        c.key(Qt::Key_F9);
        QVERIFY(c.opened("nameField"));
        c.key(Qt::Key_Tab);
        c.keys(" Rao");
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("nameField"));
        QCOMPARE(c.state.customerOf(4).name, "Meera Rao");
        QTRY_VERIFY(c.text("customerLine").contains("Meera Rao"));
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // Toasts are drawn over sheets: the payment's result shows over the receipt, which no
    // longer says "Printing..." once the prints have answered.
    void toastsStayAboveEveryLayer() {
        Counter c;
        QVERIFY(c.ready());
        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.keys("tea");
        c.key(Qt::Key_Return);
        QSignalSpy toasts(c.toasts, &Toasts::shown);
        c.key(Qt::Key_F2);
        QTRY_VERIFY(c.find("nextOrder"));
        QTRY_COMPARE(toasts.count(), 1);
        QVERIFY(toasts[0][0].toString().endsWith("No printer set up (More > Printers)"));
        QTRY_COMPARE(c.text("printStatus"), toasts[0][0].toString());
        QTest::qWait(400);
        QQuickItem* toast = c.find("toast");
        QVERIFY(toast);
        const QPoint inside = c.centre(toast, {6, toast->height() / 2});
        const QImage picture = c.window->grabWindow();
        c.shot("toast-over-receipt");
        QCOMPARE(picture.pixelColor(inside).name(),
                 toast->property("color").value<QColor>().name());
    }

    // A manager's service from the keyboard alone, from the PIN to a stored bill's detail.
    void theWholeCounterRoadByKeyboard() {
        AppWindow w([](AppState& s) {
            s.addStaff("Priya", Role::Manager, "2222");
            giveBurgerAddons(s);
        });
        QVERIFY(w.ready());
        QTRY_VERIFY(w.find("key_1"));
        w.keys("2222");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.state.current());
        QTRY_VERIFY(w.find("table_4"));

        w.openTable(4);
        QTRY_VERIFY(w.find("orderScreen"));
        w.keys("burger");
        w.key(Qt::Key_Return);
        QVERIFY(w.opened("addon0"));
        w.key(Qt::Key_Tab); // the first add-on
        w.key(Qt::Key_Space);
        w.key(Qt::Key_Return);
        QTRY_COMPARE(w.state.cartOf(4).value(burger + 10), 1);
        w.keys("tea");
        w.key(Qt::Key_Return);
        w.key(Qt::Key_F9);
        QVERIFY(w.opened("phoneField"));
        w.keys("9876500001");
        w.key(Qt::Key_Tab);
        w.keys("Meera");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("phoneField"));
        w.key(Qt::Key_F10);
        QVERIFY(w.opened("discountField"));
        w.keys("10");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("discountField"));
        QVERIFY(w.state.orderAt(4) && w.state.orderAt(4)->discount.has_value());
        w.key(Qt::Key_F8); // the kitchen's ticket; the screen closes
        QTRY_VERIFY(!w.find("orderScreen"));

        w.openTable(4);
        QTRY_VERIFY(w.find("orderScreen"));
        w.key(Qt::Key_F2);
        QVERIFY(w.opened("nextOrder"));
        w.key(Qt::Key_Return); // next order: receipt and screen close
        QTRY_VERIFY(!w.find("orderScreen"));
        QCOMPARE(w.bills(), 1);

        w.keys("t");
        QVERIFY(w.opened("newKindOrder"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("orderScreen"));
        w.keys("tea");
        w.key(Qt::Key_Return);
        w.key(Qt::Key_F3);
        QVERIFY(w.opened("nextOrder"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("orderScreen"));
        QCOMPARE(w.bills(), 2);

        w.keys("d");
        QVERIFY(w.opened("newKindOrder"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("orderScreen"));
        w.keys("tea");
        w.key(Qt::Key_Return);
        w.key(Qt::Key_F2); // a delivery needs its customer first
        QVERIFY(w.opened("phoneField"));
        w.keys("9876500002");
        w.key(Qt::Key_Tab);
        w.keys("Arjun");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("phoneField"));
        w.key(Qt::Key_F2);
        QVERIFY(w.opened("nextOrder"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("orderScreen"));
        QCOMPARE(w.bills(), 3);

        // Reports: Tab to the kinds, Right to the bill list, Tab to a bill, Enter opens it.
        w.key(Qt::Key_3, Qt::AltModifier);
        QTRY_VERIFY(w.find("kindChips"));
        QStringList stops;
        for (int i = 0; i < 20 && !w.focus().startsWith("kind_"); ++i) {
            w.key(Qt::Key_Tab);
            stops << w.focus();
        }
        QVERIFY2(w.focus().startsWith("kind_"), qPrintable(stops.join(',')));
        for (int i = 0; i < 7; ++i)
            w.key(Qt::Key_Right);
        QTRY_VERIFY(!w.named("bill_").isEmpty());
        w.key(Qt::Key_Tab);
        QVERIFY2(w.focus().startsWith("bill_"), qPrintable(w.focus()));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("billNumber"));
        w.shot("road-bill-detail");
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("billNumber"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // The PIN pad takes the keyboard's digits, Backspace and Enter, and does not move when
    // the PIN is wrong.
    void pinPadFromTheKeyboard() {
        AppWindow w([](AppState& s) { s.addStaff("Anil", Role::Admin, "1111"); });
        QVERIFY(w.ready());
        QTRY_VERIFY(w.find("key_1"));
        QTest::qWait(1500); // the header's entrance
        const qreal before = w.find("key_1")->mapToScene({0, 0}).y();
        w.keys("12345");
        w.key(Qt::Key_Backspace);
        w.key(Qt::Key_Return);
        QCOMPARE(w.text("wrongPin"), "Wrong PIN");
        QVERIFY(!w.state.current());
        QCOMPARE(w.find("key_1")->mapToScene({0, 0}).y(), before);
        w.keys("1111");
        w.key(Qt::Key_Enter);
        QTRY_VERIFY(w.state.current());
        QCOMPARE(w.state.current()->name, "Anil");
    }

    // First-run setup: the name field has the keys, and every field keeps its label once typed in.
    void setupFromTheKeyboard() {
        AppWindow w;
        QVERIFY(w.ready());
        QTRY_VERIFY(w.find("name"));
        QTest::qWait(100);
        QCOMPARE(w.focus(), "name");
        w.keys("Anil");
        for (const char* label : {"nameLabel", "pinLabel", "confirmLabel"})
            QVERIFY2(w.find(label), label);
        w.key(Qt::Key_Tab);
        w.keys("1234");
        w.key(Qt::Key_Tab);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.state.current());
        QCOMPARE(w.state.current()->name, "Anil");
    }

    // The owner's road through More to the staff screen and its dialogs: every stop has a ring.
    void moreAndStaffFromTheKeyboard() {
        AppWindow w([](AppState& s) {
            s.addStaff("Anil", Role::Admin, "1111");
            s.login("1111");
        });
        QVERIFY(w.ready());
        w.resize(1280, 800);
        QTRY_VERIFY(w.find("table_4"));
        w.key(Qt::Key_4, Qt::AltModifier);
        QTRY_VERIFY(w.find("entry_staff"));
        for (int i = 0; i < 12 && w.focus() != "entry_staff"; ++i)
            w.key(Qt::Key_Tab);
        QCOMPARE(w.focus(), "entry_staff");
        QVERIFY(w.find("focusRing"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("staffScreen"));
        QTRY_COMPARE(w.focus(), "staffScreen");
        w.key(Qt::Key_Tab);
        QCOMPARE(w.focus(), "addStaff");
        QVERIFY(w.find("focusRing"));
        w.key(Qt::Key_Return);
        QVERIFY(w.opened("newStaffName"));
        QCOMPARE(w.focus(), "newStaffName@layer");
        w.keys("Ravi");
        w.key(Qt::Key_Tab);
        QCOMPARE(w.focus(), "role@layer");
        w.key(Qt::Key_Tab);
        QCOMPARE(w.focus(), "staffPin@layer");
        w.keys("4444");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(!w.find("newStaffName"));
        QVERIFY(staffNamed(w.state, "Ravi"));
        QTRY_COMPARE(w.focus(), "staffScreen"); // the keys are back on the screen

        // Ravi's new PIN: Tab reaches his card's key button.
        for (int i = 0; i < 6 && !w.find("focusRing", w.find("staff_Ravi")); ++i)
            w.key(Qt::Key_Tab);
        QCOMPARE(w.focus(), "resetPin");
        w.key(Qt::Key_Return);
        QVERIFY(w.opened("newPin"));
        QCOMPARE(w.focus(), "newPin@layer");
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("newPin"));
        QTRY_COMPARE(w.focus(), "staffScreen");
        w.key(Qt::Key_Escape); // back to More, the keys on the tile again
        QTRY_VERIFY(!w.find("staffScreen"));
        QTRY_COMPARE(w.focus(), "entry_staff");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

QTEST_MAIN(TestScreenKeys)
#include "tst_screenkeys.moc"
