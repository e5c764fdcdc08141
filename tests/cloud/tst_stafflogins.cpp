// Staff phone logins on the real server: the owner hands them out, a phone signs in with one,
// changes the starting PIN, is replaced by a second phone, comes back after a restart and loses
// its sign-in when the staff member is removed.
#include "device.h"
#include "state/livereceived.h"
#include "support/named.h"
#include "support/serverprocess.h"

#include <QtTest>

namespace {
// Shared by both restaurants registered here, Spice Hut in initTestCase and Dosa Point later on.
// They differ by email, not by password.
const QString password = "secret-pass-1";

// Waits for the phone's sign-in to answer. A refusal is still a value, with its text in error, so
// callers check the optional for an answer and error for the outcome.
std::optional<StaffSignIn> signIn(Device& phone, const QString& login, const QString& pin) {
    return awaitAnswer<StaffSignIn>([&](auto done) { phone.state.staffSignIn(login, pin, done); });
}

// Asks the server for the phone logins and returns them keyed by staff uid. If no answer comes the
// map is empty, which looks the same as a restaurant without logins.
QMap<QString, Json> loginStatus(Device& d) {
    return awaitAnswer<QMap<QString, Json>>([&](auto done) { d.state.staffLoginStatus(done); })
        .value_or(QMap<QString, Json>{});
}
} // namespace

// The slots share one server and one owner device, and Qt Test runs them in the order they are
// declared. That order matters: theServersRefusalReachesTheOwner needs the number that Ravi was
// given two tests earlier, and the last test takes his login away again.
class TestStaffLogins : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000", "--limit-per-login", "1000"}};
    // A pointer because the device needs the server's address, which initTestCase reads after it
    // has started the server.
    std::unique_ptr<Device> owner;

    // Gives the named staff member a login from the owner's device and returns the outcome as
    // text: "-" when it was accepted, otherwise the refusal. An unknown name gets a text of its
    // own, so the calling comparison fails readably and no null pointer is followed.
    QString setLogin(const QString& name, const QString& login, const QString& pin) {
        const Staff* who = staffNamed(owner->state, name);
        if (!who)
            return "(no such staff member)";
        return said(
            owner->run([&](auto done) { owner->state.setStaffLogin(*who, login, pin, done); }));
    }

