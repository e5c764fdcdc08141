/*
 * Checks the calculations behind a bill: where an order belongs, how a cart line is encoded and
 * priced, what the cart adds up to, and how numbers and amounts are written. Most tests are
 * tables: Qt Test runs the function ending in _data first, then calls its namesake once per row,
 * and the column names must match on both sides. For totals, a short text becomes a cart, is
 * priced against one fixed menu, and the resulting amounts are compared within a small tolerance
 * while the whole-rupee total must match exactly. The tests share no changing state, so they can
 * run in any order.
 */
#include "models/billnumber.h"
#include "models/money.h"
#include "models/places.h"
#include "models/pricing.h"

#include <cmath>
#include <limits>
#include <QtTest>

namespace {
// The name follows from the id, and the GST rate is a whole percentage. Fields not set here keep
// their defaults, which for these tests means no half price and no add-ons.
MenuItem item(qint64 id, double price, int gst) {
    MenuItem m;
    m.id = id;
    m.name = QStringLiteral("Item %1").arg(id);
    m.price = price;
    m.gst = gst;
    return m;
}

// Items 1 to 20; the odd prices are the ones whose totals sit on or next to half a rupee.
std::vector<MenuItem> testMenu() {
    // Item n must stay at position n - 1: the edits below reach items 11 and 12 as positions 10
    // and 11, and the test of single entries finds its item the same way.
    std::vector<MenuItem> menu{
        item(1, 100, 5),    item(2, 99, 5),     item(3, 100.5, 0),  item(4, 1263, 28),
        item(5, 497.6, 0),  item(6, 858.5, 0),  item(7, 1935.5, 0), item(8, 983, 5),
        item(9, 388.8, 5),  item(10, 2164, 18), item(11, 80, 5),    item(12, 30, 0),
        item(13, 100.4, 0), item(14, 0, 5),     item(15, 3769, 28), item(16, 4520, 18),
        item(17, 2468, 12), item(18, 539, 18),  item(19, 135.2, 0), item(20, 624, 28)};
    menu[10].name = "Veg Burger";
    menu[10].halfPrice = 45;
    // The position of an add-on is its bit in the cart key: Cheese is bit 0, Egg bit 1 and
    // Jalapeno bit 2. Reordering them would change what the keys in the tables mean.
    menu[10].addons = {{"Cheese", 20}, {"Egg", 12.5}, {"Jalapeno", 10}};
    menu[11].name = "Tea"; // no half price, no add-ons
    return menu;
}

// "11001x2 1000x1": cart keys with their quantities, in cart order.
Cart cartOf(const QString& text) {
    // "11001x2" is split at the x into key 11001 and quantity 2. Empty parts are skipped, so an
    // empty text gives an empty cart.
    Cart cart;
    for (const QString& entry : text.split(' ', Qt::SkipEmptyParts))
        cart.set(entry.section('x', 0, 0).toLongLong(), entry.section('x', 1, 1).toLongLong());
    return cart;
}

// "" none, "10%" a percentage, "500" rupees.
std::optional<Discount> discountOf(const QString& text) {
    // Nothing is limited here: "150%" and "-50" reach the calculation as they are, because holding
    // them within bounds is its job.
    if (text.isEmpty())
        return std::nullopt;
    if (text.endsWith('%'))
        return Discount{true, text.chopped(1).toDouble()};
    return Discount{false, text.toDouble()};
}

// Allows for binary rounding in sums of paise. A NaN fails the comparison, so it is reported as a
// mismatch.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}
} // namespace

// Qt Test finds the tests through the meta-object, so each one has to stay a private slot.
class TestPricing : public QObject {
    Q_OBJECT

private slots:
    void findMenuItemInAnyOrder() {
        auto menuOf = [](std::initializer_list<qint64> ids) {
            std::vector<MenuItem> menu;
            for (qint64 id : ids) {
                MenuItem m;
                m.id = id;
                m.name = QString::number(id);
                menu.push_back(m);
            }
            return menu;
        };
        // The same ids sorted and shuffled, so the lookup may not rely on the menu's order. The
        // absent ids lie below the range, in a gap and above it.
        for (const auto& menu : {menuOf({1, 2, 5, 9}), menuOf({9, 1, 5, 2})}) {
            for (qint64 id : {1, 2, 5, 9})
                QCOMPARE(findMenuItem(menu, id)->name, QString::number(id));
            for (qint64 id : {0, 3, 10})
                QVERIFY(!findMenuItem(menu, id));
        }
    }

