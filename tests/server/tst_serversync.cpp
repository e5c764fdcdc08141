// Sync push and pull on the real server, and a restart that keeps everything.
#include "support/serverprocess.h"
#include "support/testpostgres.h"

#include <optional>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <SQLiteCpp/Database.h>

namespace {
// Builds one element of a push batch. `deleted` defaults to false, so a call names it just when
// the change removes a record, as the "dal" deletion in keepsTheNewestChangeOfEachRecord does.
QJsonObject change(const QString& collection, const QString& id, qint64 updatedAt,
                   const QJsonObject& data, bool deleted = false) {
    return {{"collection", collection},
            {"id", id},
            {"updatedAt", updatedAt},
            {"deleted", deleted},
            {"data", data}};
}

// One parsed answer of the pull endpoint. `next` is the cursor to send as `since` in the following
// request, and `more` tells whether such a request is needed to reach the end.
struct Page {
    int status = 0;
    QJsonArray changes;
    qint64 next = -1;
    bool more = false;
};
} // namespace

// The tests share one running server and stay independent because each signs up an account under
// its own email, so a pull sees just that test's changes. Tests that need other options, block the
// store or stop the process start a ServerProcess of their own instead. A new test on the shared
// server needs an email not used elsewhere here.
class TestServerSync : public QObject {
    Q_OBJECT

    ServerProcess server{{"--limit-per-address", "1000"}};

    // Wraps the list in the object the endpoint expects. The server is a parameter, so tests with
    // their own process can use these helpers too.
    static ServerAnswer push(ServerProcess& s, const QString& token, const QJsonArray& changes) {
        return s.post("/sync/push", {{"changes", changes}}, token);
    }
    // `query` is appended to the path as it is, so it has to bring its own "?". On a refused
    // request the members are missing from the JSON, which leaves an empty list, a cursor of 0 and
    // `more` false; callers that care look at `status`.
    static Page pull(ServerProcess& s, const QString& token, const QString& query) {
        const ServerAnswer a = s.get("/sync/pull" + query, token);
        // The cursor goes through QVariant because QJsonValue::toInt() falls back to its default
        // for a number outside the int range.
        return {a.status, a.json.value("changes").toArray(),
                a.json.value("next").toVariant().toLongLong(), a.json.value("more").toBool()};
    }
    // Every change after `since`, page by page, as a device restores.
    static QJsonArray pullAll(ServerProcess& s, const QString& token, qint64 since = 0) {
        QJsonArray all;
        for (;;) {
            const Page p = pull(s, token, QString("?since=%1&limit=500").arg(since));
            // A failing page throws away what was collected so far, so a caller expecting a
            // certain number of changes fails instead of seeing a partial restore.
            if (p.status != 200)
                return {};
            for (const QJsonValue& c : p.changes)
                all.append(c);
            // The cursor moves on before `more` is looked at, so the next round asks for what
            // follows this page. The loop ends when the server says there is no more, which relies
            // on `next` advancing while `more` is true.
            since = p.next;
            if (!p.more)
                return all;
        }
    }
    // Signs up a new account on the shared server and keeps just its token.
    QString owner(const QString& email) { return server.newOwner(email).value("token").toString(); }

private slots:
    // Runs once before the tests. If the server does not come up, its log becomes the failure
    // message and the tests are not run.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }

