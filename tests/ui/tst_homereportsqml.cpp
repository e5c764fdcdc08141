/*
 * Drives the Home and Reports tabs of the application's own window with clicks and typed text,
 * then checks labels, items and database rows. counterAtTwo fills the store and is the default
 * data of Window, so names such as bill_1 and running_3 in the tests come from what it writes. A
 * test on a bill goes in steps: load the Reports tab, choose the kind that lists bills, click the
 * bill, since each step brings up the items the next one looks for. The last test works on a copy
 * of a larger data folder and mainly prints timings.
 */
#include "reports/billfixture.h"
#include "support/appwindow.h"
#include "ui/reports/reportscontroller.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

using namespace std::chrono_literals;

namespace {
// A counter at 14:00 with bills today, a voided one, running orders (one left for 13 hours), a
// backup that stopped and a newer version known.
void counterAtTwo(TestStore& store, AppState& state) {
    // Two people with two PINs: 1111 signs in, and 2222 is the manager's PIN used for voiding. No
    // other PIN exists here, and the refusal test relies on that.
    state.addStaff("Anil Mehta", Role::Admin, "1111");
    state.addStaff("Priya Sharma", Role::Manager, "2222");
    state.login("1111");
    state.setSetting("biz_name", "Spice Route");
    const qint64 dish = state.menu().front().id * 1000;
    state.change(7, dish, 2);
    // Just the order on place 7 exists before this jump, so it alone passes the 12-hour limit of
    // the old orders notice. The steps from here on add 13 h + 3 x 3 min + 3 x 7 min = 13 h 30
    // min, so a start at 22:30 on 9 June ends at 12:00 on 10 June.
    store.clock.advance(13h);
    for (qint64 place : {2LL, 3LL, 1001LL}) {
        state.change(place, dish, 1);
        store.clock.advance(3min);
    }
    state.setOrderState(3, "ready");
    for (qint64 place : {4LL, 5LL, 3001LL}) {
        state.change(place, dish, 2);
        state.pay(place, place == 3001 ? "Online (Swiggy)" : place == 4 ? "Cash" : "UPI");
        store.clock.advance(7min);
    }
    // Places are paid in the order 4, 5, 3001, so the lowest id is the cash bill of place 4. The
    // tests know it as bill_1, the voided one; bill_2 is the UPI bill of place 5.
    const qint64 first = store.db->rows("SELECT MIN(id) AS id FROM bills")[0]["id"].toLongLong();
    state.voidBill(*store.db->billById(first), "Wrong table", "2222");
    // The backup notice appears only with these three settings together. No last_backup_ms is
    // stored here, so there is no time of a last backup to show.
    state.setSetting("api_url", "https://cloud.spicehut.in");
    state.setSetting("cloud_token", "token");
    state.setSetting("sync_initialized", "1");
    state.setProperty("newVersion", "1.1.0");
    state.setProperty("updateUrl", "https://kelvora.in/download");
    state.setProperty("updateNotes", "Faster reports.");
    state.notifyListeners();
}

// The application's window on that counter; screens are reached through the shell's tabs.
struct Window : AppWindow {
    explicit Window(const PrepareStore& prepare = counterAtTwo,
                    TimePoint now = localTime(2025, 6, 9, 22, 30), const QString& copyOf = {})
        : AppWindow(prepare, now, copyOf) {}
    QQuickItem* load(const QString& tab) {
        QQuickItem* screen = showTab(tab);
        QTest::qWait(30);
        return screen;
    }
    // The bill detail's void dialog, once a bill was opened.
    QObject* voidDialog() {
        // The item is null until a bill has been opened; the caller then gets nullptr and has to
        // check for it.
        QObject* sheet = qvariant_cast<QObject*>(evalWindow("billDetail.item"));
        return sheet ? qvariant_cast<QObject*>(sheet->property("voidDialog")) : nullptr;
    }
};

// Calls the controller by name, as QML would, so the chip need not be in view. The Reports tab
// must be loaded first, because the controller is reached through reportList's parent.
void chooseKind(Window& w, int kind) {
    QQuickItem* screen = w.find("reportList")->parentItem();
    QMetaObject::invokeMethod(qvariant_cast<QObject*>(screen->property("controller")), "chooseKind",
                              Q_ARG(int, kind));
    QTest::qWait(20);
}
} // namespace

