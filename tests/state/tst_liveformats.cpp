// The live relay's formats as the main device writes them and a client reads them back.
#include "state/appstate.h"
#include "state/livepush.h"
#include "state/livereceived.h"
#include "state/livesnapshot.h"
#include "state/ordercommand.h"
#include "support/kitchen.h"
#include "support/testcounter.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {
// The menu, categories and settings that the fixed counter has and nothing else.
void putFixedMenu(Db& db) {
    // The three deletes drop every row the new database may already hold, because the tests
    // compare the whole snapshot text and its digest. One leftover item, category or setting would
    // change both.
    db.exec("DELETE FROM menu_items");
    db.exec("DELETE FROM categories");
    db.exec("DELETE FROM settings");
    // The two items complement each other, so every nullable column is tested once filled and once
    // null: half_price is 120 here and unset for item 7, code is 12 here and NULL there, image and
    // image_b64 the other way round. Neither row names a uid, which the snapshot then shows as an
    // empty text.
    db.exec("INSERT INTO menu_items(id, name, price, gst, category, veg, half_price, in_stock, "
            "addons, image, code, image_b64) VALUES (3, 'Paneer Tikka', 220, 5, 'Starters', 1, "
            "120, 1, '[{\"n\":\"Cheese\",\"p\":30.0}]', NULL, 12, NULL)");
    db.exec("INSERT INTO menu_items(id, name, price, gst, category, veg, in_stock, addons, "
            "image, code, image_b64) VALUES (7, 'Masala Chai', 25.5, 0, 'Drinks', 0, 0, '[]', "
            "'chai.png', NULL, 'AAEC')");
    // Id order and sort order are opposite on purpose. Drinks has the lower id but sort 2, so a
    // snapshot that lists Starters first must have gone by the sort column.
    db.exec("INSERT INTO categories(id, name, sort, hidden) VALUES (1, 'Drinks', 2, 1)");
    db.exec("INSERT INTO categories(id, name, sort, hidden) VALUES (2, 'Starters', 1, 0)");
    // Of these five settings only four come out in the static snapshot; "grid" stays on the
    // device. The name with accented letters checks that text goes through as UTF-8, which is why
    // the value is converted with fromUtf8.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"tables", "12"},
                                                                    {"biz_name", "Café Ürün"},
                                                                    {"grid", "1"},
                                                                    {"tok_1000", "20250610:4"},
                                                                    {"kot", "0"}})
        db.exec("INSERT INTO settings(key, value) VALUES (?, ?)", {key, QString::fromUtf8(value)});
}

// A counter whose menu, categories and settings are exactly the ones the test puts in the file.
struct FixedCounter : TestCounter {
    FixedCounter() : TestCounter(putFixedMenu) {}
};

// Gives the digest as 32 lower-case hex digits of the raw bytes. It does not go through jsonMd5,
// so the two can be checked against each other.
QString md5Of(const QByteArray& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// Returns the names in the order the object holds them. The expected lists are not alphabetical
// and are compared element by element, so a member written at another position fails a test just
// as a missing one does.
QStringList memberNames(const Json& object) {
    QStringList names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names << fromUtf8(it.key());
    return names;
}

// For literals that are valid JSON. A mistyped literal makes Json::parse throw instead of giving a
// result to check.
Json parsed(const char* text) {
    return Json::parse(text);
}
} // namespace

