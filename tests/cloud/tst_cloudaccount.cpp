// The owner's account on the real server: registering, signing in, the code by text message,
// the device's bill series, the other-account refusal, the password and the update check.
#include "device.h"
#include "state/versioncompare.h"
#include "support/cannedhttp.h"
#include "support/serverprocess.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSysInfo>
#include <QtTest>

namespace {
// The default of login() and the fixed password of registerOwner(), so a test that names no
// password signs in to what it registered.
const QString password = "secret-pass-1";

// The newest audit entry as "action|detail".
QString lastAudit(Device& d) {
    const auto rows = d.store.db->auditLogs();
    return rows.empty() ? QString()
                        : rows[0]["action"].toString() + "|" + rows[0]["detail"].toString();
}

int outboxCount(Device& d) {
    // COUNT(*) yields one row even for an empty table, so index 0 exists.
    return d.store.db->rows("SELECT COUNT(*) AS n FROM outbox")[0]["n"].toInt();
}

// Counts the requests an AppState starts, sending none.
struct CountingClient : CloudClient {
    int sent = 0;
    // The callback is dropped, so an operation that did start a request would also be left without
    // its answer.
    void send(const ApiRequest&, const QObject*, ApiDone) override { ++sent; }
};
} // namespace

class TestCloudAccount : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of declaration and the path is
    // needed here. On destruction the order is reversed, so the server goes before its directory
    // is removed.
    ServerProcess server{{"--dev-otp", "--limit-per-address", "1000", "--app-latest-file",
                          dir.path() + "/latest.json"}};

    // QSaveFile writes to a temporary file and puts it in place at commit(), so the server finds
    // either the old offer or the new one, not half of one. A failed QVERIFY here leaves only this
    // helper, though the test is still marked as failed.
    void publish(const QByteArray& latest) {
        QSaveFile file(dir.path() + "/latest.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(latest);
        QVERIFY(file.commit());
    }
    // Keeps both layers of the answer: the outer none means no answer came, the inner none means
    // success, which the tests see as "-" from said().
    std::optional<Refusal> registerOwner(Device& d, const QString& email,
                                         const QString& name = "Spice Hut") {
        return d.run([&](auto done) {
            d.state.cloudRegister({.name = name, .email = email, .password = password}, done);
        });
    }
    std::optional<Refusal> login(Device& d, const QString& email, const QString& pass = password) {
        return d.run(
            [&](auto done) { d.state.cloudLogin({.email = email, .password = pass}, done); });
    }

private slots:
    void initTestCase() {
        // Qt Test runs this once before the tests. The offer is published first, so the file is
        // there when the server starts.
        publish(R"({"version": "1.0.0"})");
        QVERIFY2(server.start(), qPrintable(server.log()));
    }

    void registeringLinksTheDeviceAndGivesItABillSeries() {
        Device counter(server.baseUrl(), "Front counter");
        QVERIFY(!counter.state.signedIn());
        QCOMPARE(said(registerOwner(counter, "owner@spicehut.in")), "-");
        // A reference, so the checks below read the live settings after each later step.
        const AppState& s = counter.state;
        QVERIFY(s.signedIn());
        QVERIFY(!s.s("cloud_tenant").isEmpty());
        QCOMPARE(s.cloudName(), "Spice Hut");
        QCOMPARE(s.s("biz_name"), "Spice Hut"); // it had none
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(s.s("device_id")).hasMatch());
        // A copy, unlike s: the last check compares the series after the repeated sign-in with
        // this earlier value.
        const QString series = s.s("device_series");
        QVERIFY(!series.isEmpty());
        // The business name is an ordinary, synchronised setting change.
        QCOMPARE(counter.store.db
                     ->rows("SELECT COUNT(*) AS n FROM outbox WHERE collection = 'settings' "
                            "AND uid = 'biz_name'")[0]["n"]
                     .toInt(),
                 1);
        // The stored settings are what a restart reads.
        QCOMPARE(counter.store.db->loadSettings().value("device_series"), series);

        // A second counter signs in to the same account and gets a series of its own; signing
        // in changes neither the account's name nor the business name.
        Device second(server.baseUrl(), "Back counter");
        QCOMPARE(said(login(second, "owner@spicehut.in")), "-");
        QCOMPARE(second.state.s("cloud_tenant"), s.s("cloud_tenant"));
        QVERIFY(!second.state.s("device_series").isEmpty());
        QVERIFY(second.state.s("device_series") != series);
        QCOMPARE(second.state.cloudName(), "");
        QCOMPARE(second.state.businessName(), "My Restaurant");

        // The first counter signing in again keeps its series.
        QCOMPARE(said(login(counter, "owner@spicehut.in")), "-");
        QCOMPARE(counter.state.s("device_series"), series);
    }

    void refusalsReachTheScreenAsTheServerWordsThem() {
        Device d(server.baseUrl());
        // Takes the email first, so that the next device's registration meets an existing account.
        QCOMPARE(said(registerOwner(d, "taken@spicehut.in")), "-");
        Device other(server.baseUrl());
        QCOMPARE(said(registerOwner(other, "taken@spicehut.in")),
                 "An account with this email already exists. Sign in instead.");
        QCOMPARE(said(login(other, "taken@spicehut.in", "wrong-pass-9")),
                 "Wrong email or password.");
        // An unknown email gets the same words as a wrong password, so the answer does not tell
        // whether an account exists.
        QCOMPARE(said(login(other, "nobody@spicehut.in")), "Wrong email or password.");
        // After a refused registration and two refused sign-ins, the device must hold no trace of
        // an account: neither the tenant nor a bill series.
        QVERIFY(!other.state.signedIn());
        QCOMPARE(other.state.s("cloud_tenant"), "");
        QCOMPARE(other.state.s("device_series"), "");
    }

    void signsUpAndInWithAMobileNumberAndCode() {
        Device d(server.baseUrl());
        const auto code =
            awaitAnswer<OtpAnswer>([&](auto done) { d.state.sendOtp("9876501234", done); });
        QVERIFY(code && !code->error);
        // The code is taken from the answer itself, so the test needs no real text message.
        QVERIFY(code->devCode && code->devCode->size() == 6);
        QCOMPARE(said(d.run([&](auto done) {
                     d.state.cloudRegister(
                         {.name = "Dosa Point", .phone = "9876501234", .otp = *code->devCode},
                         done);
                 })),
                 "-");
        QVERIFY(d.state.signedIn());
        QCOMPARE(d.state.cloudName(), "Dosa Point");

        // A second device asks for a code of its own and signs in with the number alone. The equal
        // tenant shows that it reached the account registered above and did not open another.
        Device phone(server.baseUrl());
        const auto again =
            awaitAnswer<OtpAnswer>([&](auto done) { phone.state.sendOtp("9876501234", done); });
        QVERIFY(again && again->devCode);
        QCOMPARE(said(phone.run([&](auto done) {
                     // A password left in the form must not disturb a sign-in by code.
                     phone.state.cloudLogin({.password = "typed anyway",
                                             .phone = "9876501234",
                                             .otp = *again->devCode},
                                            done);
                 })),
                 "-");
        QCOMPARE(phone.state.s("cloud_tenant"), d.state.s("cloud_tenant"));

        // Five digits instead of ten: the answer still arrives, but it carries an error and no
        // code.
        const auto bad =
            awaitAnswer<OtpAnswer>([&](auto done) { phone.state.sendOtp("12345", done); });
        QVERIFY(bad && !bad->devCode);
        QCOMPARE(bad->error.value_or("-"), "Enter a valid 10 digit mobile number.");
    }

    // What the sign-in and registration forms send, seen by a listener of the test's own.
    void sendsThePasswordOnlyWithAnEmail() {
        CannedHttp http;
        Device d(http.baseUrl(), "Front counter");
        // The answer is set before the request that will receive it. A refusal is enough, since
        // only the sent body matters, and it leaves the device unlinked for the next two attempts.
        http.answerNext(CannedHttp::response(401, R"({"error":"No."})"));
        d.run([&](auto done) {
            d.state.cloudLogin({.email = "a@b.in", .password = "pw-123456"}, done);
        });
        http.answerNext(CannedHttp::response(401, R"({"error":"No."})"));
        d.run([&](auto done) {
            d.state.cloudLogin({.password = "typed", .phone = "9876543210", .otp = "123456"}, done);
        });
        http.answerNext(CannedHttp::response(401, R"({"error":"No."})"));
        d.run([&](auto done) {
            d.state.cloudRegister({.name = "Spice Hut", .email = "a@b.in", .password = "pw"}, done);
        });
        // Checked before body() indexes the list; a failed QCOMPARE returns from the test, so no
        // missing request is read.
        QCOMPARE(http.received.size(), 3);
        const auto body = [&](int i) { return Json::parse(http.received[i].body.toStdString()); };
        QCOMPARE(http.received[0].target, "/auth/login");
        // Whole objects are compared, so an extra field fails the test as surely as a missing one.
        QCOMPARE(
            body(0),
            (Json{{"email", "a@b.in"}, {"password", "pw-123456"}, {"device", "Front counter"}}));
        // The password "typed" was given with the phone number and must be absent here.
        QCOMPARE(body(1),
                 (Json{{"phone", "9876543210"}, {"otp", "123456"}, {"device", "Front counter"}}));
        QCOMPARE(http.received[2].target, "/auth/register");
        // Registration sends no device name, although this device has one.
        QCOMPARE(body(2), (Json{{"name", "Spice Hut"}, {"email", "a@b.in"}, {"password", "pw"}}));
    }

    // A device that was given no name goes by its computer's or phone's own: the server's list
    // of sign-ins tells the devices apart by it.
    void aDeviceWithoutANameGoesByItsMachines() {
        const QString host = QSysInfo::machineHostName();
        // Without a distinctive host name there is nothing definite to compare with, so the test
        // is reported as skipped and not as failed.
        if (host.isEmpty() || host == "localhost")
            QSKIP("this machine has no name of its own");
        CannedHttp http;
        Device d(http.baseUrl());
        http.answerNext(CannedHttp::response(401, R"({"error":"No."})"));
        d.run([&](auto done) { d.state.cloudLogin({.email = "a@b.in", .password = "pw"}, done); });
        QCOMPARE(http.received.size(), 1);
        QCOMPARE(Json::parse(http.received[0].body.toStdString())["device"], host.toStdString());
    }

    void aDeviceOfOneAccountRefusesAnotherAndKeepsItsData() {
        Device d(server.baseUrl());
        QCOMPARE(said(registerOwner(d, "a@tandoor.in", "Tandoor A")), "-");
        // The second account is made on the server without this device, so the device still
        // belongs only to the first.
        server.newOwner("b@tandoor.in", password, "Tandoor B");
        // Snapshots from before the refused sign-in; the comparisons below measure against them.
        const Settings before = d.store.db->loadSettings();
        const int outbox = outboxCount(d);
        const QString refusal = "This device already belongs to another restaurant account. "
                                "Use that account to sign in.";

        QCOMPARE(said(login(d, "b@tandoor.in")), refusal);
        // Comparing the whole set of settings shows that the refusal wrote none, the token of the
        // current session included.
        QCOMPARE(d.store.db->loadSettings(), before);
        QCOMPARE(d.state.s("cloud_token"), before.value("cloud_token"));

        d.state.cloudSignOut();
        QVERIFY(!d.state.signedIn());
        QCOMPARE(lastAudit(d), "Cloud sign out|Tandoor A");
        // Tried again after signing out, because the refusal must rest on the remembered tenant
        // and not on an open session.
        QCOMPARE(said(login(d, "b@tandoor.in")), refusal);
        QVERIFY(!d.state.signedIn());
        const Settings out = d.store.db->loadSettings();
        // These four must outlive the sign-out: they tie the device to its account and its bill
        // series.
        for (const char* key : {"cloud_tenant", "cloud_name", "device_series", "device_id"})
            QCOMPARE(out.value(key), before.value(key));
        // The count may grow, for instance through what the sign-out records, but waiting changes
        // must not be lost.
        QVERIFY(outboxCount(d) >= outbox);

        QCOMPARE(said(login(d, "a@tandoor.in")), "-");
        QVERIFY(d.state.signedIn());
        // Returning to the own account continues the old series; a new one would split the
        // device's bills over two.
        QCOMPARE(d.state.s("device_series"), before.value("device_series"));
    }

    void changesTheAccountPassword() {
        Device d(server.baseUrl());
        QCOMPARE(said(registerOwner(d, "pw@spicehut.in", "Pw Hut")), "-");
        const auto change = [&](const QString& current, const QString& next) {
            return said(
                d.run([&](auto done) { d.state.cloudChangePassword(current, next, done); }));
        };
        // The cases go from refusals to success, and the order matters: each refused change must
        // leave the password as it was, or the last call would fail on its current password.
        QCOMPARE(change(password, "short"), "The new password needs at least 8 characters");
        QCOMPARE(change(password, password), "The new password is the same as the old one");
        QCOMPARE(change("not-the-one-1", "another-pass-2"), "The current password is wrong.");
        QCOMPARE(change(password, "another-pass-2"), "-");
        QCOMPARE(lastAudit(d), "Cloud password changed|Pw Hut");

        // A fresh device has no session to lean on, so its two sign-ins show that the server
        // itself dropped the old password and took the new one.
        Device other(server.baseUrl());
        QCOMPARE(said(login(other, "pw@spicehut.in")), "Wrong email or password.");
        QCOMPARE(said(login(other, "pw@spicehut.in", "another-pass-2")), "-");
    }

    void isNewerVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.0.1") << "1.0.1" << true;
        QTest::newRow("1.1") << "1.1" << true;
        QTest::newRow("2") << "2" << true;
        // The rows place the app's own version at 1.0.0: the same number is not newer, while 1.0.1
        // is.
        QTest::newRow("1.0.0") << "1.0.0" << false;
        // A missing part counts as 0, so "1.0" equals 1.0.0.
        QTest::newRow("1.0") << "1.0" << false;
        // A fourth part does not make a version newer.
        QTest::newRow("1.0.0.9") << "1.0.0.9" << false;
        QTest::newRow("0.9.9") << "0.9.9" << false;
        // The expected result fits an unreadable part counting as 0: "1.x.5" compares like 1.0.5,
        // which is newer, and "beta" like 0.0.0, which is not.
        QTest::newRow("1.x.5") << "1.x.5" << true;
        QTest::newRow("beta") << "beta" << false;
        QTest::newRow("1.0.10") << "1.0.10" << true;
    }
    void isNewerVersion() {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        // The leading :: is needed: inside the class the plain name would find this test slot and
        // not the function under test.
        QCOMPARE(::isNewerVersion(version), newer);
    }

    void theUpdateCheckKeepsWhatTheServerOffers() {
        Device d(server.baseUrl());
        // Created after the device's own set-up, so its signals are not counted.
        QSignalSpy changed(&d.state, &AppState::changed);
        // checkForUpdate() calls back without a value, so the wrapper supplies true. A passing
        // check() therefore means only that the operation finished; what it found is tested
        // separately.
        const auto check = [&] {
            return awaitAnswer<bool>(
                [&](auto done) { d.state.checkForUpdate([done] { done(true); }); });
        };
        publish(QByteArray::fromStdString(Json{
            {"version", "1.2.0"},
            {"url", "https://spicehut.in/app"},
            {"notes", "Faster."}}.dump()));
        QVERIFY(check());
        QCOMPARE(d.state.newVersion().value_or("-"), "1.2.0");
        QCOMPARE(d.state.property("updateUrl").toString(), "https://spicehut.in/app");
        QCOMPARE(d.state.property("updateNotes").toString(), "Faster.");
        // The version, address and notes arrive together, so the screen is told once and not three
        // times.
        QCOMPARE(changed.size(), 1);

        publish("not JSON"); // the server cannot read it and refuses: nothing changes here
        QVERIFY(check());
        QCOMPARE(d.state.newVersion().value_or("-"), "1.2.0");

        // An offer no newer than the app withdraws the earlier one: 1.2.0 must disappear and not
        // linger.
        publish(R"({"version": "1.0.0"})");
        QVERIFY(check());
        QVERIFY(!d.state.newVersion());
        QVERIFY(d.state.property("newVersion").toString().isEmpty());
    }

    // The client checks the server's certificate: one it cannot trust is a server it cannot
    // reach, and nothing is linked; once trusted, the same server links the device.
    void speaksHttpsAndRefusesAnUntrustedCertificate() {
        // A server of its own, so that switching to TLS leaves the one shared by the other tests
        // alone.
        ServerProcess secure;
        const QString cert = secure.useSelfSignedTls();
        QVERIFY(!cert.isEmpty());
        QVERIFY2(secure.start(), qPrintable(secure.log()));
        QVERIFY(secure.baseUrl().startsWith("https://"));

        Device untrusting(secure.baseUrl());
        QCOMPARE(said(registerOwner(untrusting, "tls@spicehut.in")),
                 "Cannot reach the server. Check the internet connection.");
        QVERIFY(!untrusting.state.signedIn());
        // The connection must fail in the handshake, before the request with the owner's password
        // is sent; the server's log shows that none arrived.
        QVERIFY(!secure.log().contains("POST /auth/register"));

        // The default configuration is shared by the whole process, so the original is kept to be
        // put back.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(trusting);
        Device counter(secure.baseUrl());
        const QString linked = said(registerOwner(counter, "tls@spicehut.in"));
        // Restored before the result is compared: a failing QCOMPARE returns at once and would
        // leave the certificate trusted for the tests that follow.
        QSslConfiguration::setDefaultConfiguration(before);
        QCOMPARE(linked, "-");
        QVERIFY(counter.state.signedIn());
        QVERIFY(!counter.state.s("device_series").isEmpty());
    }

    void withoutAServerAddressNothingIsSent() {
        QCOMPARE(AppState::builtInApiUrl(), ""); // this build carries none
        // Declared before the state that uses them, the store and the client are destroyed after
        // it.
        TestStore store;
        CountingClient counting;
        AppState state(*store.db, store.clock);
        state.setCloudClient(&counting);
        state.load();
        QVERIFY(!state.cloudConfigured());
        // Spaces alone count as no address, and the token stored next does not make the device
        // linked without one.
        state.saveLocal("api_url", "   ");
        state.saveLocal("cloud_token", "tok");
        QVERIFY(!state.cloudConfigured());
        QVERIFY(!state.cloudLinked());

        state.startBackground(); // the tick's update check
        // With nowhere to send to, each operation must still answer, or a waiting screen would
        // hang. The update check just finishes and the staff status is an empty map, while the
        // sign-ins name the reason.
        QVERIFY(
            awaitAnswer<bool>([&](auto done) { state.checkForUpdate([done] { done(true); }); }));
        const auto status =
            awaitAnswer<QMap<QString, Json>>([&](auto done) { state.staffLoginStatus(done); });
        QVERIFY(status && status->isEmpty());
        const auto signIn = awaitAnswer<StaffSignIn>(
            [&](auto done) { state.staffSignIn("9876543210", "1234", done); });
        // Confirms that an answer came before the next line dereferences it.
        QVERIFY(signIn);
        QCOMPARE(signIn->error.value_or("-"), "This app has no server address built in");
        QCOMPARE(said(awaitAnswer<Refusal>([&](auto done) {
                     state.cloudLogin({.email = "a@b.in", .password = password}, done);
                 })),
                 "This app has no server address built in");
        // Checked last, so that it covers the background start and the four operations above
        // together.
        QCOMPARE(counting.sent, 0);
    }
};

// Runs the tests on a QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudAccount)
#include "tst_cloudaccount.moc"