    // Pushes 6 batches of 200, which makes 1200 changes, and expects them back as pages of 500,
    // 500 and 200.
    void pagesThroughMoreThan500Changes() {
        const QString token = owner("pages@spicehut.in");
        for (int batch = 0; batch < 6; ++batch) {
            QJsonArray changes;
            for (int i = 0; i < 200; ++i) {
                // Numbers run on across batches: batch 2 with i 99 gives 499, the last record of
                // the first full page. Padding to four digits yields "bill-0499", so ids and push
                // order agree.
                const int n = batch * 200 + i;
                // The times are larger than 32 bits can hold, so the push also carries `updatedAt`
                // values of the size real millisecond clocks give.
                changes.append(change("bills", QString("bill-%1").arg(n, 4, 10, QChar('0')),
                                      1'700'000'000'000 + n, {{"total", n}, {"mode", "Cash"}}));
            }
            const ServerAnswer pushed = push(server, token, changes);
            QCOMPARE(pushed.status, 200);
            QCOMPARE(pushed.json.value("stored").toInt(), 200);
        }

        const Page first = pull(server, token, "?since=0&limit=500");
        QCOMPARE(first.status, 200);
        QCOMPARE(first.changes.size(), 500);
        // A full page alone does not say whether something follows; `more` has to.
        QVERIFY(first.more);
        QCOMPARE(first.changes.first().toObject().value("id").toString(), QString("bill-0000"));
        QCOMPARE(first.changes.last().toObject().value("id").toString(), QString("bill-0499"));
        const Page second = pull(server, token, QString("?since=%1&limit=500").arg(first.next));
        QCOMPARE(second.changes.size(), 500);
        QVERIFY(second.more);
        QCOMPARE(second.changes.first().toObject().value("id").toString(), QString("bill-0500"));
        const Page third = pull(server, token, QString("?since=%1&limit=500").arg(second.next));
        QCOMPARE(third.changes.size(), 200);
        QVERIFY(!third.more);
        QCOMPARE(third.changes.last().toObject().value("id").toString(), QString("bill-1199"));
        // Strictly growing cursors are what keeps a paging device from reading a page twice or
        // looping.
        QVERIFY(first.next < second.next && second.next < third.next);
        // Asking again from the end gives an empty page with the same cursor. A device can
        // therefore store `next` after each pull, even an empty one, without losing its place.
        const Page after = pull(server, token, QString("?since=%1&limit=500").arg(third.next));
        QCOMPARE(after.changes.size(), 0);
        QCOMPARE(after.next, third.next);
        QVERIFY(!after.more);

        // The page is never more than 500, and a missing or unusable limit means 500.
        QCOMPARE(pull(server, token, "?since=0&limit=5000").changes.size(), 500);
        QCOMPARE(pull(server, token, "?since=0").changes.size(), 500);
        QCOMPARE(pull(server, token, "?since=0&limit=abc").changes.size(), 500);
        // A limit below the cap is taken as given, and 7 of 1200 leaves more to fetch.
        const Page seven = pull(server, token, "?since=0&limit=7");
        QCOMPARE(seven.changes.size(), 7);
        QVERIFY(seven.more);
        // Unlike the limit, an unusable `since` is refused: falling back to a default there would
        // silently change where the device continues.
        QCOMPARE(server.get("/sync/pull?since=abc", token).status, 400);
    }

    // Twelve changes of about 1 MB (menu items with big photos): a page stops at about 4 MB,
    // and paging still delivers every change once, in order.
    void capsAPageAtAboutFourMegabytes() {
        const QString token = owner("photos@spicehut.in");
        // The letter needs no escaping in JSON and takes one byte in UTF-8, so each photo adds
        // exactly 1 MiB to a body and the size check below can be calculated.
        const QString photo(1024 * 1024, 'Q');
        QStringList pushed;
        // Three pushes of four photos keep a single request at a little over 4 MiB.
        for (int batch = 0; batch < 3; ++batch) {
            QJsonArray changes;
            for (int i = 0; i < 4; ++i) {
                pushed << QString("dish-%1").arg(batch * 4 + i, 2, 10, QChar('0'));
                // The id is already in the list when its size is read, so times start at 1001 and
                // rise by one per dish.
                changes.append(change("menu_items", pushed.last(), 1000 + pushed.size(),
                                      {{"name", pushed.last()}, {"image_b64", photo}}));
            }
            QCOMPARE(push(server, token, changes).status, 200);
        }
        QStringList pulled;
        int pages = 0;
        // Pages by hand rather than through pullAll, because the size of each raw body has to be
        // checked.
        for (qint64 since = 0;;) {
            const ServerAnswer a =
                server.get(QString("/sync/pull?since=%1&limit=500").arg(since), token);
            QCOMPARE(a.status, 200);
            // About 4 MB: what reaches 4 MiB and no more than the change that reached it.
            QVERIFY2(a.body.size() < 4 * 1024 * 1024 + photo.size() + 4096,
                     qPrintable(QString::number(a.body.size())));
            const QJsonArray changes = a.json.value("changes").toArray();
            // A page that holds nothing would make no progress, so even a change close to the cap
            // must be delivered.
            QVERIFY(!changes.isEmpty());
            for (const QJsonValue& c : changes)
                pulled << c.toObject().value("id").toString();
            since = a.json.value("next").toVariant().toLongLong();
            ++pages;
            if (!a.json.value("more").toBool())
                break;
            // Twelve changes need at most twelve pages of one change each, and the twelfth must
            // report the end. Reaching this line with 12 pages means paging does not finish, and
            // the check stops the loop.
            QVERIFY(pages < 12);
        }
        // Comparing the complete lists catches a lost, a repeated and a reordered dish at once.
        QCOMPARE(pulled, pushed);
        // By the bound above a page has room for five photos at most, so two pages could carry ten
        // of the twelve. Fewer than three pages would mean the cap did not work.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // Still at most the limit asked for.
        const Page two = pull(server, token, "?since=0&limit=2");
        QCOMPARE(two.changes.size(), 2);
        QVERIFY(two.more);
    }