// Tests both directions of the relay: buildStatic and buildDyn make the snapshot, composePush
// picks what to send, and parseSnapshot and OrderCommand::fromJson read what arrives. A slot whose
// name ends in _data fills the table for the slot of the same name, which Qt Test then runs once
// per row. Tests that need a counter make their own, so no state passes from one to the next.
class TestLiveFormats : public QObject {
    Q_OBJECT

private slots:
    // Compares bytes and not parsed values, because the version is a digest of the text. Another
    // member order, or 220 in place of 220.0, means the same to a reader but would give another
    // version.
    void staticSnapshotIsTheExactTextAndItsDigest() {
        FixedCounter counter;
        const Json snapshot = buildStatic(*counter.state);
        // The addons stay a text that itself holds JSON, hence the doubled escapes, while the
        // settings are a real object. Categories are written without their id, and the integer
        // price 220 from the table comes out as 220.0.
        const QByteArray body =
            R"({"items":[)"
            R"({"id":3,"uid":"","name":"Paneer Tikka","price":220.0,"gst":5,"category":"Starters","veg":1,)"
            "\"half_price\":120.0,\"in_stock\":1,"
            "\"addons\":\"[{\\\"n\\\":\\\"Cheese\\\",\\\"p\\\":30.0}]\","
            R"("image":null,"code":12,"image_b64":null},)"
            R"({"id":7,"uid":"","name":"Masala Chai","price":25.5,"gst":0,"category":"Drinks","veg":0,)"
            R"("half_price":null,"in_stock":0,"addons":"[]","image":"chai.png","code":null,)"
            R"("image_b64":"AAEC"}],)"
            R"("settings":{"tables":"12","kot":"0","biz_name":"Café Ürün","tok_1000":"20250610:4"},)"
            R"("categories":[{"name":"Starters","sort":1,"hidden":0},)"
            R"({"name":"Drinks","sort":2,"hidden":1}]})";
        // The digest is taken over the text without its "version" member, since a digest cannot
        // cover itself.
        const QString version = md5Of(body);
        // The digest of the text above, worked out apart from this program.
        QCOMPARE(version, QString("9c6eeb617728a1d79d94d26dd5ae46a4"));
        // mid(1) drops the opening brace so that the version can be put in front of the other
        // members: {"items":... becomes {"version":"9c6e...","items":....
        const QByteArray whole = "{\"version\":\"" + version.toLatin1() + "\"," + body.mid(1);
        QCOMPARE(QByteArray::fromStdString(snapshot.dump()), whole);
        // Parsing the text and digesting the result must lead to the same version. That holds only
        // if reading and writing keep the member order, the ".0" of 220.0 and the accented letters
        // as they were.
        QCOMPARE(jsonMd5(parsed(body.constData())), version);
    }

    // Changes one thing at a time and compares the version with the one just before it. A change
    // outside the snapshot must leave the version alone, a change inside it must not.
    void staticVersionFollowsEveryPart() {
        FixedCounter counter;
        const QString before = textMember(buildStatic(*counter.state), "version");
        // Two builds of an unchanged state must agree. If they did not, composePush would take the
        // menu for changed and send it again with each push.
        QCOMPARE(textMember(buildStatic(*counter.state), "version"), before);
        counter.state->setSetting("grid", "0"); // not a part of the snapshot
        QCOMPARE(textMember(buildStatic(*counter.state), "version"), before);
        counter.state->setSetting("biz_footer", "Come again");
        const QString afterSetting = textMember(buildStatic(*counter.state), "version");
        QVERIFY(afterSetting != before);
        // Item 7 was put in the file as out of stock, so this is a real change. The result is
        // compared with afterSetting and not with before, so the difference can come only from the
        // stock flag.
        counter.state->setInStock(*counter.state->menuItem(7), true);
        QVERIFY(textMember(buildStatic(*counter.state), "version") != afterSetting);
    }

