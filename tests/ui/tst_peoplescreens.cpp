/*
 * Checks the staff, customer and audit log screens against a real store. Staff and customer
 * actions return an empty text on success or the message to show, and the tests pair each result
 * with what the staff list, the database and the audit log then hold. The views redraw when
 * AppState notifies its listeners; bills written straight to the database reach a view at its next
 * read. Several tests break a table or block writing to show that a failure becomes a message and
 * leaves the data and the sign-in as they were.
 */
#include "support/testcounter.h"
#include "support/teststore.h"
#include "ui/more/auditcontroller.h"
#include "ui/people/customerdetailcontroller.h"
#include "ui/people/customerscontroller.h"
#include "ui/people/staffcontroller.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
struct Counter : TestCounter {
    // anil, the one Admin, ends up signed in. The tests rely on these three PINs and on there
    // being no second Admin.
    Counter() {
        state->addStaff("anil", Role::Admin, "1111");
        state->addStaff("Priya", Role::Manager, "2222");
        state->addStaff("Suresh", Role::Waiter, "3333");
        state->login("1111");
        staff.setState(state.get());
    }
    // Returns a copy, so a result stays valid after the staff list changes. Callers dereference it
    // unchecked and must ask for a name that exists.
    std::optional<Staff> person(const QString& name) {
        for (const Staff& s : state->staff())
            if (s.name == name)
                return s;
        return std::nullopt;
    }
    // Counts in the database itself, so a customer held just in a controller would not pass for a
    // saved one.
    int customerCount() { return store.db->rows("SELECT phone FROM customers").size(); }
    // Writes past AppState, so nobody is notified. The new bill's id is read back as the highest
    // one, which voidBill needs.
    qint64 bill(const QString& name, const QString& phone, qint64 total) {
        Totals t{double(total), 0, 0, 0, 0, total, 1};
        store.db->saveBill({name, phone, false}, {{"Veg Burger", 1, double(total), 0}}, "Cash", "",
                           "anil", 0, 1, t);
        return store.db->rows("SELECT MAX(id) AS id FROM bills")[0]["id"].toLongLong();
    }
    StaffController staff;
};

// Picks one field out of each row as text. Booleans become "true" or "false", and a missing key
// gives an empty string instead of an error.
QStringList column(const QVariantList& list, const char* key) {
    QStringList out;
    for (const QVariant& v : list)
        out << v.toMap()[key].toString();
    return out;
}
} // namespace

class TestPeopleScreens : public QObject {
    Q_OBJECT

private slots:
    // Compares whole columns, so a wrong order or an extra row fails as well as a wrong text.
    void staffCards() {
        Counter c;
        QCOMPARE(column(c.staff.rows(), "name"), (QStringList{"anil", "Priya", "Suresh"}));
        // The initial is capitalised even though the name is stored as "anil".
        QCOMPARE(column(c.staff.rows(), "initial"), (QStringList{"A", "P", "S"}));
        QCOMPARE(column(c.staff.rows(), "line"),
                 (QStringList{"Admin / Owner · you", "Manager", "Waiter"}));
        QCOMPARE(column(c.staff.rows(), "resetTitle")[1], "New PIN for Priya");
        QCOMPARE(c.staff.roleLabels(),
                 (QStringList{"Admin / Owner", "Manager", "Cashier", "Waiter", "Kitchen"}));
        QCOMPARE(c.staff.roleLabels()[c.staff.defaultRoleIndex()], "Waiter");
        // A counter that is not linked hands out no phone logins.
        QCOMPARE(column(c.staff.rows(), "phone"), (QStringList{"false", "false", "false"}));
        QVERIFY(!c.staff.addLoginShown());
        QCOMPARE(c.staff.addPinLabel(), "PIN (4 to 6 digits)");
        // A text that is not a number converts to 0 and fails the range check. The lower bound
        // also rules out a leading zero, which would be lost in the conversion.
        const int pin = c.staff.randomStartPin().toInt();
        QVERIFY2(pin >= 1000 && pin <= 9999, qPrintable(QString::number(pin)));
    }

