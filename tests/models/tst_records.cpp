/*
 * Checks how database rows, settings and JSON text turn into the app's records and back: menu
 * items, bills, categories, staff, the business, the cart and date-times. Two builders supply a
 * complete, readable row, and a test changes or removes single columns before calling fromMap, so
 * a result can be traced to that column. Slots ending in _data fill a table that the slot of the
 * same name runs through once per row. The remaining slots check round trips, exact output text,
 * and which input is defaulted, dropped or refused with a RecordError.
 */
#include "models/bill.h"
#include "models/business.h"
#include "models/cart.h"
#include "models/category.h"
#include "models/datetimetext.h"
#include "models/menuitem.h"
#include "models/staff.h"

#include <QtTest>

namespace {
// Integers are given as 64-bit values and the price as a double, because reading depends on the
// stored type: text in price or a real in gst is refused below. The null columns are ones an item
// can do without.
Row itemRow() {
    return Row{{"id", 7LL},
               {"name", "Veg Burger"},
               {"price", 80.0},
               {"gst", 5LL},
               {"category", "Snacks"},
               {"veg", 1LL},
               {"half_price", QVariant()},
               {"in_stock", 1LL},
               {"addons", "[]"},
               {"image", QVariant()},
               {"code", QVariant()},
               {"image_b64", QVariant()}};
}
// The two lines mix a real price (100.0) with an integer one (5), and both must read. Their
// quantities, 2 and 3, give the item count of 5 expected in billRecordFromRow.
Row billRow() {
    return Row{{"fy", "25-26"},
               {"series", "B"},
               {"seq", 12LL},
               {"table_id", 1003LL},
               {"mode", "UPI"},
               {"sub", 200.0},
               {"tax", 10.0},
               {"service", 0.0},
               {"round", 0.0},
               {"total", 210LL},
               {"discount", 0.0},
               {"lines", R"([{"n":"Tea","q":2,"p":100.0,"g":5},{"n":"Bun","q":3,"p":5,"g":0}])"},
               {"cust_name", "Asha"},
               {"cust_phone", "98450"},
               {"created_at", "2025-06-10T14:03:22.123"},
               {"platform_id", ""}};
}
} // namespace