    // Sets up three orders that differ in one respect each: table 4 has a printed ticket and a
    // later dish, 1001 has no ticket but a customer, and table 7 is already paid.
    void dynamicSnapshotHoldsTheRunningOrders() {
        TestCounter counter;
        AppState& state = *counter.state;
        state.saveLocal("device_name", "Counter 2");
        // A cart key is the item id times 1000 plus a part for the variant. Item 7 would give 7000
        // for the plain dish and 7001 for the second form used here, which the snapshot spells out
        // as a half portion without add-ons.
        const qint64 chai = state.menu().front().id * 1000;
        const qint64 other = state.menu().back().id * 1000 + 1;
        // The order of these three calls matters. The ticket is printed after the first dish and
        // before the second, so "sent" must hold only the two units of the first, while "lines"
        // holds both dishes.
        state.change(4, chai, 2);
        ticketPrinted(state, 4);
        state.change(4, other, 1);
        state.change(1001, chai, 1);
        state.customerOf(1001) = Customer{"Ravi", "9876543210", true};
        // The paid order has to disappear from "carts" and show up in the totals of "today"
        // instead.
        state.change(7, other, 1);
        state.pay(7, "Cash");
        AppliedRecord applied;
        applied.mark("pabc1", 3);

        const Json dyn = buildDyn(state, applied, RefusedRecord());
        QCOMPARE(memberNames(dyn), QStringList({"carts", "applied", "refused", "appVersion",
                                                "mainId", "mainName", "today"}));
        // Places are listed as 4, then 1001; sorted as text, "1001" would come first. Table 7 is
        // gone because it was paid.
        QCOMPARE(memberNames(dyn["carts"]), QStringList({"4", "1001"}));
        const Json& table = dyn["carts"]["4"];
        // Table 4 has no customer, and the member is then absent instead of null or empty. The
        // same rule is checked the other way round for "sent" at 1001.
        QCOMPARE(memberNames(table),
                 QStringList({"order", "lines", "dishes", "state", "since", "rounds", "sent"}));
        QCOMPARE(table["order"], Json(toUtf8(state.orderAt(4)->uid)));
        // The dishes by uid, for a device whose own menu has other keys.
        QCOMPARE(table["dishes"][std::to_string(other)],
                 (Json{{"uid", toUtf8(state.menu().back().uid)}, {"half", true}, {"addons", 0}}));
        // Lines minus sent is what the kitchen still lacks: 2 - 2 = 0 of the first dish and 1 - 0
        // = 1 of the other.
        QCOMPARE(table["lines"], (Json{{std::to_string(chai), 2}, {std::to_string(other), 1}}));
        QCOMPARE(table["sent"], (Json{{std::to_string(chai), 2}}));
        QCOMPARE(table["state"], Json("cooking"));
        QCOMPARE(table["rounds"], Json(1));
        QCOMPARE(table["since"].get<qint64>(), state.sinceOf(4));
        const Json& token = dyn["carts"]["1001"];
        QCOMPARE(token["state"], Json("new"));
        // With no ticket printed the member is left out altogether; an empty object would be a
        // failure here.
        QVERIFY(!token.contains("sent"));
        QCOMPARE(token["customer"],
                 (Json{{"name", "Ravi"}, {"phone", "9876543210"}, {"regular", true}}));
        QCOMPARE(dyn["applied"], (Json{{"pabc1", 3}}));
        QCOMPARE(dyn["appVersion"], Json("1.0.0"));
        QCOMPARE(dyn["mainId"], Json(toUtf8(state.deviceId())));
        QCOMPARE(dyn["mainName"], Json("Counter 2"));
        // Every payment mode is listed even though only cash was taken today, so a reader finds
        // UPI, Card and Online without testing for them.
        QCOMPARE(memberNames(dyn["today"]),
                 QStringList({"total", "count", "Cash", "UPI", "Card", "Online"}));
        // The amount depends on the sample menu, so it is only required to be above zero. With a
        // single cash bill the total must equal the cash figure exactly.
        QCOMPARE(dyn["today"]["count"], Json(1));
        QVERIFY(dyn["today"]["Cash"].get<double>() > 0);
        QCOMPARE(dyn["today"]["total"], dyn["today"]["Cash"]);
    }

