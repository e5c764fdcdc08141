/*
 * Runs the application window with a manager signed in and checks what can be seen: the place,
 * text and colour of items looked up by name. Each test builds its own window, requires w.ready(),
 * feeds orders or staff straight into w.state or sends keys, and then reads the items. State
 * changes reach the items some time later, so lookups that depend on them wait with QTRY macros
 * before any geometry is read.
 */
#include "support/appwindow.h"
#include "support/kitchen.h"

#include <QtQml/qqmlextensionplugin.h>

// Needed when the QML module is linked statically: nothing else here refers to the plugin, so the
// linker could drop it and its types.
Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

// What a screen shows at a phone's width and a desktop's: nothing a cashier needs is cut or
// runs out of its card, and the colours say what can be pressed.
namespace {
// Passed as the second argument of change(). The cancel test writes the same 1000 out in
// minus(1000), so tea must keep that value.
constexpr qint64 tea = 1000, burger = 3000;

// The PIN given to login() must match the one just added. A failed QVERIFY only leaves the
// function it stands in, so the constructor merely skips the resize when there is no window and
// leaves the check to each test.
struct Manager : AppWindow {
    explicit Manager(QSize size)
        : AppWindow([](AppState& s) {
              s.addStaff("Priya", Role::Manager, "2222");
              s.login("2222");
          }) {
        if (window)
            resize(size);
    }
};

} // namespace

class TestScreenLayout : public QObject {
    Q_OBJECT

private slots:
    void everyRunningTableShowsItsTotal_data() { addWindowSizes(); }
    void everyRunningTableShowsItsTotal() {
        QFETCH(QSize, size);
        Manager w(size);
        QVERIFY(w.ready());
        for (qint64 table : {1, 2, 3, 9}) {
            w.state.change(table, burger, 3);
            w.state.change(table, tea, 7);
        }
        // Tables 2 and 3 move to other states while 1 and 9 stay as the orders left them, so cards
        // in different states are measured.
        w.state.setOrderState(2, "billreq");
        w.state.setOrderState(3, "served");
        w.key(Qt::Key_2, Qt::AltModifier);
        QTRY_VERIFY(w.find("table_9"));
        // The card can exist before its layout has settled, and the rectangles below are read
        // once, without retrying.
        QTest::qWait(100);
        w.shot("running-tables");
        for (int table : {1, 2, 3, 9}) {
            const QString n = QString::number(table);
            QQuickItem* card = w.find("table_" + n);
            QQuickItem* line = w.find("tableLine_" + n);
            QQuickItem* pill = w.find("tablePill_" + n);
            QVERIFY(card && line && pill);
            QVERIFY2(line->property("text").toString().contains(QStringLiteral("₹")),
                     qPrintable(n));
            // A shortened text still lies inside its card, so the rectangle check below would not
            // notice it.
            QVERIFY2(!line->property("truncated").toBool(), qPrintable(n));
            QVERIFY2(w.rect(card).contains(w.rect(line)), qPrintable(n));
            QVERIFY2(w.rect(card).contains(w.rect(pill)), qPrintable(n));
        }
    }

    void helpFitsTheWindow_data() { addWindowSizes(); }
    void helpFitsTheWindow() {
        QFETCH(QSize, size);
        Manager w(size);
        QVERIFY(w.ready());
        w.call("openHelp");
        QVERIFY(w.opened("closeHelp"));
        // Starts at 0,0, so w.rect() has to give window coordinates for this to hold.
        const QRectF window(0, 0, size.width(), size.height());
        QVERIFY(window.contains(w.rect(w.find("closeHelp"))));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("closeHelp"));
    }

    // A pay button that cannot be pressed is paler and greyer than one that can.
    void disabledPayButtonsAreWashedOut() {
        Manager w({1280, 800});
        QVERIFY(w.ready());
        w.openTable(5);
        QTRY_VERIFY(w.find("payCash"));
        QQuickItem* pay = w.find("payCash");
        QVERIFY(!pay->isEnabled());
        // Reads the colour anew at each call; it is called once while the button is disabled and
        // once after it is enabled.
        auto background = [&] {
            return qvariant_cast<QQuickItem*>(pay->property("background"))
                ->property("color")
                .value<QColor>();
        };
        const QColor disabled = background();
        // Table 5 had no items until now, which is why the button was disabled.
        w.state.change(5, tea, 1);
        QTRY_VERIFY(pay->isEnabled());
        const QColor enabled = background();
        // An enabled saturation of 0.8 needs a disabled one below 0.4.
        QVERIFY(disabled.hsvSaturationF() < enabled.hsvSaturationF() / 2);
    }

    // The cancel dialog's refusal is read before its buttons.
    void cancelDialogShowsItsErrorAboveTheButtons() {
        Manager w({1280, 800});
        QVERIFY(w.ready());
        w.state.change(5, tea, 1);
        ticketPrinted(w.state, 5);
        w.openTable(5);
        QTRY_VERIFY(w.find("orderScreen"));
        w.eval("orderScreen", "minus(1000)");
        QVERIFY(w.opened("pinField"));
        // The only staff PIN here is 2222, so this one is refused and the error appears.
        w.keys("9999");
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("dialogError"));
        // Touching edges pass; an overlap fails.
        QVERIFY(w.rect(w.find("dialogError")).bottom() <= w.rect(w.find("cancelItem")).top());
    }

    // A usual full name is not cut in the side panel beside the lock button.
    void signedInNameFitsTheSidePanel() {
        Manager w({1280, 800});
        QVERIFY(w.ready());
        w.state.addStaff("Priya Sharma", Role::Manager, "5555");
        // Replaces the fixture's "Priya" with the longer name.
        QVERIFY(w.state.login("5555"));
        QTRY_COMPARE(w.text("sideStaffName"), "Priya Sharma");
        QVERIFY(!w.find("sideStaffName")->property("truncated").toBool());
        QVERIFY(w.rect(w.find("sideStaffName")).right() < w.rect(w.find("lock")).left());
    }

    // The day's bills and sales fit a phone's report table without swiping sideways.
    void dailySalesFitAPhone() {
        Manager w({400, 860});
        QVERIFY(w.ready());
        w.state.change(1, tea, 2);
        w.state.pay(1, "Cash");
        QVERIFY(w.showTab("Reports"));
        QTRY_VERIFY(w.find("tableScroll"));
        QQuickItem* table = w.find("tableScroll");
        // Content wider than the view is what makes sideways swiping possible; equal widths still
        // fit.
        QVERIFY2(table->property("contentWidth").toReal() <= table->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(table->property("contentWidth").toReal())
                                .arg(table->width())));
        w.shot("reports-phone");
    }

    // Selected chips are dark, on every screen.
    void selectedReportChipIsInk() {
        Manager w({1280, 800});
        QVERIFY(w.ready());
        w.key(Qt::Key_3, Qt::AltModifier);
        QTRY_VERIFY(w.find("period_1"));
        const int selected = w.find("periodChips")->property("selected").toInt();
        // The selected period is read rather than assumed: if it is 0 the other chip is 1,
        // otherwise it is 0.
        const QString other = QStringLiteral("period_%1").arg(selected == 0 ? 1 : 0);
        QCOMPARE(
            w.find(QStringLiteral("period_%1").arg(selected))->property("color").value<QColor>(),
            QColor("#2B2118"));
        QCOMPARE(w.find(other)->property("color").value<QColor>(), QColor(Qt::white));
    }
};

QTEST_MAIN(TestScreenLayout)
#include "tst_screenlayout.moc"