    // A positive id is a block of a thousand plus a token: 3005 is token 5 in the Swiggy block.
    // Ids 1 to 999 are tables, and ids from 5000 on are plain orders that still show their last
    // three digits, so 12345 reads "Order #345". Zero and the small negative ids are single codes
    // without a token.
    void places_data() {
        QTest::addColumn<qint64>("place");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("platform"); // "" for none
        // The LL suffix matters: Qt Test checks each value against the type of its column, and a
        // plain int does not match qint64.
        QTest::newRow("first table") << 1LL << "Dine-in"
                                     << "Table 1"
                                     << "";
        QTest::newRow("table 7") << 7LL << "Dine-in"
                                 << "Table 7"
                                 << "";
        QTest::newRow("last dine-in id") << 999LL << "Dine-in"
                                         << "Table 999"
                                         << "";
        QTest::newRow("takeaway token 3") << 1003LL << "Takeaway"
                                          << "Takeaway #3"
                                          << "";
        // The first id of a block belongs to that block and shows token 0.
        QTest::newRow("takeaway block start") << 1000LL << "Takeaway"
                                              << "Takeaway #0"
                                              << "";
        QTest::newRow("takeaway token 999") << 1999LL << "Takeaway"
                                            << "Takeaway #999"
                                            << "";
        QTest::newRow("delivery") << 2001LL << "Delivery"
                                  << "Delivery #1"
                                  << "";
        QTest::newRow("swiggy") << 3005LL << "Swiggy"
                                << "Swiggy #5"
                                << "Swiggy";
        QTest::newRow("zomato") << 4012LL << "Zomato"
                                << "Zomato #12"
                                << "Zomato";
        // The first id past the Zomato block.
        QTest::newRow("5000") << 5000LL << "Order"
                              << "Order #0"
                              << "";
        QTest::newRow("far beyond") << 12345LL << "Order"
                                    << "Order #345"
                                    << "";
        QTest::newRow("old takeaway") << 0LL << "Takeaway"
                                      << "Takeaway"
                                      << "";
        QTest::newRow("old delivery") << -1LL << "Delivery"
                                      << "Delivery"
                                      << "";
        QTest::newRow("old swiggy") << -2LL << "Swiggy"
                                    << "Swiggy"
                                    << "Swiggy";
        QTest::newRow("old zomato") << -3LL << "Zomato"
                                    << "Zomato"
                                    << "Zomato";
        // Below -3 no source is known. The source then reads "Other" while the label reads
        // "Order", unlike ids from 5000 on, where both say "Order".
        QTest::newRow("-4") << -4LL << "Other"
                            << "Order"
                            << "";
        QTest::newRow("-1000") << -1000LL << "Other"
                               << "Order"
                               << "";
    }
    void places() {
        QFETCH(qint64, place);
        QFETCH(QString, source);
        QFETCH(QString, label);
        QFETCH(QString, platform);
        QCOMPARE(sourceOf(place), source);
        QCOMPARE(placeLabel(place), label);
        // Orders without a platform return no value, which is compared as empty text.
        QCOMPARE(platformOf(place).value_or(""), platform);
    }

