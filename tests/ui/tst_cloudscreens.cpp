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
    // Clicks into a field, takes what it holds away and types the text.
    void retype(const QString& field, const QString& text) {
        click(field);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        keys(text);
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

        // One letter is not a restaurant's name; nothing is sent.
        w.retype("restaurantName", "S");
        w.retype("email", "owner@spicehut.in");
        w.retype("password", "secret-pass-1");
        w.click("authSubmit");
        QCOMPARE(w.text("authError"), "Enter the restaurant name");
        w.shot("cloud-create");
        w.retype("restaurantName", "Spice Hut");
        w.click("authSubmit");
        QTRY_VERIFY_WITH_TIMEOUT(w.find("accountCard"), 20'000);
        QVERIFY(w.state.cloudLinked());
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
        QTRY_VERIFY(w.find("authSubmit"));
        QVERIFY(!w.state.signedIn());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void createByCodeAtPhoneSize() {
        Window w;
        QVERIFY(w.ready());
        w.state.setSetting("api_url", server.baseUrl());
        w.openAccount({400, 860});
        QTRY_VERIFY(w.find("authMethod_1"));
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
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void anotherRestaurantsAccountIsRefusedInRed() {
        server.newOwner("other@spicehut.in");
        Window w("some-other-tenant");
        QVERIFY(w.ready());
        w.state.setSetting("api_url", server.baseUrl());
        w.openAccount();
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
};

QTEST_MAIN(TestCloudScreens)
#include "tst_cloudscreens.moc"
