/*
 * Checks staff accounts, PINs, sign-in, roles, the table count and login ids through the state
 * object and the store beneath it. Each test starts with an empty staff list, adds who it needs
 * and then reads back the answer, the staff list and often the audit trail. Calls that change
 * something answer with an optional message: empty means done, text means refused and nothing
 * changed. Tests that write straight into the store must call load() afterwards, because the state
 * works from what it read earlier.
 */
#include "state/appstate.h"
#include "state/pin.h"
#include "state/roles.h"
#include "support/testcounter.h"

#include <QtTest>

namespace {
// Unlike a counter ready for service, this one has no staff, which lets the first-owner setup be
// tested too.
struct Counter : TestCounter {
    // Every audit entry as "who|action|detail", oldest first.
    QStringList auditTrailWithNames() {
        QStringList lines;
        // Sorting by id gives the order of writing even when the fixed clock gives several entries
        // the same time. A user name of "-" stands for nobody signed in.
        for (const Row& r : store.db->rows("SELECT * FROM audit_log ORDER BY id"))
            lines << r["user_name"].toString() + '|' + r["action"].toString() + '|' +
                         r["detail"].toString();
        return lines;
    }
    // The result refers to an element of the staff list, so copy it if it must outlive a change to
    // that list. An unknown name stops the whole run, since it can only be a mistake in a test.
    const Staff& staffNamed(const QString& name) {
        for (const Staff& s : state->staff())
            if (s.name == name)
                return s;
        qFatal("no staff member %s", qPrintable(name));
    }
};
} // namespace

class TestStaff : public QObject {
    Q_OBJECT

private slots:
    // The expected hash is built here from scratch, so changing the prefix or the algorithm fails
    // this test. Stored PIN hashes would stop matching after such a change. SHA-256 gives 32
    // bytes, hence 64 hex characters.
    void pinHashIsTheSha256OfThePrefixedPin() {
        QCOMPARE(
            hashPin("1234"),
            QString::fromLatin1(
                QCryptographicHash::hash("qlvm-wdx7:1234", QCryptographicHash::Sha256).toHex()));
        QCOMPARE(hashPin("1234").size(), 64);
    }

