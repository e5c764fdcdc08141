/*
 * Drives the controllers behind the More menu and its screens as the screens would: menu entries,
 * PIN change, table count, business details, delivery apps and printers. Apart from the plain
 * check of a business form, each test builds its own Counter, hands its state to a controller,
 * calls the controller and then looks at the answer, the settings rows and often the audit trail.
 * Controllers and Printing work on objects they are handed, so those are declared first and
 * outlive them at the end of a test. Printer lists come from fixed lists, while test prints go
 * over a real socket to a local listener.
 */
#include "state/printroutes.h"
#include "support/testcounter.h"
#include "support/testprinter.h"
#include "ui/listedprinters.h"
#include "ui/more/businesscontroller.h"
#include "ui/more/deliveryappscontroller.h"
#include "ui/more/morecontroller.h"
#include "ui/more/printercontroller.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace {
// A counter with one person of every role; the admin is signed in.
struct Counter : TestCounter {
    // Login takes a PIN and no name, so the PINs have to differ. Tests change the person at the
    // counter by logging in with another of these.
    Counter() {
        state->addStaff("anil", Role::Admin, "1111");
        state->addStaff("Priya", Role::Manager, "2222");
        state->addStaff("Kavya", Role::Cashier, "3333");
        state->addStaff("Suresh", Role::Waiter, "4444");
        state->addStaff("Ramu", Role::Kitchen, "5555");
        state->login("1111");
    }
    // The newest n audit entries, oldest first.
    QStringList audits(int n) {
        const QStringList all = auditTrail();
        // Starts at 0 when there are fewer than n entries: with 3 entries and n = 5 the start
        // would otherwise be -2. All three are returned then.
        return all.mid(std::max<qsizetype>(0, all.size() - n));
    }
    // The stored value, not the one in memory.
    QString stored(const QString& key) {
        const auto rows = store.db->rows("SELECT value FROM settings WHERE key = ?", {key});
        // The marker tells a key that was never saved from one saved as empty text, a difference
        // several tests depend on.
        return rows.empty() ? QStringLiteral("<none>") : rows[0]["value"].toString();
    }
};

// Takes one value from each map in a controller's list, as text. An entry without the key gives an
// empty string, so the result keeps the list's length and order, and numbers such as a route's
// index come out as "0" or "1".
QStringList column(const QVariantList& list, const char* key) {
    QStringList out;
    for (const QVariant& v : list)
        out << v.toMap()[key].toString();
    return out;
}

// Encodes a plain picture in memory, so that the logo test needs no image file of its own.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray out;
    QBuffer buffer(&out);
    // QBuffer is a device like a file and takes no data until it is opened for writing. What is
    // written ends up in the byte array it was given.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}
} // namespace

