// The cloud account screen on the real window against the real server: the address, creating
// the account by email and by a code, the refusal of another restaurant's account, syncing now,
// changing the password and signing out.
#include "cloud/networkclient.h"
#include "cloud/syncservice.h"
#include "hub/liveclient.h"
#include "state/hubresult.h"
#include "support/appwindow.h"
#include "support/await.h"
#include "support/serverprocess.h"

#include <QtQml/qqmlextensionplugin.h>

// Makes the linker keep the statically linked QML plugin, so that its module can be found when the
// window loads.
Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// The owner's counter, signed in on the PIN screen, with the network side main gives it.
struct Window : AppWindow {
    // The staff, the login and the tenant are given to the base as a setup function. The cloud
    // client is a member and does not exist until the base is built, so it is handed over in the
    // body. A tenant that is not empty makes the device one that already belongs to an account.
    explicit Window(const QString& tenant = {})
        : AppWindow([tenant](AppState& s) {
              s.addStaff("Anil Mehta", Role::Admin, "1111");
              s.login("1111");
              if (!tenant.isEmpty())
                  s.saveLocal("cloud_tenant", tenant);
          }) {
        state.setCloudClient(&cloud);
        showTab("More");
    }
    // Waits for whichever form the state leads to: the account card when linked, the address field
    // when no server is set, or the sign-in form when there is an address but no account yet.
    void openAccount(QSize size = {1280, 1300}) {
        resize(size);
        QTRY_VERIFY(find("entry_cloud"));
        click("entry_cloud");
        QTRY_VERIFY(find("accountCard") || find("serverAddress") || find("authSubmit"));
    }
    NetworkCloudClient cloud;
    // No test calls it by name; it is built on the window's state and lives as long as the window.
    SyncService sync{state};
};
// Searches inside the card only, because several staff cards carry a button of the same name. The
// click goes to the item's centre on the window, as a user's would.
void clickIn(QuickDriver& w, const QString& card, const QString& name) {
    QQuickItem* item = w.find(name, w.find(card));
    QVERIFY2(item, qPrintable(card + " " + name));
    QTest::mouseClick(w.window, Qt::LeftButton, {}, w.centre(item));
}

// The line under a staff member's name.
QString lineOf(QuickDriver& w, const QString& card) {
    QQuickItem* item = w.find(card);
    QQuickItem* line = item ? w.find("staffLine", item) : nullptr;
    return line ? line->property("text").toString() : QStringLiteral("<none>");
}
} // namespace

// One server process serves all the tests and its accounts stay between them, so each test uses
// emails and mobile numbers of its own. The limits are raised because all requests come from this
// one machine.
class TestCloudScreens : public QObject {
    Q_OBJECT

    ServerProcess server{{"--dev-otp", "--limit-per-address", "1000", "--limit-per-login", "1000"}};

private slots:
    // If the server does not start, Qt Test skips the tests, and its log is shown as the reason.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }

    void linkByEmailSyncChangePasswordSignOut() {
        Window w;
        QVERIFY(w.ready());
        w.openAccount();
        QTRY_VERIFY(w.find("serverAddress"));
        w.shot("cloud-address");
        w.retype("serverAddress", "cloud.example.in");
        w.click("connect");
        QCOMPARE(w.text("connectError"), "The address must start with https://");
        QCOMPARE(w.state.s("api_url"), "");
        w.retype("serverAddress", server.baseUrl());
        // Enter in the field does the same as the connect button used above.
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.find("authSubmit"));
        QCOMPARE(w.state.s("api_url"), server.baseUrl());
        // The same form waits on the gate under the screen; the rest is done there.
        w.click("back");
        QTRY_VERIFY(w.find("iAmStaff"));