    // Each row gives what the previous push left behind and the members the next body must have,
    // in order. In these rows keepsAlive is true exactly when the body carries "dyn" or "beat".
    void pushCarriesOnlyWhatChanged_data() {
        QTest::addColumn<QString>("lastStatic");
        QTest::addColumn<QString>("lastDyn");
        QTest::addColumn<qint64>("sinceBeatMs");
        QTest::addColumn<qint64>("ackId");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<bool>("keepsAlive");
        const QString sv = "S1";
        // The digest of the same orders object that the test passes to composePush, so a row with
        // dv means that the orders are unchanged. Any other text, such as "old" or an empty one,
        // means that they changed.
        const QString dv = jsonMd5(Json{{"carts", Json::object()}});
        // Empty last values match no version, so both parts go out. No beat is added, although the
        // push keeps the connection alive, because "dyn" already does that.
        QTest::newRow("first push")
            << ""
            << "" << qint64(0) << qint64(0) << QStringList{"static", "dyn", "mainId"} << true;
        // This row and the next fix the limit: at exactly 30,000 ms no beat is due yet, one
        // millisecond later it is.
        QTest::newRow("nothing new, beat recent")
            << sv << dv << qint64(30'000) << qint64(0) << QStringList{"mainId"} << false;
        QTest::newRow("nothing new, beat due")
            << sv << dv << qint64(30'001) << qint64(0) << QStringList{"beat", "mainId"} << true;
        // A non-zero ackId adds "ack" between the orders and the main device's id; the other rows
        // pass 0 and must not have the member.
        QTest::newRow("orders changed, with ack") << sv << "old" << qint64(0) << qint64(17)
                                                  << QStringList{"dyn", "ack", "mainId"} << true;
        // A new menu alone does not count as a sign of life: "static" is sent, yet keepsAlive
        // stays false.
        QTest::newRow("menu changed")
            << "S0" << dv << qint64(5) << qint64(0) << QStringList{"static", "mainId"} << false;
    }
    void pushCarriesOnlyWhatChanged() {
        QFETCH(QString, lastStatic);
        QFETCH(QString, lastDyn);
        QFETCH(qint64, sinceBeatMs);
        QFETCH(qint64, ackId);
        QFETCH(QStringList, members);
        QFETCH(bool, keepsAlive);
        const Json statics{{"version", "S1"}, {"items", Json::array()}};
        const Json dyn{{"carts", Json::object()}};
        const qint64 now = 1'000'000;
        // The third argument is the record of the last push: static version, digest of the orders,
        // time of the last beat. The time is worked out back from now, so a row with 30'001 gives
        // 969'999.
        const LivePush push =
            composePush(statics, dyn, {lastStatic, lastDyn, now - sinceBeatMs}, now, ackId, "dev1");
        QCOMPARE(memberNames(push.body), members);
        QCOMPARE(push.keepsAlive, keepsAlive);
        QCOMPARE(push.body["mainId"], Json("dev1"));
        if (ackId)
            QCOMPARE(push.body["ack"], Json(ackId));
        if (push.body.contains("beat"))
            QCOMPARE(push.body["beat"], Json(true));
        // Both values describe the current state in every row, also when the body leaves that part
        // out. They have the same form as the first two entries of the record of the last push.
        QCOMPARE(push.staticVersion, QString("S1"));
        QCOMPARE(push.dynHash, jsonMd5(dyn));
    }

    // A missing or null list means no commands, and a stray entry is passed over so that the
    // commands around it still arrive. Only a member that is not a list at all fails the whole
    // answer.
    void pushAnswerCommands_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("absent") << QByteArray("{}") << 0;
        QTest::newRow("null") << QByteArray(R"({"commands":null})") << 0;
        QTest::newRow("two, a stray number skipped")
            << QByteArray(R"({"commands":[{"id":1},5,{"id":2}]})") << 2;
        QTest::newRow("not a list") << QByteArray(R"({"commands":"x"})") << -1;
    }
    void pushAnswerCommands() {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        const auto commands = pushCommands(Json::parse(answer.toStdString()));
        // The value is read only when the result is ok. A size is never negative, so -1 cannot be
        // mistaken for a count.
        QCOMPARE(commands.ok() ? static_cast<int>(commands.value->size()) : -1, count);
        if (!commands.ok())
            QCOMPARE(commands.error, QString("\"commands\" is not a list"));
    }

    // "text" is the command as it arrives and "written" is the same command as toJson writes it.
    // Where the two differ, the row shows a default filled in or a member dropped.
    void commandsAreReadIntoIntegers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written"); // the command written back by this program
        // "id", "by", "role" and "login" are read but not written back, while "cid" and "seq" are
        // kept at the end.
        QTest::newRow("add")
            << QByteArray(
                   R"({"type":"add","table":4,"order":"o1","actor":"s1",)"
                   R"("item":{"uid":"u7","half":true,"addons":3},"delta":-1,)"
                   R"("cid":"pk1","seq":9,"id":31,"by":"Asha","role":"waiter","login":"s1"})")
            << QByteArray(R"({"type":"add","table":4,"order":"o1","actor":"s1",)"
                          R"("item":{"uid":"u7","half":true,"addons":3},"delta":-1,)"
                          R"("cid":"pk1","seq":9})");
        // An item may leave out "half" and "addons"; they are read as false and 0 and written out
        // in full. "opens" survives the round trip here and is not added to the row above, which
        // lacks it.
        QTest::newRow("add that opens the order")
            << QByteArray(R"({"type":"add","table":7,"order":"n7","opens":true,)"
                          R"("item":{"uid":"u1"},"delta":1})")
            << QByteArray(R"({"type":"add","table":7,"order":"n7","opens":true,)"
                          R"("item":{"uid":"u1","half":false,"addons":0},"delta":1})");
        QTest::newRow("cancel")
            << QByteArray(R"({"type":"cancel","table":1002,"order":"o2","item":{"uid":"u3"},)"
                          R"("pinHash":"ab"})")
            << QByteArray(R"({"type":"cancel","table":1002,"order":"o2",)"
                          R"("item":{"uid":"u3","half":false,"addons":0},"pinHash":"ab"})");
        QTest::newRow("discount") << QByteArray(R"({"type":"discount","table":5,"order":"o5",)"
                                                R"("discount":{"percent":true,"value":12.5}})")
                                  << QByteArray(R"({"type":"discount","table":5,"order":"o5",)"
                                                R"("discount":{"percent":true,"value":12.5}})");
        // Null is a value of its own here: it takes the discount away, and it must be written back
        // as null and not dropped.
        QTest::newRow("discount removed")
            << QByteArray(R"({"type":"discount","table":5,"order":"o5","discount":null})")
            << QByteArray(R"({"type":"discount","table":5,"order":"o5","discount":null})");
        QTest::newRow("move") << QByteArray(R"({"type":"move","table":4,"order":"o4","to":9})")
                              << QByteArray(R"({"type":"move","table":4,"order":"o4","to":9})");
        QTest::newRow("ref")
            << QByteArray(R"({"type":"ref","table":3001,"order":"o6","ref":"ZX-1"})")
            << QByteArray(R"({"type":"ref","table":3001,"order":"o6","ref":"ZX-1"})");
        // The number 1 is not accepted as true, so the guest does not become a regular. The
        // missing phone turns into an empty text.
        QTest::newRow("cust, regular only when true")
            << QByteArray(R"({"type":"cust","table":2,"customer":{"name":"Ravi","regular":1}})")
            << QByteArray(
                   R"({"type":"cust","table":2,"customer":{"name":"Ravi","phone":"","regular":false}})");
        // The lines keep the order they were sent in. 7000 stays ahead of 3011, which sorting by
        // number or by text would turn round.
        QTest::newRow("cart")
            << QByteArray(R"({"type":"cart","table":3001,"lines":{"7000":2,"3011":1}})")
            << QByteArray(R"({"type":"cart","table":3001,"lines":{"7000":2,"3011":1}})");
        // A cart without lines is valid, and "lines" is still written as an empty object.
        QTest::newRow("cart with customer")
            << QByteArray(
                   R"({"type":"cart","table":5,"lines":{},"customer":{"phone":"98","regular":true}})")
            << QByteArray(
                   R"({"type":"cart","table":5,"lines":{},"customer":{"name":"","phone":"98","regular":true}})");
        QTest::newRow("state") << QByteArray(R"({"type":"state","table":6,"state":"billreq"})")
                               << QByteArray(R"({"type":"state","table":6,"state":"billreq"})");
        QTest::newRow("hold") << QByteArray(R"({"type":"hold","table":6,"cid":"p2","seq":1})")
                              << QByteArray(R"({"type":"hold","table":6,"cid":"p2","seq":1})");
        // The raw strings need the delimiter j because the payment mode ends in a bracket followed
        // by a quote, which would close a plain raw string in the middle of the command.
        QTest::newRow("pay")
            << QByteArray(R"j({"type":"pay","table":4001,"mode":"Online (Zomato)","total":1180})j")
            << QByteArray(R"j({"type":"pay","table":4001,"mode":"Online (Zomato)","total":1180})j");
    }
    void commandsAreReadIntoIntegers() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto command = OrderCommand::fromJson(Json::parse(text.toStdString()));
        // Stops with the reader's own reason if the command is refused, before the next line uses
        // its value.
        QVERIFY2(command.ok(), qPrintable(command.error));
        // Comparing the written bytes also catches a whole number that was read as a
        // floating-point one, since -1 would then come out as -1.0.
        QCOMPARE(QByteArray::fromStdString(command.value->toJson().dump()), written);
    }

    // Checks the fields of the command directly, because toJson leaves out the id, name, role and
    // login, and a round trip could not show whether they were read.
    void relayMembersAreRead() {
        const auto command = OrderCommand::fromJson(parsed(
            R"({"type":"cart","table":3001,"lines":{"7000":2,"3011":1},"cid":"pk1","seq":4,"id":31,"by":"Asha","role":"cashier","login":"s9"})"));
        QVERIFY(command.ok());
        const OrderCommand& c = *command.value;
        QCOMPARE(c.kind, OrderCommand::Kind::Cart);
        QCOMPARE(c.place, Place(3001));
        QCOMPARE(c.lines.size(), std::size_t(2));
        QCOMPARE(c.lines.value(7000), 2);
        QCOMPARE(c.lines.value(3011), 1);
        QCOMPARE(c.lines.begin()->first, 7000); // in the order sent
        QCOMPARE(c.cid, QString("pk1"));
        QCOMPARE(c.seq, std::optional<qint64>(4));
        QCOMPARE(c.id, 31);
        QCOMPARE(c.by, QString("Asha"));
        QCOMPARE(c.role, QString("cashier"));
        QCOMPARE(c.login, QString("s9"));
    }

    // Each row breaks one thing and expects the complete message, so the message has to name the
    // member at fault and, where there is one, quote the offending value.
    void malformedCommandsAreRefusedWithTheReason_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not an object") << QByteArray("[1]") << "The command is not an object";
        QTest::newRow("no type") << QByteArray(R"({"table":4})")
                                 << "The command's \"type\" is missing or not a text";
        QTest::newRow("unknown type")
            << QByteArray(R"({"type":"dance","table":4})") << "\"dance\" is not a command type";
        QTest::newRow("no table") << QByteArray(R"({"type":"hold"})")
                                  << "The command has no \"table\"";
        QTest::newRow("table as text") << QByteArray(R"({"type":"hold","table":"4"})")
                                       << "The command's \"table\" is not a whole number";
        QTest::newRow("add without delta")
            << QByteArray(R"({"type":"add","table":4,"item":{"uid":"u1"}})")
            << "The command has no \"delta\"";
        // A cart key is no substitute for the item: it is built from the sender's own menu, where
        // the same number can stand for another dish. The uid identifies the dish on either side.
        QTest::newRow("add by cart key")
            << QByteArray(R"({"type":"add","table":4,"key":12000,"delta":1})")
            << "The command has no \"item\"";
        QTest::newRow("item without uid")
            << QByteArray(R"({"type":"add","table":4,"item":{"half":true},"delta":1})")
            << "The command's item has no uid";
        QTest::newRow("cancel without PIN hash")
            << QByteArray(R"({"type":"cancel","table":4,"item":{"uid":"u1"}})")
            << "The command's \"pinHash\" is missing or not a text";
        QTest::newRow("cust without customer")
            << QByteArray(R"({"type":"cust","table":4})") << "The command has no \"customer\"";
        QTest::newRow("customer not an object")
            << QByteArray(R"({"type":"cust","table":4,"customer":"Ravi"})")
            << "\"customer\" is not an object";
        // The whole key has to be a number. "12x" must not pass as 12.
        QTest::newRow("cart key not a number")
            << QByteArray(R"({"type":"cart","table":4,"lines":{"12x":1}})")
            << "The cart key \"12x\" in \"lines\" is not a number";
        // A quantity in quotes is refused, not converted; the same goes for "table", "total" and
        // "seq" in other rows.
        QTest::newRow("cart quantity as text")
            << QByteArray(R"({"type":"cart","table":4,"lines":{"12000":"2"}})")
            << "The quantity of cart key 12000 in \"lines\" is not a whole number";
        QTest::newRow("cart lines as list")
            << QByteArray(R"({"type":"cart","table":4,"lines":[1]})")
            << "\"lines\" is not an object";
        QTest::newRow("unknown state")
            << QByteArray(R"({"type":"state","table":4,"state":"eaten"})")
            << "\"eaten\" is not an order state";
        QTest::newRow("unknown payment mode")
            << QByteArray(R"({"type":"pay","table":4,"mode":"Cheque"})")
            << "\"Cheque\" is not a payment mode";
        QTest::newRow("total as text")
            << QByteArray(R"({"type":"pay","table":4,"mode":"Cash","total":"5"})")
            << "The command's \"total\" is not a whole number";
        QTest::newRow("discount without amount")
            << QByteArray(R"({"type":"discount","table":4,"discount":{"percent":true}})")
            << "\"discount\" has no amount";
        QTest::newRow("move without a table")
            << QByteArray(R"({"type":"move","table":4})") << "The command has no \"to\"";
        QTest::newRow("seq as text") << QByteArray(R"({"type":"hold","table":4,"seq":"3"})")
                                     << "The command's \"seq\" is not a whole number";
    }
    void malformedCommandsAreRefusedWithTheReason() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const auto command = OrderCommand::fromJson(Json::parse(text.toStdString()));
        QVERIFY(!command.ok());
        QCOMPARE(command.error, error);
    }

    // The menu part may come under "static" or spread out beside "carts". Both layouts go through
    // the same checks, so they must read alike.
    void snapshotIsReadWithStaticUnderItsMember_data() {
        QTest::addColumn<bool>("topLevel");
        QTest::newRow("under \"static\"") << false;
        QTest::newRow("at the top level") << true;
    }
    void snapshotIsReadWithStaticUnderItsMember() {
        QFETCH(bool, topLevel);
        FixedCounter counter;
        const Json statics = buildStatic(*counter.state);
        Json answer = parsed(R"({"carts":{"4":{"lines":{"3000":2,"3011":1},"state":"cooking",)"
                             R"("since":1700000000000,"rounds":1,"sent":{"3000":2}},)"
                             R"("1002":{"lines":{"7000":1},"state":"new","since":5,"rounds":0,)"
                             R"("customer":{"name":"Ravi","phone":"98","regular":true}}},)"
                             R"("applied":{"pk1":7,"pk2":"x"},"today":{"total":500.5,"count":2},)"
                             R"("mainName":"Counter","ageMs":95000,"mainBattery":41,)"
                             R"("mainCharging":true})");
        // The version stands at the top level in both layouts, which is why the loop below skips
        // it.
        answer["version"] = statics["version"];
        if (topLevel) {
            for (auto it = statics.begin(); it != statics.end(); ++it)
                if (it.key() != "version")
                    answer[it.key()] = *it;
        } else {
            answer["static"] = statics;
        }
        const auto snapshot = parseSnapshot(answer);
        QVERIFY(snapshot.ok());
        const ReceivedSnapshot& s = *snapshot.value;
        // Nothing is reported, although "pk2" in "applied" carries a text in place of a number.
        // That entry is simply not counted, as the check for 0 further down shows.
        QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join('\n')));
        QVERIFY(s.statics);
        QCOMPARE(s.statics->items.size(), std::size_t(2));
        QCOMPARE(s.statics->items[0].id, 3);
        QCOMPARE(s.statics->items[0].halfPrice, std::optional<double>(120));
        // The add-ons travel as a text holding JSON and arrive here as a list with one entry.
        QCOMPARE(s.statics->items[0].addons.size(), std::size_t(1));
        QCOMPARE(s.statics->items[1].imageB64, std::optional<QString>("AAEC"));
        QVERIFY(!s.statics->items[1].inStock);
        QCOMPARE(s.statics->categories.size(), std::size_t(2));
        // The snapshot carries no category ids, so the reader numbers them by position. Drinks is
        // second and gets 2, although its id in the main device's file is 1.
        QCOMPARE(s.statics->categories[1].id, 2);
        QCOMPARE(s.statics->categories[1].name, QString("Drinks"));
        QVERIFY(s.statics->categories[1].hidden);
        QCOMPARE(s.statics->settings.value("biz_name"), QString("Café Ürün"));
        QCOMPARE(s.version, textMember(statics, "version"));
        QCOMPARE(s.ageMs, 95000);
        QCOMPARE(s.mainName, QString("Counter"));
        QCOMPARE(s.mainBattery, std::optional<int>(41));
        QVERIFY(s.mainCharging);
        QVERIFY(s.today);
        QCOMPARE(s.today->value("total"), 500.5);
        QCOMPARE(s.applied.of("pk1"), 7);
        QCOMPARE(s.applied.of("pk2"), 0);
        QCOMPARE(s.carts.size(), std::size_t(2));
        const ReceivedOrder& table = *s.carts.get(4);
        QCOMPARE(table.lines.value(3000), 2);
        QCOMPARE(table.lines.value(3011), 1);
        // "sent" is optional: set for table 4, unset and not merely empty for 1002, whose order
        // came without the member.
        QVERIFY(table.sent);
        QCOMPARE(table.sent->value(3000), 2);
        QCOMPARE(table.state, std::optional<QString>("cooking"));
        QCOMPARE(table.since, std::optional<qint64>(1'700'000'000'000));
        QCOMPARE(table.rounds, std::optional<qint64>(1));
        QVERIFY(!table.customer);
        const ReceivedOrder& token = *s.carts.get(1002);
        QVERIFY(!token.sent);
        QVERIFY(token.customer);
        QCOMPARE(token.customer->phone, QString("98"));
        QVERIFY(token.customer->regular);
    }

    // A snapshot without a menu part leaves statics unset. This is different from an empty menu,
    // which would tell the client to drop its items. The version is still read.
    void snapshotWithoutMenuKeepsTheClientsMenu() {
        const auto snapshot = parseSnapshot(parsed(R"({"version":"abc","carts":{},"ageMs":10})"));
        QVERIFY(snapshot.ok());
        QVERIFY(!snapshot.value->statics);
        QCOMPARE(snapshot.value->version, QString("abc"));
        QVERIFY(!snapshot.value->mainBattery);
        QVERIFY(!snapshot.value->today);
    }

    // One bad part costs only itself. Where a row also holds a good order for place 5, that order
    // must still arrive, and the reason for the gap is noted in problems.
    void malformedPartsOfASnapshotAreLeftOut_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<qint64>>("places");
        QTest::addColumn<QString>("problem");
        QTest::newRow("place not a number")
            << QByteArray(R"({"carts":{"T4":{"lines":{"1000":1}},"5":{"lines":{"1000":1}}}})")
            << QList<qint64>{5} << "The place \"T4\" is not a number";
        QTest::newRow("cart key not a number")
            << QByteArray(R"({"carts":{"4":{"lines":{"x":1}},"5":{"lines":{"1000":1}}}})")
            << QList<qint64>{5}
            << "The order of place 4 is left out: The cart key \"x\" in \"lines\" is not a number";
        QTest::newRow("order not an object")
            << QByteArray(R"({"carts":{"4":7,"5":{"lines":{"1000":1}}}})") << QList<qint64>{5}
            << "The order of place 4 is left out: it is not an object";
        // A bad quantity in "sent" drops the whole order even though its lines are valid, so no
        // order is shown with half of its kitchen state.
        QTest::newRow("sent quantity as text")
            << QByteArray(R"({"carts":{"4":{"lines":{"1000":1},"sent":{"1000":"1"}}}})")
            << QList<qint64>{}
            << "The order of place 4 is left out: The quantity of cart key 1000 in \"sent\" is "
               "not a whole number";
        QTest::newRow("carts not an object")
            << QByteArray(R"({"carts":[1]})") << QList<qint64>{} << "\"carts\" is not an object";
        // The item has no name to quote, hence the two spaces in the message. Only the beginning
        // is given, because the test compares problems by prefix.
        QTest::newRow("item without a name")
            << QByteArray(R"({"static":{"items":[{"id":1,"price":5}]},"carts":{}})")
            << QList<qint64>{} << "Menu item  left out:";
    }
    void malformedPartsOfASnapshotAreLeftOut() {
        QFETCH(QByteArray, text);
        QFETCH(QList<qint64>, places);
        QFETCH(QString, problem);
        const auto snapshot = parseSnapshot(Json::parse(text.toStdString()));
        QVERIFY(snapshot.ok());
        QList<qint64> got;
        for (const auto& [place, order] : snapshot.value->carts)
            got << place;
        QCOMPARE(got, places);
        // The count is checked first: it makes sure that the bad part is reported once and that
        // the index below exists.
        QCOMPARE(snapshot.value->problems.size(), 1);
        QVERIFY2(snapshot.value->problems[0].startsWith(problem),
                 qPrintable(snapshot.value->problems[0]));
    }

    // A pushed snapshot may not set a phone's own settings: its server address, its tokens, its
    // role. Only the shared ones are taken.
    void aSnapshotSetsOnlyTheSharedSettings_data() {
        QTest::addColumn<QString>("key");
        for (const char* key : {"api_url", "staff_token", "cloud_token", "hub_mode", "staff_role"})
            QTest::newRow(key) << QString(key);
    }
    void aSnapshotSetsOnlyTheSharedSettings() {
        QFETCH(QString, key);
        Json settings = {{"biz_name", "Spice Hut"}};
        // The value is the same for each key, so what is refused depends on the name of the
        // setting. "biz_name" beside it shows that a refused setting does not take the others with
        // it.
        settings[key.toStdString()] = "https://elsewhere.example";
        const auto snapshot = parseSnapshot(
            Json{{"static", {{"version", "v1"}, {"items", Json::array()}, {"settings", settings}}},
                 {"carts", Json::object()}});
        QVERIFY(snapshot.ok());
        QCOMPARE(snapshot.value->statics->settings.value("biz_name"), QString("Spice Hut"));
        QVERIFY(!snapshot.value->statics->settings.contains(key));
        // Exactly one problem may be reported, the refused key; the shared setting must not raise
        // one.
        QCOMPARE(
            snapshot.value->problems,
            QStringList{QString("The setting \"%1\" is not one a main device shares").arg(key)});
    }

    // A wrong outermost type is the case that fails the whole snapshot. Faults further inside
    // leave the result ok and are listed in problems.
    void snapshotThatIsNoObjectIsRefused() {
        const auto snapshot = parseSnapshot(parsed("[]"));
        QVERIFY(!snapshot.ok());
        QCOMPARE(snapshot.error, QString("The snapshot is not an object"));
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it; without that include the test would not link.
QTEST_MAIN(TestLiveFormats)
#include "tst_liveformats.moc"
