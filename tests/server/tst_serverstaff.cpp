// Staff phone logins on the real server: the owner's side and the phone's side.
#include "support/serverprocess.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

namespace {
// In milliseconds, the unit setNow() takes.
const qint64 hour = 3600 * 1000;
// The answer to a token whose login was removed, reset or moved to someone else. A token pushed
// out by a newer sign-in gets "session_replaced" instead, so the phone can tell the two apart.
const QString ended = "Your sign-in has ended. Sign in again.";
} // namespace

// Drives one running server over HTTP through the whole life of a staff login: the owner sets it
// with a starting PIN, the phone signs in, chooses its own PIN, and loses its session when the
// login is replaced, reset, moved or removed. initTestCase() starts the server and makes two
// restaurants, and all tests share them and whatever earlier tests stored. Each test therefore
// uses logins and uids of its own; a new test must do the same, or it resets or takes over another
// test's login.
class TestServerStaff : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000"}};
    // A sign-in token, not an email address; the same holds for otherOwner. tenant is the id of
    // the first owner's restaurant, which staff sign-ins must report.
    QString owner;
    QString tenant;
    QString otherOwner;

    // Adds a login, or resets it when the same login and uid are sent again. An empty token stands
    // for the first owner's, so this helper cannot send a request without a token.
    ServerAnswer setLogin(const QString& login, const QString& uid, const QString& role = "waiter",
                          const QString& startPin = "1234", const QString& token = {}) {
        return server.post("/staff/set",
                           {{"login", login},
                            {"uid", uid},
                            {"name", "Staff " + uid},
                            {"role", role},
                            {"startPin", startPin}},
                           token.isEmpty() ? owner : token);
    }
    // Sends no token and no restaurant: the login alone has to lead the server to the right staff
    // member.
    ServerAnswer signIn(const QString& login, const QString& pin, const QString& device = "Phone") {
        return server.post("/staff/login", {{"login", login}, {"pin", pin}, {"device", device}});
    }
    // uid -> status object of the owner's logins.
    QHash<QString, QJsonObject> statusOf(const QString& token) {
        // An answer without a "staff" array, such as a refusal, gives an empty hash, because Qt
        // reads a missing value as an empty array.
        QHash<QString, QJsonObject> out;
        for (const QJsonValue& v : server.get("/staff/status", token).json.value("staff").toArray())
            out.insert(v.toObject().value("uid").toString(), v.toObject());
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.log()));
        // No restaurant name is passed, yet signsInWithTheStartingPinThenTheirOwn expects "Spice
        // Hut", so the helper's default and that test have to agree.
        const QJsonObject made = server.newOwner("owner@spicehut.in");
        owner = made.value("token").toString();
        tenant = made.value("tenantId").toString();
        otherOwner = server.newOwner("owner@dosapoint.in", "secret-pass-2", "Dosa Point")
                         .value("token")
                         .toString();
        // When a check in initTestCase() fails, Qt Test runs none of the tests, so they can all
        // count on both tokens being there.
        QVERIFY(!owner.isEmpty() && !otherOwner.isEmpty());
    }
    // Qt Test calls this before every test and every data row, so the time set by
    // aStartingPinLasts48Hours does not carry over into the next one.
    void init() { server.useSystemTime(); }

    // Follows one login from "pending" to "active". The steps build on each other: the token from
    // the first sign-in is the one that later sets the PIN.
    void signsInWithTheStartingPinThenTheirOwn() {
        QCOMPARE(setLogin("9876512345", "u1", "cashier", "1234").status, 200);
        QCOMPARE(statusOf(owner).value("u1").value("status").toString(), QString("pending"));
        QCOMPARE(statusOf(owner).value("u1").value("mobile").toString(), QString("9876512345"));

        // The spaces are deliberate: the server has to match the login as if they were not there.
        const ServerAnswer in = signIn(" 9876512345 ", "1234");
        QCOMPARE(in.status, 200);
        QCOMPARE(in.json.value("name").toString(), QString("Staff u1"));
        QCOMPARE(in.json.value("role").toString(), QString("cashier"));
        QCOMPARE(in.json.value("uid").toString(), QString("u1"));
        QCOMPARE(in.json.value("restaurant").toString(), QString("Spice Hut"));
        QCOMPARE(in.json.value("tenantId").toString(), tenant);
        QCOMPARE(in.json.value("mustChange").toBool(), true);
        const QString token = in.json.value("token").toString();
        // A lower bound only, so the token may grow longer without breaking the test.
        QVERIFY(token.size() >= 40);

        // The staff token says whose PIN it is; the current PIN is not sent. The refused calls
        // below leave the session usable, as the last call succeeds with the same token.
        const auto pin = [&](const QString& next) {
            return server.post("/staff/pin", {{"next", next}}, token);
        };
        QCOMPARE(pin("1234").error(), QString("Choose a PIN different from the starting PIN."));
        QCOMPARE(pin("12").error(), QString("The PIN must be 4 to 6 digits."));
        // Six characters pass the length rule, so this one is refused for the letter alone.
        QCOMPARE(pin("12345a").status, 400);
        // The leading zeros show that a PIN is text: read as a number, 005678 would become 5678,
        // and the sign-in with "005678" below would not match it.
        QCOMPARE(pin("005678").status, 200);
        QCOMPARE(statusOf(owner).value("u1").value("status").toString(), QString("active"));

        // Choosing an own PIN ends the starting PIN at once. The message does not say whether the
        // login or the PIN was wrong.
        const ServerAnswer old = signIn("9876512345", "1234");
        QCOMPARE(old.status, 401);
        QCOMPARE(old.error(), QString("Wrong mobile number, email or PIN."));
        const ServerAnswer own = signIn("9876512345", "005678");
        QCOMPARE(own.status, 200);
        QCOMPARE(own.json.value("mustChange").toBool(), false);
    }

    // Qt Test pairs a function with its _data twin by name and runs it once for each row, so the
    // two must be renamed together.
    void givesAMainTokenToRolesThatRunTheMainDevice_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("main");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("manager") << "manager" << true;
        QTest::newRow("cashier") << "cashier" << true;
        QTest::newRow("waiter") << "waiter" << false;
        QTest::newRow("kitchen") << "kitchen" << false;
    }
    void givesAMainTokenToRolesThatRunTheMainDevice() {
        QFETCH(QString, role);
        QFETCH(bool, main);
        const QString login = role + "@spicehut.in";
        QCOMPARE(setLogin(login, "role-" + role, role).status, 200);
        const ServerAnswer in = signIn(login.toUpper(), "1234");
        QCOMPARE(in.status, 200);
        // For a waiter or kitchen sign-in the member must be absent altogether, not merely empty.
        QCOMPARE(in.json.contains("mainToken"), main);
        if (!main)
            return;
        // An owner-level token of the same account, but not the owner's password.
        const QString mainToken = in.json.value("mainToken").toString();
        QVERIFY(mainToken != in.json.value("token").toString());
        // Reading the status list needs owner-level rights; the plain staff token is refused
        // there, as keepsRestaurantsApart checks.
        QVERIFY(statusOf(mainToken).contains("role-" + role));
        const ServerAnswer password = server.post(
            "/auth/password", {{"current", "secret-pass-1"}, {"next", "taken-over"}}, mainToken);
        QCOMPARE(password.status, 403);
    }

    // A main token runs the restaurant from a staff phone; it cannot hand out a role above its
    // holder's own, nor admin, to anyone, itself included.
    void aMainTokenGivesNoRoleAboveItsOwn_data() {
        // An empty error marks a row that must succeed; any other text is the exact refusal
        // expected with status 403.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("error");
        const QString above = "A staff sign-in cannot give a role above its own.";
        const QString admin = "Only the owner's sign-in can give the admin role.";
        QTest::newRow("cashier gives waiter") << "cashier"
                                              << "waiter" << QString();
        QTest::newRow("cashier gives cashier") << "cashier"
                                               << "cashier" << QString();
        QTest::newRow("cashier gives manager") << "cashier"
                                               << "manager" << above;
        // Admin is above a cashier too, but the answer must be the admin message, so that rule
        // takes precedence over the comparison of roles.
        QTest::newRow("cashier gives admin") << "cashier"
                                             << "admin" << admin;
        QTest::newRow("manager gives manager") << "manager"
                                               << "manager" << QString();
        QTest::newRow("manager gives admin") << "manager"
                                             << "admin" << admin;
        QTest::newRow("admin gives manager") << "admin"
                                             << "manager" << QString();
        // Not above the holder's own role, and still refused: the admin role comes from the
        // owner's sign-in alone.
        QTest::newRow("admin gives admin") << "admin"
                                           << "admin" << admin;
    }
    void aMainTokenGivesNoRoleAboveItsOwn() {
        QFETCH(QString, holder);
        QFETCH(QString, given);
        QFETCH(QString, error);
        // Turns "cashier gives waiter" into "cashier-gives-waiter", which becomes part of the
        // login and the uids. Row names must therefore be unique and usable in an email address.
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
        const QString login = tag + "@spicehut.in";
        QCOMPARE(setLogin(login, "holder-" + tag, holder).status, 200);
        const QString mainToken = signIn(login, "1234").json.value("mainToken").toString();
        QVERIFY(!mainToken.isEmpty());

        const ServerAnswer answer =
            setLogin("given-" + login, "given-" + tag, given, "1234", mainToken);
        QCOMPARE(answer.status, error.isEmpty() ? 200 : 403);
        QCOMPARE(answer.error(), error);
        // A refusal must also leave nothing stored. The owner's token is used to look, so the
        // check does not depend on the main token under test.
        QCOMPARE(statusOf(owner).contains("given-" + tag), error.isEmpty());
        // Nor to itself.
        const ServerAnswer raised = setLogin(login, "holder-" + tag, "admin", "1234", mainToken);
        // Refused in every row, even where the holder is already an admin and would only be given
        // the same role again.
        QCOMPARE(raised.status, 403);
        // A repeated set normally resets the login, so this makes sure the refused one did not
        // change the role.
        QCOMPARE(statusOf(owner).value("holder-" + tag).value("role").toString(), holder);
    }

    // Neither sign-in sets a PIN first, so the starting PIN still works for the second phone. A
    // manager is used because the role also gets a main token, and both tokens must end together.
    void aSecondSignInEndsTheFirst() {
        QCOMPARE(setLogin("9876500011", "twice", "manager").status, 200);
        const ServerAnswer first = signIn("9876500011", "1234", "Phone 1");
        const ServerAnswer second = signIn("9876500011", "1234", "Phone 2");
        QCOMPARE(first.status, 200);
        QCOMPARE(second.status, 200);

        const ServerAnswer replaced =
            server.post("/staff/pin", {{"next", "4321"}}, first.json.value("token").toString());
        QCOMPARE(replaced.status, 401);
        QCOMPARE(replaced.error(), QString("session_replaced"));
        // The first sign-in's main token ends with it.
        const ServerAnswer mainReplaced =
            server.get("/staff/status", first.json.value("mainToken").toString());
        QCOMPARE(mainReplaced.status, 401);
        QCOMPARE(mainReplaced.error(), QString("session_replaced"));

        // Only the older pair ends; the second phone's main token and staff token both go on
        // working.
        QCOMPARE(server.get("/staff/status", second.json.value("mainToken").toString()).status,
                 200);
        QCOMPARE(
            server.post("/staff/pin", {{"next", "4321"}}, second.json.value("token").toString())
                .status,
            200);
    }

    // Two ways for the owner to end a session, each on a login of its own: removing the login, and
    // setting it again with a new starting PIN.
    void removingOrResettingALoginEndsItsSignIn() {
        QCOMPARE(setLogin("9876500022", "gone").status, 200);
        const QString token = signIn("9876500022", "1234").json.value("token").toString();
        const ServerAnswer removed = server.post("/staff/remove", {{"uid", "gone"}}, owner);
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.json.value("removed").toBool(), true);
        const ServerAnswer after = server.post("/staff/pin", {{"next", "4321"}}, token);
        QCOMPARE(after.status, 401);
        QCOMPARE(after.error(), ended);
        // The PIN is the right one, but a removed login is answered with 401 just like a wrong
        // PIN.
        QCOMPARE(signIn("9876500022", "1234").status, 401);
        QVERIFY(!statusOf(owner).contains("gone"));
        // Removing again is no failure.
        QCOMPARE(server.post("/staff/remove", {{"uid", "gone"}}, owner).status, 200);

        QCOMPARE(setLogin("9876500023", "reset").status, 200);
        const QString before = signIn("9876500023", "1234").json.value("token").toString();
        // Same login and same uid, so this is a reset. The role is spelled out only because the
        // starting PIN comes after it in the parameter list.
        QCOMPARE(setLogin("9876500023", "reset", "waiter", "9999").status, 200);
        QCOMPARE(server.post("/staff/pin", {{"next", "4321"}}, before).error(), ended);
        QCOMPARE(signIn("9876500023", "9999").json.value("mustChange").toBool(), true);
    }

    // Within one restaurant, giving a login to another uid takes it from its former holder.
    // Between restaurants the same request is a conflict, see keepsRestaurantsApart.
    void aLoginMovesToTheStaffMemberItIsGivenTo() {
        QCOMPARE(setLogin("9876500033", "first").status, 200);
        const QString token = signIn("9876500033", "1234").json.value("token").toString();
        QCOMPARE(setLogin("9876500033", "second", "kitchen", "2468").status, 200);
        const auto status = statusOf(owner);
        QVERIFY(!status.contains("first"));
        QCOMPARE(status.value("second").value("mobile").toString(), QString("9876500033"));
        // The former holder's phone must not stay signed in under a login that now belongs to
        // someone else.
        QCOMPARE(server.post("/staff/pin", {{"next", "4321"}}, token).error(), ended);
        QCOMPARE(signIn("9876500033", "2468").json.value("uid").toString(), QString("second"));
    }

    void aStartingPinLasts48Hours() {
        const qint64 t0 = QDateTime(QDate(2025, 6, 10), QTime(9, 0)).toMSecsSinceEpoch();
        // The time has to be fixed before the logins are set, since the 48 hours are counted from
        // that moment.
        server.setNow(t0);
        QCOMPARE(setLogin("late@spicehut.in", "late").status, 200);
        QCOMPARE(setLogin("early@spicehut.in", "early").status, 200);
        server.setNow(t0 + hour);
        const QString early = signIn("early@spicehut.in", "1234").json.value("token").toString();
        // One hour in, "early" swaps the starting PIN for an own one, while "late" never signs in.
        // Only "late" may expire.
        QCOMPARE(server.post("/staff/pin", {{"next", "8642"}}, early).status, 200);

        // One minute before the limit, at 47 h 59 min, and then one minute after it, at 48 h 1
        // min. What happens at exactly 48 hours is left open.
        server.setNow(t0 + 48 * hour - 60000);
        QCOMPARE(statusOf(owner).value("late").value("status").toString(), QString("pending"));
        server.setNow(t0 + 48 * hour + 60000);
        const auto status = statusOf(owner);
        QCOMPARE(status.value("late").value("status").toString(), QString("start_pin_expired"));
        QCOMPARE(status.value("early").value("status").toString(), QString("active"));
        const ServerAnswer expired = signIn("late@spicehut.in", "1234");
        // The expiry is told only to someone who sent the right starting PIN, hence 403 here and
        // the usual wrong-PIN answer further down.
        QCOMPARE(expired.status, 403);
        QCOMPARE(expired.error(),
                 QString("Your starting PIN has expired. Ask the owner to set a new one."));
        // A wrong PIN says nothing about the expiry.
        QCOMPARE(signIn("late@spicehut.in", "4321").error(),
                 QString("Wrong mobile number, email or PIN."));
        // Their own PIN does not expire.
        server.setNow(t0 + 500 * hour);
        // Nearly 21 days after the login was set, far beyond the 48 hours.
        QCOMPARE(signIn("early@spicehut.in", "8642").status, 200);
    }

    void refusesUnusableLogins_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        // Acceptable as it stands, so each row is refused for the one member it changes.
        const QJsonObject good{{"login", "9876500044"},
                               {"uid", "bad"},
                               {"name", "Bad"},
                               {"role", "waiter"},
                               {"startPin", "1234"}};
        // insert() replaces the value of a member that is already there. It works on a copy, so
        // the rows do not affect each other.
        const auto with = [&](const char* member, const QJsonValue& value) {
            QJsonObject b = good;
            b.insert(member, value);
            return b;
        };
        // Ten digits, so it is the first digit that makes it unusable.
        QTest::newRow("mobile starting 5")
            << with("login", "5876500044")
            << "Enter a valid 10 digit mobile number or an email address.";
        // Has an @ but no dot in the domain.
        QTest::newRow("not an email")
            << with("login", "ravi@spicehut")
            << "Enter a valid 10 digit mobile number or an email address.";
        // This row and the next lie just outside the range of 4 to 6 digits.
        QTest::newRow("3-digit PIN")
            << with("startPin", "123") << "Starting PIN must be 4 to 6 digits.";
        QTest::newRow("7-digit PIN")
            << with("startPin", "1234567") << "Starting PIN must be 4 to 6 digits.";
        // Four digits, but a JSON number rather than a string; only text can keep leading zeros.
        QTest::newRow("PIN as number")
            << with("startPin", 1234) << "Starting PIN must be 4 to 6 digits.";
        QTest::newRow("role")
            << with("role", "owner")
            << "Choose one of the roles admin, manager, cashier, waiter or kitchen.";
        QTest::newRow("no uid") << with("uid", "")
                                << "This staff member is not saved yet. Try again in a minute.";
        // A name of nothing but spaces counts as no name.
        QTest::newRow("no name") << with("name", " ") << "Enter the staff member's name.";
    }
    void refusesUnusableLogins() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        const ServerAnswer answer = server.post("/staff/set", body, owner);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.error(), error);
        // Nothing may be stored on a refusal, which is also why all rows can share one login and
        // uid.
        QVERIFY(!statusOf(owner).contains("bad"));
    }

    // A login is unique across all restaurants, because a sign-in names no restaurant and must
    // lead to exactly one.
    void keepsRestaurantsApart() {
        QCOMPARE(setLogin("shared@spicehut.in", "mine", "manager").status, 200);
        const ServerAnswer taken =
            setLogin("shared@spicehut.in", "theirs", "waiter", "1234", otherOwner);
        QCOMPARE(taken.status, 409);
        QCOMPARE(
            taken.error(),
            QString("This mobile number or email is already a staff login of another restaurant."));
        // Holds only while no other test gives the second restaurant a staff login.
        QVERIFY(statusOf(otherOwner).isEmpty());
        // The other owner cannot remove it, even knowing the uid.
        QCOMPARE(server.post("/staff/remove", {{"uid", "mine"}}, otherOwner)
                     .json.value("removed")
                     .toBool(),
                 false);
        const ServerAnswer in = signIn("shared@spicehut.in", "1234");
        QCOMPARE(in.json.value("tenantId").toString(), tenant);

        // A staff token is not an owner's, nor the other way round.
        const ServerAnswer staffAsOwner =
            server.get("/staff/status", in.json.value("token").toString());
        // 403 rather than 401: the token is valid, but of the wrong kind for this request.
        QCOMPARE(staffAsOwner.status, 403);
        QCOMPARE(staffAsOwner.error(), QString("This needs the owner's sign-in."));
        const ServerAnswer ownerAsStaff = server.post("/staff/pin", {{"next", "4321"}}, owner);
        QCOMPARE(ownerAsStaff.status, 403);
        QCOMPARE(ownerAsStaff.error(), QString("This needs a staff member's own sign-in."));
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestServerStaff)
#include "tst_serverstaff.moc"
