/*
 * Drives the More tab and the screens behind it as a person would, by clicking, typing and reading
 * back texts, settings and screenshots. The test methods build their own Window, which prepares a
 * store, fixes the clock, signs in with PIN 1111 and shows the More tab. They then act through the
 * window or directly on its AppState, and check the result on screen, in the state or in the
 * settings table. Each test ends by requiring that the window's list of problems is empty, so
 * trouble gathered along the way fails it even when its own checks passed.
 */
#include "support/appwindow.h"
#include "support/testprinter.h"
#include "ui/listedprinters.h"
#include "ui/more/businesscontroller.h"

#include <QImage>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked plugin by name so that the linker keeps it; without this the QML
// module's types would not be registered.
Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// A restaurant with one person of each role who may use the More tab's screens, and a cash sale
// of 5000 today.
void restaurant(TestStore&, AppState& state) {
    // The tests sign in with these PINs and compare these names, so a change here must be carried
    // into them.
    state.addStaff("Anil Mehta", Role::Admin, "1111");
    state.addStaff("Priya Sharma", Role::Manager, "2222");
    state.addStaff("Suresh Yadav", Role::Waiter, "4444");
    // The admin stays signed in when this function returns, so a test that needs another role has
    // to log in again.
    state.login("1111");
    MenuItem thali;
    thali.name = "Party Thali";
    thali.category = "Main Course";
    thali.price = 5000;
    // Without tax the sale adds exactly 5000 to the day's cash, the figure the day close amounts
    // are worked out from.
    thali.gst = 0;
    state.saveItem(thali, true);
    // The saved item's id is not known here, so the item is looked up by name; change() takes the
    // id times 1000, so an id of 7 would be passed as 7000.
    for (const MenuItem& m : state.menu())
        if (m.name == "Party Thali")
            state.change(1, m.id * 1000, 1);
    // Pays the same number 1 that the item was added to, so it has to follow the loop.
    state.pay(1, "Cash");
}

// The application's window on that restaurant, or, when KELVORA_SHOTS_DATA names a data folder,
// on a copy of that one, showing the More tab; the machine lists one installed printer.
struct Window : AppWindow {
    // With a data folder named, restaurant() does not run and only the login does, so that data
    // needs a person with PIN 1111. Checks on names and amounts, such as "Suresh Yadav" or 7,000,
    // assume the built restaurant. The tab is shown last, once the base class has made the window.
    Window()
        : AppWindow(demo().isEmpty()
                        ? PrepareStore(restaurant)
                        : PrepareStore([](TestStore&, AppState& s) { s.login("1111"); }),
                    localTime(2025, 6, 10, 14, 3, 22), demo(), listedPrinters({"EPSON TM-T20"})) {
        showTab("More");
    }
    static QString demo() { return qEnvironmentVariable("KELVORA_SHOTS_DATA"); }
    QQuickItem* open(const QString& url) { return openScreen(url); }
    QString stored(const QString& key) {
        const auto rows = store.db->rows("SELECT value FROM settings WHERE key = ?", {key});
        return rows.empty() ? QStringLiteral("<none>") : rows[0]["value"].toString();
    }
};
} // namespace