// Each test builds its own Window and so its own store. All but the reprint test end by requiring
// an empty problems list, whose texts become the failure message.
class TestHomeReportsQml : public QObject {
    Q_OBJECT

private slots:
    void screensLoadCleanlyInBothLayouts_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop") << QSize(1280, 800) << true;
        QTest::newRow("phone") << QSize(400, 860) << false;
    }
    void screensLoadCleanlyInBothLayouts() {
        QFETCH(QSize, size);
        QFETCH(bool, desktop);
        Window w;
        QVERIFY2(w.window, qPrintable(w.problems.join('\n')));
        w.window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QVERIFY(w.load("Home"));
        QVERIFY(w.find("updateNotice") && w.find("backupNotice") && w.find("oldOrdersNotice"));
        QCOMPARE(w.find("figures") != nullptr, desktop);
        QCOMPARE(w.find("phoneFigures") != nullptr, !desktop);
        QVERIFY(w.find("running_3") && w.find("latest_1"));
        w.shot("home");
        QVERIFY(w.load("Reports"));
        QCOMPARE(w.text("periodText"), "Today (10 Jun 2025)");
        w.shot("reports");
        // On a phone "All bills" is the last chip, out of sight until the row is swiped.
        chooseKind(w, 7);
        QTRY_VERIFY(w.find("bill_1"));
        w.shot("reports-bills");
        w.click("bill_1");
        QTRY_VERIFY(w.find("billNumber"));
        QVERIFY(w.find("voidBox")); // the first bill is the voided one
        QVERIFY(!w.find("reprint") && !w.find("voidBill"));
        w.shot("bill-voided");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void voidDialogKeepsItsFieldsOnARefusal() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.load("Reports");
        chooseKind(w, 7);
        w.click("bill_2");
        QTRY_VERIFY(w.find("voidBill"));
        w.click("voidBill");
        QObject* dialog = w.voidDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        w.type("voidReason", "Guest left");
        // 3333 belongs to nobody at this counter, so the first attempt is refused.
        w.type("voidPin", "3333");
        w.shot("void-dialog");
        w.click("accept");
        QCOMPARE(w.text("voidError"), "Manager or Admin PIN required");
        QVERIFY(dialog->property("opened").toBool());
        QCOMPARE(w.text("voidReason"), "Guest left");
        QCOMPARE(w.text("voidPin"), "3333");
        w.shot("void-refused");
        w.find("voidPin")->setProperty("text", "");
        w.type("voidPin", "2222");
        w.click("accept");
        // A Qt popup's opened turns false when it starts to close, while visible stays true until
        // the exit transition ends, so this waits for the end.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(!w.find("billNumber"));
        const Row bill = w.store.db->rows("SELECT * FROM bills WHERE id = 2")[0];
        QCOMPARE(bill.value("voided").toLongLong(), 1);
        QCOMPARE(bill.value("void_reason").toString(), "Guest left");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void reprintWithoutAPrinterSaysWhereToSetOne() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.load("Reports");
        chooseKind(w, 7);
        // Bill 1 is voided and offers no reprint, so the second bill is used. counterAtTwo sets up
        // no printer, which leads to the message.
        w.click("bill_2");
        QTRY_VERIFY(w.find("reprint"));
        w.click("reprint");
        QTRY_COMPARE(w.toastText(), "No printer set up (More > Printers)");
    }

    void exportThroughTheSaveDialog() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem* screen = w.load("Reports");
        // Looks the dialog up anew on each call, because the loader may have no item before the
        // first export; a null result just keeps the wait below going.
        auto dialog = [&] {
            auto* loader = screen->findChild<QObject*>("saveDialogLoader");
            return loader ? qvariant_cast<QObject*>(loader->property("item")) : nullptr;
        };
        w.click("exportExcel");
        QTRY_VERIFY(dialog() && dialog()->property("visible").toBool());
        QCOMPARE(dialog()->property("title").toString(), "Save Excel report");
        QVERIFY(dialog()
                    ->property("selectedFile")
                    .toUrl()
                    .toString()
                    .endsWith("/daily_sales_20250610.xlsx"));
        QMetaObject::invokeMethod(dialog(), "reject");
        QTRY_COMPARE(w.toastText(), "Export cancelled");

        w.click("exportPdf");
        QTRY_VERIFY(dialog()->property("visible").toBool());
        QCOMPARE(dialog()->property("title").toString(), "Save PDF report");
        // Accepted on a folder without a name typed: the proposed name is used.
        const QString path = w.store.dir.filePath("daily_sales_20250610.pdf");
        dialog()->setProperty("currentFolder", QUrl::fromLocalFile(w.store.dir.path()));
        QMetaObject::invokeMethod(dialog(), "accept");
        QTRY_COMPARE(w.toastText(), "Saved: " + QDir::toNativeSeparators(path));
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void customRangeOnScreen() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem* screen = w.load("Reports");
        w.click("period_5");
        auto* picker = qvariant_cast<QObject*>(screen->property("rangePicker"));
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(w.opened("day_1"));
        w.click("day_1");
        // The first day clicked starts the range and the second ends it; the picker is on June
        // because today is 10 June.
        QTRY_VERIFY(w.text("rangeText").startsWith("01 Jun"));
        w.click("day_9");
        QCOMPARE(w.text("rangeText"), "01 Jun to 09 Jun 2025");
        w.shot("range-picker");
        w.click("accept");
        QTRY_COMPARE(w.text("periodText"), "01 Jun to 09 Jun 2025");
        QVERIFY(!w.find("exportExcel")->isEnabled()); // no bills before today
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // With KELVORA_YEAR_DATA naming a data folder (a year of demo bills), opens both screens on
    // a copy of it and prints how long the reports take; it asserts nothing about the times.
    void yearOfBills() {
        const QString folder = qEnvironmentVariable("KELVORA_YEAR_DATA");
        if (folder.isEmpty())
            QSKIP("KELVORA_YEAR_DATA is not set");
        // Set by the lambda while the store is prepared, and used later to time the store alone.
        // The store keeps ownership, so the pointer is good only while w lives.
        Db* db = nullptr;
        auto lastBillTime = [&](TestStore& store, AppState& year) {
            db = store.db.get();
            const QString last =
                db->rows("SELECT MAX(created_at) AS at FROM bills")[0]["at"].toString();
            // The clock is put ten minutes after the last bill, e.g. 21:40 gives 21:50, so that
            // bill's day is Today unless midnight lies between.
            store.clock.set(TimePoint(std::chrono::milliseconds(
                parseDateTimeText(last).addSecs(600).toMSecsSinceEpoch())));
            year.load();
            QVERIFY(year.login("1111"));
        };
        Window w(lastBillTime, localTime(2025, 1, 1), folder);
        AppState& year = w.state;
        QVERIFY(w.ready());
        QElapsedTimer t;
        t.start();
        w.load("Home");
        qInfo("home screen loaded in %lld ms", t.restart());
        w.shot("year-home");
        t.restart();
        QQuickItem* screen = w.load("Reports");
        qInfo("reports screen on Today loaded in %lld ms", t.restart());
        auto* reports = qvariant_cast<ReportsController*>(screen->property("controller"));
        const QDate today = reports->period().from.date();
        // Both end days belong to the range: for 10 June 2025 it runs from 11 June 2024, which
        // makes 365 days.
        const Period whole = customPeriod(today.addYears(-1).addDays(1), today);
        t.restart();
        const auto bills = db->reportBillsBetween(whole.from, whole.to);
        qInfo("reading a year's bills from the store alone: %lld ms", t.restart());
        QVERIFY(!reports->chooseCustom(today.addYears(-1).addDays(1), today));
        qInfo("a year's bills fetched, summed and tabled by day in %lld ms (%s bills)", t.restart(),
              qPrintable(reports->billsText()));
        // Lets pending updates reach the items first; grabWindow then forces a frame whose image
        // is dropped, so the printed time includes the drawing.
        QTest::qWait(1);
        w.window->grabWindow();
        qInfo("drawn in %lld ms", t.restart());
        w.shot("year-reports-daily");
        t.restart();
        for (int kind : {1, 7, 3, 1, 0}) {
            reports->chooseKind(kind);
            const qint64 computed = t.restart();
            w.window->grabWindow();
            qInfo("%s: computed in %lld ms, drawn in %lld ms",
                  qPrintable(reports->kindChips()[kind]), computed, t.restart());
            w.shot("year-reports-" + QString::number(kind));
            t.restart();
        }
        // An order change must not read the bills again, so the controller's count of fetches has
        // to be the same after it.
        const int fetches = reports->fetches();
        const qint64 dish = year.menu().front().id * 1000;
        year.change(9, dish, 1);
        qInfo("a change of an order with the year shown took %lld ms", t.restart());
        QCOMPARE(reports->fetches(), fetches);
        year.change(9, dish, -1);
        w.window->resize(400, 860);
        reports->chooseKind(1);
        w.shot("year-reports-items");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

// Provides a GUI application, which a window needs. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestHomeReportsQml)
#include "tst_homereportsqml.moc"