    void addingStaffChecksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        // Both the name and the PIN are bad here, so the message proves that the name is checked
        // first.
        QTest::newRow("blank name first") << "  "
                                          << "12"
                                          << "Name is required";
        QTest::newRow("3 digits") << "Meena"
                                  << "123"
                                  << "PIN must be 4 to 6 digits";
        QTest::newRow("7 digits") << "Meena"
                                  << "1234567"
                                  << "PIN must be 4 to 6 digits";
        QTest::newRow("letter") << "Meena"
                                << "12a4"
                                << "PIN must be 4 to 6 digits";
        // These are Devanagari digits. A test for any Unicode digit would accept them, but only 0
        // to 9 may pass.
        QTest::newRow("other digits")
            << "Meena" << QString::fromUtf8("१२३४") << "PIN must be 4 to 6 digits";
        // In many regular expressions "$" also matches just before a final newline, so a pattern
        // anchored that way would let this PIN through.
        QTest::newRow("trailing newline") << "Meena"
                                          << "1234\n"
                                          << "PIN must be 4 to 6 digits";
        QTest::newRow("taken") << "Meena"
                               << "1111"
                               << "This PIN is already used by someone else";
        QTest::newRow("4 digits") << "Meena"
                                  << "4321"
                                  << "";
        // Covers the upper length limit and the trimming of the name at once; the test expects
        // plain "Meena" in the list.
        QTest::newRow("6 digits") << " Meena "
                                  << "654321"
                                  << "";
    }
    void addingStaffChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        Counter c;
        // Anil takes 1111 first, which gives the "taken" row something to collide with and makes
        // the list size 1 after a refusal, 2 after success.
        QVERIFY(!c.state->addStaff("Anil", Role::Admin, "1111"));
        QCOMPARE(c.state->addStaff(name, Role::Waiter, pin).value_or(""), message);
        QCOMPARE(c.state->staff().size(), message.isEmpty() ? 2u : 1u);
        if (message.isEmpty())
            QCOMPARE(c.state->staff()[1].name, "Meena");
    }

    // While there is no staff, nobody can sign in, so the first admin is added without a sign-in
    // and leaves no audit entry. Later additions are logged under the person signed in.
    void firstOwnerIsNotAuditedThenSignsIn() {
        Counter c;
        QVERIFY(c.state->needsSetup());
        QVERIFY(!c.state->addStaff("Anil", Role::Admin, "1111"));
        QVERIFY(!c.state->needsSetup());
        QVERIFY(c.auditTrailWithNames().isEmpty());
        QVERIFY(c.state->login("1111"));
        QVERIFY(!c.state->addStaff("Meena", Role::Waiter, "2222"));
        QCOMPARE(c.auditTrailWithNames(),
                 (QStringList{"Anil|Login|Admin / Owner", "Anil|Staff added|Meena (Waiter)"}));
    }

    void wrongPinKeepsTheSignIn() {
        Counter c;
        c.state->addStaff("Anil", Role::Admin, "1111");
        QVERIFY(c.state->login("1111"));
        // A wrong PIN neither signs in nor signs out. The failed attempt is logged under "-"
        // although Anil is still signed in, since it isn't known who typed it.
        QVERIFY(!c.state->login("9999"));
        QCOMPARE(c.state->current()->name, "Anil");
        QCOMPARE(c.auditTrailWithNames().last(), "-|Login failed|Wrong PIN entered");
        c.state->logout();
        QVERIFY(!c.state->current());
        // The entry carries Anil's name, so it has to be written before the sign-in is cleared.
        // What follows is logged under "-".
        QCOMPARE(c.auditTrailWithNames().last(), "Anil|Lock|Signed out");
        c.state->audit("Report exported", "Sales XLSX");
        QCOMPARE(c.auditTrailWithNames().last(), "-|Report exported|Sales XLSX");
    }

    void resettingPins() {
        Counter c;
        c.state->addStaff("Anil", Role::Admin, "1111");
        c.state->addStaff("Meena", Role::Waiter, "2222");
        c.state->login("1111");
        // A copy, so it stays valid while the PINs in the list are changed below.
        const Staff meena = c.staffNamed("Meena");
        QCOMPARE(c.state->resetPin(meena, "12").value_or(""), "PIN must be 4 to 6 digits");
        QCOMPARE(c.state->resetPin(meena, "1111").value_or(""),
                 "This PIN is already used by someone else");
        // The check for a PIN in use must leave out the person being reset, or she would collide
        // with herself.
        QVERIFY(!c.state->resetPin(meena, "2222")); // her own PIN again is fine
        QVERIFY(!c.state->resetPin(c.staffNamed("Anil"), "7777"));
        // The signed-in record must get the new hash as well, or it would go on holding the old
        // PIN.
        QCOMPARE(c.state->current()->pinHash, hashPin("7777")); // the signed-in record follows
        QCOMPARE(c.auditTrailWithNames().last(), "Anil|PIN reset|Anil");
    }

    // The checks run in the order of the rows: signed in, old PIN, length, same as before, taken.
    // The "wrong old" row also has a new PIN that is too short, and still gets the message about
    // the old one.
    void changingOwnPin_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("oldPin");
        QTest::addColumn<QString>("newPin");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody") << false << "1111"
                                << "5555"
                                << "Sign in first";
        QTest::newRow("wrong old") << true << "1112"
                                   << "55"
                                   << "The current PIN is wrong";
        QTest::newRow("short new") << true << "1111"
                                   << "555"
                                   << "The new PIN must be 4 to 6 digits";
        // The PIN 1111 is Anil's own, so this needs its own message and not the one about someone
        // else using it.
        QTest::newRow("same") << true << "1111"
                              << "1111"
                              << "The new PIN is the same as the old one";
        QTest::newRow("taken") << true << "1111"
                               << "2222"
                               << "This PIN is already used by someone else";
        QTest::newRow("fine") << true << "1111"
                              << "5555"
                              << "";
    }
    void changingOwnPin() {
        QFETCH(bool, signedIn);
        QFETCH(QString, oldPin);
        QFETCH(QString, newPin);
        QFETCH(QString, message);
        Counter c;
        c.state->addStaff("Anil", Role::Admin, "1111");
        c.state->addStaff("Meena", Role::Waiter, "2222");
        if (signedIn)
            c.state->login("1111");
        QCOMPARE(c.state->changeOwnPin(oldPin, newPin).value_or(""), message);
        // The list is checked after refusals too: the hash has to stay that of 1111 unless the
        // change went through.
        QCOMPARE(c.staffNamed("Anil").pinHash, hashPin(message.isEmpty() ? "5555" : "1111"));
        if (message.isEmpty()) {
            QCOMPARE(c.state->current()->pinHash, hashPin("5555"));
            QCOMPARE(c.auditTrailWithNames().last(), "Anil|PIN changed|Anil");
        }
    }

    void removingStaff() {
        Counter c;
        c.state->addStaff("Anil", Role::Admin, "1111");
        c.state->addStaff("Ravi", Role::Manager, "2222");
        c.state->addStaff("Meena", Role::Waiter, "3333");
        c.state->login("2222");
        QCOMPARE(c.state->removeStaff(c.staffNamed("Ravi")).value_or(""),
                 "You cannot remove yourself");
        // Anil is the only admin at this point; removing him would leave nobody in that role.
        QCOMPARE(c.state->removeStaff(c.staffNamed("Anil")).value_or(""),
                 "At least one Admin is required");
        QVERIFY(!c.state->removeStaff(c.staffNamed("Meena")));
        QCOMPARE(c.auditTrailWithNames().last(), "Ravi|Staff removed|Meena (Waiter)");
        // Her PIN is free again.
        QVERIFY(!c.state->addStaff("Sita", Role::Admin, "3333"));
        // Sita is an admin now, so the same call that was refused above succeeds. Ravi and Sita
        // remain, which makes 2.
        QVERIFY(!c.state->removeStaff(c.staffNamed("Anil"))); // one of two admins
        QCOMPARE(c.state->staff().size(), 2u);
    }

    // Tables 7 and 12 and place 1003 have stored orders. 1003 isn't a table, so it must not block
    // any table count.
    void tableCount() {
        Counter c;
        c.store.db->exec("INSERT INTO carts(table_id, json) VALUES(7, '{\"1000\":1}'), "
                         "(12, '{\"1000\":1}'), (1003, '{\"1000\":1}')");
        c.state->load();
        QCOMPARE(c.state->setTableCount(0).value_or(""), "Tables must be between 1 and 60");
        QCOMPARE(c.state->setTableCount(61).value_or(""), "Tables must be between 1 and 60");
        // With 5 tables both 7 and 12 would be cut off, and the message names the higher one.
        QCOMPARE(c.state->setTableCount(5).value_or(""), "Table 12 has a running order");
        // The refusals leave the starting count of 9 as it was.
        QCOMPARE(c.state->tableCount(), 9);
        // The limit is inclusive: 12 tables still contain table 12, so its running order is no
        // obstacle.
        QVERIFY(!c.state->setTableCount(12));
        QCOMPARE(c.state->tableCount(), 12);
        QCOMPARE(c.store.db->loadSettings().value("tables"), "12");
        QCOMPARE(c.auditTrailWithNames().last(), "-|Tables changed|12 tables");
    }

    // Role names written into the file by hand or by other tools, in any case.
    void storedRoleNamesInAnyCase_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Role>("role");
        QTest::newRow("admin") << "admin" << Role::Admin;
        QTest::newRow("Admin") << "Admin" << Role::Admin;
        QTest::newRow("ADMIN") << "ADMIN" << Role::Admin;
        QTest::newRow("Manager") << "Manager" << Role::Manager;
        QTest::newRow("CaShIeR") << "CaShIeR" << Role::Cashier;
        QTest::newRow("Waiter") << "Waiter" << Role::Waiter;
        // A role the program doesn't know must not give more rights than intended, so it falls
        // back to Kitchen and the person can still sign in.
        QTest::newRow("unknown reads as the least") << "Chef" << Role::Kitchen;
    }
    void storedRoleNamesInAnyCase() {
        QFETCH(QString, stored);
        QFETCH(Role, role);
        Counter c;
        QVERIFY(!c.state->addStaff("Anil", Role::Admin, "1111"));
        // The text goes straight into the store, since addStaff() takes a Role and could not write
        // such spellings.
        c.store.db->exec("UPDATE staff SET role = ? WHERE name = 'Anil'", {stored});
        c.state->load();
        QVERIFY(c.state->login("1111"));
        QCOMPARE(c.state->current()->role, role);
        QCOMPARE(c.auditTrailWithNames().last(), "Anil|Login|" + roleLabel(role));
    }

    // Most checks pair a role that may do something with one that may not, so a rule that allows
    // everybody or nobody fails either way.
    void whatEachRoleMayDo() {
        QCOMPARE(tabsOf(Role::Cashier), (QStringList{"Home", "Tables", "Reports", "More"}));
        QCOMPARE(tabsOf(Role::Waiter), (QStringList{"Tables", "More"}));
        QCOMPARE(tabsOf(Role::Kitchen), (QStringList{"Kitchen", "More"}));
        QVERIFY(may(Role::Cashier, Capability::TakePayment) &&
                !may(Role::Waiter, Capability::TakePayment));
        QVERIFY(may(Role::Manager, Capability::ApproveVoid) &&
                !may(Role::Cashier, Capability::ApproveVoid));
        QVERIFY(may(Role::Cashier, Capability::CloseDay) &&
                !may(Role::Cashier, Capability::ManageRestaurant));
        QVERIFY(may(Role::Admin, Capability::ManageStaff) &&
                !may(Role::Manager, Capability::ManageStaff));
        // Covers a role added to allRoles later as well: changing one's own PIN is open to each of
        // them.
        for (Role r : allRoles)
            QVERIFY(may(r, Capability::ChangeOwnPin));
    }

    // An id is either a ten-digit mobile number or an email address. Outer spaces are dropped and
    // emails are put in lower case, so one person can't appear under two spellings.
    void loginIdentifiers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean"); // empty: refused
        QTest::newRow("mobile") << " 9845012345 "
                                << "9845012345";
        QTest::newRow("starts with 5") << "5845012345"
                                       << "";
        QTest::newRow("nine digits") << "984501234"
                                     << "";
        QTest::newRow("email") << "Asha@Example.COM"
                               << "asha@example.com";
        QTest::newRow("no dot") << "asha@example"
                                << "";
        QTest::newRow("space") << "as ha@example.com"
                               << "";
        // The part from the @ on is 12 characters long, so 108 letters make exactly 120, the
        // longest length accepted. The next row has one letter more and is refused.
        QTest::newRow("120 long") << QString(108, 'a') + "@example.com"
                                  << QString(108, 'a') + "@example.com";
        QTest::newRow("121 long") << QString(109, 'a') + "@example.com"
                                  << "";
    }
    void loginIdentifiers() {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        // A refusal is an empty optional, which value_or turns into the empty text used in the
        // table.
        QCOMPARE(cleanLoginId(text).value_or(""), clean);
    }
};

// Runs without a GUI application, so no display is needed. The moc include has to follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStaff)
#include "tst_staff.moc"