class TestMoreScreensQml : public QObject {
    Q_OBJECT

private slots:
    void everyScreenLoadsCleanly() {
        Window w;
        // Checked before anything uses the window, with the gathered problems as the failure
        // message.
        QVERIFY2(w.window, qPrintable(w.problems.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        const QStringList screens{"DayCloseScreen.qml", "BusinessScreen.qml",
                                  "DeliveryAppsScreen.qml", "PrinterScreen.qml"};
        for (const QSize& size : {QSize(1280, 800), QSize(400, 860)}) {
            w.window->resize(size);
            QTRY_VERIFY(w.find("entry_printers"));
            w.shot("more");
            for (const char* dialog : {"pinDialog", "tablesDialog"}) {
                // A QML popup is a plain QObject and not a visual item, so it is found by object
                // name under the item the tab has loaded.
                QObject* more = w.find("tabContent")->property("item").value<QObject*>();
                QObject* popup = more->findChild<QObject*>(dialog);
                QVERIFY2(popup, dialog);
                QMetaObject::invokeMethod(popup, "openEmpty");
                // "opened" turns true only when the enter transition has ended, so the screenshot
                // shows the finished dialog. It also catches a failed call to openEmpty, whose
                // result is not looked at.
                QTRY_VERIFY(popup->property("opened").toBool());
                w.shot(dialog);
                QMetaObject::invokeMethod(popup, "close");
                // "visible" stays true during the exit transition; waiting for it to drop keeps
                // the next dialog or screen from opening over this one.
                QTRY_VERIFY(!popup->property("visible").toBool());
            }
            for (const QString& url : screens) {
                QVERIFY2(w.open(url), qPrintable(url + '\n' + w.problems.join('\n')));
                w.shot(QString(url).remove(".qml"));
                w.closeTop();
                // Checked after each screen, so the message names the one that caused the problem.
                QVERIFY2(w.problems.isEmpty(), qPrintable(url + '\n' + w.problems.join('\n')));
            }
        }
        QCOMPARE(w.depth(), 0);
        // Whole screens, top to bottom, for looking at them.
        w.window->resize(400, 1500);
        QTRY_VERIFY(w.find("version"));
        w.shot("more-whole");
        // Lives until the test returns, so the logo file is still there while the business screen
        // uses it.
        QTemporaryDir dir;
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(QColor(232, 89, 12));
        logo.save(dir.filePath("logo.png"));
        QQuickItem* business = w.open("BusinessScreen.qml");
        QVERIFY(business->findChild<BusinessController*>()->useLogo(
            QUrl::fromLocalFile(dir.filePath("logo.png"))));
        // The remove button exists only once there is a logo; businessAndDeliveryOnScreen checks
        // that it is absent before that.
        QTRY_VERIFY(w.find("removeLogo"));
        w.shot("business-whole");
        w.closeTop();
        // Set through the state because a click would not do it here:
        // testPrintFromThePrintersScreen shows that choosing Bluetooth on this machine leaves the
        // type as it was. The screen is opened afterwards and so starts with these values.
        w.state.setSetting("bill_type", "bt");
        w.state.setSetting("bill_btmac", "DC:0D:30:00:00:01");
        w.state.setSetting("bill_btname", "RPP02N");
        w.open("PrinterScreen.qml");
        w.click("kot_type_1");
        w.shot("printers-whole");
        w.closeTop();
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void moreTabInTheShell() {
        Window w;
        QVERIFY2(w.window, qPrintable(w.problems.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        for (const QSize& size : {QSize(1280, 800), QSize(400, 860)}) {
            w.window->resize(size);
            QObject* shell = qvariant_cast<QObject*>(w.evalWindow("shell.controller"));
            QMetaObject::invokeMethod(shell, "selectTabNumber", Q_ARG(int, 4));
            QTRY_VERIFY(w.find("entry_printers"));
            w.shot("shell-more");
            QMetaObject::invokeMethod(shell, "selectTabNumber", Q_ARG(int, 2));
            // The entry must disappear before the next pass, otherwise its wait for the same entry
            // could be met by the old page.
            QTRY_VERIFY(!w.find("entry_printers"));
        }
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void waiterSeesOnlyTheirPin() {
        Window w;
        // Replaces the admin signed in by Window, and the tab has to be shown again for the new
        // person.
        QVERIFY(w.state.login("4444"));
        w.showTab("More");
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QTRY_VERIFY(w.find("entry_pin"));
        // The whole list is compared, so an entry wrongly shown to a waiter fails the test as
        // surely as a missing one.
        QCOMPARE(w.named("entry_"), (QStringList{"entry_pin"}));
        QCOMPARE(w.named("switch_"), QStringList());
        QVERIFY(w.find("personCard"));
        QCOMPARE(w.text("staffName"), "Suresh Yadav");
        QCOMPARE(w.text("roleLabel"), "Waiter");
        QCOMPARE(w.text("version"), "kelvora 1.0.0");
        w.shot("more-waiter");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void tilesOpenTheirScreens() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1300);
        QTRY_VERIFY(w.find("entry_printers"));
        for (const char* tile :
             {"entry_dayclose", "entry_customers", "entry_menu", "entry_staff", "entry_audit",
              "entry_business", "entry_delivery", "entry_printers"}) {
            w.click(tile);
            QCOMPARE(w.depth(), 1);
            w.click("back");
            // The next tile can be clicked only when the screen has gone; a screen still on the
            // stack would also make the next depth 2 instead of 1.
            QTRY_COMPARE(w.depth(), 0);
        }
        w.click("switch_service");
        QCOMPARE(w.stored("service"), "1");
        // The number in the name is the position of the choice, not the stored value: position 0
        // stores "1".
        w.click("choice_grid_0");
        QCOMPARE(w.stored("grid"), "1");
        // Comes last because locking leaves nobody signed in.
        w.click("lock");
        QVERIFY(!w.state.current());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void dialogsOnScreen() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1100);
        QTRY_VERIFY(w.find("entry_tables"));
        w.click("entry_tables");
        QTRY_VERIFY(w.find("tablesField"));
        QCOMPARE(w.text("tablesField"), "9");
        // One above the upper limit of 60. The dialog stays open on an error, so the next values
        // are typed into the same field.
        w.retype("tablesField", "61");
        w.click("accept");
        QCOMPARE(w.text("tablesError"), "Tables must be between 1 and 60");
        w.retype("tablesField", "abc");
        // Return has to run the same check as the accept button.
        QTest::keyClick(w.window, Qt::Key_Return);
        QCOMPARE(w.text("tablesError"), "Enter a number");
        w.retype("tablesField", "12");
        w.click("accept");
        QTRY_VERIFY(!w.find("tablesField"));
        QCOMPARE(w.state.tableCount(), 12);
        // The search is limited to this entry's row so that it reads this title, which must follow
        // the new count without the tab being reopened.
        QCOMPARE(w.find("title", w.find("entry_tables"))->property("text").toString(),
                 "Number of tables (12)");

        w.click("entry_pin");
        QTRY_VERIFY(w.find("currentPin"));
        w.retype("currentPin", "1111");
        w.retype("newPin", "2468");
        // Two digits swapped, 2486 against 2468. After the refusal only this field is retyped, so
        // the dialog must have kept the other two.
        w.retype("againPin", "2486");
        w.click("accept");
        QCOMPARE(w.text("pinError"), "The two new PINs are different");
        w.retype("againPin", "2468");
        w.click("accept");
        QTRY_VERIFY(!w.find("currentPin"));
        QCOMPARE(w.toastText(), "PIN changed");
        // Signing in with the new PIN proves that it was really changed, beyond what the toast
        // says.
        w.state.logout();
        QVERIFY(w.state.login("2468"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void mainDeviceOnScreen() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1100);
        QTRY_VERIFY(w.find("switch_main"));
        // Without printers it says so before it takes the role, and no more once it has.
        const auto note = [&] {
            QQuickItem* row = w.find("entry_main");
            QQuickItem* line = row ? w.find("note", row) : nullptr;
            return line ? line->property("text").toString() : QString();
        };
        // Both addresses are emptied, since the note speaks of having neither printer. They stay
        // empty for the rest of the test, which is why the manager's dialog warns as well.
        w.state.setSetting("kot_host", "");
        w.state.setSetting("bill_host", "");
        QTRY_COMPARE(note(), "No kitchen or bill printer is set up on this device: as the main "
                             "device it prints for every device, and until one is set up those "
                             "slips wait here.");
        w.shot("more-main-without-printers");
        w.click("switch_main");
        QVERIFY(w.state.isMain());
        QTRY_COMPARE(note(), QString());
        QCOMPARE(w.stored("live_enabled"), "1");
        // Prints from the other devices: one row per person who is not kitchen.
        w.open("PrinterScreen.qml");
        QTRY_VERIFY(w.find("route_Suresh Yadav_kot"));
        QVERIFY(w.find("routes")->isVisible());
        w.shot("printers-routes");
        w.closeTop();

        // A manager's phone is offered the role through its dialog instead of the switch.
        w.state.saveLocal("hub_mode", "cloud");
        w.state.saveLocal("staff_role", "manager");
        w.state.saveLocal("staff_name", "Priya Sharma");
        w.state.saveLocal("staff_main_token", "m");
        // Run after the four local values are saved, so that it finds the whole session; the
        // listeners are told last, when the state is complete.
        w.state.applyStaffSession();
        w.state.notifyListeners();
        w.window->resize(400, 860);
        w.showTab("More"); // another person starts on Tables
        QTRY_VERIFY(w.find("entry_makemain"));
        QVERIFY(!w.find("switch_main"));
        w.click("entry_makemain");
        QTRY_VERIFY(w.find("makeMainText"));
        QVERIFY(w.text("makeMainWarning").startsWith("No kitchen or bill printer"));
        w.shot("more-makemain");
        QCOMPARE(w.focus(), "accept@layer"); // the dialog has the keys
        // Closes the dialog without accepting, so the entry is still there to be clicked a second
        // time.
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_VERIFY(!w.find("makeMainText"));
        QTRY_VERIFY(!w.focus().endsWith("@layer")); // and gives them up when it closes
        w.click("entry_makemain");
        QTRY_VERIFY(w.find("makeMainText"));
        QTest::keyClick(w.window, Qt::Key_Return); // "Make main"
        QTRY_VERIFY(!w.find("makeMainText"));
        QCOMPARE(w.toastText(), "Sign out and sign in again, then try once more");
        // The refused attempt must leave the device as it was, still a staff phone.
        QVERIFY(w.state.isStaffPhone());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // Opening 2000, cash sales 5000.
    void dayCloseOnScreen_data() {
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("summary");
        QTest::newRow("matching") << "7000"
                                  << "Matches"
                                  << "₹0" << QColor("#2F9E6B")
                                  << "Expected ₹7,000 · Counted ₹7,000 · matched";
        QTest::newRow("short") << "6900"
                               << "Cash short"
                               << "₹100" << QColor("#D63B3B")
                               << "Expected ₹7,000 · Counted ₹6,900 · short ₹100";
        QTest::newRow("extra") << "7050"
                               << "Extra cash"
                               << "₹50" << QColor("#D63B3B")
                               << "Expected ₹7,000 · Counted ₹7,050 · extra ₹50";
    }
    void dayCloseOnScreen() {
        QFETCH(QString, counted);
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(QColor, colour);
        QFETCH(QString, summary);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1100);
        QQuickItem* page = w.open("DayCloseScreen.qml");
        QVERIFY(page);
        // No result is shown before a count is typed, and no saved close is listed yet.
        QVERIFY(!w.find("result"));
        QVERIFY(!w.find("close_0"));
        w.retype("opening", "2000");
        QCOMPARE(w.find("expected")->property("value").toString(), "₹7,000");
        w.retype("counted", counted);
        QQuickItem* result = w.find("result");
        QVERIFY(result);
        QCOMPARE(result->property("label").toString(), label);
        QCOMPARE(result->property("value").toString(), amount);
        QCOMPARE(result->property("tone").value<QColor>(), colour);
        w.shot("dayclose-" + QString(QTest::currentDataTag()));
        w.click("save");
        QCOMPARE(w.toastText(), "Day close saved");
        // Saving clears the count but keeps the opening cash, and with no count the result goes
        // away again.
        QCOMPARE(w.text("counted"), "");
        QCOMPARE(w.text("opening"), "2000");
        QVERIFY(!w.find("result"));
        QTRY_VERIFY(w.find("close_0"));
        QCOMPARE(w.find("summary", w.find("close_0"))->property("text").toString(), summary);
        w.shot("dayclose-saved-" + QString(QTest::currentDataTag()));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void testPrintFromThePrintersScreen() {
        Window w;
        TestPrinter listener;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1100);
        w.open("PrinterScreen.qml");
        // The screen has no save step for these fields: the typed values are checked in the
        // database straight after typing.
        w.retype("bill_host", "127.0.0.1");
        w.retype("bill_port", QString::number(listener.port()));
        QCOMPARE(w.stored("bill_host"), "127.0.0.1");
        QCOMPARE(w.stored("bill_port"), QString::number(listener.port()));
        w.click("bill_test");
        QTRY_COMPARE(w.text("bill_status"), "Test page sent");
        QCOMPARE(w.find("bill_status")->property("color").value<QColor>(), QColor("#2F9E6B"));
        // The status and the arrival of the job at the listener are separate events, so each is
        // waited for.
        QTRY_COMPARE(listener.jobs.size(), 1);
        QVERIFY(listener.jobs[0].contains("Bill printer"));
        // No address was entered for this printer, so the test page is refused with a message
        // instead of being sent.
        w.click("kot_test");
        QTRY_COMPARE(w.text("kot_status"), "Enter the printer IP address first");
        QCOMPARE(w.find("kot_status")->property("color").value<QColor>(), QColor("#D63B3B"));

        // The installed printers, chosen from the list.
        w.click("kot_type_1");
        QCOMPARE(w.stored("kot_type"), "usb");
        QTRY_VERIFY(w.find("kot_usb"));
        // One entry, for the single installed printer that Window lists.
        QCOMPARE(w.find("kot_usb")->property("count").toInt(), 1);
        w.shot("printers-usb");
        w.click("kot_width_0");
        QCOMPARE(w.stored("kot_width"), "58");
        // Bluetooth is for phones.
        w.click("kot_type_2");
        QCOMPARE(w.stored("kot_type"), "usb");
        w.closeTop();
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void businessAndDeliveryOnScreen() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1400);
        w.open("BusinessScreen.qml");
        w.retype("name", "Kelvora Cafe");
        // Thirteen digits, one too few. Emptying the field further down is accepted, so the number
        // may be left out but not be incomplete.
        w.retype("fssai", "1234567890123");
        w.click("save");
        QCOMPARE(w.text("error"), "The FSSAI number has exactly 14 digits");
        w.retype("fssai", "");
        // Typed in small letters to show that it is stored in capitals.
        w.retype("gstin", "19abcde1234f1z5");
        QVERIFY(!w.find("removeLogo"));
        QVERIFY(!w.find("printLogo")->isEnabled());
        w.click("save");
        // A successful save closes the screen, while the refused one above left it open with its
        // error.
        QTRY_COMPARE(w.depth(), 0);
        QCOMPARE(w.stored("biz_gstin"), "19ABCDE1234F1Z5");
        QCOMPARE(w.stored("biz_name"), "Kelvora Cafe");

        w.open("DeliveryAppsScreen.qml");
        // Just above the upper limit of 100.
        w.retype("swiggy", "100.5");
        w.click("save");
        QCOMPARE(w.text("error"), "Enter a percentage between 0 and 100");
        w.retype("swiggy", "5");
        // This switch is stored at once, before save is clicked, unlike the percentages.
        w.click("gst_Swiggy");
        QCOMPARE(w.stored("gst_Swiggy"), "0");
        w.click("save");
        QTRY_COMPARE(w.depth(), 0);
        // Percentages are stored with a decimal, so "5" becomes "5.0"; the app left untouched is
        // written too, as "0.0".
        QCOMPARE(w.stored("commission_Swiggy"), "5.0");
        QCOMPARE(w.stored("commission_Zomato"), "0.0");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

// Supplies main() with an application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMoreScreensQml)
#include "tst_morescreensqml.moc"
