#include "hub/livehub.h"
#include "support/appwindow.h"
#include "support/kitchen.h"
#include "support/printerpair.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
constexpr qint64 tea = 1000, burger = 3000, biryani = 6000, naan = 7000;

// The real window at the counter, on a real store, with the kitchen and bill printers as two
// listeners on 127.0.0.1. The cashier is signed in, so the window opens on the tables.
struct Counter : PrinterPair, AppWindow {
    Counter()
        : AppWindow([this](AppState& s) {
              s.addStaff("Ravi", Role::Cashier, "3333");
              giveBurgerAddons(s);
              connectPrinters(s);
              s.login("3333");
          }) {}
};
// A cashier's phone signed in, at phone size. It follows a main device through no relay here
// (it knows no server), so whatever it sends stays in its queue to be looked at.
struct CashiersPhone : AppWindow {
    CashiersPhone()
        : AppWindow([](AppState& s) {
              s.saveLocal("hub_mode", "cloud");
              s.saveLocal("staff_role", "cashier");
              s.saveLocal("staff_name", "Sunil");
              s.applyStaffSession();
          }) {
        state.setLiveDevices(&hub);
        if (window)
            resize(400, 860);
    }
    ~CashiersPhone() { state.setLiveDevices(nullptr); }
    // The modes of the payments queued for the main device.
    QStringList queuedPayments() {
        QStringList modes;
        for (const Json& command : hub.client().unsentCommands())
            if (command.value("type", "") == "pay")
                modes << QString::fromStdString(command.value("mode", ""));
        return modes;
    }
    LiveHub hub{state, printing.jobs()};
};
} // namespace

class TestOrderCounter : public QObject {
    Q_OBJECT

private slots:
    void takeAndSettleAnOrderFromTheKeyboard() {
        Counter c;
        QVERIFY2(c.ready(), qPrintable(c.problems.join('\n')));
        QSignalSpy toasts(c.toasts, &Toasts::shown);

        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.keys("naa");
        c.key(Qt::Key_Return);
        QCOMPARE(c.state.cartOf(4).value(naan), 1);
        QCOMPARE(c.find("search")->property("text").toString(), "");

        c.keys("burger");
        c.key(Qt::Key_Return); // it has add-ons: its dialog opens and the search is cleared
        QTRY_VERIFY(c.find("addon0"));
        QCOMPARE(c.find("search")->property("text").toString(), "");
        c.click("addon0");
        QCOMPARE(c.find("accept")->property("text").toString(), "Add ₹100");
        c.click("accept");
        QCOMPARE(c.state.cartOf(4).value(burger + 10), 1);

        c.key(Qt::Key_F8); // hold: the kitchen gets its ticket and the screen closes
        QTRY_VERIFY(!c.find("orderScreen"));
        QTRY_COMPARE(c.kotPrinter.jobs.size(), 1);
        QVERIFY(c.kotPrinter.jobs[0].contains("Butter Naan"));
        QVERIFY(c.kotPrinter.jobs[0].contains("Veg Burger + Cheese"));
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts[0][0].toString(), "Order saved · KOT printed");
        QCOMPARE(c.state.stateOf(4), "cooking");

        c.openTable(4);
        QTRY_VERIFY(c.find("orderScreen"));
        c.key(Qt::Key_F2);
        QCOMPARE(c.bills(), 1);
        const BillRecord bill = BillRecord::fromMap(c.store.db->rows("SELECT * FROM bills")[0]);
        QCOMPARE(bill.tableId, 4);
        QCOMPARE(bill.mode, "Cash");
        QCOMPARE(bill.totals.itemCount, 2);
        QCOMPARE(c.state.statusOf(4), "free");
        QTRY_VERIFY(c.find("nextOrder")); // the receipt
        QTRY_COMPARE(c.billPrinter.jobs.size(), 1);
        QVERIFY(c.billPrinter.jobs[0].contains(bill.number.toUtf8()));
        QTRY_COMPARE(toasts.count(), 2);
        QCOMPARE(toasts[1][0].toString(), "Bill printed"); // the kitchen had everything already
        QCOMPARE(c.kotPrinter.jobs.size(), 1);