    // A missing key means GST is charged, "1" means the same, and "0" or an empty text turns it
    // off. Only the order's own platform counts, and orders from other sources ignore the setting.
    void gstOnPlatformOrders_data() {
        QTest::addColumn<qint64>("place");
        QTest::addColumn<QString>("swiggySetting"); // "-" when the key is absent
        QTest::addColumn<bool>("charged");
        QTest::newRow("swiggy, setting absent") << 3001LL << "-" << true;
        QTest::newRow("swiggy, on") << 3001LL << "1" << true;
        QTest::newRow("swiggy, off") << 3001LL << "0" << false;
        QTest::newRow("swiggy, empty text") << 3001LL << "" << false;
        // The old code -2 counts as Swiggy as well, so it follows the same switch.
        QTest::newRow("old swiggy order, off") << -2LL << "0" << false;
        QTest::newRow("zomato ignores swiggy's") << 4001LL << "0" << true;
        QTest::newRow("table ignores it") << 5LL << "0" << true;
        QTest::newRow("delivery ignores it") << 2001LL << "0" << true;
    }
    void gstOnPlatformOrders() {
        QFETCH(qint64, place);
        QFETCH(QString, swiggySetting);
        QFETCH(bool, charged);
        // Zomato's own key is on throughout, so the Zomato row would fail if Swiggy's "0" were
        // applied to it.
        Settings settings{{"gst_Zomato", "1"}};
        if (swiggySetting != "-")
            settings["gst_Swiggy"] = swiggySetting;
        QCOMPARE(chargesGst(place, settings), charged);
    }

    void tokenBlocks() {
        QCOMPARE(sourceBase("Takeaway"), 1000);
        QCOMPARE(sourceBase("Delivery"), 2000);
        QCOMPARE(sourceBase("Swiggy"), 3000);
        QCOMPARE(sourceBase("Zomato"), 4000);
        // Tables have no block of tokens, and names are matched with their exact capitals, so both
        // lookups give no value.
        QVERIFY(!sourceBase("Dine-in"));
        QVERIFY(!sourceBase("swiggy"));
        // Goes there and back: 1000 + 42 = 1042 must be recognised as Takeaway again, and likewise
        // for the other blocks.
        for (const char* s : {"Takeaway", "Delivery", "Swiggy", "Zomato"})
            QCOMPARE(sourceOf(*sourceBase(s) + 42), s);
        QCOMPARE(placeToken(3042), 42);
    }

    // A key is the item id times 1000, plus the add-on mask times 10, plus 1 for a half portion.
    // Item 15 with add-on 0 as a half gives 15000 + 10 + 1 = 15011, and add-ons 0 and 2 make the
    // mask 1 + 4 = 5, hence 7050.
    void cartKeys() {
        QCOMPARE(cartKey(12, 0, false), 12000);
        QCOMPARE(cartKey(15, addonMask({0}), true), 15011);
        QCOMPARE(cartKey(7, addonMask({0, 2}), false), 7050);
        QCOMPARE(addonMask({0, 1, 2, 3, 4, 5}), 63);
        // Bit 7 would add 128 * 10 = 1280 and spill into the item id, so such positions are left
        // out of the mask.
        QCOMPARE(addonMask({7, -1}), 0); // cannot be encoded
        // Add-ons 1 and 5 give 2 + 32 = 34, so the key is 123341. The three readers below must
        // each recover their own part of it.
        const qint64 key = cartKey(123, addonMask({1, 5}), true);
        QCOMPARE(cartKeyItemId(key), 123);
        QCOMPARE(cartKeyAddonMask(key), 34);
        QVERIFY(cartKeyIsHalf(key));
        QVERIFY(!cartKeyIsHalf(cartKey(123, 34, false)));
    }

    // The price is the full or half price plus the chosen add-ons: 11021 is a half at 45 with Egg
    // at 12.5, which makes 57.5. Add-ons cost the same on a half portion.
    void entries_data() {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("name");
        QTest::newRow("full") << 11000LL << 80.0 << "Veg Burger";
        QTest::newRow("half") << 11001LL << 45.0 << "Veg Burger (Half)";
        QTest::newRow("add-ons 0 and 2") << 11050LL << 110.0 << "Veg Burger + Cheese, Jalapeno";
        QTest::newRow("half with egg") << 11021LL << 57.5 << "Veg Burger (Half) + Egg";
        QTest::newRow("all add-ons") << 11070LL << 122.5 << "Veg Burger + Cheese, Egg, Jalapeno";
        // The mask is 72, that is 64 + 8. The burger has no add-ons at those positions, so neither
        // price nor name changes.
        QTest::newRow("bits 3 and 6 ignored") << 11721LL << 45.0 << "Veg Burger (Half)";
        // Without a half price the full price is charged, yet the name still says it is a half.
        QTest::newRow("half without half price") << 12001LL << 30.0 << "Tea (Half)";
        QTest::newRow("add-on bit on item without") << 12010LL << 30.0 << "Tea";
    }
    void entries() {
        QFETCH(qint64, key);
        QFETCH(double, price);
        QFETCH(QString, name);
        const std::vector<MenuItem> menu = testMenu();
        // Works only because the test menu holds its ids in order from 1.
        const MenuItem& m = menu[static_cast<std::size_t>(cartKeyItemId(key) - 1)];
        QCOMPARE(unitPrice(m, key), price);
        QCOMPARE(lineName(m, key), name);
    }

