// The cloud account screen on the real window against the real server: the address, creating
// the account by email and by a code, the refusal of another restaurant's account, syncing now,
// changing the password and signing out.
#include "cloud/networkclient.h"
#include "cloud/syncservice.h"
#include "support/appwindow.h"
#include "support/serverprocess.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// The owner's counter, signed in on the PIN screen, with the network side main gives it.
struct Window : AppWindow {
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
    void openAccount(QSize size = {1280, 1300}) {
        resize(size);
        QTRY_VERIFY(find("entry_cloud"));
        click("entry_cloud");
        QTRY_VERIFY(find("accountCard") || find("serverAddress") || find("authSubmit"));
    }
    NetworkCloudClient cloud;
    SyncService sync{state};
};
} // namespace

class TestCloudScreens : public QObject {
    Q_OBJECT

    ServerProcess server{{"--dev-otp", "--limit-per-address", "1000", "--limit-per-login", "1000"}};

private slots:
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
        QTRY_VERIFY_WITH_TIMEOUT(w.state.cloudLinked(), 20'000);
        w.showTab("More");
        w.openAccount();
        QTRY_VERIFY(w.find("accountCard"));
        QCOMPARE(w.text("row_Restaurant"), "Spice Hut");
        w.click("syncNow");
        QTRY_COMPARE_WITH_TIMEOUT(w.text("syncResult"), "Up to date", 20'000);
        QCOMPARE(w.text("row_Waiting to upload"), "0");
        w.shot("cloud-account");

        w.click("changePassword");
        QTRY_VERIFY(w.find("currentPassword"));
        w.retype("currentPassword", "secret-pass-1");
        w.retype("newPassword", "secret-pass-2");
        w.retype("againPassword", "secret-pass-3");
        w.click("accept");
        QCOMPARE(w.text("passwordError"), "The two new passwords are different");
        w.retype("againPassword", "secret-pass-2");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.find("currentPassword"), 20'000);
        QCOMPARE(w.toastText(), "Password changed");
        QVERIFY(server
                    .post("/auth/login",
                          {{"email", "owner@spicehut.in"}, {"password", "secret-pass-2"}})
                    .json.contains("token"));

        w.click("signOut");
        QTRY_VERIFY(w.find("iAmStaff")); // the gate
        QVERIFY(!w.state.signedIn());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // A server address without an owner sign-in: the gate.
    void createByCodeOnTheGateAtPhoneSize() {
        Window w;
        QVERIFY(w.ready());
        w.resize(400, 860);
        w.state.setSetting("api_url", server.baseUrl());
        QTRY_VERIFY(w.find("authMethod_1"));
        QVERIFY(w.find("iAmStaff"));
        w.shot("cloud-gate");
        w.retype("restaurantName", "Dosa Point");
        w.click("authMethod_1");
        w.retype("mobile", "9876509999");
        w.click("sendCode");
        QTRY_VERIFY_WITH_TIMEOUT(w.find("code"), 20'000);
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
        server.newOwner("other@spicehut.in");
        Window w("some-other-tenant");
        QVERIFY(w.ready());
        w.resize(1280, 800);
        w.state.setSetting("api_url", server.baseUrl());
        QTRY_VERIFY(w.find("authMode_1"));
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
        const QString owner = server.newOwner("staff@spicehut.in").value("token").toString();
        server.post("/staff/set",
                    {{"login", "9876500077"},
                     {"uid", "s77"},
                     {"name", "Ravi"},
                     {"role", "waiter"},
                     {"startPin", "1234"}},
                    owner);
        AppWindow w([this](AppState& s) { s.saveLocal("api_url", server.baseUrl()); });
        NetworkCloudClient cloud;
        w.state.setCloudClient(&cloud);
        QVERIFY(w.ready());
        w.resize(400, 860);
        QTRY_VERIFY(w.find("iAmStaff"));
        w.click("iAmStaff");
        QTRY_VERIFY(w.find("staffLogin"));
        w.keys("9876500077"); // the keys are on the first field
        w.key(Qt::Key_Return);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.find("staffNewPin"), 20'000);
        w.shot("staff-newpin");
        w.keys("1234");
        w.key(Qt::Key_Return);
        w.keys("1234");
        w.key(Qt::Key_Return);
        QCOMPARE(w.text("staffError"), "Choose a PIN different from the starting PIN");
        w.click("staffNewPin");
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
        w.keys("4826");
        w.click("staffAgainPin");
        QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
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
        const auto again = server.post("/staff/login", {{"login", "9876500077"}, {"pin", "4826"}});
        QVERIFY2(again.json.contains("token"), qPrintable(again.error()));

        // Signed out because the login was used on another phone: the gate says why.
        w.state._hubFailed(HubError{sessionReplaced, false, 401, {}}, true);
        QTRY_VERIFY(w.find("iAmStaff"));
        QCOMPARE(w.text("signedOutNote"),
                 "You were signed out because this sign-in was used on another device.");
        w.shot("cloud-gate-signedout");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void aCounterMayGoOnWithoutACloudAccount() {
        AppWindow w([this](AppState& s) {
            s.addStaff("Anil Mehta", Role::Admin, "1111");
            s.saveLocal("api_url", server.baseUrl());
        });
        QVERIFY(w.ready());
        QTRY_VERIFY(w.find("withoutCloud"));
        w.click("withoutCloud");
        QTRY_VERIFY(w.find("key_OK")); // the PIN screen
        QCOMPARE(w.state.s("api_url"), "");
        QVERIFY(!w.state.cloudConfigured());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

QTEST_MAIN(TestCloudScreens)
#include "tst_cloudscreens.moc"