private slots:
    // Sets up one staff member per role, because the tests below rely on what a role receives: the
    // waiter Ravi gets no main token and the manager Meena does. The calls that can be refused
    // return the refusal, so success is the negated value.
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.log()));
        owner = std::make_unique<Device>(server.baseUrl(), "Counter");
        AppState& s = owner->state;
        QVERIFY(!s.addStaff("Asha", Role::Admin, "1111"));
        QVERIFY(s.login("1111"));
        QVERIFY(!s.addStaff("Ravi", Role::Waiter, "2222"));
        QVERIFY(!s.addStaff("Meena", Role::Manager, "3333"));
        QVERIFY(!s.addStaff("Kiran", Role::Kitchen, "4444"));
        QVERIFY(!s.addStaff("Sunil", Role::Cashier, "5555"));
        // Registering links this device to the cloud, which setStaffLogin demands before anything
        // else. The restaurant name given here comes back on Ravi's phone as staff_restaurant.
        QCOMPARE(said(owner->run([&](auto done) {
                     s.cloudRegister(
                         {.name = "Spice Hut", .email = "owner@spicehut.in", .password = password},
                         done);
                 })),
                 "-");
    }
    // Releases the owner's device here, while the server member still exists.
    void cleanupTestCase() { owner.reset(); }

    void checksTheLoginBeforeAskingTheServer_data() {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasUid");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("refusal");
        // Each row breaks one rule and every rule after it: the first broken rule answers.
        QTest::newRow("not linked") << false << "Asha" << false << "5"
                                    << "1"
                                    << "Sign in to the cloud account first (More > Cloud account)";
        // Asha is the Admin from initTestCase. She also lacks a uid in this row, so the answer
        // shows that the owner rule is tested before the uid rule.
        QTest::newRow("the owner") << true << "Asha" << false << "5"
                                   << "1"
                                   << "The owner signs in with the cloud account, not a phone "
                                      "login";
        QTest::newRow("not saved yet")
            << true << "Ravi" << false << "5"
            << "1"
            << "This staff member is not saved yet. Try again in a minute.";
        // Ten digits long, so the length is right and the first digit alone makes the number
        // invalid.
        QTest::newRow("number beginning with 5")
            << true << "Ravi" << true << "5876543210"
            << "1"
            << "Enter a valid 10 digit mobile number or an email address";
        // 109 letters plus the 12 characters of "@spicehut.in" make 121. The PIN is valid in this
        // row, so the refusal can come from the login alone.
        QTest::newRow("email of 121 characters")
            << true << "Ravi" << true << QString(109, 'a') + "@spicehut.in"
            << "1234"
            << "Enter a valid 10 digit mobile number or an email address";
        // This row and the next sit just outside both ends of the 4 to 6 digit range, with a login
        // that is valid.
        QTest::newRow("3-digit PIN") << true << "Ravi" << true << "9876543210"
                                     << "123"
                                     << "Starting PIN must be 4 to 6 digits";
        QTest::newRow("7-digit PIN") << true << "Ravi" << true << "9876543210"
                                     << "1234567"
                                     << "Starting PIN must be 4 to 6 digits";
        // Four characters is an allowed length, so this row fails on the letter and not on the
        // count.
        QTest::newRow("letters in the PIN") << true << "Ravi" << true << "9876543210"
                                            << "12a4"
                                            << "Starting PIN must be 4 to 6 digits";
    }
    void checksTheLoginBeforeAskingTheServer() {
        QFETCH(bool, linked);
        QFETCH(QString, name);
        QFETCH(bool, hasUid);
        QFETCH(QString, login);
        QFETCH(QString, pin);
        QFETCH(QString, refusal);
        // A device of its own, so that nothing here can reach the shared account.
        Device d(linked ? "http://127.0.0.1:9" : "");
        // A stored token is enough to make the device count as linked, so no registration is
        // needed. The address leads to this machine and not to the test server, so the expected
        // text has to come from the checks made on the device.
        if (linked)
            d.state.saveLocal("cloud_token", "tok");
        // A copy, so that clearing the uid below leaves the owner's own staff list as it was for
        // the later tests.
        Staff who = *staffNamed(owner->state, name);
        if (!hasUid)
            who.uid.reset();
        const auto answer =
            awaitAnswer<Refusal>([&](auto done) { d.state.setStaffLogin(who, login, pin, done); });
        QCOMPARE(said(answer), refusal);
        // A refused login must not turn the device into the main device. The next test shows the
        // setting becoming "1" when a login is accepted.
        QCOMPARE(d.state.s("live_enabled"), "");
    }

    void handsOutALoginAndThePhoneSignsInWithIt() {
        // The spaces around the number are deliberate, and so is the leading zero: a PIN handled
        // as a number would turn 0123 into 123.
        QCOMPARE(setLogin("Ravi", " 9876543210 ", "0123"), "-");
        QCOMPARE(owner->store.db->auditLogs()[0]["action"].toString(), "Phone login set");
        // The number is logged without the spaces that were typed, so trimming comes before the
        // audit entry is written.
        QCOMPARE(owner->store.db->auditLogs()[0]["detail"].toString(), "Ravi (9876543210)");
        // The device that hands out phone logins becomes the main device.
        QCOMPARE(owner->state.s("live_enabled"), "1");
        const QString uid = *staffNamed(owner->state, "Ravi")->uid;
        QMap<QString, Json> status = loginStatus(*owner);
        QVERIFY(status.contains(uid));
        // A login stays pending while its starting PIN is in use. The same lookup gives "active"
        // further down, after the phone has chosen a PIN.
        QCOMPARE(textMember(status[uid], "status"), "pending");

        Device phone(server.baseUrl(), "Ravi's phone");
        const auto in = signIn(phone, "  9876543210", "0123");
        // Stops the test here if no answer came, because the lines below dereference it.
        QVERIFY(in);
        QCOMPARE(in->error.value_or("-"), "-");
        QVERIFY(in->mustChange);
        const AppState& s = phone.state;
        QVERIFY(s.isStaffPhone());
        QCOMPARE(s.s("hub_mode"), "cloud");
        QVERIFY(!s.s("staff_token").isEmpty());
        QCOMPARE(s.s("staff_name"), "Ravi");
        QCOMPARE(s.s("staff_role"), "waiter");
        // The uid ties the phone to the owner's staff record, and staff_tenant below ties it to
        // the owner's restaurant.
        QCOMPARE(s.s("staff_uid"), uid);
        QCOMPARE(s.s("staff_restaurant"), "Spice Hut");
        QCOMPARE(s.s("staff_tenant"), owner->state.s("cloud_tenant"));
        QCOMPARE(s.s("staff_main_token"), ""); // a waiter never runs the main device
        QVERIFY(!s.signedIn());                // the phone never holds the owner's token
        QVERIFY(s.current());
        // The staff table numbers its rows upwards from 1, so -1 cannot be mistaken for a local
        // row. The uid is what identifies the person.
        QCOMPARE(s.current()->id, -1);
        QCOMPARE(s.current()->name, "Ravi");
        QCOMPARE(s.current()->role, Role::Waiter);
        QCOMPARE(s.current()->uid.value_or("-"), uid);
        QCOMPARE(s.staff().size(), size_t(1));

        const auto pin = [&](const QString& next) {
            return said(phone.run([&](auto done) { phone.state.staffChangePin(next, done); }));
        };
        // The starting PIN is refused as the new one, since the login would otherwise leave the
        // pending state with a PIN the owner knows.
        QCOMPARE(pin("0123"), "Choose a PIN different from the starting PIN.");
        QCOMPARE(pin("0987"), "-");
        QCOMPARE(textMember(loginStatus(*owner)[uid], "status"), "active");

        // Once the PIN is changed the starting PIN stops working, even on the phone that used it
        // before.
        QCOMPARE(signIn(phone, "9876543210", "0123")->error.value_or("-"),
                 "Wrong mobile number, email or PIN.");
        const auto own = signIn(phone, "9876543210", "0987");
        QCOMPARE(own->error.value_or("-"), "-");
        // Signing in with the person's own PIN no longer asks for a change, unlike the first
        // sign-in above.
        QVERIFY(!own->mustChange);
    }

    void aManagerGetsTheMainTokenAndAnEmailLoginIsLowerCased() {
        // Typed in mixed case on purpose. The server's copy and the sign-in below both use the
        // lower-case form.
        QCOMPARE(setLogin("Meena", "Meena@SpiceHut.IN", "4321"), "-");
        const QString uid = *staffNamed(owner->state, "Meena")->uid;
        // The server names every login "mobile", an email address as well.
        QCOMPARE(textMember(loginStatus(*owner)[uid], "mobile"), "meena@spicehut.in");
        Device phone(server.baseUrl());
        QCOMPARE(signIn(phone, "meena@spicehut.in", "4321")->error.value_or("-"), "-");
        QCOMPARE(phone.state.current()->role, Role::Manager);
        // The manager receives this token at the first sign-in, before the starting PIN is
        // changed.
        QVERIFY(!phone.state.s("staff_main_token").isEmpty());
    }

    void theServersRefusalReachesTheOwner() {
        Device other(server.baseUrl());
        // A cook from the first restaurant, used for his uid. With a uid, a role other than owner,
        // a valid number and a valid PIN he passes the device's own checks, so the refusal below
        // has to come from the server.
        Staff cook = *staffNamed(owner->state, "Kiran");
        QCOMPARE(said(other.run([&](auto done) {
                     other.state.cloudRegister({.name = "Dosa Point",
                                                .email = "owner@dosapoint.in",
                                                .password = password},
                                               done);
                 })),
                 "-");
        // Ravi's number already belongs to the first restaurant.
        QVERIFY(said(other.run([&](auto done) {
                    other.state.setStaffLogin(cook, "9876543210", "1234", done);
                })).startsWith("This mobile number or email is already a staff login"));
    }

    // One login holds one session: the later sign-in ends the earlier one, and the second phone
    // keeps working.
    void aSecondPhoneReplacesTheFirst() {
        QCOMPARE(setLogin("Sunil", "9876500011", "2468"), "-");
        Device first(server.baseUrl(), "Phone 1");
        Device second(server.baseUrl(), "Phone 2");
        QCOMPARE(signIn(first, "9876500011", "2468")->error.value_or("-"), "-");
        QCOMPARE(signIn(second, "9876500011", "2468")->error.value_or("-"), "-");

        // Posts directly instead of calling staffChangePin, so that the raw status and error code
        // can be compared and not just the sentence shown to the user.
        const auto replaced = awaitAnswer<ApiResult>([&](auto done) {
            first.state.staffApi().post("/staff/pin", Json{{"next", "8642"}}, done);
        });
        QVERIFY(replaced && replaced->error);
        QCOMPARE(replaced->error->status, 401);
        QCOMPARE(replaced->error->code.value_or("-"), "session_replaced");
        QCOMPARE(said(second.run([&](auto done) { second.state.staffChangePin("8642", done); })),
                 "-");
    }

    void aSignedInPhoneComesBackAfterARestartAndSignsOut() {
        QCOMPARE(setLogin("Kiran", "kiran@spicehut.in", "1357"), "-");
        Device phone(server.baseUrl());
        QCOMPARE(signIn(phone, "kiran@spicehut.in", "1357")->error.value_or("-"), "-");

        // The app starting again on the phone's store.
        AppState restarted(*phone.store.db, phone.store.clock);
        // The client is set before load and belongs to the phone's device, so the restarted state
        // works with the same store and connection as the first one.
        restarted.setCloudClient(&phone.cloud);
        restarted.load();
        QVERIFY(restarted.current());
        QCOMPARE(restarted.current()->name, "Kiran");
        QCOMPARE(restarted.current()->role, Role::Kitchen);
        QCOMPARE(restarted.staff().size(), size_t(1));
        restarted.startBackground();
        QVERIFY(!restarted.tickTimer()); // a phone follows the main device instead
        // Shows that the restored token is still accepted by the server, not just that the name
        // and role were read back.
        QCOMPARE(
            said(awaitAnswer<Refusal>([&](auto done) { restarted.staffChangePin("2468", done); })),
            "-");

        // The main device's order as shown on the phone.
        const Parsed<ReceivedSnapshot> shown =
            parseSnapshot(Json{{"carts", {{"4", {{"order", "o4"}, {"lines", {{"1001", 1}}}}}}}});
        restarted.showMain(*shown.value, [](qint64) { return false; });
        // Makes sure there is an order on show first. Without this the empty list after signing
        // out would prove nothing.
        QVERIFY(!restarted.runningPlaces().empty());
        restarted.staffSignOut();
        QVERIFY(!restarted.current());
        QVERIFY(restarted.staff().empty());
        QVERIFY(restarted.runningPlaces().empty());
        // Reads the settings from the database and not from the running state, so a sign-out that
        // cleared memory alone would fail.
        const Settings stored = phone.store.db->loadSettings();
        QCOMPARE(stored.value("hub_mode"), "off");
        // The keys stay in the table with empty values. The default "(absent)" makes a deleted key
        // differ from an emptied one.
        for (const char* key : {"staff_token", "staff_name", "staff_role", "staff_uid",
                                "staff_tenant", "staff_restaurant", "staff_main_token"})
            QCOMPARE(stored.value(key, "(absent)"), "");
    }

    void removingTheStaffMemberEndsTheirPhoneLogin() {
        // Ravi already has this login with the PIN 0987. Setting it again is accepted and gives
        // him a new starting PIN.
        QCOMPARE(setLogin("Ravi", "9876543210", "1122"), "-");
        Device phone(server.baseUrl());
        QCOMPARE(signIn(phone, "9876543210", "1122")->error.value_or("-"), "-");
        // Copied before the removal because the uid is still needed once he has left the list.
        const Staff ravi = *staffNamed(owner->state, "Ravi");
        QVERIFY(!owner->state.removeStaff(ravi));
        // The removal reaches the server some time after removeStaff returns, so the status is
        // asked for again and again for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!loginStatus(*owner).contains(*ravi.uid), 20000);
        // 3344 differs from the starting PIN, so the answer is about the ended sign-in and not
        // about the choice of PIN.
        QCOMPARE(said(phone.run([&](auto done) { phone.state.staffChangePin("3344", done); })),
                 "Your sign-in has ended. Sign in again.");
    }
};

// Runs the slots under an application object without a window system. The include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStaffLogins)
#include "tst_stafflogins.moc"