    // The role is an index into the labels checked in staffCards: 2 is Cashier and 3 is Waiter.
    void addStaff_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "  " << 3 << "4444"
                                 << "Name is required";
        QTest::newRow("three digits") << "Ravi" << 3 << "444"
                                      << "PIN must be 4 to 6 digits";
        QTest::newRow("seven digits") << "Ravi" << 3 << "4444444"
                                      << "PIN must be 4 to 6 digits";
        QTest::newRow("a letter") << "Ravi" << 3 << "44a4"
                                  << "PIN must be 4 to 6 digits";
        // Both fields are wrong here; the name is checked first, so its message wins.
        QTest::newRow("name before PIN") << "" << 3 << "1"
                                         << "Name is required";
        QTest::newRow("someone's PIN") << "Ravi" << 3 << "2222"
                                       << "This PIN is already used by someone else";
        // Six digits are the upper limit, and the spaces around the name are dropped before it is
        // stored.
        QTest::newRow("cashier") << " Ravi " << 2 << "444444"
                                 << "";
    }
    void addStaff() {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        Counter c;
        // Taken before the attempt, because setting up the counter has already written entries of
        // its own.
        const int audits = c.auditCount();
        QCOMPARE(c.staff.add(name, role, pin), message);
        if (!message.isEmpty()) {
            // A refusal must leave the three people from the setup and write nothing to the log.
            QCOMPARE(c.state->staff().size(), std::size_t(3));
            QCOMPARE(c.auditCount(), audits);
            return;
        }
        QCOMPARE(c.person("Ravi")->role, Role::Cashier);
        QCOMPARE(column(c.staff.rows(), "line").last(), "Cashier");
        QCOMPARE(c.lastAudit(), "Staff added|Ravi (Cashier)");
    }

    void resetPin_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        QTest::newRow("new PIN") << "Suresh"
                                 << "5555"
                                 << "";
        // The check for a PIN in use leaves out the person being changed, so setting the same PIN
        // again is allowed.
        QTest::newRow("own PIN again") << "Suresh"
                                       << "3333"
                                       << "";
        QTest::newRow("another's PIN") << "Suresh"
                                       << "2222"
                                       << "This PIN is already used by someone else";
        QTest::newRow("too short") << "Suresh"
                                   << "55"
                                   << "PIN must be 4 to 6 digits";
        QTest::newRow("empty") << "Suresh"
                               << ""
                               << "PIN must be 4 to 6 digits";
    }
    void resetPin() {
        QFETCH(QString, who);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        Counter c;
        // PINs are compared through the stored hash; an unchanged hash proves that a refused reset
        // did not touch the old PIN.
        const QString hash = c.person(who)->pinHash;
        const int audits = c.auditCount();
        QCOMPARE(c.staff.resetPin(c.person(who)->id, pin), message);
        if (message.isEmpty()) {
            QCOMPARE(c.lastAudit(), "PIN reset|" + who);
            // Signs out first, so the person found afterwards can just come from the new PIN.
            c.state->logout();
            QVERIFY(c.state->login(pin));
            QCOMPARE(c.state->current()->name, who);
        } else {
            QCOMPARE(c.person(who)->pinHash, hash);
            QCOMPARE(c.auditCount(), audits);
        }
    }

    void removeStaff() {
        Counter c;
        QCOMPARE(c.staff.remove(c.person("anil")->id), "You cannot remove yourself");
        QCOMPARE(c.staff.remove(c.person("Suresh")->id), "");
        QCOMPARE(column(c.staff.rows(), "name"), (QStringList{"anil", "Priya"}));
        QCOMPARE(c.lastAudit(), "Staff removed|Suresh (Waiter)");
        c.state->logout();
        // Signing in as Priya gets past the rule against removing oneself and reaches the next
        // one: anil is the last Admin and has to stay.
        QVERIFY(c.state->login("2222"));
        QCOMPARE(c.staff.remove(c.person("anil")->id), "At least one Admin is required");
        // "you" follows the signed-in person and has moved from anil to Priya.
        QCOMPARE(column(c.staff.rows(), "line"), (QStringList{"Admin / Owner", "Manager · you"}));
    }

    // A store that fails (another program dropped the staff table) answers each action with
    // the store's message, as a refusal; the list and the sign-in stay as they were.
    void staffActionsTheStoreRefuses_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("add") << "add"
                             << "Could not add the staff member: no such table: staff";
        QTest::newRow("reset PIN") << "reset"
                                   << "Could not reset the PIN: no such table: staff";
        QTest::newRow("remove") << "remove"
                                << "Could not remove the staff member: no such table: staff";
    }
    void staffActionsTheStoreRefuses() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Counter c;
        // The id and the rows are taken while the table still exists.
        const QVariantList before = c.staff.rows();
        const qint64 suresh = c.person("Suresh")->id;
        execElsewhere(c.store.filePath(), "DROP TABLE staff");
        // One pattern covers the three actions, whose warnings differ in the middle.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not .* : no such table"));
        if (action == "add")
            QCOMPARE(c.staff.add("Ravi", 2, "4444"), message);
        else if (action == "reset")
            QCOMPARE(c.staff.resetPin(suresh, "5555"), message);
        else
            QCOMPARE(c.staff.remove(suresh), message);
        // The list still shows all three people although their table is gone, so a failed action
        // must not empty or change it.
        QCOMPARE(c.staff.rows(), before);
        QCOMPARE(c.state->current()->name, "anil");
        // Refusals of the operation itself still come first.
        QCOMPARE(c.staff.add("", 2, "4444"), "Name is required");
    }

    // Every refusal leaves the directory and the audit log as they were.
    void saveCustomerRules_data() {
        // The phone is checked before the name, as the row with nine digits and no name shows.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::newRow("nine digits") << "Asha"
                                     << "984501234"
                                     << "Enter the 10 digit phone number";
        QTest::newRow("nine digits, no name") << ""
                                              << "984501234"
                                              << "Enter the 10 digit phone number";
        QTest::newRow("eleven digits") << "Asha"
                                       << "98450123456"
                                       << "Enter the 10 digit phone number";
        // Five digits, a space and four digits make ten characters, so checking the length alone
        // would accept it. The same goes for the plus sign below.
        QTest::newRow("a space inside") << "Asha"
                                        << "98450 1234"
                                        << "Enter the 10 digit phone number";
        QTest::newRow("a plus sign") << "Asha"
                                     << "+919845012"
                                     << "Enter the 10 digit phone number";
        // Ten Devanagari digits. Unicode counts them as digits, so the check has to ask for 0 to 9
        // and not for any digit character.
        QTest::newRow("other script digits") << "Asha"
                                             << "९८४५०१२३४५"
                                             << "Enter the 10 digit phone number";
        QTest::newRow("empty") << ""
                               << ""
                               << "Enter the 10 digit phone number";
        QTest::newRow("no name") << "   "
                                 << "9845012345"
                                 << "Enter the name";
        QTest::newRow("trimmed") << "  Asha K "
                                 << " 9845012345 "
                                 << "";
    }
    void saveCustomerRules() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, message);
        Counter c;
        CustomersController customers;
        customers.setState(c.state.get());
        // Connected before the save, so the test sees one signal for a success and none for a
        // refusal.
        QSignalSpy changed(&customers, &CustomersController::changed);
        const int audits = c.auditCount();
        QCOMPARE(customers.save(name, phone), message);
        if (!message.isEmpty()) {
            QCOMPARE(c.customerCount(), 0);
            QCOMPARE(c.auditCount(), audits);
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(c.store.db->customerName("9845012345").value_or("?"), "Asha K");
        QCOMPARE(c.lastAudit(), "Customer saved|Asha K (9845012345)");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(column(customers.rows(), "title"), QStringList{"Asha K"});
        // The same number again replaces the name.
        QCOMPARE(customers.save("Asha Kumari", "9845012345"), "");
        QCOMPARE(column(customers.rows(), "title"), QStringList{"Asha Kumari"});
        // The phone identifies a customer: a second save under it renames the row and adds none.
        QCOMPARE(c.customerCount(), 1);
    }

    // The store cannot write (its file turned read-only): the add dialog shows the store's
    // message and nothing is saved; once the store can write again the same save goes through.
    void saveCustomerTheStoreRefuses() {
        Counter c;
        CustomersController customers;
        customers.setState(c.state.get());
        QCOMPARE(customers.save("Ravi", "9000000001"), "");
        const QVariantList before = customers.rows();
        const int audits = c.auditCount();
        // SQLite applies this setting to one connection, so it is set through the store's own.
        // Reads go on working, which is why the rows can still be compared below.
        c.store.db->exec("PRAGMA query_only = ON");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not save the customer : "));
        QCOMPARE(customers.save("Asha", "9845012345"),
                 "Could not save the customer: attempt to write a readonly database");
        c.store.db->exec("PRAGMA query_only = OFF");
        QCOMPARE(c.customerCount(), 1);
        // The audit entry belongs to a successful save, so a failed one must not leave a trace of
        // a customer who was never stored.
        QCOMPARE(c.auditCount(), audits);
        QCOMPARE(customers.rows(), before);
        QCOMPARE(customers.save("Asha", "9845012345"), "");
        QCOMPARE(c.customerCount(), 2);
    }

    // A table the views read has gone (another program renamed it): each view shows the store's
    // message in place of its rows, locking and signing in go on, and the rows come back once
    // the table is there again.
    void viewsThatCannotReadTheStore_data() {
        // The second column names the table that is taken away. The customer list reads bills too,
        // for its order counts and sums, so losing that table is enough to stop it.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("customers") << "customers"
                                   << "bills"
                                   << "Could not read the customers: no such table: bills";
        QTest::newRow("customer detail")
            << "detail"
            << "bills"
            << "Could not read the customer's bills: no such table: bills";
        QTest::newRow("audit log") << "audit"
                                   << "audit_log"
                                   << "Could not read the audit log: no such table: audit_log";
    }
    void viewsThatCannotReadTheStore() {
        QFETCH(QString, view);
        QFETCH(QString, table);
        QFETCH(QString, message);
        Counter c;
        // Gives the customer list and the detail view a row each. The audit log already has
        // entries from the setup.
        c.bill("Ravi", "9000000001", 250);
        CustomersController customers;
        CustomerDetailController detail;
        detail.setPhone("9000000001");
        AuditController audit;
        // The three views are handled through their common base class. The casts are needed
        // because the conditional operator finds no common type for three different pointers.
        StateView* shown = view == "customers" ? static_cast<StateView*>(&customers)
                           : view == "detail"  ? static_cast<StateView*>(&detail)
                                               : static_cast<StateView*>(&audit);
        const char* rows = view == "detail" ? "bills" : "rows";
        shown->setState(c.state.get());
        // An empty list here would make the later check for missing rows meaningless.
        const QVariantList before = shown->property(rows).toList();
        QVERIFY(!before.isEmpty());
        QCOMPARE(shown->property("problem").toString(), "");

        // A table name cannot be bound as a parameter in SQL, so it is put into the statement
        // text.
        execElsewhere(c.store.filePath(),
                      qPrintable(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table)));
        // Keeps the part before the first colon, such as "Could not read the customers", because
        // the logged warning continues differently from the message shown.
        const QString failure = message.section(':', 0, 0);
        for (int i = 0; i < 2; ++i) { // the lock and the sign-in each redraw the view
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression('^' + QRegularExpression::escape(failure)));
            // Signing out and signing in are themselves logged, so without the audit table each of
            // them also fails to write its entry. Neither is stopped by that.
            if (table == "audit_log")
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^Could not write the audit entry"));
        }
        c.state->logout();
        QCOMPARE(shown->property("problem").toString(), message);
        QVERIFY(shown->property(rows).toList().isEmpty());
        QVERIFY(c.state->login("1111"));
        QCOMPARE(c.state->current()->name, "anil");

        execElsewhere(c.store.filePath(),
                      qPrintable(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(table)));
        // Renaming the table back changes nothing in AppState, so the view has to be told to read
        // again.
        c.state->notifyListeners();
        QCOMPARE(shown->property("problem").toString(), "");
        // The count matches for the audit log as well, since the sign-out and sign-in could not be
        // recorded while its table was away.
        QCOMPARE(shown->property(rows).toList().size(), before.size());
    }

    void directoryWithSavedAndVoidedCustomers() {
        Counter c;
        // Ravi: two bills. 9000000005: one bill without a name. Meena: saved, never billed.
        // Kiran: saved, every bill voided. Unknown: never saved, every bill voided.
        c.bill("Ravi", "9000000001", 250);
        c.bill("", "9000000005", 99);
        // Puts Ravi's second bill on the next day, which shows in the dates: 10 June 02:03 PM plus
        // 26 hours is 11 June 04:03 PM.
        c.store.clock.advance(std::chrono::hours(26));
        c.bill("Ravi", "9000000001", 120);
        c.store.db->voidBill(c.bill("Kiran", "9000000003", 400), "Wrong table", "Priya");
        c.store.db->voidBill(c.bill("Kiran", "9000000003", 90), "Test", "Priya");
        c.store.db->voidBill(c.bill("Unknown", "9000000004", 70), "Test", "Priya");
        CustomersController customers;
        customers.setState(c.state.get());
        QCOMPARE(customers.save("Meena", "9000000002"), "");
        QCOMPARE(customers.save("Kiran", "9000000003"), "");

        const QVariantList rows = customers.rows();
        // Customers with valid bills come before those without. 9000000004 is missing, because
        // voided bills alone do not put an unsaved number into the directory.
        QCOMPARE(column(rows, "phone"),
                 (QStringList{"9000000001", "9000000005", "9000000002", "9000000003"}));
        // Without a name the phone stands in as the title, and the initial becomes "#".
        QCOMPARE(column(rows, "title"), (QStringList{"Ravi", "9000000005", "Meena", "Kiran"}));
        QCOMPARE(column(rows, "initial"), (QStringList{"R", "#", "M", "K"}));
        QCOMPARE(column(rows, "line"),
                 (QStringList{"9000000001 · 2 orders · last 11 Jun 2025",
                              "9000000005 · 1 orders · last 10 Jun 2025",
                              "9000000002 · no orders yet", "9000000003 · no orders yet"}));
        // Voided bills are left out of the sum: Ravi has 250 + 120 = 370, and Kiran stays at 0 in
        // spite of bills over 400 and 90.
        QCOMPARE(column(rows, "spent"), (QStringList{"₹370", "₹99", "₹0", "₹0"}));

        CustomerDetailController kiran;
        kiran.setState(c.state.get());
        kiran.setProperty("name", "Kiran");
        kiran.setPhone("9000000003");
        QCOMPARE(kiran.title(), "Kiran");
        // The summary ignores voided bills while the list below still shows them, marked as voided
        // and newest first.
        QCOMPARE(kiran.summary(), "0 orders · ₹0 spent");
        QCOMPARE(column(kiran.bills(), "voided"), (QStringList{"true", "true"}));
        QCOMPARE(column(kiran.bills(), "total"), (QStringList{"₹90", "₹400"}));
        // Kiran's were the fourth and fifth bills saved, and voiding them did not free their
        // numbers.
        QCOMPARE(column(kiran.bills(), "number"),
                 (QStringList{"INV/25-26/0005", "INV/25-26/0004"}));

        CustomerDetailController ravi;
        ravi.setState(c.state.get());
        ravi.setPhone("9000000001");
        QCOMPARE(ravi.title(), "9000000001"); // opened without a name
        QCOMPARE(ravi.summary(), "2 orders · ₹370 spent");
        QCOMPARE(column(ravi.bills(), "time"),
                 (QStringList{"11 Jun 2025, 04:03 PM", "10 Jun 2025, 02:03 PM"}));
        QCOMPARE(column(ravi.bills(), "voided"), (QStringList{"false", "false"}));
    }

    // The search ignores case and outer spaces and finds the text anywhere in the name or the
    // phone. A query of spaces lists everybody.
    void directorySearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("phones");
        QTest::newRow("empty") << "  " << QStringList{"9845012345", "9000011111"};
        QTest::newRow("part of a phone") << "0111" << QStringList{"9000011111"};
        QTest::newRow("capitals") << " ASHA " << QStringList{"9845012345"};
        QTest::newRow("inside a name") << "umar" << QStringList{"9000011111"};
        QTest::newRow("nobody") << "zz" << QStringList{};
    }
    void directorySearch() {
        QFETCH(QString, query);
        QFETCH(QStringList, phones);
        Counter c;
        CustomersController customers;
        customers.setState(c.state.get());
        customers.save("Asha", "9845012345");
        customers.save("Ravi Kumar", "9000011111");
        // Connected after the two saves, since each successful save emits changed as well.
        QSignalSpy changed(&customers, &CustomersController::changed);
        customers.setQuery(query);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(column(customers.rows(), "phone"), phones);
    }

    // Opens the view before the customer has any bill, to show that it reads the bills again and
    // does not keep its first result.
    void customerDetailFollowsTheStore() {
        Counter c;
        CustomerDetailController detail;
        detail.setState(c.state.get());
        detail.setPhone("9000000001");
        QCOMPARE(detail.summary(), "0 orders · ₹0 spent");
        QVERIFY(detail.bills().isEmpty());
        c.bill("Ravi", "9000000001", 250);
        c.state->notifyListeners(); // as paying does
        QCOMPARE(detail.summary(), "1 orders · ₹250 spent");
    }

    // An action is an alert when it contains the lower-case word anywhere. "Void approved"
    // therefore does not count, while "Order avoided" does, because "void" is part of it.
    void alertActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("alert");
        QTest::newRow("Bill voided") << "Bill voided" << true;
        QTest::newRow("Login failed") << "Login failed" << true;
        QTest::newRow("Login") << "Login" << false;
        QTest::newRow("Void in capitals") << "Void approved" << false;
        QTest::newRow("Failed in capitals") << "Failed print" << false;
        QTest::newRow("avoid") << "Order avoided" << true;
    }
    void alertActions() {
        QFETCH(QString, action);
        QFETCH(bool, alert);
        QCOMPARE(isAlertAction(action), alert);
    }

    void auditEntries() {
        Counter c;
        // The failed attempt is logged under "-" and leaves anil signed in, so the entry written
        // next carries his name.
        c.state->login("9999");
        c.state->audit("Bill voided", "INV/25-26/0001, Rs 250, reason: Test, approved by Priya");
        AuditController audit;
        audit.setState(c.state.get());
        const QVariantList rows = audit.rows();
        // The newest entry comes first. The comparison stops after three because older entries
        // from adding the staff follow.
        QCOMPARE(column(rows, "action").mid(0, 3),
                 (QStringList{"Bill voided", "Login failed", "Login"}));
        QCOMPARE(column(rows, "alert").mid(0, 3), (QStringList{"true", "true", "false"}));
        QCOMPARE(column(rows, "line").mid(0, 3),
                 (QStringList{"anil · INV/25-26/0001, Rs 250, reason: Test, approved by Priya",
                              "- · Wrong PIN entered", "anil · Admin / Owner"}));
        QCOMPARE(column(rows, "time")[0], "10 Jun, 02:03 PM");
        // More entries than the view shows: 310 are added and the list stops at 300.
        for (int i = 0; i < 310; ++i)
            c.state->audit("Tables changed", "9 tables");
        c.state->notifyListeners();
        QCOMPARE(audit.rows().size(), 300);

        // A store without any staff or sign-in has an empty log. The store, the state and the view
        // are declared in this order so that each is destroyed before the one it uses.
        TestStore empty;
        AppState fresh(*empty.db, empty.clock);
        fresh.load();
        AuditController none;
        none.setState(&fresh);
        QVERIFY(none.rows().isEmpty());
    }
};

// Runs the slots with a full application object. As in any source file that defines a Q_OBJECT
// class, the generated moc file has to be included at the end.
QTEST_MAIN(TestPeopleScreens)
#include "tst_peoplescreens.moc"