        // One letter is not a restaurant's name; nothing is sent.
        w.retype("restaurantName", "S");
        w.retype("email", "owner@spicehut.in");
        w.retype("password", "secret-pass-1");
        w.click("authSubmit");
        QCOMPARE(w.text("authError"), "Enter the restaurant name");
        w.shot("cloud-create");
        w.retype("restaurantName", "Spice Hut");
        w.click("authSubmit");
        // Creating the account is a real exchange with the server, so it gets 20 seconds and not
        // the usual wait.
        QTRY_VERIFY_WITH_TIMEOUT(w.state.cloudLinked(), 20'000);
        w.showTab("More");
        w.openAccount();
        QTRY_VERIFY(w.find("accountCard"));
        QCOMPARE(w.text("row_Restaurant"), "Spice Hut");
        w.click("syncNow");
        // The result is waited for, as the sync runs in the background after the click.
        QTRY_COMPARE_WITH_TIMEOUT(w.text("syncResult"), "Up to date", 20'000);
        QCOMPARE(w.focus(), "syncNow"); // a busy button keeps the keys
        QCOMPARE(w.text("row_Waiting to upload"), "0");
        w.shot("cloud-account");
        w.resize(400, 860);
        w.shot("cloud-account");

        w.click("changePassword");
        QVERIFY(w.opened("currentPassword"));
        QCOMPARE(w.focus(), "currentPassword@layer");
        w.retype("currentPassword", "secret-pass-1");
        w.retype("newPassword", "secret-pass-2");
        // The two new passwords differ, which is found without waiting for the server.
        w.retype("againPassword", "secret-pass-3");
        w.click("accept");
        QCOMPARE(w.text("passwordError"), "The two new passwords are different");
        // Only the repeated password is typed again, so the dialog must have kept the other two
        // fields after the error.
        w.retype("againPassword", "secret-pass-2");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("currentPassword"), 20'000);
        QCOMPARE(w.toastText(), "Password changed");
        QTRY_COMPARE(w.focus(), "cloudAccountScreen"); // the keys are back on the screen
        // Asks the server itself whether the new password works, so the test does not rest on the
        // toast alone.
        QVERIFY(server
                    .post("/auth/login",
                          {{"email", "owner@spicehut.in"}, {"password", "secret-pass-2"}})
                    .json.contains("token"));

        w.click("signOut");
        QTRY_VERIFY(w.find("iAmStaff")); // the gate
        QVERIFY(!w.state.signedIn());
        // Checked at the end to cover the whole run; any problems gathered on the way are printed.
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // A server address without an owner sign-in: the gate.
    void createByCodeOnTheGateAtPhoneSize() {
        Window w;
        QVERIFY(w.ready());
        w.resize(400, 860);
        // The address is set straight in the settings, without the address form, and the gate has
        // to appear by itself.
        w.state.setSetting("api_url", server.baseUrl());
        QTRY_VERIFY(w.find("authMethod_1"));
        QVERIFY(w.find("iAmStaff"));
        w.shot("cloud-gate");
        // Typed before switching to the mobile method, so the form has to carry the name over the
        // switch.
        w.retype("restaurantName", "Dosa Point");
        w.click("authMethod_1");
        w.retype("mobile", "9876509999");
        w.click("sendCode");
        // The code field appears only once the request for a code has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(w.find("code"), 20'000);
        // The note carries the code itself, so the test can go on without a real text message. The
        // text after the prefix is what gets typed below.
        const QString note = w.text("codeNote");
        QVERIFY2(note.startsWith("Test mode code: "), qPrintable(note));
        QCOMPARE(w.text("sendCode"), "Resend");
        w.shot("cloud-code");
        w.retype("code", note.mid(QStringLiteral("Test mode code: ").size()));
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.state.cloudLinked(), 20'000);
        QTRY_VERIFY(!w.find("iAmStaff")); // the shell moved on
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void anotherRestaurantsAccountIsRefusedInRed() {
        // The account is real and its password right, so the refusal below comes from the tenant
        // and not from a failed sign-in.
        server.newOwner("other@spicehut.in");
        // The device is marked as belonging to a tenant other than the one the server will answer
        // with.
        Window w("some-other-tenant");
        QVERIFY(w.ready());
        w.resize(1280, 800);
        w.state.setSetting("api_url", server.baseUrl());
        QTRY_VERIFY(w.find("authMode_1"));
        // Switches the form from creating an account to signing in, which asks for no restaurant
        // name.
        w.click("authMode_1");
        w.retype("email", "other@spicehut.in");
        w.retype("password", "secret-pass-1");
        w.click("authSubmit");
        QTRY_COMPARE_WITH_TIMEOUT(w.text("authError"),
                                  "This device already belongs to another restaurant account. "
                                  "Use that account to sign in.",
                                  20'000);
        QVERIFY(!w.state.signedIn());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void aStaffPhoneSignsInChangesItsPinAndIsSignedOutWithTheNote() {
        // The owner's token is needed for the next request, which creates the staff login on the
        // server without going through any screen.
        const QString owner = server.newOwner("staff@spicehut.in").value("token").toString();
        server.post("/staff/set",
                    {{"login", "9876500077"},
                     {"uid", "s77"},
                     {"name", "Ravi"},
                     {"role", "waiter"},
                     {"startPin", "1234"}},
                    owner);
        // A plain AppWindow and not a Window: this device has a server address but no staff of its
        // own, as a waiter's phone would.
        AppWindow w([this](AppState& s) { s.saveLocal("api_url", server.baseUrl()); });
        NetworkCloudClient cloud;
        w.state.setCloudClient(&cloud);
        QVERIFY(w.ready());
        w.resize(400, 860);
        QTRY_VERIFY(w.find("iAmStaff"));
        w.click("iAmStaff");
        QTRY_VERIFY(w.find("staffLogin"));
        w.keys("9876500077"); // the keys are on the first field
        // Enter moves from the login to the PIN field; the second Enter, after the PIN, sends the
        // form.
        w.key(Qt::Key_Return);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.find("staffNewPin"), 20'000);
        w.shot("staff-newpin");
        // The starting PIN is entered in both fields, so they agree and only the rule against
        // reusing it can refuse them.
        w.keys("1234");
        w.key(Qt::Key_Return);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QCOMPARE(w.text("staffError"), "Choose a PIN different from the starting PIN");
        w.click("staffNewPin");
        // keys() types at the cursor, so the old PIN is selected first and the new one replaces
        // it.
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
        w.keys("4826");
        w.click("staffAgainPin");
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
        // The same digits with the last two swapped, so a check of the length or the set of digits
        // would not notice.
        w.keys("4862");
        w.click("staffSubmit");
        QCOMPARE(w.text("staffError"), "The two PINs are different");
        w.click("staffAgainPin");
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
        w.keys("4826");
        w.click("staffSubmit");
        // The waiter's own screens, following the main device.
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("staffSubmit"), 20'000);
        QVERIFY(w.state.isStaffPhone());
        QCOMPARE(w.state.current()->name, "Ravi");
        QTRY_VERIFY(!w.find("iAmStaff"));
        // The server is asked directly, which shows that the new PIN was stored there and not just
        // accepted on the phone.
        const auto again = server.post("/staff/login", {{"login", "9876500077"}, {"pin", "4826"}});
        QVERIFY2(again.json.contains("token"), qPrintable(again.error()));

        // Signed out because the login was used on another phone: the gate says why.
        LiveClient(w.state).failed(HubError{sessionReplaced, false, 401, {}}, true);
        // The session error was handed to a LiveClient directly, so the gate follows without a
        // real second phone having to take over the sign-in.
        QTRY_VERIFY(w.find("iAmStaff"));
        QCOMPARE(w.text("signedOutNote"),
                 "You were signed out because this sign-in was used on another device.");
        w.shot("cloud-gate-signedout");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // The owner hands out phone logins from the staff screen: for a staff member already on the
    // list and for one being added; a login refused here or by the server; the state of each.
    void phoneLoginsFromTheStaffScreen() {
        // Another restaurant takes this mobile number first, so that giving it to Kiran further
        // down is refused by the server.
        const QString other = server.newOwner("kiran@dosapoint.in").value("token").toString();
        server.post("/staff/set",
                    {{"login", "9876500099"},
                     {"uid", "d1"},
                     {"name", "Kiran"},
                     {"role", "kitchen"},
                     {"startPin", "1234"}},
                    other);
        Window w;
        w.state.addStaff("Ravi", Role::Waiter, "3333");
        w.state.saveLocal("api_url", server.baseUrl());
        // The account is created through the state, as the form has its own tests. An empty result
        // means no answer came in time; "-" means an answer came without a refusal.
        const auto linked = awaitAnswer<Refusal>([&](auto done) {
            w.state.cloudRegister(
                {.name = "Spice Hut", .email = "logins@spicehut.in", .password = "pw-12345"}, done);
        });
        QVERIFY(linked);
        QCOMPARE(linked->value_or("-"), "-");
        QVERIFY(w.ready());
        w.resize(400, 860);
        w.showTab("More");
        QTRY_VERIFY(w.find("entry_staff"));
        w.click("entry_staff");
        QTRY_VERIFY(w.find("staff_Ravi"));
        // The owner signs in with the cloud account: no phone button on that card.
        QVERIFY(!w.find("phoneLogin", w.find("staff_Anil Mehta")));
        QVERIFY(w.find("phoneLogin", w.find("staff_Ravi")));

        clickIn(w, "staff_Ravi", "phoneLogin");
        QVERIFY(w.opened("loginId"));
        QCOMPARE(w.focus(), "loginId@layer");
        // The dialog makes up this PIN, so it is read from the screen for the toast and for Ravi's
        // sign-in later. It has four digits and does not start with zero.
        const QString startPin = w.text("startPin");
        QVERIFY2(QRegularExpression("^[1-9][0-9]{3}$").match(startPin).hasMatch(),
                 qPrintable(startPin));
        // Half a number is refused, and the field keeps both its text and the keys: the five
        // digits typed next complete it to 9876500088.
        w.keys("98765");
        w.key(Qt::Key_Return);
        QTRY_COMPARE(w.text("loginError"),
                     "Enter a valid 10 digit mobile number or an email address");
        w.shot("staff-phone-login");
        w.keys("00088");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("loginId"), 20'000);
        QTRY_COMPARE(w.focus(), "staffScreen");
        QCOMPARE(w.toastText(), QString("Tell Ravi: sign in with 9876500088, starting PIN %1 "
                                        "(valid 48 hours)")
                                    .arg(startPin));
        // The state of the login arrives after the dialog has closed, so the line is waited for.
        QTRY_COMPARE(lineOf(w, "staff_Ravi"), "Waiter · phone: not signed in yet (9876500088)");

        // Added with a phone login: the PIN typed is the starting PIN.
        w.click("addStaff");
        QVERIFY(w.opened("newStaffName"));
        QVERIFY(w.find("staffLoginNote"));
        // Unlike the phone login dialog, this form fills in no PIN; the one typed here becomes the
        // starting PIN.
        QCOMPARE(w.text("staffPin"), "");
        w.keys("Meena");
        w.retype("staffLogin", "meena@");
        w.retype("staffPin", "2468");
        w.key(Qt::Key_Return);
        QCOMPARE(w.text("addError"),
                 "Enter a valid 10 digit mobile number or an email address, or leave it empty");
        // A login that is not valid stops the whole form, so the staff member is not added without
        // it.
        QVERIFY(!w.find("staff_Meena"));
        w.shot("staff-add-linked");
        w.retype("staffLogin", "meena@spicehut.in");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("newStaffName"), 20'000);
        QTRY_COMPARE(w.focus(), "staffScreen");
        QCOMPARE(w.toastText(), "Added. Meena signs in on their phone with meena@spicehut.in and "
                                "starting PIN 2468 (valid 48 hours).");
        QTRY_COMPARE(lineOf(w, "staff_Meena"),
                     "Waiter · phone: not signed in yet (meena@spicehut.in)");

        // The owner's role has no phone login: its field and note go at once.
        w.click("addStaff");
        QVERIFY(w.opened("newStaffName"));
        // The index is set on the box directly. The fields must follow at once, as the checks
        // below do not wait. Index 0 is the owner's role and index 3 the waiter's.
        w.find("role")->setProperty("currentIndex", 0);
        QVERIFY(!w.find("staffLogin"));
        QVERIFY(!w.find("staffLoginNote"));
        w.find("role")->setProperty("currentIndex", 3);
        QVERIFY(w.find("staffLogin"));
        // A login the server refuses keeps the new staff member.
        w.keys("Kiran");
        w.retype("staffLogin", "9876500099");
        w.retype("staffPin", "1357");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("newStaffName"), 20'000);
        // Only the beginning and the end of the message are compared; the words between them are
        // left open.
        QVERIFY2(w.toastText().startsWith("Added, but the phone login was not set: This mobile "
                                          "number or email is already a staff login"),
                 qPrintable(w.toastText()));
        QVERIFY(w.toastText().endsWith(" another restaurant. You can set it later with the "
                                       "phone icon."));
        // Kiran is on the list as a waiter, without the phone part, because the login was not set.
        QTRY_COMPARE(lineOf(w, "staff_Kiran"), "Waiter");

        // Ravi signs in on his phone; Meena's starting PIN runs out.
        const QString ravi =
            server.post("/staff/login", {{"login", "9876500088"}, {"pin", startPin}})
                .json.value("token")
                .toString();
        // Choosing a PIN of his own is what turns Ravi's login from "not signed in yet" to active.
        QCOMPARE(server.post("/staff/pin", {{"next", "8642"}}, ravi).status, 200);
        // A starting PIN is valid for 48 hours, so 49 hours ahead Meena's has run out. Ravi has
        // already replaced his and stays active.
        server.setNow(QDateTime::currentMSecsSinceEpoch() + 49LL * 3600 * 1000);
        // Leaving the screen and opening it again makes it ask for the states anew, now by the
        // moved clock.
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(w.find("entry_staff"));
        w.click("entry_staff");
        QTRY_COMPARE(lineOf(w, "staff_Ravi"), "Waiter · phone: active (9876500088)");
        QTRY_COMPARE(lineOf(w, "staff_Meena"),
                     "Waiter · phone: starting PIN expired (meena@spicehut.in)");
        // The server is shared, so its clock is put back before the next test uses it.
        server.useSystemTime();
        w.shot("staff-linked");
        w.resize(1280, 800);
        w.shot("staff-linked");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // A waiter's fresh phone of a build without a server address: its first screen offers "I am
    // staff" beside the counter's setup, and the sign-in asks for the address. A bad address and
    // a refused sign-in leave the device as it was.
    void aFreshPhoneSignsInAsStaffWithTheServerAddress() {
        const QString owner = server.newOwner("fresh@spicehut.in").value("token").toString();
        server.post("/staff/set",
                    {{"login", "9876500055"},
                     {"uid", "s55"},
                     {"name", "Asha"},
                     {"role", "cashier"},
                     {"startPin", "1234"}},
                    owner);
        // No setup function: there is no staff, no address and no account, which is what brings up
        // the first screen.
        AppWindow w;
        NetworkCloudClient cloud;
        w.state.setCloudClient(&cloud);
        QVERIFY(w.ready());
        w.resize(400, 860);
        QTRY_VERIFY(w.find("iAmStaff"));
        QVERIFY(w.find("create")); // the counter's own first run stays
        w.shot("first-screen");
        w.click("iAmStaff");
        QTRY_VERIFY(w.find("staffServer"));
        QTRY_COMPARE(w.focus(), "staffServer");
        w.shot("staff-address");

        // Enter moves through address, login and PIN, and the last one sends the form. The number
        // and the PIN are right, so only the address can be refused.
        w.keys("cloud.example.in");
        w.key(Qt::Key_Return);
        w.keys("9876500055");
        w.key(Qt::Key_Return);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QCOMPARE(w.text("staffError"), "The address must start with https://");
        QCOMPARE(w.focus(), "staffServer"); // the keys go back to what needs changing
        QCOMPARE(w.state.s("api_url"), "");
        w.shot("staff-address-refused");

        // The server refuses a wrong PIN: the address is not kept, and still asked.
        w.retype("staffServer", server.baseUrl());
        // The login number is not typed again; the form must have kept it after the first error.
        w.retype("staffPin", "9999");
        w.key(Qt::Key_Return);
        // An error text alone could be the one from the earlier try, so the button must also be
        // back to "Sign in", which shows that the request has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            w.text("staffSubmit") == "Sign in" && !w.text("staffError").isEmpty(), 20'000);
        QCOMPARE(w.state.s("api_url"), "");
        QVERIFY(w.find("staffServer"));
        QVERIFY(!w.state.isStaffPhone());

        w.retype("staffPin", "1234");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.find("staffNewPin"), 20'000);
        // The address is saved as soon as the server accepts the starting PIN, before the new PIN
        // is chosen.
        QCOMPARE(w.state.s("api_url"), server.baseUrl());
        // Typed without a click, so the new PIN field must have the keys when the form changes.
        w.keys("4826");
        w.key(Qt::Key_Return);
        w.keys("4826");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("staffSubmit"), 20'000);
        QVERIFY(w.state.isStaffPhone());
        QCOMPARE(w.state.current()->name, "Asha");
        QTRY_VERIFY(w.find("tabContent")); // the cashier's own screens
        QVERIFY(!w.find("iAmStaff"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void aCounterMayGoOnWithoutACloudAccount() {
        // Staff and a server address but no account: the gate stands before the PIN screen.
        AppWindow w([this](AppState& s) {
            s.addStaff("Anil Mehta", Role::Admin, "1111");
            s.saveLocal("api_url", server.baseUrl());
        });
        QVERIFY(w.ready());
        QTRY_VERIFY(w.find("withoutCloud"));
        w.click("withoutCloud");
        QTRY_VERIFY(w.find("key_OK")); // the PIN screen
        // Going on without the cloud clears the address, so the device no longer counts as set up
        // for it.
        QCOMPARE(w.state.s("api_url"), "");
        QVERIFY(!w.state.cloudConfigured());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

// These tests show real windows and so need a full GUI application, not the guiless one.
QTEST_MAIN(TestCloudScreens)
#include "tst_cloudscreens.moc"