    void chosenAddonsKeepItemOrder() {
        // Copied out, because the menu is a temporary that is gone after this line.
        const MenuItem burger = testMenu()[10];
        // The mask holds bits 0, 2 and 3. The burger has three add-ons, so bit 3 finds nothing and
        // two remain.
        const std::vector<Addon> chosen = chosenAddons(burger, cartKey(11, 0b101 | 0b1000, false));
        QCOMPARE(chosen.size(), 2u);
        QCOMPARE(chosen[0].n, "Cheese");
        QCOMPARE(chosen[1].n, "Jalapeno");
    }

    // The discount comes off first and is kept between 0 and the subtotal. Tax and the 5% service
    // charge are then taken on what is left, neither on top of the other, and the sum is rounded
    // to a whole rupee. The round-off is the total minus that sum.
    void totals_data() {
        QTest::addColumn<QString>("cart");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("gst");
        QTest::addColumn<QString>("discount");
        // Expected: sub, tax, service, discount, round, total, count.
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("count");
        using L = QList<double>;
        QTest::newRow("100 x2 at 5%")
            << "1000x2" << false << true << "" << L{200, 10, 0, 0, 0} << 210LL << 2LL;
        // Tax follows the discount: 200 - 20 = 180, and 5% of that is 9.
        QTest::newRow("10% off") << "1000x2" << false << true << "10%" << L{200, 9, 0, 20, 0}
                                 << 189LL << 2LL;
        // Cut down to the subtotal, which leaves nothing to tax.
        QTest::newRow("500 off, above sub")
            << "1000x2" << false << true << "500" << L{200, 0, 0, 200, 0} << 0LL << 2LL;
        QTest::newRow("150% off") << "1000x2" << false << true << "150%" << L{200, 0, 0, 200, 0}
                                  << 0LL << 2LL;
        // Treated as no discount, so it cannot raise the bill.
        QTest::newRow("negative discount")
            << "1000x2" << false << true << "-50" << L{200, 10, 0, 0, 0} << 210LL << 2LL;
        // 99 + 4.95 + 4.95 = 108.9, which rounds up to 109 with a round-off of 0.1.
        QTest::newRow("service charge")
            << "2000x1" << true << true << "" << L{99, 4.95, 4.95, 0, 0.1} << 109LL << 1LL;
        QTest::newRow("service after discount")
            << "1000x2" << true << true << "10%" << L{200, 9, 9, 20, 0} << 198LL << 2LL;
        QTest::newRow("GST not charged")
            << "1000x2" << false << false << "" << L{200, 0, 0, 0, 0} << 200LL << 2LL;
        // Item 99 is not on the menu. Its lines add neither money nor items, so the count is 2 and
        // not 6.
        QTest::newRow("deleted item") << "99000x3 1000x2 99011x1" << false << true << ""
                                      << L{200, 10, 0, 0, 0} << 210LL << 2LL;
        QTest::newRow("empty cart, discount")
            << "" << true << true << "10%" << L{0, 0, 0, 0, 0} << 0LL << 0LL;
        // The subtotal is 0, so the discount is cut to 0 as well. The items still count although
        // they cost nothing.
        QTest::newRow("zero sub, discount")
            << "14000x3" << false << true << "50" << L{0, 0, 0, 0, 0} << 0LL << 3LL;
        // 2 * 45 + 110 + 30 = 230. Only the burgers carry GST: 5% of 200 is 10.
        QTest::newRow("halves and add-ons") << "11001x2 11050x1 12001x1" << false << true << ""
                                            << L{230, 10, 0, 0, 0} << 240LL << 4LL;
        // Exactly half a rupee goes up.
        QTest::newRow("exactly 100.5")
            << "3000x1" << false << true << "" << L{100.5, 0, 0, 0, 0.5} << 101LL << 1LL;
        QTest::newRow("100.4") << "13000x1" << false << true << "" << L{100.4, 0, 0, 0, -0.4}
                               << 100LL << 1LL;
        // Each of these lands on the other side of half a rupee if the sums are grouped,
        // the percentage is taken or the tax is scaled any other way.
        QTest::newRow("just under half, service")
            << "4000x2 5000x4" << true << true << "" << L{4516.4, 707.28, 225.82, 0, -0.5} << 5449LL
            << 6LL;
        // The lines come to 3434 + 1935.5 + 2949 = 8318.5, and 20% off leaves 6654.8. Only item 8
        // is taxed: 147.45 before the discount, 117.96 after. With 332.74 for service the sum is
        // 7105.5, which goes up to 7106.
        QTest::newRow("exactly half, 20% off and service")
            << "6000x4 7000x1 8000x3" << true << true << "20%"
            << L{8318.5, 117.96, 332.74, 1663.7, 0.5} << 7106LL << 8LL;
        // Tax before the discount is 4221.28 + 2440.8 + 592.32 = 7254.4, and 90% of it is 6528.96.
        // On paper the sum is 38254.5, but in binary it falls just short of the half and goes
        // down.
        QTest::newRow("just under half, tax scaled")
            << "15000x4 16000x3 17000x2" << true << true << "10%"
            << L{33572, 6528.96, 1510.74, 3357.2, -0.5} << 38254LL << 9LL;
        QTest::newRow("just under half, tax per line")
            << "15000x2 13000x2 10000x3" << false << true << "5%"
            << L{14230.8, 3115.24, 0, 711.54, -0.5} << 16634LL << 7LL;
        // 3979.6 + 892.92 + 198.98 = 5071.5 and goes up, whereas the rows before and after this
        // one also end in .5 on paper and go down.
        QTest::newRow("exactly half, service")
            << "18000x2 19000x3 20000x4" << true << true << "" << L{3979.6, 892.92, 198.98, 0, 0.5}
            << 5072LL << 9LL;
        QTest::newRow("just under half, 15% off")
            << "9000x2 10000x1" << false << true << "15%" << L{2941.6, 364.14, 0, 441.24, -0.5}
            << 2864LL << 3LL;
    }
    void totals() {
        QFETCH(QString, cart);
        QFETCH(bool, service);
        QFETCH(bool, gst);
        QFETCH(QString, discount);
        QFETCH(QList<double>, amounts);
        QFETCH(qint64, total);
        QFETCH(qint64, count);
        const Totals t = calcTotals(cartOf(cart), testMenu(), service, gst, discountOf(discount));
        // Must keep the order of the expected amounts in the table, since the two lists are
        // compared by position.
        const QList<double> seen{t.sub, t.tax, t.service, t.discount, t.round};
        for (qsizetype i = 0; i < seen.size(); ++i) {
            // The message names the position, so "amount 1" is the tax. Seventeen digits are
            // enough to tell any two doubles apart, which matters for sums next to a half.
            if (!near(seen[i], amounts[i]))
                QFAIL(qPrintable(QStringLiteral("amount %1 is %2, expected %3")
                                     .arg(i)
                                     .arg(seen[i], 0, 'g', 17)
                                     .arg(amounts[i])));
        }
        QCOMPARE(t.total, total);
        QCOMPARE(t.itemCount, count);
        // Taking the round-off from the total must give back the sum before rounding: in the
        // service charge row 109 - 0.1 = 99 + 4.95 + 4.95. The grouping matters, because
        // floating-point sums depend on the order of the additions.
        QCOMPARE(static_cast<double>(t.total) - t.round,
                 ((t.sub - t.discount) + t.tax) + t.service);
    }