    // While a push waits for the store (another writer holds the data file, or the accounts of
    // the database), a server with one serving thread still answers requests that do not need
    // the store.
    void aPushWaitingForTheDiskHoldsUpNoOtherRequest() {
        // With a single serving thread, a push that blocked it would leave nobody to answer the
        // second request, so the delay would show.
        ServerProcess own({"--threads", "1", "--limit-per-address", "1000"});
        QVERIFY(own.start());
        // The account has to exist before the lock is taken, since creating it writes to the store
        // as well.
        const QString token = own.newOwner("disk@spicehut.in").value("token").toString();
        // Just one of the two is filled, depending on the store in use. They are declared outside
        // the branches so that the connection, and with it the lock, lives until the rollback
        // further down.
        std::optional<SQLite::Database> file;
        std::optional<TestPgSession> database;
        if (own.usesPostgres()) {
            database.emplace(own.databaseAddress());
            // The lock lasts as long as its transaction, hence the BEGIN first. EXCLUSIVE mode
            // blocks writes and row locks on the table but still lets plain reads through.
            QVERIFY2(database->exec("BEGIN") &&
                         database->exec("LOCK TABLE accounts IN EXCLUSIVE MODE"),
                     qPrintable(database->error()));
        } else {
            file.emplace((own.dataFolder() + "/kelvora-server.db").toStdString(),
                         SQLite::OPEN_READWRITE);
            // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take none until the
            // first write, and the push would not have to wait.
            file->exec("BEGIN IMMEDIATE");
        }
        // The body is built beforehand because the hand-written request must state its length in
        // bytes.
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{"changes", QJsonArray{change("bills", "b1", 1, {{"total", 100}})}}})
                .toJson(QJsonDocument::Compact);
        // A raw socket lets the push stay unanswered while the test goes on; `post` returns the
        // answer and so would wait for it.
        QTcpSocket pushing;
        pushing.connectToHost("127.0.0.1", own.port());
        QVERIFY(pushing.waitForConnected(5000));
        pushing.write("POST /sync/push HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                      token.toUtf8() + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        QVERIFY(pushing.waitForBytesWritten(5000));
        QTest::qWait(500); // the push reaches the store and waits there
        QElapsedTimer took;
        took.start();
        // Status and time are just noted here and checked after the rollback, so the lock is held
        // no longer than the measurement needs.
        const int status = own.get("/app/latest").status;
        const qint64 ms = took.elapsed();
        // Nothing was written in the transaction, so the rollback does no more than free the store
        // for the waiting push.
        if (database)
            QVERIFY(database->exec("ROLLBACK"));
        else
            file->exec("ROLLBACK");
        QCOMPARE(status, 200);
        // The limit is well above what a quick answer takes, yet a request stuck behind the push
        // would wait as long as the lock is held.
        QVERIFY2(ms < 2000, qPrintable(QString("%1 ms").arg(ms)));
        // The push goes on once the file is free.
        const QByteArray pushed = ServerProcess::readAnswer(pushing);
        QVERIFY2(pushed.startsWith("HTTP/1.1 200 "), pushed.left(300).constData());
        // The delayed push was stored, and stored once.
        QCOMPARE(pullAll(own, token).size(), 1);
    }

    // Servers given one database are one cloud: what one stores the other answers, device
    // series never repeat, a staff sign-in on one ends the session the other gave out, and
    // wrong passwords count against one limit on all of them.
    void twoServersOnOneDatabaseAreOneCloud() {
        // The check comes first, so no process is started on a run that will skip.
        if (!testsUsePostgres())
            QSKIP("the SQLite file belongs to one server process; tst_serversync_pg runs this");
        // The low login limit is for the last part of this test, where three wrong passwords must
        // be enough.
        ServerProcess first({"--limit-per-address", "1000", "--limit-per-login", "3"});
        QVERIFY2(first.start(), qPrintable(first.log()));
        // The second server gets the address of the first one's database, so it has to start after
        // it.
        ServerProcess second({"--limit-per-address", "1000", "--limit-per-login", "3", "--database",
                              first.databaseAddress()});
        QVERIFY2(second.start(), qPrintable(second.log()));
        const QJsonObject made = first.newOwner("two@spicehut.in");
        const QString token = made.value("token").toString();
        // The token was given out by the first server, so its session must be found through the
        // shared database.
        QCOMPARE(second.get("/staff/status", token).status, 200);
        const ServerAnswer signedIn = second.post(
            "/auth/login", {{"email", "two@spicehut.in"}, {"password", "secret-pass-1"}});
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(signedIn.json.value("tenantId"), made.value("tenantId"));

        // Writes alternate between the servers. The last one updates b1, which moves it behind b2
        // in cursor order; hence both servers must list b2 first and then b1 with a total of 150.
        QCOMPARE(push(first, token, {change("bills", "b1", 1, {{"total", 100}})}).status, 200);
        QCOMPARE(push(second, token, {change("bills", "b2", 2, {{"total", 200}})}).status, 200);
        QCOMPARE(push(first, token, {change("bills", "b1", 3, {{"total", 150}})}).status, 200);
        for (ServerProcess* s : {&first, &second}) {
            const QJsonArray all = pullAll(*s, token);
            QCOMPARE(all.size(), 2);
            QCOMPARE(all.at(0).toObject().value("id").toString(), QString("b2"));
            QCOMPARE(all.at(1).toObject().value("data").toObject().value("total").toInt(), 150);
        }

        // Registers a device id and returns the series it was given.
        const auto series = [&](ServerProcess& s, const QString& id) {
            return s.post("/devices/register", {{"id", id}}, token)
                .json.value("deviceCode")
                .toString();
        };
        QCOMPARE(series(first, "pc"), QString("A"));
        QCOMPARE(series(second, "phone"), QString("B"));
        // "pc" was registered on the first server, so the second must return the existing A rather
        // than hand out C.
        QCOMPARE(series(second, "pc"), QString("A"));

        QCOMPARE(first
                     .post("/staff/set",
                           {{"login", "9876500031"},
                            {"uid", "s1"},
                            {"name", "Ravi"},
                            {"role", "waiter"},
                            {"startPin", "1234"}},
                           token)
                     .status,
                 200);
        const QString onFirst =
            first.post("/staff/login", {{"login", "9876500031"}, {"pin", "1234"}})
                .json.value("token")
                .toString();
        QVERIFY(!onFirst.isEmpty());
        // The same staff member signs in on the other server, which replaces the session behind
        // `onFirst`.
        QCOMPARE(second.post("/staff/login", {{"login", "9876500031"}, {"pin", "1234"}}).status,
                 200);
        // The first server must refuse the token too, although it issued it: a session remembered
        // just in its own memory would still pass here.
        for (ServerProcess* s : {&first, &second}) {
            const ServerAnswer replaced = s->post("/staff/pin", {{"next", "4321"}}, onFirst);
            QCOMPARE(replaced.status, 401);
            QCOMPARE(replaced.error(), QString("session_replaced"));
        }

        // Of the three wrong tries the first server sees two and the second one. Neither reaches
        // the limit of 3 alone, so the 429 answers below, given even to the right password, need a
        // common count.
        const QJsonObject wrong{{"email", "two@spicehut.in"}, {"password", "not-the-pass"}};
        QCOMPARE(first.post("/auth/login", wrong).status, 401);
        QCOMPARE(second.post("/auth/login", wrong).status, 401);
        QCOMPARE(first.post("/auth/login", wrong).status, 401);
        const QJsonObject right{{"email", "two@spicehut.in"}, {"password", "secret-pass-1"}};
        QCOMPARE(second.post("/auth/login", right).status, 429);
        QCOMPARE(first.post("/auth/login", right).status, 429);
    }

    void keepsEveryMemberOfTheData() {
        const QString token = owner("data@spicehut.in");
        // Each member covers a way data could change in storage: text beyond ASCII and with
        // quotes, a fraction, whole numbers, JSON inside a string that must stay a string, a long
        // text, a null and nested values of mixed type.
        const QJsonObject data{{"name", "Paneer Tikka ₹ \"special\""},
                               {"price", 249.5},
                               {"gst", 5},
                               {"veg", 1},
                               {"addons", "[{\"n\":\"Cheese\",\"p\":30}]"},
                               {"image_b64", QString(40000, 'A')},
                               {"code", QJsonValue()},
                               {"nested", QJsonObject{{"list", QJsonArray{1, "two", false}}}}};
        QCOMPARE(push(server, token, {change("menu_items", "item-1", 1000, data)}).status, 200);
        const QJsonObject got = pullAll(server, token).first().toObject();
        QCOMPARE(got.value("collection").toString(), QString("menu_items"));
        QCOMPARE(got.value("id").toString(), QString("item-1"));
        QCOMPARE(got.value("updatedAt").toVariant().toLongLong(), 1000);
        QCOMPARE(got.value("deleted").toBool(), false);
        // Comparing whole objects also requires the null "code" to be present, since a missing
        // member is not equal to a null one.
        QCOMPARE(got.value("data").toObject(), data);
    }

    // Two records share the id "dal" in different collections, so the test also shows that a
    // record is identified by collection and id together.
    void keepsTheNewestChangeOfEachRecord() {
        const QString token = owner("newest@spicehut.in");
        QCOMPARE(push(server, token,
                      {change("menu_items", "dal", 100, {{"name", "Dal A"}}),
                       change("categories", "dal", 100, {{"name", "Dal category"}}),
                       change("menu_items", "roti", 100, {{"name", "Roti"}})})
                     .status,
                 200);
        // The place of a device that has read all three records; the pulls below ask what is new
        // to it.
        const qint64 cursor = pull(server, token, "?since=0").next;

        // An older change loses; it changes nothing, not even the cursor.
        QCOMPARE(
            push(server, token, {change("menu_items", "dal", 50, {{"name", "Dal old"}})}).status,
            200);
        // The push was answered with 200 although its change lost, so an outdated change is no
        // error for the sender.
        QCOMPARE(pull(server, token, QString("?since=%1").arg(cursor)).changes.size(), 0);

        // An equal time goes to the incoming change; it moves past the cursor of devices that
        // already had the record.
        QCOMPARE(
            push(server, token, {change("menu_items", "dal", 100, {{"name", "Dal B"}})}).status,
            200);
        Page p = pull(server, token, QString("?since=%1").arg(cursor));
        QCOMPARE(p.changes.size(), 1);
        QCOMPARE(p.changes.first().toObject().value("data").toObject().value("name").toString(),
                 QString("Dal B"));

        // Within one batch the later of two equal times wins too; a newer deletion wins.
        QCOMPARE(push(server, token,
                      {change("menu_items", "roti", 300, {{"name", "Roti 1"}}),
                       change("menu_items", "roti", 300, {{"name", "Roti 2"}}),
                       change("menu_items", "dal", 200, {}, true)})
                     .status,
                 200);

        // A new device restores with one change per record, however often they changed.
        const QJsonArray all = pullAll(server, token);
        // Three records remain of the seven changes pushed: two named "dal" and one "roti".
        QCOMPARE(all.size(), 3);
        // The key joins collection and id; by id alone one "dal" would overwrite the other.
        QHash<QString, QJsonObject> byKey;
        for (const QJsonValue& v : all)
            byKey.insert(v.toObject().value("collection").toString() + "/" +
                             v.toObject().value("id").toString(),
                         v.toObject());
        // A deletion is kept as a change of its own, so devices that still have the record learn
        // that it is gone.
        QCOMPARE(byKey.value("menu_items/dal").value("deleted").toBool(), true);
        QCOMPARE(byKey.value("menu_items/dal").value("updatedAt").toInt(), 200);
        QCOMPARE(byKey.value("categories/dal").value("data").toObject().value("name").toString(),
                 QString("Dal category"));
        QCOMPARE(byKey.value("menu_items/roti").value("data").toObject().value("name").toString(),
                 QString("Roti 2"));
        // Oldest first: the category, untouched since the first push, comes first.
        QCOMPARE(all.first().toObject().value("collection").toString(), QString("categories"));
    }

    // Each row spoils one thing in an otherwise valid change and gives the exact message expected
    // for it.
    void refusesAMalformedBatchWhole_data() {
        QTest::addColumn<QJsonValue>("bad");
        QTest::addColumn<QString>("error");
        const QJsonObject good = change("bills", "b", 1, {{"total", 1}});
        // Returns a copy of the good change with one member replaced. Undefined stands for a
        // member that is missing altogether.
        const auto with = [&](const char* member, const QJsonValue& value) {
            QJsonObject c = good;
            if (value.isUndefined())
                c.remove(member);
            else
                c.insert(member, value);
            return QJsonValue(c);
        };
        const QString tail = ". Nothing of this batch was stored.";
        // The count in the message starts at 1, and the test puts the bad change after a good one,
        // so it is always number 2.
        const QString at = "Change 2 is not well formed: ";
        QTest::newRow("not an object") << QJsonValue("bills") << at + "it is not an object" + tail;
        QTest::newRow("no collection") << with("collection", QJsonValue::Undefined)
                                       << at + "\"collection\" must be a text" + tail;
        QTest::newRow("empty collection")
            << with("collection", "") << at + "\"collection\" must be a text" + tail;
        QTest::newRow("numeric id") << with("id", 7) << at + "\"id\" must be a text" + tail;
        QTest::newRow("time as text")
            << with("updatedAt", "1") << at + "\"updatedAt\" must be a whole number" + tail;
        // JSON has a single number type, so 1.5 arrives as a number and has to be told apart from
        // a whole one by its value.
        QTest::newRow("fractional time")
            << with("updatedAt", 1.5) << at + "\"updatedAt\" must be a whole number" + tail;
        QTest::newRow("deleted as text")
            << with("deleted", "yes") << at + "\"deleted\" must be true or false" + tail;
        QTest::newRow("data as list")
            << with("data", QJsonArray{1}) << at + "\"data\" must be an object" + tail;
        QTest::newRow("no data") << with("data", QJsonValue::Undefined)
                                 << at + "\"data\" must be an object" + tail;
    }
    void refusesAMalformedBatchWhole() {
        QFETCH(QJsonValue, bad);
        QFETCH(QString, error);
        // Rows get separate accounts, so the empty pull at the end speaks for that row alone.
        // Spaces in the row name become hyphens: "no data" gives malformed-no-data.
        const QString token = owner(
            QString("malformed-%1@spicehut.in").arg(QTest::currentDataTag()).replace(' ', '-'));
        // The valid change comes first on purpose: a server that stored changes while still
        // checking the batch would keep it.
        const ServerAnswer refused =
            push(server, token, {change("bills", "fine", 5, {{"total", 10}}), bad});
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.error(), error);
        // Not even the valid "fine" bill may be there.
        QCOMPARE(pullAll(server, token).size(), 0);
    }

    void refusesPushesWithoutAList() {
        const QString token = owner("nolist@spicehut.in");
        // Here the member exists but is a text; the next request leaves it out entirely.
        QCOMPARE(server.post("/sync/push", {{"changes", "none"}}, token).error(),
                 QString("The request needs a list of changes."));
        QCOMPARE(server.post("/sync/push", {}, token).status, 400);
        // Only an owner-level token syncs.
        QCOMPARE(server.get("/sync/pull?since=0").status, 401);
    }

    // Both accounts use the same collection and id, so the account is all that separates the two
    // records.
    void keepsAccountsApart() {
        const QString a = owner("apart-a@spicehut.in");
        const QString b = owner("apart-b@spicehut.in");
        QCOMPARE(
            push(server, a, {change("customers", "9876543210", 10, {{"name", "Rahul"}})}).status,
            200);
        // The same record id in another account is another record, and an older time there
        // does not lose against the first account's.
        QCOMPARE(push(server, b, {change("customers", "9876543210", 5, {{"name", "Someone else"}})})
                     .status,
                 200);
        const QJsonArray ofA = pullAll(server, a);
        // Time 5 is older than the 10 of the first account. Were the two compared, this push would
        // lose and the second account would be empty.
        const QJsonArray ofB = pullAll(server, b);
        QCOMPARE(ofA.size(), 1);
        QCOMPARE(ofB.size(), 1);
        QCOMPARE(ofA.first().toObject().value("data").toObject().value("name").toString(),
                 QString("Rahul"));
        QCOMPARE(ofB.first().toObject().value("data").toObject().value("name").toString(),
                 QString("Someone else"));
    }

    // Uses its own process because it stops the server, which the other tests still need.
    void aRestartKeepsAccountsSessionsAndChanges() {
        ServerProcess own({"--limit-per-address", "1000"});
        QVERIFY(own.start());
        const QString token = own.newOwner("restart@spicehut.in").value("token").toString();
        QCOMPARE(own.post("/staff/set",
                          {{"login", "9876509999"},
                           {"uid", "s1"},
                           {"name", "Ravi"},
                           {"role", "waiter"},
                           {"startPin", "1234"}},
                          token)
                     .status,
                 200);
        const QString staffToken =
            own.post("/staff/login", {{"login", "9876509999"}, {"pin", "1234"}})
                .json.value("token")
                .toString();
        QCOMPARE(push(own, token,
                      {change("bills", "b1", 1, {{"total", 100}}),
                       change("bills", "b2", 2, {{"total", 200}})})
                     .status,
                 200);
        const QString series = own.post("/devices/register", {{"id", "pc"}}, token)
                                   .json.value("deviceCode")
                                   .toString();
        // Taken before the stop, as a device would remember it while the server is away.
        const qint64 cursor = pull(own, token, "?since=0").next;

        // An exit code of 0 and the log line together show an orderly shutdown rather than a
        // crash.
        QCOMPARE(own.stop(), 0);
        QVERIFY(own.log().contains("kelvora-server stopped"));
        QVERIFY2(own.start(), qPrintable(own.log()));

        QCOMPARE(pullAll(own, token).size(), 2);
        QCOMPARE(own.post("/devices/register", {{"id", "pc"}}, token)
                     .json.value("deviceCode")
                     .toString(),
                 series);
        // "pc" already holds a series, so the next device gets B. A server that forgot its devices
        // would begin again at A.
        QCOMPARE(own.post("/devices/register", {{"id", "phone"}}, token)
                     .json.value("deviceCode")
                     .toString(),
                 QString("B"));
        // The staff token dates from before the stop, so changing the PIN with it proves that the
        // session survived.
        QCOMPARE(own.post("/staff/pin", {{"next", "5678"}}, staffToken).status, 200);
        QCOMPARE(own.post("/auth/login",
                          {{"email", "restart@spicehut.in"}, {"password", "secret-pass-1"}})
                     .status,
                 200);
        // The cursor keeps growing across the restart.
        QCOMPARE(push(own, token, {change("bills", "b3", 3, {{"total", 300}})}).status, 200);
        // Just b3 may appear. If numbering began again after a restart, b3 could land at or below
        // the old cursor and a device would never receive it.
        const Page later = pull(own, token, QString("?since=%1").arg(cursor));
        QCOMPARE(later.changes.size(), 1);
        QVERIFY(later.next > cursor);
    }
};

// Provides a main() with an event loop for sockets and processes but no GUI, so the tests run
// without a display.
QTEST_GUILESS_MAIN(TestServerSync)
#include "tst_serversync.moc"