        c.click("nextOrder"); // the receipt closes, and the order screen with it
        QTRY_VERIFY(!c.find("orderScreen"));
        QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
    }

    // Every layer of the screen opens without a warning, in both layouts.
    void everyLayerOpensCleanly() {
        for (int width : {1280, 400}) {
            Counter c;
            QVERIFY(c.ready());
            c.window->resize(width, width > 900 ? 800 : 860);
            c.state.login("3333");
            c.state.addStaff("Priya", Role::Manager, "2222");
            c.state.login("2222");
            c.state.change(3, tea, 2);
            c.state.change(3, burger + 11, 1);
            ticketPrinted(c.state, 3);
            QVERIFY(!c.state.saveCustomer("Meera", "9123400003"));
            QMetaObject::invokeMethod(c.window, "openPlace", Q_ARG(QVariant, 3));
            QTRY_VERIFY(c.find("orderScreen"));
            QQuickItem* screen = c.find("orderScreen");
            c.shot("order-screen");
            const QList<std::pair<QString, QString>> layers = {
                {"options", "screen.openLayer(optionsLayer).openFor(3, 3)"},
                {"discount", "screen.openDiscount()"},
                {"customer", "screen.openCustomer()"},
                {"move", "screen.openLayer(moveLayer).openFor(3)"},
                {"cancel", "screen.minus(1000)"},
                {"help", "screen.openLayer(helpLayer).open()"},
                {"cart", "screen.openLayer(cartLayer).open()"},
            };
            for (const auto& [name, call] : layers) {
                QQmlExpression open(qmlContext(screen), screen, call);
                open.evaluate();
                QVERIFY2(!open.hasError(), qPrintable(open.error().toString()));
                QTRY_VERIFY(
                    QQmlExpression(qmlContext(screen), screen, "layerOpen()").evaluate().toBool());
                c.shot("order-" + name);
                QQmlExpression close(qmlContext(screen), screen,
                                     "layers.forEach((l) => { if (l.item) l.item.close() })");
                close.evaluate();
                QTest::qWait(250);
            }
            QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join('\n')));
        }
    }

    void escapeClearsTheSearchThenCloses() {
        Counter c;
        QVERIFY(c.ready());
        c.openTable(5);
        QTRY_VERIFY(c.find("orderScreen"));
        c.key(Qt::Key_F1); // the order screen's own help, not the shell's
        QTRY_VERIFY(c.layerOpen());
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.layerOpen());
        QVERIFY(c.find("orderScreen"));
        c.keys("tea");
        c.key(Qt::Key_Down); // one result: it stays highlighted
        c.key(Qt::Key_Escape);
        QCOMPARE(c.find("search")->property("text").toString(), "");
        QVERIFY(c.find("orderScreen"));
        c.key(Qt::Key_Escape);
        QTRY_VERIFY(!c.find("orderScreen"));
        QVERIFY(c.state.cartOf(5).empty());
    }

    void deliveryWithoutNameOpensTheCustomerSheet() {
        Counter c;
        QVERIFY(c.ready());
        QSignalSpy toasts(c.toasts, &Toasts::shown);
        QMetaObject::invokeMethod(c.window, "openPlace", Q_ARG(QVariant, 2001));
        QTRY_VERIFY(c.find("orderScreen"));
        c.state.change(2001, tea, 1);
        c.state.customerOf(2001).phone = "9876500001";
        c.key(Qt::Key_F2);
        QCOMPARE(c.bills(), 0);
        QTRY_VERIFY(c.find("phoneField"));
        QCOMPARE(c.find("phoneField")->property("text").toString(), "9876500001");
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts[0][0].toString(), "Home delivery needs customer name and phone");
        QCOMPARE(toasts[0][1].toInt(), 2000);
        c.key(Qt::Key_F3); // the sheet is a layer of its own: the screen's keys rest
        QCOMPARE(c.bills(), 0);
    }

    // A phone's pay buttons sit beside Hold: a tap asks once, Cancel or Escape pays nothing and
    // gives the keys back, and only the confirm sends the payment. A payment refused anyway says
    // why at once.
    void aPhonesPayAsksOnce_data() {
        QTest::addColumn<qint64>("place");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("question"); // "": no question
        QTest::addColumn<bool>("escape");      // else the Cancel button
        // Four biryanis: 4 × 260 and 5 % GST.
        QTest::newRow("cash, Escape") << 4LL << "payCash"
                                      << "Cash"
                                      << "Take ₹1,092 by Cash?" << true;
        QTest::newRow("UPI, Cancel") << 4LL << "payUPI"
                                     << "UPI"
                                     << "Take ₹1,092 by UPI?" << false;
        QTest::newRow("card, Escape") << 4LL << "payCard"
                                      << "Card"
                                      << "Take ₹1,092 by Card?" << true;
        QTest::newRow("Swiggy, Cancel") << 3001LL << "payOnline"
                                        << "Online (Swiggy)"
                                        << "Take ₹1,092 by Online (Swiggy)?" << false;
        QTest::newRow("delivery without its customer") << 2001LL << "payCash"
                                                       << "Cash"
                                                       << "" << true;
    }
    void aPhonesPayAsksOnce() {
        QFETCH(qint64, place);
        QFETCH(QString, button);
        QFETCH(QString, mode);
        QFETCH(QString, question);
        QFETCH(bool, escape);
        CashiersPhone p;
        QVERIFY2(p.ready(), qPrintable(p.problems.join('\n')));
        QVERIFY(p.state.isHubClient());
        p.state.change(place, biryani, 4);
        QMetaObject::invokeMethod(p.window, "openPlace", Q_ARG(QVariant, place));
        QTRY_VERIFY(p.find("orderScreen"));
        p.click(button);
        if (question.isEmpty()) {
            QVERIFY(p.opened("phoneField")); // the customer sheet, straight away
            QVERIFY(!p.find("payOrder"));
            QVERIFY(p.queuedPayments().isEmpty());
            return;
        }
        QVERIFY(p.opened("payOrder"));
        QCOMPARE(p.text("dialogTitle"), question);
        QCOMPARE(p.focus(), "accept@layer");
        p.shot("phone-pay-question");
        if (escape)
            p.key(Qt::Key_Escape);
        else
            p.click("cancel");
        QTRY_VERIFY(!p.find("payOrder"));
        QTRY_VERIFY(!p.layerOpen());
        QTRY_COMPARE(p.focus(), "orderScreen");
        QVERIFY(p.queuedPayments().isEmpty());
        QCOMPARE(p.state.cartOf(place).value(biryani), 4);

        p.click(button);
        QVERIFY(p.opened("payOrder"));
        p.click("accept");
        QTRY_VERIFY(!p.find("orderScreen"));
        QCOMPARE(p.queuedPayments(), QStringList{mode});
        QVERIFY2(p.problems.isEmpty(), qPrintable(p.problems.join('\n')));
    }
};

QTEST_MAIN(TestOrderCounter)
#include "tst_ordercounter.moc"