// Each test makes its own objects, so settings, audit entries and the signed-in person do not
// carry over from one test to the next.
class TestMoreScreens : public QObject {
    Q_OBJECT

private slots:
    void tilesOfEachRole_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("titles");
        // Shared by admin, manager and cashier; the waiter and the kitchen see the PIN tile alone.
        const QStringList counter{"Change my PIN", "Day close", "Customers"};
        // Kept apart from the other settings because a cashier gets this entry too, without the
        // rest.
        const QString main = "This is the main device (works offline, prints for all)";
        // The numbers in the titles are current values: a new store starts with 9 tables and a
        // service charge of 5%.
        const QStringList settings{main,
                                   "Number of tables (9)",
                                   "Business details",
                                   "Swiggy / Zomato",
                                   "Printers",
                                   "Keep this device awake (counter)",
                                   "KOT mode (send to kitchen)",
                                   "Service charge (5%)",
                                   "Billing view"};
        QTest::newRow("admin") << "1111"
                               << "Admin / Owner"
                               << counter +
                                      QStringList{"Menu items", "Staff and roles", "Audit log",
                                                  "Cloud account"} +
                                      settings;
        // A manager lacks two of the admin's tiles, the staff list and the cloud account.
        QTest::newRow("manager") << "2222"
                                 << "Manager"
                                 << counter + QStringList{"Menu items", "Audit log"} + settings;
        QTest::newRow("cashier") << "3333"
                                 << "Cashier" << counter + QStringList{main};
        QTest::newRow("waiter") << "4444"
                                << "Waiter" << QStringList{"Change my PIN"};
        QTest::newRow("kitchen") << "5555"
                                 << "Kitchen" << QStringList{"Change my PIN"};
    }
    void tilesOfEachRole() {
        QFETCH(QString, pin);
        QFETCH(QString, role);
        QFETCH(QStringList, titles);
        Counter c;
        QVERIFY(c.state->login(pin));
        MoreController more;
        more.setState(c.state.get());
        // Comparing the whole list checks the order as well, and fails on a tile that the role
        // should not see.
        QCOMPARE(column(more.entries(), "title"), titles);
        QCOMPARE(more.roleLabel(), role);
        // The admin is stored as "anil", so that row shows the upper-casing: the initial has to be
        // "A".
        QCOMPARE(more.staffInitial(), c.state->current()->name.left(1).toUpper());
        QCOMPARE(more.versionText(), "kelvora 1.0.0");
    }

    void tilesOpenTheirScreens() {
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        QVariantMap opens;
        for (const QVariant& v : more.entries()) {
            const QVariantMap e = v.toMap();
            // Switches and choices open nothing and are passed over. For a tile the screen is
            // taken when there is one, otherwise the dialog.
            if (e["kind"] == "tile")
                opens[e["key"].toString()] = e.value("screen", e.value("dialog"));
        }
        // The whole map is compared, so a new tile has to be added here together with what it
        // opens.
        QCOMPARE(opens, (QVariantMap{{"pin", "pin"},
                                     {"dayclose", "DayCloseScreen.qml"},
                                     {"customers", "CustomersScreen.qml"},
                                     {"menu", "MenuManageScreen.qml"},
                                     {"staff", "StaffScreen.qml"},
                                     {"audit", "AuditScreen.qml"},
                                     {"cloud", "CloudAccountScreen.qml"},
                                     {"tables", "tables"},
                                     {"business", "BusinessScreen.qml"},
                                     {"delivery", "DeliveryAppsScreen.qml"},
                                     {"printers", "PrinterScreen.qml"}}));
    }

    void switchesAndBillingView() {
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        // Asks for the entries afresh on each call, so it sees the effect of the last change. An
        // unknown key gives an empty map, whose values match none of the expected ones.
        const auto entry = [&](const char* key) {
            for (const QVariant& v : more.entries())
                if (v.toMap()["key"] == key)
                    return v.toMap();
            return QVariantMap();
        };
        QCOMPARE(entry("kot")["checked"], true);
        QCOMPARE(entry("service")["checked"], false);
        QCOMPARE(entry("grid")["choices"], (QStringList{"Image grid", "List"}));
        // A new store starts in the list view, the second choice.
        QCOMPARE(entry("grid")["index"], 1);
        more.setSwitch("kot", false);
        more.setSwitch("service", true);
        more.setChoice("grid", 0);
        QCOMPARE(c.stored("kot"), "0");
        QCOMPARE(c.stored("service"), "1");
        // Index and stored value run opposite ways: choice 0, the image grid, is stored as "1",
        // and choice 1, the list, as "0".
        QCOMPARE(c.stored("grid"), "1");
        QCOMPARE(entry("kot")["checked"], false);
        QCOMPARE(entry("service")["checked"], true);
        QCOMPARE(entry("grid")["index"], 0);
        more.setChoice("grid", 1);
        QCOMPARE(c.stored("grid"), "0");
        // Someone whose role does not show the switches cannot flip them either.
        QVERIFY(c.state->login("3333"));
        // Both calls ask for the opposite of what is stored, so a change that got through would be
        // seen.
        more.setSwitch("service", false);
        more.setChoice("grid", 0);
        QCOMPARE(c.stored("service"), "1");
        QCOMPARE(c.stored("grid"), "0");
        // The number itself would be accepted; the refusal comes from the cashier's role.
        QCOMPARE(more.setTables("12"), "Only an admin or manager can change the tables");
    }

    void mainDeviceAndKeepAwakeSwitches() {
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        // Gives false both for a switch that is off and for one that is not listed, so a false
        // answer alone does not show that the switch is there.
        const auto checked = [&](const char* key) {
            for (const QVariant& v : more.entries())
                if (v.toMap()["key"] == key)
                    return v.toMap()["checked"].toBool();
            return false;
        };
        QVERIFY(!checked("main"));
        QVERIFY(c.state->login("3333")); // a cashier may hold the orders
        // The name turns up as the detail of the audit entry checked below.
        c.state->saveLocal("device_name", "Front counter");
        more.setSwitch("main", true);
        QVERIFY(c.state->isMain());
        QVERIFY(checked("main"));
        QCOMPARE(c.lastAudit(), "Main device on|Front counter");
        more.setSwitch("keep_awake", true); // not a cashier's
        // The row was never written, which is more than the switch being off: a refused change
        // must not store "0" either.
        QCOMPARE(c.stored("keep_awake"), "<none>");
        QVERIFY(c.state->login("4444"));
        more.setSwitch("main", false); // nor a waiter's
        // The waiter's call asked for off, so still being the main device shows that it was
        // ignored.
        QVERIFY(c.state->isMain());
        QVERIFY(c.state->login("2222"));
        more.setSwitch("main", false);
        QVERIFY(!c.state->isMain());
        // Giving up the role is stored as "0"; the key is not removed.
        QCOMPARE(c.stored("live_enabled"), "0");
        more.setSwitch("keep_awake", true);
        QCOMPARE(c.stored("keep_awake"), "1");
        QVERIFY(checked("keep_awake"));
        QVERIFY(c.state->keepScreenOn());

        // A staff phone that may take the role offers it instead of the switch.
        c.state->saveLocal("hub_mode", "cloud");
        // These values describe a staff session, and applyStaffSession below puts them into
        // effect. The role is changed once more further down, which needs a second call.
        c.state->saveLocal("staff_role", "cashier");
        c.state->saveLocal("staff_name", "Kavya");
        c.state->saveLocal("staff_main_token", "m");
        c.state->applyStaffSession();
        QStringList keys = column(more.entries(), "key");
        QVERIFY(keys.contains("makemain"));
        // The offer and the switch exclude each other: a device shows one of them.
        QVERIFY(!keys.contains("main"));
        c.state->saveLocal("staff_role", "waiter");
        c.state->applyStaffSession();
        // With a waiter's role the same phone gets no offer, so the role decides and not the cloud
        // mode alone.
        QVERIFY(!column(more.entries(), "key").contains("makemain"));
    }

    void theMainDeviceRoutesEachPersonsPrints() {
        Counter c;
        PrinterController printers;
        printers.setState(c.state.get());
        // Routes are a matter for the main device. Until this one takes that role, the section is
        // hidden and its list is empty.
        QVERIFY(!printers.showRoutes());
        QVERIFY(printers.routes().isEmpty());
        c.state->setMainDevice(true);
        QVERIFY(printers.showRoutes());
        QCOMPARE(column(printers.routes(), "name"),
                 (QStringList{"anil", "Priya", "Kavya", "Suresh"})); // not the kitchen
        // Everyone starts with KOTs going to index 1, the kitchen printer.
        QCOMPARE(column(printers.routes(), "kot"), (QStringList{"1", "1", "1", "1"}));
        printers.setRouteOf("Suresh", "kot", 0);
        printers.setRouteOf("Suresh", "bill", 5); // no such printer: nothing changes
        // Index 0 is stored as "bill", so Suresh's KOTs now come out of the bill printer.
        QCOMPARE(routeFor(*c.state, "Suresh", "kot"), "bill");
        // The refused index 5 must leave the route as it was, not clear it.
        QCOMPARE(routeFor(*c.state, "Suresh", "bill"), "bill");
        QCOMPARE(column(printers.routes(), "kot"), (QStringList{"1", "1", "1", "0"}));
    }

    void lockSignsOut() {
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        more.lock();
        QVERIFY(!c.state->current());
        QCOMPARE(c.lastAudit(), "Lock|Signed out");
        // The menu is built from the signed-in person's role, so with nobody signed in there is
        // nothing to show.
        QVERIFY(more.entries().isEmpty());
    }

    // An empty error means that the change is accepted. Each refused row breaks one rule and keeps
    // to the others, so the expected message can come from that rule alone.
    void changePin_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPin");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("error");
        QTest::newRow("different") << "1111"
                                   << "1234"
                                   << "1243"
                                   << "The two new PINs are different";
        QTest::newRow("wrong current") << "1112"
                                       << "1234"
                                       << "1234"
                                       << "The current PIN is wrong";
        // Three digits, one below the minimum; the accepted row further down uses six, the
        // maximum.
        QTest::newRow("too short") << "1111"
                                   << "123"
                                   << "123"
                                   << "The new PIN must be 4 to 6 digits";
        // 2222 is the manager's PIN. Two people with the same PIN could not be told apart at
        // login.
        QTest::newRow("someone else's") << "1111"
                                        << "2222"
                                        << "2222"
                                        << "This PIN is already used by someone else";
        QTest::newRow("changed") << "1111"
                                 << "987654"
                                 << "987654"
                                 << "";
    }
    void changePin() {
        QFETCH(QString, current);
        QFETCH(QString, newPin);
        QFETCH(QString, again);
        QFETCH(QString, error);
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        QSignalSpy messages(&more, &MoreController::message);
        QCOMPARE(more.changePin(current, newPin, again), error);
        // Signing out and in again shows which PIN really counts: the new one after a change, the
        // old one after a refusal.
        c.state->logout();
        QVERIFY(c.state->login(error.isEmpty() ? newPin : "1111"));
        // Also makes sure that the PIN leads to the same person and not to somebody else.
        QCOMPARE(c.state->current()->name, "anil");
        // A refusal is returned as text for the dialog and sends no message; success sends exactly
        // one.
        QCOMPARE(messages.size(), error.isEmpty() ? 1 : 0);
        if (error.isEmpty())
            QCOMPARE(messages[0][0].toString(), "PIN changed");
    }

    // Refused rows expect 9, the count of a new store, so they also check that nothing was
    // changed. 0 and 61 lie just outside the range, and 60 is its upper end.
    void numberOfTables_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("tables");
        QTest::newRow("61") << "61"
                            << "Tables must be between 1 and 60" << 9;
        QTest::newRow("0") << "0"
                           << "Tables must be between 1 and 60" << 9;
        QTest::newRow("abc") << "abc"
                             << "Enter a number" << 9;
        QTest::newRow("empty") << ""
                               << "Enter a number" << 9;
        // Must be refused as it stands, not cut down to 12.
        QTest::newRow("decimal") << "12.5"
                                 << "Enter a number" << 9;
        QTest::newRow("12 with spaces") << " 12 "
                                        << "" << 12;
        QTest::newRow("60") << "60"
                            << "" << 60;
    }
    void numberOfTables() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(int, tables);
        Counter c;
        MoreController more;
        more.setState(c.state.get());
        QCOMPARE(more.tablesText(), "9");
        QCOMPARE(more.setTables(typed), error);
        QCOMPARE(c.state->tableCount(), tables);
        QCOMPARE(more.tablesText(), QString::number(tables));
        // Position 8 follows from the admin's entries: three for the counter, four for management,
        // then the main device switch at 7 and the tables at 8. A tile added before it moves this
        // index.
        QCOMPARE(column(more.entries(), "title")[8],
                 QStringLiteral("Number of tables (%1)").arg(tables));
    }

    // Rows with several mistakes fix the order of the checks: GSTIN first, then the name, the
    // FSSAI number and the UPI ID. The first failure gives the message, so a new check put in
    // between can change which one the user sees.
    void businessChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gstin");
        QTest::addColumn<QString>("fssai");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<QString>("error");
        const QString gstinError =
            "GSTIN looks wrong. It has 15 characters, for example 19ABCDE1234F1Z5";
        const QString fssaiError = "The FSSAI number has exactly 14 digits";
        const QString upiError = "UPI ID looks wrong, for example name@bank";
        QTest::newRow("all empty but the name") << "Cafe"
                                                << ""
                                                << ""
                                                << ""
                                                << "";
        // The UPI name here has a dot, a dash and a digit and the part after the @ an underscore,
        // all of which must pass.
        QTest::newRow("all good") << "Cafe"
                                  << "19ABCDE1234F1Z5"
                                  << "12345678901234"
                                  << "cafe.kol-1@ok_bank"
                                  << "";
        // Spaces around the number and lower case letters are accepted by the check; the save test
        // below shows that the stored form is trimmed and in upper case.
        QTest::newRow("gstin lower case") << "Cafe"
                                          << " 19abcde1234f1z5 "
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("gstin 14 characters") << "Cafe"
                                             << "19ABCDE1234F1Z"
                                             << ""
                                             << "" << gstinError;
        // Right length, but the 14th character has to be a Z.
        QTest::newRow("gstin without Z") << "Cafe"
                                         << "19ABCDE1234F1Y5"
                                         << ""
                                         << "" << gstinError;
        // The 13th character may not be 0.
        QTest::newRow("gstin entity 0") << "Cafe"
                                        << "19ABCDE1234F0Z5"
                                        << ""
                                        << "" << gstinError;
        // The blank name is wrong as well, but the GSTIN is complained about first.
        QTest::newRow("gstin before the name") << " "
                                               << "19ABCDE"
                                               << ""
                                               << "" << gstinError;
        // A name of spaces counts as missing. The FSSAI number and UPI ID are wrong too, and come
        // later in the order.
        QTest::newRow("no name") << "  "
                                 << ""
                                 << "1"
                                 << "x"
                                 << "Business name is required";
        QTest::newRow("fssai 13 digits") << "Cafe"
                                         << ""
                                         << "1234567890123"
                                         << "" << fssaiError;
        QTest::newRow("fssai 15 digits") << "Cafe"
                                         << ""
                                         << "123456789012345"
                                         << "" << fssaiError;
        // Has 14 characters, so counting the length would not be enough to refuse it.
        QTest::newRow("fssai with a letter") << "Cafe"
                                             << ""
                                             << "1234567890123a"
                                             << "" << fssaiError;
        QTest::newRow("fssai before upi") << "Cafe"
                                          << ""
                                          << "1"
                                          << "x" << fssaiError;
        QTest::newRow("fssai trimmed") << "Cafe"
                                       << ""
                                       << " 12345678901234 "
                                       << ""
                                       << "";
        QTest::newRow("upi without @") << "Cafe"
                                       << ""
                                       << ""
                                       << "cafe.okaxis" << upiError;
        QTest::newRow("upi two @") << "Cafe"
                                   << ""
                                   << ""
                                   << "a@b@c" << upiError;
        QTest::newRow("upi with a space") << "Cafe"
                                          << ""
                                          << ""
                                          << "my cafe@okaxis" << upiError;
        // A letter, but not an ASCII one, so a test for letters in general would wrongly let it
        // pass.
        QTest::newRow("upi not ascii") << "Cafe"
                                       << ""
                                       << "" << QStringLiteral("café@okaxis") << upiError;
    }
    void businessChecks() {
        QFETCH(QString, name);
        QFETCH(QString, gstin);
        QFETCH(QString, fssai);
        QFETCH(QString, upi);
        QFETCH(QString, error);
        BusinessForm form;
        form.name = name;
        form.gstin = gstin;
        form.fssai = fssai;
        form.upi = upi;
        // The check answers with nothing when the form is good, which becomes the empty text used
        // in the table.
        QCOMPARE(checkBusiness(form).value_or(QString()), error);
    }

    void businessSaveStoresEverything() {
        Counter c;
        c.state->setSetting("biz_logo", "");
        BusinessController form;
        form.setState(c.state.get());
        // Nothing has been saved for these yet, so the form shows the built-in defaults.
        QCOMPARE(form.name(), "My Restaurant");
        QCOMPARE(form.footer(), "Thank you. Visit again.");
        QVERIFY(form.printLogo());
        QSignalSpy finished(&form, &BusinessController::finished);
        // The values typed here carry spaces at the ends, and a lower case GSTIN, to show in the
        // expected list below what is stripped or changed on the way to the store.
        form.setName("  Kelvora Cafe ");
        form.setGstin(" 19abcde1234f1z5");
        form.setFssai("12345678901234 ");
        // Only the ends are trimmed: the line break inside the address has to survive.
        form.setAddress(" 12 Park Street\nKolkata ");
        form.setUpi(" cafe@okaxis ");
        // A footer of nothing but spaces is stored as the default text, not as an empty footer.
        form.setFooter("   ");
        form.setBranch(" Park Street ");
        QVERIFY(form.save());
        QCOMPARE(finished.size(), 1);
        const QList<QPair<QString, QString>> expected{{"biz_name", "Kelvora Cafe"},
                                                      {"biz_gstin", "19ABCDE1234F1Z5"},
                                                      {"biz_fssai", "12345678901234"},
                                                      {"biz_addr", "12 Park Street\nKolkata"},
                                                      {"biz_upi", "cafe@okaxis"},
                                                      {"biz_footer", "Thank you. Visit again."},
                                                      {"biz_logo", ""},
                                                      {"logo_print", "1"},
                                                      {"branch_name", "Park Street"}};
        for (const auto& [key, value] : expected) {
            QCOMPARE(c.stored(key), value);
            // The value in memory must agree with the row in the database, since the rest of the
            // program reads it from the state.
            QCOMPARE(c.state->s(key), value);
        }
        // Saving writes two entries, the branch name before the business details.
        QCOMPARE(c.audits(2), (QStringList{"Branch name set|Park Street",
                                           "Business details changed|Kelvora Cafe"}));
        // The branch stays on this device; the business details travel.
        const auto queued = [&](const char* key) {
            return !c.store.db
                        ->rows("SELECT id FROM outbox WHERE collection = 'settings' AND uid = ?",
                               {QString::fromLatin1(key)})
                        .empty();
        };
        QVERIFY(!queued("branch_name"));
        QVERIFY(queued("biz_gstin"));

        // A new form picks up what the first one stored, which is why the name is still right in
        // the second audit entry although only the branch is touched.
        BusinessController again;
        again.setState(c.state.get());
        // Clearing the branch is recorded too, with "(none)" in place of the missing name.
        again.setBranch("");
        QVERIFY(again.save());
        QCOMPARE(c.audits(2),
                 (QStringList{"Branch name set|(none)", "Business details changed|Kelvora Cafe"}));
    }

    void businessRefusalStoresNothing() {
        Counter c;
        BusinessController form;
        form.setState(c.state.get());
        QSignalSpy finished(&form, &BusinessController::finished);
        form.setName("New Name");
        // 13 digits, one too few.
        form.setFssai("1234567890123");
        QVERIFY(!form.save());
        QCOMPARE(form.error(), "The FSSAI number has exactly 14 digits");
        // The name was fine on its own. The form is checked as a whole before anything is stored,
        // so one bad field holds back the good ones.
        QCOMPARE(c.stored("biz_name"), "<none>");
        QCOMPARE(c.stored("branch_name"), "<none>");
        QCOMPARE(finished.size(), 0);
        QVERIFY(c.state->login("3333"));
        // Empties the bad field first, so that the role is the one reason left to refuse.
        form.setFssai("");
        QVERIFY(!form.save());
        QCOMPARE(form.error(), "Only an admin or manager can change the business details");
        QCOMPARE(c.stored("biz_name"), "<none>");
    }

    void businessKeepsWhatIsTyped() {
        Counter c;
        BusinessController form;
        form.setState(c.state.get());
        form.setName("Typed");
        // Changes the setting after the user has typed. The form must not load it again over the
        // typed text.
        c.state->setSetting("biz_name", "From elsewhere");
        QCOMPARE(form.name(), "Typed");
    }

    void logo() {
        Counter c;
        QTemporaryDir dir;
        // Puts a file into the temporary folder and returns its URL. The QFile is local to the
        // lambda, so it is closed and its data written out before useLogo reads the file.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return QUrl::fromLocalFile(f.fileName());
        };
        BusinessController form;
        form.setState(c.state.get());
        QVERIFY(!form.hasLogo());
        QCOMPARE(form.logoButtonText(), "Choose logo");

        // The name ends in .png but the content is text, so the decision has to come from the
        // content.
        QVERIFY(!form.useLogo(write("notes.png", "not a picture")));
        QCOMPARE(form.error(), "Could not use that picture. Try a PNG or JPG file.");
        QVERIFY(!form.useLogo(QUrl::fromLocalFile(dir.filePath("gone.png"))));
        // The rest of the message gives the reason and can differ between systems, so only its
        // start is compared.
        QVERIFY2(form.error().startsWith("Could not read the picture: "), qPrintable(form.error()));
        // A folder exists and has a path like a file, and gets a message of its own.
        QVERIFY(!form.useLogo(QUrl::fromLocalFile(dir.path())));
        QCOMPARE(form.error(), "Could not read the picture: it is not a file");
        // None of the three refusals may leave a half-loaded logo behind.
        QVERIFY(!form.hasLogo());

        QVERIFY(form.useLogo(write("logo.png", pngBytes(900, 300))));
        QCOMPARE(form.error(), "");
        QCOMPARE(form.logoButtonText(), "Change logo");
        const QImage shrunk =
            QImage::fromData(QByteArray::fromBase64(form.logo().toLatin1()), "PNG");
        // The width is brought down to 256 and the height follows: 300 * 256 / 900 = 85.3, which
        // gives 85.
        QCOMPARE(shrunk.size(), QSize(256, 85));
        QVERIFY(form.logoUrl().toString().startsWith("data:image/png;base64,iVBOR"));
        QCOMPARE(c.stored("biz_logo"), "<none>"); // not before Save

        form.setPrintLogo(false);
        QVERIFY(!form.printLogo());
        form.setPrintLogo(true);
        form.removeLogo();
        QVERIFY(!form.hasLogo());
        form.setPrintLogo(false); // read-only without a logo
        QVERIFY(form.printLogo());
        QVERIFY(form.save());
        QCOMPARE(c.stored("biz_logo"), "");
        QCOMPARE(c.stored("logo_print"), "1");
    }

    // The stored form has at least one decimal, so "5" becomes "5.0", while "18.25" keeps both of
    // its own. An empty storedSwiggy stands for a refusal of the whole save, whichever of the two
    // numbers was wrong.
    void commissions_data() {
        QTest::addColumn<QString>("swiggy");
        QTest::addColumn<QString>("zomato");
        QTest::addColumn<QString>("storedSwiggy"); // empty: refused
        QTest::addColumn<QString>("storedZomato");
        QTest::newRow("whole numbers") << "5"
                                       << "0"
                                       << "5.0"
                                       << "0.0";
        QTest::newRow("decimals") << " 12.5 "
                                  << "18.25"
                                  << "12.5"
                                  << "18.25";
        // The upper limit itself is allowed; 100.5 in the next row is not.
        QTest::newRow("100") << "100"
                             << "22"
                             << "100.0"
                             << "22.0";
        QTest::newRow("100.5") << "100.5"
                               << "22"
                               << ""
                               << "";
        // The first number is good and the second is not. Neither may be stored, so both have to
        // be checked before the first one is written.
        QTest::newRow("-1") << "5"
                            << "-1"
                            << ""
                            << "";
        // Minus zero is not below zero and is accepted, but the sign must not reach the store.
        QTest::newRow("-0") << "-0"
                            << "5"
                            << "0.0"
                            << "5.0";
        QTest::newRow("not a number") << "five"
                                      << "5"
                                      << ""
                                      << "";
        QTest::newRow("empty") << ""
                               << "5"
                               << ""
                               << "";
        QTest::newRow("nan") << "nan"
                             << "5"
                             << ""
                             << "";
    }
    void commissions() {
        QFETCH(QString, swiggy);
        QFETCH(QString, zomato);
        QFETCH(QString, storedSwiggy);
        QFETCH(QString, storedZomato);
        Counter c;
        DeliveryAppsController apps;
        apps.setState(c.state.get());
        // Without a stored value the field shows a plain "0", not the stored style "0.0".
        QCOMPARE(apps.swiggy(), "0");
        QCOMPARE(apps.zomato(), "0");
        QSignalSpy finished(&apps, &DeliveryAppsController::finished);
        apps.setSwiggy(swiggy);
        apps.setZomato(zomato);
        const bool saved = apps.save();
        QCOMPARE(saved, !storedSwiggy.isEmpty());
        // The finished signal is what tells the screen that the save is done, so it must stay
        // silent on a refusal.
        QCOMPARE(finished.size(), saved ? 1 : 0);
        if (!saved) {
            QCOMPARE(apps.error(), "Enter a percentage between 0 and 100");
            QCOMPARE(c.stored("commission_Swiggy"), "<none>");
            QCOMPARE(c.stored("commission_Zomato"), "<none>");
            return;
        }
        QCOMPARE(apps.error(), "");
        QCOMPARE(c.stored("commission_Swiggy"), storedSwiggy);
        QCOMPARE(c.stored("commission_Zomato"), storedZomato);
        // The percent signs that follow the numbers are not placeholders: QString::arg replaces
        // only a % with a digit after it.
        QCOMPARE(c.lastAudit(),
                 QStringLiteral("Delivery app commission changed|Swiggy %1%, Zomato %2%")
                     .arg(storedSwiggy, storedZomato));
    }

    void gstSwitches() {
        Counter c;
        DeliveryAppsController apps;
        apps.setState(c.state.get());
        // GST is on for both apps before anything has been stored.
        QVERIFY(apps.gstSwiggy());
        QVERIFY(apps.gstZomato());
        apps.setGst("Zomato", false);
        // A switch is stored and audited at once; unlike the commissions it does not wait for
        // save.
        QCOMPARE(c.stored("gst_Zomato"), "0");
        QCOMPARE(c.lastAudit(), "GST on Zomato orders|off");
        QVERIFY(!apps.gstZomato());
        // Each app has its own key, so switching one leaves the other as it was.
        QVERIFY(apps.gstSwiggy());
        apps.setGst("Zomato", true);
        QCOMPARE(c.stored("gst_Zomato"), "1");
        QCOMPARE(c.lastAudit(), "GST on Zomato orders|on");
        apps.setGst("Swiggy", false);
        QCOMPARE(c.stored("gst_Swiggy"), "0");
        QCOMPARE(c.lastAudit(), "GST on Swiggy orders|off");
        apps.setGst("Uber", false);
        // A name that is not one of the two apps is ignored. Otherwise it would leave a settings
        // row named after it.
        QCOMPARE(c.stored("gst_Uber"), "<none>");
    }

    void printerCardStoresEveryChange() {
        Counter c;
        const auto printers = listedPrinters();
        Printing printing(*c.state, *printers);
        PrinterController screen;
        screen.setState(c.state.get());
        screen.setPrinting(&printing);
        PrinterCard& bill = *screen.bill();
        QCOMPARE(bill.title(), "Bill printer");
        QCOMPARE(screen.kot()->title(), "Kitchen (KOT) printer");
        // Type 0 is the network printer and width 1 the 80 mm paper, as the stored "net" and "80"
        // below show.
        QCOMPARE(bill.typeIndex(), 0);
        QCOMPARE(bill.port(), "9100");
        QCOMPARE(bill.widthIndex(), 1);
        // The seven stored values of one printer, in a fixed order, so that a whole card can be
        // compared at once.
        const auto settings = [&](const char* prefix) {
            QStringList out;
            for (const char* key :
                 {"_type", "_host", "_port", "_width", "_usb", "_btmac", "_btname"})
                out << c.stored(prefix + QString::fromLatin1(key));
            return out;
        };
        // Each keystroke stores the whole printer, address trimmed.
        QString typed;
        // The first key pressed is a space, so the stored address starts out empty and then grows
        // by one character at a time.
        for (QChar ch : QStringLiteral(" 192.168.1.50")) {
            typed += ch;
            bill.setHost(typed);
            QCOMPARE(c.stored("bill_host"), typed.trimmed());
        }
        QCOMPARE(settings("bill"), (QStringList{"net", "192.168.1.50", "9100", "80", "", "", ""}));
        bill.setPort("91o0");
        // A port with a letter in it does not reach the store, which goes on holding a usable
        // number.
        QCOMPARE(c.stored("bill_port"), "9100");
        bill.setPort(" 6001 ");
        QCOMPARE(c.stored("bill_port"), "6001");
        // The field keeps the spaces as typed while the store holds the trimmed number. Rewriting
        // the field would disturb the user in the middle of typing.
        QCOMPARE(bill.port(), " 6001 ");
        bill.setWidthIndex(0);
        QCOMPARE(c.stored("bill_width"), "58");
        bill.setTypeIndex(1);
        // Changing the type keeps the address and port, so switching back later does not lose
        // them.
        QCOMPARE(settings("bill"), (QStringList{"usb", "192.168.1.50", "6001", "58", "", "", ""}));
        // Changes to one card must not create rows for the other printer.
        QCOMPARE(settings("kot"), (QStringList(7, "<none>")));
        // Paper of 58 mm holds 32 characters on a line.
        QCOMPARE(printerConfig(*c.state, "bill").characters(), 32);
    }

    void installedPrinterList() {
        Counter c;
        // The saved printer is deliberately missing from the installed ones listed below.
        c.state->setSetting("kot_usb", "Old Kitchen TM-T82");
        c.state->setSetting("kot_type", "usb");
        const auto printers = listedPrinters({"EPSON TM-T20", "POS-80"});
        Printing printing(*c.state, *printers);
        PrinterController screen;
        screen.setState(c.state.get());
        // The lists may come back at once or later; either way the screen waits for both.
        QList<bool> loading;
        // Connected before setPrinting, which starts the loading, so that the first signal is
        // recorded as well.
        connect(&screen, &PrinterController::listsChanged, this,
                [&] { loading << screen.loading(); });
        screen.setPrinting(&printing);
        // One signal when loading starts, one when the first list is in and the second is still
        // awaited, and one when both are there. The wait runs the event loop, so it does not
        // matter which list comes first.
        QTRY_COMPARE(loading, (QList<bool>{true, true, false}));
        PrinterCard& kot = *screen.kot();
        PrinterCard& bill = *screen.bill();
        QCOMPARE(kot.typeIndex(), 1);
        // A saved printer that is no longer installed stays, chosen.
        QCOMPARE(kot.usbChoices(), (QStringList{"EPSON TM-T20", "POS-80", "Old Kitchen TM-T82"}));
        // The saved printer is added after the two installed ones, which puts it at index 2.
        QCOMPARE(kot.usbIndex(), 2);
        QCOMPARE(bill.usbChoices(), (QStringList{"EPSON TM-T20", "POS-80"}));
        // -1 means that nothing is chosen: the bill printer has no saved name.
        QCOMPARE(bill.usbIndex(), -1);
        QCOMPARE(kot.usbEmptyText(), "");
        kot.chooseUsb(1);
        QCOMPARE(c.stored("kot_usb"), "POS-80");
        // The old printer was listed only because it was the saved one, so it goes once another is
        // chosen.
        QCOMPARE(kot.usbChoices(), (QStringList{"EPSON TM-T20", "POS-80"}));
        QCOMPARE(kot.usbIndex(), 1);
        // Drops the signals of the first load, so the list below holds those of the reload alone.
        loading.clear();
        screen.reloadLists();
        QTRY_COMPARE(loading, (QList<bool>{true, true, false}));

        const auto none = listedPrinters();
        Printing nothing(*c.state, *none);
        // Handing over another Printing loads the lists again, this time from a machine with no
        // printers.
        screen.setPrinting(&nothing);
        QTRY_VERIFY(!screen.loading());
        QCOMPARE(bill.usbEmptyText(),
                 "No printers found. Install the printer driver in Windows first.");
        // The kitchen card still has its saved printer to show, so its list does not become empty.
        QCOMPARE(kot.usbChoices(), (QStringList{"POS-80"}));
    }

    void pairedBluetoothList() {
        Counter c;
        c.state->setSetting("bill_btmac", "00:11:22:33:44:55");
        c.state->setSetting("bill_btname", "Old Printer");
        // No installed printers, and two paired ones given as name and address.
        const auto printers =
            listedPrinters({}, {{"MTP-II", "66:77:88:99:AA:BB"}, {"RPP02N", "DC:0D:30:00:00:01"}});
        Printing printing(*c.state, *printers);
        PrinterController screen;
        screen.setState(c.state.get());
        screen.setPrinting(&printing);
        QTRY_VERIFY(!screen.loading());
        PrinterCard& bill = *screen.bill();
        // The address is part of each choice, which tells apart two printers of the same name. The
        // saved printer is no longer paired and comes last.
        QCOMPARE(bill.btChoices(),
                 (QStringList{"MTP-II  (66:77:88:99:AA:BB)", "RPP02N  (DC:0D:30:00:00:01)",
                              "Old Printer  (00:11:22:33:44:55)"}));
        QCOMPARE(bill.btIndex(), 2);
        QCOMPARE(screen.kot()->btIndex(), -1);
        bill.chooseBt(1);
        QCOMPARE(c.stored("bill_btmac"), "DC:0D:30:00:00:01");
        // Name and address are stored together, so that the card can still name the printer when
        // it is not among the paired ones.
        QCOMPARE(c.stored("bill_btname"), "RPP02N");
        QCOMPARE(bill.btChoices().size(), 2);
        QCOMPARE(bill.btEmptyText(), "");

        const auto none = listedPrinters();
        Printing nothing(*c.state, *none);
        screen.setPrinting(&nothing);
        QTRY_VERIFY(!screen.loading());
        QCOMPARE(screen.kot()->btEmptyText(), "No paired printers. Pair the printer in the phone "
                                              "Bluetooth settings first, then refresh.");
        QCOMPARE(bill.btEmptyText(), ""); // its own printer is still listed
    }

    // Answers that come after the screen has closed are dropped.
    void screenClosedWhileWaiting() {
        Counter c;
        TestPrinter listener;
        const auto printers = listedPrinters({"EPSON TM-T20"});
        Printing printing(*c.state, *printers);
        auto screen = std::make_unique<PrinterController>();
        screen->setState(c.state.get());
        screen->setPrinting(&printing);
        screen->bill()->setHost("127.0.0.1");
        // The listener picked a free port by itself, so it has to be asked for the number.
        screen->bill()->setPort(QString::number(listener.port()));
        screen->bill()->testPrint();
        // Destroys the screen while the print and the two lists may still be on their way.
        screen.reset();
        // The page still arrives in full: closing the screen drops the answer, not the print.
        QTRY_COMPARE(listener.jobs.size(), 1);
        // Waits for work still running in the pool, so that its answer is already queued when the
        // events are processed below.
        spoolerPool().waitForDone();
        // Delivers the late answers. The second call takes care of events that the first one
        // caused. There is no value to compare at the end: the test passes when nothing reaches
        // for the destroyed screen.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The label is the one printed on the page. For the kitchen it is shorter than the card's
    // title, "Kitchen (KOT) printer".
    void testPrint_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("label");
        QTest::newRow("bill") << "bill"
                              << "Bill printer";
        QTest::newRow("kot") << "kot"
                             << "KOT printer";
    }
    void testPrint() {
        QFETCH(QString, prefix);
        QFETCH(QString, label);
        Counter c;
        TestPrinter listener;
        const auto printers = listedPrinters();
        Printing printing(*c.state, *printers);
        PrinterController screen;
        screen.setState(c.state.get());
        screen.setPrinting(&printing);
        PrinterCard& card = prefix == "kot" ? *screen.kot() : *screen.bill();

        card.testPrint();
        // With no address entered the card reports what is missing and has nothing to connect to.
        QTRY_COMPARE(card.status(), "Enter the printer IP address first");
        QCOMPARE(card.statusKind(), "error");

        card.setHost("127.0.0.1");
        // closedPort takes a free port and gives it up again, so a connection to it is refused
        // instead of waiting for a timeout.
        card.setPort(QString::number(closedPort()));
        card.testPrint();
        QTRY_COMPARE(card.statusKind(), "error");
        QCOMPARE(card.status(),
                 QStringLiteral("Could not reach printer 127.0.0.1:%1").arg(card.port()));

        card.setPort(QString::number(listener.port()));
        card.setWidthIndex(0);
        card.testPrint();
        // Compared without waiting: the status has to change within the call itself, before the
        // event loop runs again.
        QCOMPARE(card.status(), "Sending...");
        QTRY_COMPARE(card.status(), "Test page sent");
        QCOMPARE(card.statusKind(), "ok");
        // The listener records a job when the connection has closed, which it may notice a little
        // after the card reports success, so this needs a wait of its own.
        QTRY_COMPARE(listener.jobs.size(), 1);
        // The page is binary, with printer commands around the text, so the label is searched for
        // as bytes.
        QVERIFY(listener.jobs[0].contains(label.toLatin1()));
        QCOMPARE(c.stored(prefix + "_width"), "58");
    }
};

// Provides the application object whose event loop the waiting checks above run while answers come
// in.
QTEST_MAIN(TestMoreScreens)
#include "tst_morescreens.moc"