// QtTest finds the tests as private slots, so a new test must stand under that heading to be run.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void menuItemReadingRules_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expect"); // field=value as read
        QTest::newRow("in_stock null reads in stock") << "in_stock" << QVariant() << "inStock=1";
        // A leading '-' tells the test to remove the column instead of setting it; the value in
        // such a row is not used.
        QTest::newRow("in_stock absent reads in stock") << "-in_stock" << QVariant() << "inStock=1";
        QTest::newRow("in_stock 0") << "in_stock" << QVariant(0LL) << "inStock=0";
        // Of the stored numbers only 1 is expected to mean in stock, so this is no plain non-zero
        // test; null or absent counts as in stock.
        QTest::newRow("in_stock 2 is not 1") << "in_stock" << QVariant(2LL) << "inStock=0";
        QTest::newRow("veg 0 reads non-veg") << "veg" << QVariant(0LL) << "veg=0";
        QTest::newRow("addons empty text") << "addons" << QVariant(QString()) << "addons=0";
        QTest::newRow("addons null") << "addons" << QVariant() << "addons=0";
        QTest::newRow("addons absent") << "-addons" << QVariant() << "addons=0";
        QTest::newRow("addons two")
            << "addons" << QVariant(R"([{"n":"Cheese","p":20},{"n":"Egg","p":12.5}])")
            << "addons=2";
        QTest::newRow("integer price widened") << "price" << QVariant(80LL) << "price=80";
        QTest::newRow("integer half price widened") << "half_price" << QVariant(45LL) << "half=45";
        QTest::newRow("half price null") << "half_price" << QVariant() << "half=none";
        QTest::newRow("code") << "code" << QVariant(12LL) << "code=12";
    }
    void menuItemReadingRules() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, expect);
        Row row = itemRow();
        if (column.startsWith('-'))
            row.remove(column.mid(1));
        else
            row[column] = value;
        const MenuItem m = MenuItem::fromMap(row);
        // Turning each field into text lets one table cover flags, counts, prices and optional
        // values. An unset optional becomes "none" and is not dereferenced.
        const QMap<QString, QString> seen{
            {"inStock", QString::number(m.inStock)},
            {"veg", QString::number(m.veg)},
            {"addons", QString::number(m.addons.size())},
            {"price", QString::number(m.price)},
            {"half", m.halfPrice ? QString::number(*m.halfPrice) : "none"},
            {"code", m.code ? QString::number(*m.code) : "none"}};
        // For "addons=2" the field is "addons", and its text in seen must be "2". A field name
        // that seen lacks gives empty text, so a misspelt expectation fails instead of passing
        // unnoticed.
        const QString field = expect.section('=', 0, 0);
        QCOMPARE(field + '=' + seen.value(field), expect);
    }

    void unreadableRowsFail_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value"); // invalid: remove the column
        QTest::addColumn<QString>("message");
        QTest::newRow("item without name") << "item"
                                           << "name" << QVariant() << "\"name\" is missing";
        QTest::newRow("item price as text")
            << "item"
            << "price" << QVariant("80") << "\"price\" is not a number";
        QTest::newRow("item gst as real") << "item"
                                          << "gst" << QVariant(5.5) << "\"gst\" is not an integer";
        QTest::newRow("item addons not JSON") << "item"
                                              << "addons" << QVariant("{oops") << "add-ons";
        // Well-formed JSON is not enough: an add-on that lacks its "p" makes the whole item
        // unreadable instead of being skipped.
        QTest::newRow("item addon without price")
            << "item"
            << "addons" << QVariant(R"([{"n":"x"}])") << "add-ons";
        QTest::newRow("bill without fy") << "bill"
                                         << "fy" << QVariant() << "\"fy\" is missing";
        QTest::newRow("bill line q as real")
            << "bill"
            << "lines" << QVariant(R"([{"n":"Tea","q":2.5,"p":1,"g":5}])") << "bill lines";
        QTest::newRow("bill bad date") << "bill"
                                       << "created_at" << QVariant("10/06/2025") << "date-time";
    }
    void unreadableRowsFail() {
        QFETCH(QString, record);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        Row row = record == "item" ? itemRow() : billRow();
        // An invalid QVariant stands for removal here, so this table cannot express a column that
        // is present but null.
        if (value.isValid())
            row[column] = value;
        else
            row.remove(column);
        try {
            if (record == "item")
                MenuItem::fromMap(row);
            else
                BillRecord::fromMap(row);
            // Reached only if fromMap accepted the row; without it a missing exception would pass
            // as success.
            QFAIL("the row was read");
        } catch (const RecordError& e) {
            // The expected message is only a part of the full text, and the full text is shown
            // when it does not match.
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }

    void menuItemToMapWritesColumnsInOrder() {
        Row row = itemRow();
        row["addons"] = R"([{"n":"Cheese","p":20}])";
        row["half_price"] = 45LL;
        const MenuItem m = MenuItem::fromMap(row);
        const Row out = m.toMap();
        // Equal counts together with every listed column being found leave no room for an extra
        // column in the output.
        QCOMPARE(QStringList(out.keys()).size(), menuItemColumns().size());
        for (const QString& c : menuItemColumns())
            QVERIFY2(out.contains(c), qPrintable(c));
        QVERIFY(!out.contains("id") && !out.contains("uid") && !out.contains("updated_at"));
        // The add-on price came in as the integer 20 and goes out as 20.0, since prices are
        // written as reals.
        QCOMPARE(out["addons"].toString(), R"([{"n":"Cheese","p":20.0}])");
        QCOMPARE(out["half_price"].toDouble(), 45.0);
        QCOMPARE(out["veg"].toInt(), 1);
        QVERIFY(out["code"].isNull());

        // Changing a copy leaves m with its add-on. An empty list must be written as "[]", not as
        // null or empty text.
        MenuItem plain = m;
        plain.addons.clear();
        QCOMPARE(plain.toMap()["addons"].toString(), "[]");
        QCOMPARE(m.copyWith(false).inStock, false);
        QCOMPARE(m.copyWith(false).name, m.name);
    }

    void billLinesJsonKeepsMemberOrder() {
        const std::vector<BillLine> lines{{"Tea", 2, 100, 5}, {"Naan (Half) + Butter", 1, 22.5, 0}};
        const QString text = billLinesToJson(lines);
        // The comparison is on exact text, so the member order n, q, p, g counts, and so does the
        // form of numbers: a price of 100 becomes 100.0 while quantity and GST stay integers.
        QCOMPARE(
            text,
            R"([{"n":"Tea","q":2,"p":100.0,"g":5},{"n":"Naan (Half) + Butter","q":1,"p":22.5,"g":0}])");
        QCOMPARE(billLinesFromJson(text), lines);
    }

    void billRecordFromRow() {
        Row row = billRow();
        // Null in these three columns must read as zero or empty text and not make the bill
        // unreadable.
        row["discount"] = QVariant();
        row["cust_phone"] = QVariant();
        row["platform_id"] = QVariant();
        const BillRecord b = BillRecord::fromMap(row);
        // The number is built from fy, series and seq, with seq padded to four digits: 12 becomes
        // 0012.
        QCOMPARE(b.number, "INV/25-26/B/0012");
        QCOMPARE(b.totals.discount, 0.0);
        QCOMPARE(b.totals.total, 210);
        // Counts pieces, not lines: 2 Tea and 3 Bun make 5.
        QCOMPARE(b.totals.itemCount, 5);
        QCOMPARE(b.customer.name, "Asha");
        QCOMPARE(b.customer.phone, "");
        QCOMPARE(b.customer.regular, false);
        QCOMPARE(b.platformId, "");
        QCOMPARE(b.createdAt, QDateTime(QDate(2025, 6, 10), QTime(14, 3, 22, 123)));
        // Without a series its part of the number disappears along with its slash, and a seq
        // longer than four digits is kept whole.
        row.remove("series");
        row["seq"] = 12345LL;
        QCOMPARE(BillRecord::fromMap(row).number, "INV/25-26/12345");
    }

    void categoryAndStaff() {
        const MenuCategory c = MenuCategory::fromMap(
            Row{{"id", 3LL}, {"name", "Drinks"}, {"sort", QVariant()}, {"hidden", 1LL}});
        QCOMPARE(c.sort, 0);
        QVERIFY(c.hidden);
        QVERIFY(
            !MenuCategory::fromMap(Row{{"id", 3LL}, {"name", "D"}, {"sort", 2LL}, {"hidden", 0LL}})
                 .hidden);

        Row s{
            {"id", 1LL}, {"name", "Ravi"}, {"role", "manager"}, {"pin_hash", "ab"}, {"uid", "u1"}};
        QCOMPARE(Staff::fromMap(s).role, Role::Manager);
        s["role"] = "owner"; // unknown to this version
        // An unknown role is read as Kitchen and raises no error, so such a staff row still loads.
        QCOMPARE(Staff::fromMap(s).role, Role::Kitchen);
        QCOMPARE(roleLabel(Role::Admin), "Admin / Owner");
        // A role whose name did not read back would come out as something else, such as Kitchen,
        // and fail here.
        for (Role r : allRoles)
            QCOMPARE(roleFromName(roleName(r)), r);
    }

    void businessDefaults() {
        Business b = Business::fromSettings({});
        QCOMPARE(b.name, "My Restaurant");
        QCOMPARE(b.footer, "Thank you. Visit again.");
        QVERIFY(b.printLogo);
        // A setting that is present but empty stays empty; the default name applies only when the
        // key is absent.
        b = Business::fromSettings(
            {{"biz_name", ""}, {"logo_print", "0"}, {"biz_addr", "MG Road"}});
        QCOMPARE(b.name, "");
        QCOMPARE(b.address, "MG Road");
        QVERIFY(!b.printLogo);
    }

    void cartJsonKeepsInsertionOrder() {
        Cart cart;
        cart.set(15011, 1);
        cart.set(12000, 2);
        cart.set(15011, 3); // an existing key keeps its place
        // 15011 comes first because it was set first; sorting by key would put 12000 ahead.
        QCOMPARE(cartToJson(cart), R"({"15011":3,"12000":2})");
        QCOMPARE(cartFromJson(cartToJson(cart)), cart);
        // Entries are judged one by one: "x" is no numeric key and 1.5 is no whole quantity, so
        // both are dropped and only 12000 remains.
        QCOMPARE(cartFromJson(R"({"x":1,"12000":2,"13000":1.5})").size(), 1u);
        QVERIFY(cartFromJson("not json").empty());
    }

    void dateTimeTexts_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        // The base is taken from local time, so the expected texts hold in whatever time zone the
        // test runs.
        const qint64 base =
            QDateTime(QDate(2025, 6, 10), QTime(14, 3, 22)).toMSecsSinceEpoch() * 1000;
        QTest::newRow("whole second") << base << "2025-06-10T14:03:22.000";
        QTest::newRow("milliseconds") << base + 123000 << "2025-06-10T14:03:22.123";
        // Three decimals are written unless there are microseconds left over, then six: 123000
        // gives .123, 123456 gives .123456 and 7 gives .000007.
        QTest::newRow("microseconds") << base + 123456 << "2025-06-10T14:03:22.123456";
        QTest::newRow("micro only") << base + 7 << "2025-06-10T14:03:22.000007";
    }
    void dateTimeTexts() {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        const TimePoint t{std::chrono::microseconds(micros)};
        QCOMPARE(dateTimeText(t), text);
        // QDateTime holds no more than milliseconds, so the parsed text is compared with the
        // converted time point, not with the microsecond count.
        QCOMPARE(parseDateTimeText(text), toLocalDateTime(t));
    }
    void dateTimeParsing() {
        QCOMPARE(parseDateTimeText("2025-06-10T14:03:22"),
                 QDateTime(QDate(2025, 6, 10), QTime(14, 3, 22)));
        // Month 13 has the right shape but is no date; bad text yields an invalid QDateTime, not
        // an exception.
        QVERIFY(!parseDateTimeText("2025-13-10T14:03:22").isValid());
        QVERIFY(!parseDateTimeText("yesterday").isValid());
        QCOMPARE(startOfDayText(QDate(2025, 6, 10)), "2025-06-10T00:00:00.000");
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