    // The year starts on 1 April, so January to March belong to the year that began the April
    // before. Both halves of the label keep two digits with a leading zero, and the second wraps
    // at the century: April 2099 to March 2100 is "99-00".
    void financialYears_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("fy");
        QTest::newRow("first day") << QDate(2025, 4, 1) << "25-26";
        QTest::newRow("31 March 2026") << QDate(2026, 3, 31) << "25-26";
        QTest::newRow("1 April 2026") << QDate(2026, 4, 1) << "26-27";
        QTest::newRow("January") << QDate(2026, 1, 15) << "25-26";
        QTest::newRow("December") << QDate(2025, 12, 31) << "25-26";
        QTest::newRow("2099 April") << QDate(2099, 4, 1) << "99-00";
        QTest::newRow("2100 March") << QDate(2100, 3, 31) << "99-00";
        QTest::newRow("leading zero") << QDate(2008, 7, 1) << "08-09";
    }
    void financialYears() {
        QFETCH(QDate, date);
        QFETCH(QString, fy);
        QCOMPARE(financialYear(date), fy);
        // The overload for a date with a time must look at the day alone: the last millisecond of
        // 31 March still belongs to the old year.
        QCOMPARE(financialYear(QDateTime(date, QTime(23, 59, 59, 999))), fy);
        QCOMPARE(financialYear(QDateTime(date, QTime(0, 0))), fy);
    }

    void billNumbersOfRows() {
        // The sequence number is padded to at least four digits: 1 becomes 0001, while 12345 keeps
        // all five.
        Row row{{"fy", "25-26"}, {"series", "B"}, {"seq", 1LL}};
        QCOMPARE(billNumberOfRow(row), "INV/25-26/B/0001");
        // A null series and an empty one both drop out together with their slash.
        row["series"] = QVariant();
        row["seq"] = 12345LL;
        QCOMPARE(billNumberOfRow(row), "INV/25-26/12345");
        row["series"] = "";
        QCOMPARE(billNumberOfRow(row), "INV/25-26/12345");
        // Without a sequence number there is no valid bill number, so the call throws instead of
        // returning a partial one.
        row.remove("seq");
        QVERIFY_THROWS_EXCEPTION(RecordError, billNumberOfRow(row));
    }

    // Screens and exports group digits the Indian way (the last three, then pairs); printed
    // slips keep plain digits so their fixed columns stay as they are.
    void moneyTexts_data() {
        // The screen form leaves out the paise when they are zero; the other two always show two
        // decimals.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("printed");
        QTest::newRow("whole") << 120.0 << "₹120"
                               << "120.00"
                               << "120.00";
        QTest::newRow("half") << 120.5 << "₹120.50"
                              << "120.50"
                              << "120.50";
        QTest::newRow("paise") << 99.99 << "₹99.99"
                               << "99.99"
                               << "99.99";
        QTest::newRow("tiny") << 0.004 << "₹0"
                              << "0.00"
                              << "0.00";
        // Rounding to paise comes before the test for a whole amount, so the screen shows no ".00"
        // here.
        QTest::newRow("rounds up to whole") << 119.996 << "₹120"
                                            << "120.00"
                                            << "120.00";
        QTest::newRow("zero") << 0.0 << "₹0"
                              << "0.00"
                              << "0.00";
        QTest::newRow("five") << 5.0 << "₹5"
                              << "5.00"
                              << "5.00";
        QTest::newRow("three digits") << 999.0 << "₹999"
                                      << "999.00"
                                      << "999.00";
        QTest::newRow("thousand") << 1000.0 << "₹1,000"
                                  << "1,000.00"
                                  << "1000.00";
        QTest::newRow("with paise") << 1580.5 << "₹1,580.50"
                                    << "1,580.50"
                                    << "1580.50";
        QTest::newRow("ten thousand") << 99999.99 << "₹99,999.99"
                                      << "99,999.99"
                                      << "99999.99";
        QTest::newRow("lakh") << 100000.0 << "₹1,00,000"
                              << "1,00,000.00"
                              << "100000.00";
        // Rounding also comes before grouping: the amount gains a digit and needs the comma of a
        // lakh.
        QTest::newRow("rounds up to a lakh") << 99999.996 << "₹1,00,000"
                                             << "1,00,000.00"
                                             << "100000.00";
        QTest::newRow("lakhs") << 1415879.0 << "₹14,15,879"
                               << "14,15,879.00"
                               << "1415879.00";
        QTest::newRow("large") << 1234567.0 << "₹12,34,567"
                               << "12,34,567.00"
                               << "1234567.00";
        QTest::newRow("crore") << 10000000.0 << "₹1,00,00,000"
                               << "1,00,00,000.00"
                               << "10000000.00";
        QTest::newRow("crores with paise") << 123456789.25 << "₹12,34,56,789.25"
                                           << "12,34,56,789.25"
                                           << "123456789.25";
        QTest::newRow("hundred crore") << 1e9 << "₹1,00,00,00,000"
                                       << "1,00,00,00,000.00"
                                       << "1000000000.00";
        QTest::newRow("thousand crore") << 12345678901.5 << "₹12,34,56,78,901.50"
                                        << "12,34,56,78,901.50"
                                        << "12345678901.50";
        // The minus sign stands between the rupee sign and the digits, and it is not counted as a
        // digit when grouping.
        QTest::newRow("negative") << -20.5 << "₹-20.50"
                                  << "-20.50"
                                  << "-20.50";
        QTest::newRow("negative thousand") << -1000.0 << "₹-1,000"
                                           << "-1,000.00"
                                           << "-1000.00";
        QTest::newRow("negative lakhs") << -1415879.5 << "₹-14,15,879.50"
                                        << "-14,15,879.50"
                                        << "-1415879.50";
        QTest::newRow("binary below half") << 1.005 << "₹1"
                                           << "1.00"
                                           << "1.00"; // 1.00499999...
        // Rounds to zero from below. The sign has to go too, or the text would read "-0.00".
        QTest::newRow("round-off noise below zero") << -1e-13 << "₹0"
                                                    << "0.00"
                                                    << "0.00";
        // Has no digits to group and takes no decimals.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "₹inf"
                                  << "inf"
                                  << "inf";
    }
    void moneyTexts() {
        QFETCH(double, amount);
        QFETCH(QString, screen);
        QFETCH(QString, grouped);
        QFETCH(QString, printed);
        QCOMPARE(inr(amount), screen);
        QCOMPARE(groupedMoney(amount), grouped);
        QCOMPARE(kelvora::_money(amount), printed);
    }

    void wholeRupeeTexts_data() {
        QTest::addColumn<qint64>("rupees");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64{0} << "0";
        QTest::newRow("three digits") << qint64{999} << "999";
        QTest::newRow("thousand") << qint64{1000} << "1,000";
        QTest::newRow("lakh") << qint64{100000} << "1,00,000";
        QTest::newRow("lakhs") << qint64{1415879} << "14,15,879";
        QTest::newRow("crores") << qint64{123456789} << "12,34,56,789";
        QTest::newRow("negative") << qint64{-1415879} << "-14,15,879";
        // Nineteen digits: the last three, then eight pairs.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "92,23,37,20,36,85,47,75,807";
        // Its magnitude is one more than the largest qint64, so the digits cannot be had by simply
        // negating the number in that type.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << "-92,23,37,20,36,85,47,75,808";
    }
    void wholeRupeeTexts() {
        QFETCH(qint64, rupees);
        QFETCH(QString, text);
        QCOMPARE(groupedRupees(rupees), text);
    }

    // Uses the fewest digits that read back as the same double, so 0.1 stays short while 0.1 + 0.2
    // shows its error. A whole value gets ".0", but the exponent form and infinity do not.
    void auditTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole real") << 120.0 << "120.0";
        QTest::newRow("fraction") << 12.5 << "12.5";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("sum with error") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative") << -7.0 << "-7.0";
        QTest::newRow("exponent") << 1e300 << "1e+300";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    }
    void auditTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(plainReal(value), text);
        QCOMPARE(auditAmount(value), "Rs " + text);
    }

    // The argument's type decides the form: whole-number types print without decimals, and the
    // same 120 as a double prints "120.0".
    void auditWholeAmounts() {
        QCOMPARE(auditAmount(qint64(120)), "Rs 120");
        QCOMPARE(auditAmount(-5), "Rs -5");
        QCOMPARE(auditAmount(120.0), "Rs 120.0");
    }
};

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(TestPricing)
#include "tst_pricing.moc"
