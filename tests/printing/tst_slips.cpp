/*
 * Checks the exact bytes of printed bills, KOTs and printer test pages, and the reading of stored
 * bills from database rows. Golden tests compare whole slips byte for byte at 32 and 48 characters
 * a line; the others mostly turn the bytes into text lines with slipText and look for single
 * lines. In that text a line such as "L B 1x2 |...|" gives alignment, bold, and width by height
 * before the printed characters. Amounts are compared as whole paise, so no floating point error
 * can hide or cause a difference. The fixtures supply complete records, and a test changes just
 * the fields it is about.
 */
#include "fixtures.h"
#include "golden.h"
#include "models/bill.h"
#include "models/money.h"
#include "printing/billrows.h"
#include "printing/slips.h"
#include "printing/sliptext.h"
#include "rawbytes.h"

#include <QtTest>

using namespace raw;

// Totals is used as a test table column, and Qt can carry a custom type in a QVariant only when it
// is known as a metatype.
Q_DECLARE_METATYPE(Totals)

namespace {
// The 30 seconds are there on purpose for the slips below: they print 07:45 PM, with the seconds
// dropped.
const QDateTime kotTime(QDate(2025, 3, 5), QTime(19, 45, 30));

// Each pair is a cart key and a quantity. In the tests below, key 99000 belongs to item 99, so the
// item number is the key divided by 1000.
Cart cartOf(std::initializer_list<std::pair<qint64, qint64>> entries) {
    Cart cart;
    for (const auto& [key, qty] : entries)
        cart.set(key, qty);
    return cart;
}

// The stored form of fixture::platformBill(), as the bills table holds it.
Row platformBillRow() {
    // The literal types matter, because billFromRow refuses a value of the wrong type: total is an
    // integer (290LL) while sub is a real (290.0). The lines add up to the subtotal, 150 + 2 x 10
    // + 120 = 290, and a missing customer name is a null QVariant.
    return Row{
        {"id", 7LL},
        {"fy", "25-26"},
        {"series", "S2"},
        {"seq", 7LL},
        {"table_id", 4007LL},
        {"mode", "Online"},
        {"sub", 290.0},
        {"tax", 0.0},
        {"service", 0.0},
        {"round", 0.0},
        {"total", 290LL},
        {"lines", QStringLiteral("[{\"n\":\"Veg Biryani (Half) + Raita\",\"q\":1,\"p\":150.0,"
                                 "\"g\":0},{\"n\":\"Chai ₹10 Special\",\"q\":2,\"p\":10.0,\"g\":0},"
                                 "{\"n\":\"Crème brûlée\",\"q\":1,\"p\":120.0,\"g\":0}]")},
        {"cust_name", QVariant()},
        {"cust_phone", "9876543210"},
        {"created_at", "2025-11-20T00:05:09.123"},
        {"discount", 0.0},
        {"voided", 0LL},
        {"staff", "Ravi"},
        {"source", "Zomato"},
        {"platform_id", "ZMT-88231"},
        {"uid", "0123456789abcdef"},
    };
}

// Matches a whole entry of the list and not a part of one, so callers must give the style prefix,
// the padding and the closing bar too.
bool hasLine(const QStringList& text, const QString& line) {
    return text.contains(line);
}

// A printed amount in paise; the text must be money with two decimals.
qint64 paise(const QString& money) {
    static const QRegularExpression form(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    // A helper that returns a value cannot use QVERIFY, so a malformed amount ends the whole test
    // program. An empty text, as from a label that was not printed, ends it too, so callers must
    // supply a default for optional rows.
    if (!form.match(money).hasMatch())
        qFatal("not a printed amount: %s", qPrintable(money));
    // With exactly two decimals, dropping the point is the same as multiplying by 100: "-72.50"
    // becomes "-7250", then -7250. The copy is needed because remove changes the string in place.
    QString digits = money;
    return digits.remove('.').toLongLong();
}

// The amounts of the totals block as printed, by label ("Subtotal" ... "TOTAL").
QMap<QString, QString> printedTotals(const QStringList& slip) {
    // The style part accepts bold and double height because TOTAL is printed that way, while the
    // other rows are plain. A label with any other wording is skipped.
    static const QRegularExpression row(
        QStringLiteral("^L [-B] 1x[12] \\|(Subtotal|Discount|CGST|SGST|Service charge|Round "
                       "off|TOTAL) +(-?[0-9.]+)\\|$"));
    // A label printed twice would keep its last amount, since insert replaces an earlier value.
    QMap<QString, QString> found;
    for (const QString& line : slip)
        if (const auto m = row.match(line); m.hasMatch())
            found.insert(m.captured(1), m.captured(2));
    return found;
}
} // namespace

class TestSlips : public QObject {
    Q_OBJECT

private slots:
    // The item name is cut so that the amount still fits: "Paneer Butter Masala Spec" takes 25
    // characters, then one space and six for the amount make 32. The printed figures add up,
    // 725.00 - 72.50 + 16.31 + 16.31 + 32.63 + 0.25 = 718.00. In the QR command before the link,
    // 62 is the length of what follows it: 3 command bytes and the 59 characters of the link.
    void goldenUpiBill58mm() {
        const QByteArray expected =
            init + alignCentre + boldOn + sizeBig + "KELVORA CAFE\n" + sizeNormal + boldOff +
            "12 MG Road, Bengaluru\n"
            "GSTIN: 29ABCDE1234F1Z5\n"
            "FSSAI Lic. No: 11223344556677\n" +
            alignLeft + sep32 +
            "INV/25-26/0042           Table 5\n"
            "05 Mar 2025, 07:45 PM\n"
            "Customer: Asha 9876543210\n" +
            sep32 +
            "Paneer Butter Masala Spec 560.00\n"
            "Butter Naan x3            135.00\n"
            "Masala Chai x1             30.00\n" +
            sep32 +
            "Subtotal                  725.00\n"
            "Discount                  -72.50\n"
            "CGST                       16.31\n"
            "SGST                       16.31\n"
            "Service charge             32.63\n"
            "Round off                   0.25\n" +
            sep32 + boldOn + sizeTall + "TOTAL                     718.00\n" + sizeNormal +
            boldOff + "Paid by                      UPI\n" + feed(1) + alignCentre + qrModel2 +
            qrModule6 + qrLevelM + bytes({29, 40, 107, 62, 0, 49, 80, 48}) +
            "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR" + qrPrint +
            "Scan to pay\n" + alignLeft + sep32 + alignCentre + "Thank you. Visit again.\n" +
            feed(3) + cut;
        QVERIFY(golden::sameSlip(buildBill(fixture::upiBill(), fixture::kelvoraCafe(), 32),
                                 expected, "upi-bill-58mm"));
    }

    // Characters outside ASCII print as one question mark each, so "Crème brûlée" still fills 12
    // columns and the amounts stay aligned. The logo header announces 2 bytes a row and 2 rows, so
    // exactly four picture bytes come before the line feed. Zero tax rows are printed, but zero
    // discount and service rows are not. The series S2 stands between the year and the number,
    // which is padded to four digits.
    void goldenPlatformBill80mmWithLogo() {
        const QByteArray expected =
            init + alignCentre + bytes({29, 118, 48, 0, 2, 0, 2, 0, 0xFF, 0xC0, 0x00, 0x00}) +
            "\n" + boldOn + sizeBig + "CHAI POINT CAF?\n" + sizeNormal + boldOff +
            "Shop 4?Market Road\n" + alignLeft + sep48 +
            "INV/25-26/S2/0007                      Zomato #7\n"
            "20 Nov 2025, 12:05 AM\n"
            "Customer: 9876543210\n"
            "Order ID: ZMT-88231\n" +
            sep48 +
            "Veg Biryani (Half) + Raita x1             150.00\n"
            "Chai ?10 Special x2                        20.00\n"
            "Cr?me br?l?e x1                           120.00\n" +
            sep48 +
            "Subtotal                                  290.00\n"
            "CGST                                        0.00\n"
            "SGST                                        0.00\n"
            "Round off                                   0.00\n" +
            sep48 + boldOn + sizeTall + "TOTAL                                     290.00\n" +
            sizeNormal + boldOff + "Paid by                                   Online\n" + sep48 +
            alignCentre + "Thank you!\n" + feed(3) + cut;
        QVERIFY(golden::sameSlip(buildBill(fixture::platformBill(), fixture::chaiPoint(), 48),
                                 expected, "platform-bill-80mm"));
    }

    void goldenKotWithDeletedItem() {
        // Item 99 is no longer on the menu: its entry prints nothing.
        const Cart quantities = cartOf({{12011, 2}, {99000, 1}, {15000, 3}});
        // The middle dot of the title prints as a hyphen instead of a question mark. The first
        // item line has 38 characters on a 32 character slip: KOT items are sent whole, unlike the
        // names on a bill, which are cut to make room for the amount.
        const QByteArray expected = init + alignCentre + boldOn + sizeBig + "KOT\n" + sizeTall +
                                    "Table 4 - Round 2\n" + sizeNormal + boldOff +
                                    "05 Mar, 07:45 PM  Ravi\n" + alignLeft + sep32 + sizeTall +
                                    boldOn +
                                    "2 x Paneer Tikka (Half) + Extra cheese\n"
                                    "3 x Butter Naan\n" +
                                    boldOff + sizeNormal + sep32 + feed(3) + cut;
        const QByteArray kot = buildKot(32, fixture::kitchenMenu(), quantities, "Ravi",
                                        QStringLiteral("Table 4 · Round 2"), false, kotTime);
        QVERIFY(golden::sameSlip(kot, expected, "kot-58mm"));
    }

    // The cancelled flag changes the heading alone, and the items print as on an ordinary KOT. A
    // width of 48 lengthens the separators.
    void goldenCancelledKot() {
        const QByteArray expected =
            init + alignCentre + boldOn + sizeBig + "CANCELLED KOT\n" + sizeTall + "Takeaway #3\n" +
            sizeNormal + boldOff + "20 Nov, 12:05 AM  Meera\n" + alignLeft + sep48 + sizeTall +
            boldOn + "1 x Butter Naan\n" + boldOff + sizeNormal + sep48 + feed(3) + cut;
        const QByteArray kot =
            buildKot(48, fixture::kitchenMenu(), cartOf({{15000, 1}}), "Meera", "Takeaway #3", true,
                     QDateTime(QDate(2025, 11, 20), QTime(0, 5)));
        QVERIFY(golden::sameSlip(kot, expected, "cancelled-kot-80mm"));
    }

    // The width appears twice on the page, as a number in the text and as the length of the
    // separator, and both must follow the argument.
    void testPage_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bill printer 58 mm")
            << "Bill printer" << 32
            << init + alignCentre + boldOn + "PRINTER TEST\n" + boldOff + "Bill printer\n" + sep32 +
                   "Width: 32 characters\n"
                   "If you can read this,\n"
                   "your printer is working.\n" +
                   feed(3) + cut;
        QTest::newRow("KOT printer 80 mm")
            << "KOT printer" << 48
            << init + alignCentre + boldOn + "PRINTER TEST\n" + boldOff + "KOT printer\n" + sep48 +
                   "Width: 48 characters\n"
                   "If you can read this,\n"
                   "your printer is working.\n" +
                   feed(3) + cut;
    }
    void testPage() {
        QFETCH(QString, label);
        QFETCH(int, width);
        QFETCH(QByteArray, expected);
        // The width is part of the name, so the two rows are told apart as test-page-32 and
        // test-page-48.
        QVERIFY(golden::sameSlip(buildTestPage(label, width), expected,
                                 QStringLiteral("test-page-%1").arg(width)));
    }

    void billWithoutDiscountOrServiceKeepsTaxAndRoundRows() {
        BillRecord bill = fixture::upiBill();
        // The values are positional: the subtotal is first, the total sixth and the item count
        // last. Everything between subtotal and total is zero, which is the case where rows may be
        // left out.
        bill.totals = Totals{100, 0, 0, 0, 0, 100, 1};
        bill.mode = "Cash";
        const QStringList text = slipText(buildBill(bill, fixture::kelvoraCafe(), 32));
        const QString none = "L - 1x1 |";
        // Joining the lines allows a search for the word anywhere on the slip, where hasLine would
        // need the complete row with its amount.
        QVERIFY(!text.join('\n').contains("Discount"));
        QVERIFY(!text.join('\n').contains("Service charge"));
        QVERIFY(hasLine(text, none + "CGST                        0.00|"));
        QVERIFY(hasLine(text, none + "SGST                        0.00|"));
        QVERIFY(hasLine(text, none + "Round off                   0.00|"));
    }

    // What a bill prints adds up to its TOTAL, to the paisa: CGST is half the GST, SGST the rest
    // of the GST rounded to the paisa, and the round-off what is left to the TOTAL.
    void printedFiguresAddUp_data() {
        QTest::addColumn<Totals>("totals");
        for (const auto& [name, totals] : fixture::fivePercentBills())
            QTest::newRow(qPrintable(name)) << totals;
    }
    void printedFiguresAddUp() {
        QFETCH(Totals, totals);
        BillRecord bill = fixture::upiBill();
        // Only the totals are replaced, and the item lines stay those of the UPI bill. The slip
        // has to print the totals it is given, not work them out again from the lines.
        bill.totals = totals;
        for (const int width : {32, 48}) {
            const QMap<QString, QString> printed =
                printedTotals(slipText(buildBill(bill, fixture::kelvoraCafe(), width)));
            QCOMPARE(printed.value("CGST"), kelvora::_money(totals.tax / 2));
            // Rounding both halves on their own could miss the tax by a paisa: 0.03 split into two
            // halves of 0.015, each rounded up, would show 0.04. Taking SGST as the remainder
            // keeps the two printed rows equal to the printed tax.
            QCOMPARE(paise(printed.value("CGST")) + paise(printed.value("SGST")),
                     paise(kelvora::_money(totals.tax)));
            // The discount is printed with its minus sign, so it is added like the rest. For the
            // UPI bill above, in paise: 72500 - 7250 + 1631 + 1631 + 3263 + 25 = 71800. Discount
            // and service charge may be missing and then count as zero, because paise would stop
            // the program on an empty text.
            const qint64 sum =
                paise(printed.value("Subtotal")) +
                (printed.contains("Discount") ? paise(printed.value("Discount")) : 0) +
                paise(printed.value("CGST")) + paise(printed.value("SGST")) +
                paise(printed.value("Service charge", "0.00")) + paise(printed.value("Round off"));
            QCOMPARE(sum, paise(printed.value("TOTAL")));
            // The total is held in whole rupees, so it always prints with .00, and the round-off
            // row carries the difference.
            QCOMPARE(printed.value("TOTAL"), kelvora::_money(static_cast<double>(totals.total)));
            QCOMPARE(printed.value("Subtotal"), kelvora::_money(totals.sub));
        }
    }

    // The rule holds for every 5 % bill of one to three items priced 1 to 400 rupees, with and
    // without service charge: the totals rows that the slip and the receipt both show add up.
    void everyBillsTotalRowsAddUp() {
        int checked = 0;
        for (int price = 1; price <= 400; ++price)
            for (qint64 qty = 1; qty <= 3; ++qty)
                for (const bool service : {false, true}) {
                    // Works on totalRows directly instead of building and reading back a slip.
                    const Totals totals = fixture::fivePercentTotals(price, qty, service, 7.5);
                    QMap<QString, qint64> shown;
                    for (const BillRow& row : totalRows(totals))
                        if (row.kind == BillRow::Amount || row.kind == BillRow::Total)
                            shown.insert(row.left, paise(row.right));
                    // A label that was not shown counts as zero here, since the map gives 0 for a
                    // missing key.
                    const qint64 sum = shown["Subtotal"] + shown["Discount"] + shown["CGST"] +
                                       shown["SGST"] + shown.value("Service charge") +
                                       shown["Round off"];
                    // The sum alone is not enough, as the rows could agree with a wrong TOTAL. The
                    // second condition ties TOTAL to the bill: 718 rupees must show as 71800
                    // paise.
                    if (sum != shown["TOTAL"] || shown["TOTAL"] != totals.total * 100)
                        QFAIL(qPrintable(QStringLiteral("%1 x%2%3 shows %4 for a TOTAL of %5")
                                             .arg(price)
                                             .arg(qty)
                                             .arg(service ? " with service" : "")
                                             .arg(sum)
                                             .arg(shown["TOTAL"])));
                    ++checked;
                }
        // Proves that the loops covered every case: 400 prices x 3 quantities x 2 service settings
        // = 2400.
        QCOMPARE(checked, 2400);
    }

    void qrOnlyOnUpiBillsWithAnId_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<QString>("qr"); // "" for none
        // The amount in the link is the rounded total in plain rupees, 718 and not 718.00.
        QTest::newRow("UPI with an id")
            << "UPI"
            << "kelvora@okaxis"
            << "[QR: upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR]";
        QTest::newRow("UPI without an id") << "UPI"
                                           << ""
                                           << "";
        QTest::newRow("cash") << "Cash"
                              << "kelvora@okaxis"
                              << "";
        QTest::newRow("card") << "Card"
                              << "kelvora@okaxis"
                              << "";
        QTest::newRow("mode must match exactly") << "upi"
                                                 << "kelvora@okaxis"
                                                 << "";
    }
    void qrOnlyOnUpiBillsWithAnId() {
        QFETCH(QString, mode);
        QFETCH(QString, upi);
        QFETCH(QString, qr);
        BillRecord bill = fixture::upiBill();
        bill.mode = mode;
        Business biz = fixture::kelvoraCafe();
        biz.upi = upi;
        const QByteArray bytes = buildBill(bill, biz, 32);
        const QStringList text = slipText(bytes);
        if (qr.isEmpty()) {
            // Looks for the start of the QR command (GS ( k) in the raw bytes, so the result does
            // not depend on how slipText shows a code. The length 3 takes in exactly those bytes.
            QVERIFY(!bytes.contains(QByteArray("\x1d(k", 3)));
            QVERIFY(!hasLine(text, "C - 1x1 |Scan to pay|"));
        } else {
            QVERIFY(hasLine(text, qr));
            QVERIFY(hasLine(text, "C - 1x1 |Scan to pay|"));
        }
    }

    void upiLinkEncoding_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<QString>("link");
        QTest::newRow("space") << "Kelvora Cafe"
                               << "kelvora@okaxis"
                               << "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR";
        // The marks ' ( ) and ! stay as they are, as in JavaScript's encodeURIComponent, while a
        // bare ampersand would end the pn value early and so becomes %26.
        QTest::newRow("URI component marks kept, ampersand escaped")
            << "Raju's (Dhaba) & Grill!"
            << "raju.dhaba-1@ok_sbi"
            << "upi://pay?pa=raju.dhaba-1@ok_sbi&pn=Raju's%20(Dhaba)%20%26%20Grill!&am=718&cu=INR";
        // The link keeps characters that the printed text loses: é is sent as its UTF-8 bytes C3
        // A9, and ₹ as E2 82 B9.
        QTest::newRow("not ASCII in UTF-8")
            << QStringLiteral("Café ₹") << "cafe@upi"
            << "upi://pay?pa=cafe@upi&pn=Caf%C3%A9%20%E2%82%B9&am=718&cu=INR";
        // An id that would add its own amount is escaped instead of changing the payment.
        QTest::newRow("id cannot add parameters")
            << "Cafe"
            << "cafe@upi&am=1"
            << "upi://pay?pa=cafe@upi%26am%3D1&pn=Cafe&am=718&cu=INR";
    }
    void upiLinkEncoding() {
        QFETCH(QString, name);
        QFETCH(QString, upi);
        QFETCH(QString, link);
        Business biz = fixture::kelvoraCafe();
        biz.name = name;
        biz.upi = upi;
        // The whole QR line is compared, so the order of the parameters is checked along with
        // their encoding.
        QVERIFY(hasLine(slipText(buildBill(fixture::upiBill(), biz, 32)),
                        QStringLiteral("[QR: %1]").arg(link)));
    }

    void customerLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("line"); // "" for none
        // The parts are joined with one space only when both exist. Since whole lines are
        // compared, a leading or trailing space in the next two rows would fail.
        QTest::newRow("name and phone") << "Asha"
                                        << "98765"
                                        << "Customer: Asha 98765";
        QTest::newRow("name only") << "Asha"
                                   << ""
                                   << "Customer: Asha";
        QTest::newRow("phone only") << ""
                                    << "98765"
                                    << "Customer: 98765";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void customerLine() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, line);
        BillRecord bill = fixture::upiBill();
        bill.customer = Customer{name, phone, false};
        const QStringList text = slipText(buildBill(bill, fixture::kelvoraCafe(), 32));
        // With neither part given, the line is left out altogether, so not even the word
        // "Customer" may appear.
        if (line.isEmpty())
            QVERIFY(!text.join('\n').contains("Customer"));
        else
            QVERIFY(hasLine(text, "L - 1x1 |" + line + "|"));
    }

    void logoLeftOutWhenOffOrUnreadable_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("printLogo");
        QTest::newRow("switched off") << fixture::base64Png(fixture::tinyLogo()) << false;
        // Two ways to be unreadable: this text is not base64, while the next one decodes properly
        // but the bytes are no picture. Printing is switched on in both, so the logo itself must
        // be the reason it is skipped.
        QTest::newRow("not base64") << "not base64 at all!" << true;
        QTest::newRow("base64 of no picture")
            << QString::fromLatin1(QByteArray("hello").toBase64()) << true;
        QTest::newRow("empty") << "" << true;
    }
    void logoLeftOutWhenOffOrUnreadable() {
        QFETCH(QString, logo);
        QFETCH(bool, printLogo);
        Business biz = fixture::chaiPoint();
        biz.logo = logo;
        biz.printLogo = printLogo;
        // The copy keeps the same printLogo setting, so the two slips differ in the logo text
        // alone.
        Business without = biz;
        without.logo.clear();
        const QByteArray bytes = buildBill(fixture::platformBill(), biz, 48);
        QCOMPARE(bytes, buildBill(fixture::platformBill(), without, 48));
        // Without a logo the bold business name follows the centring at once. A line feed left
        // over from the skipped picture would show up here.
        QVERIFY(bytes.startsWith(init + alignCentre + boldOn));
    }

    void logoSizeOnTheBill_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("header"); // GS v 0 with bytes per row and rows
        // 100 dots wide is 13 bytes a row; a small logo is not enlarged.
        QTest::newRow("100 x 50 on 80 mm")
            << 100 << 50 << 48 << bytes({29, 118, 48, 0, 13, 0, 50, 0});
        // 346 dots is 44 bytes a row; 600 rows is 0x0258.
        QTest::newRow("400 x 2000 on 80 mm")
            << 400 << 2000 << 48 << bytes({29, 118, 48, 0, 44, 0, 0x58, 0x02});
        // 230 dots is 29 bytes a row.
        QTest::newRow("400 x 2000 on 58 mm")
            << 400 << 2000 << 32 << bytes({29, 118, 48, 0, 29, 0, 0x58, 0x02});
        // The proportions are kept when the height is under the limit: 1000 dots shrink to 230, so
        // 100 rows shrink to 23.
        QTest::newRow("1000 x 100 on 58 mm")
            << 1000 << 100 << 32 << bytes({29, 118, 48, 0, 29, 0, 23, 0});
    }
    void logoSizeOnTheBill() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, width);
        QFETCH(QByteArray, header);
        Business biz = fixture::chaiPoint();
        biz.logo = fixture::base64Png(fixture::gradient(w, h));
        const QByteArray bytes = buildBill(fixture::platformBill(), biz, width);
        const QByteArray start = init + alignCentre + header;
        QVERIFY(bytes.startsWith(start));
        // The bytes go through uchar because a plain char may be signed, which would turn a value
        // above 127 negative.
        const int rows = static_cast<uchar>(header[6]) + 256 * static_cast<uchar>(header[7]);
        // The picture data takes bytes per row times rows, for the first case 13 x 50 = 650 bytes
        // after the header.
        const qsizetype end = start.size() + static_cast<qsizetype>(header[4]) * rows;
        // The line feed and the bold command must come right after the picture. With fewer bytes
        // than the header promises, a printer would take the text that follows as picture data.
        QCOMPARE(bytes.mid(end, 4), QByteArray("\n") + boldOn);
    }

    void datesAreEnglishWhateverTheLocale_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("kot");
        QTest::newRow("evening") << QDateTime(QDate(2025, 3, 5), QTime(19, 45))
                                 << "05 Mar 2025, 07:45 PM"
                                 << "05 Mar, 07:45 PM";
        // Hour 0 is printed as 12 AM, and noon in the next row as 12 PM. The day keeps its leading
        // zero.
        QTest::newRow("just after midnight")
            << QDateTime(QDate(2025, 12, 1), QTime(0, 5)) << "01 Dec 2025, 12:05 AM"
            << "01 Dec, 12:05 AM";
        QTest::newRow("noon") << QDateTime(QDate(2026, 5, 31), QTime(12, 0))
                              << "31 May 2026, 12:00 PM"
                              << "31 May, 12:00 PM";
        // 59 seconds do not round the minute up: 09:07:59 prints as 09:07.
        QTest::newRow("morning") << QDateTime(QDate(2025, 10, 9), QTime(9, 7, 59))
                                 << "09 Oct 2025, 09:07 AM"
                                 << "09 Oct, 09:07 AM";
    }
    void datesAreEnglishWhateverTheLocale() {
        QFETCH(QDateTime, at);
        QFETCH(QString, bill);
        QFETCH(QString, kot);
        // A default constructed QLocale is the current default, kept here so that it can be put
        // back after the loop.
        const QLocale before;
        for (const QLocale& locale :
             {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Hindi, QLocale::India),
              QLocale(QLocale::Tamil, QLocale::India)}) {
            // These languages have their own month names, so any formatting that used the default
            // locale would no longer give the English text.
            QLocale::setDefault(locale);
            QCOMPARE(billDateText(at), bill);
            QCOMPARE(kotTimeText(at), kot);
            BillRecord record = fixture::upiBill();
            record.createdAt = at;
            QVERIFY(hasLine(slipText(buildBill(record, fixture::kelvoraCafe(), 32)),
                            "L - 1x1 |" + bill + "|"));
            QVERIFY(hasLine(slipText(buildKot(32, fixture::kitchenMenu(), cartOf({{15000, 1}}), "",
                                              "T", false, at)),
                            "C - 1x1 |" + kot + "  |"));
        }
        // The default locale belongs to the whole process, so the tests that run later would
        // otherwise inherit Tamil.
        QLocale::setDefault(before);
    }

    void kotLines_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines"); // from the time line to the end
        QTest::newRow("nobody named: the time line ends in two spaces")
            << ""
            << "Table 2"
            << QStringList{"C - 1x1 |05 Mar, 07:45 PM  |", "L - 1x1 |" + QString(32, '-') + "|"};
        QTest::newRow("title of a later round")
            << "Ravi" << QStringLiteral("Table 12 · Round 3")
            << QStringList{"C - 1x1 |05 Mar, 07:45 PM  Ravi|",
                           "L - 1x1 |" + QString(32, '-') + "|"};
    }
    void kotLines() {
        QFETCH(QString, by);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        // An empty cart is enough here, as the lines under test are the heading, the time and the
        // first separator, which do not depend on the items.
        const QStringList text =
            slipText(buildKot(32, fixture::kitchenMenu(), Cart(), by, title, false, kotTime));
        // Repeats the replacement that the slip makes for the middle dot, so "Table 12 · Round 3"
        // is expected as "Table 12 - Round 3".
        const QString printedTitle = QString(title).replace(QChar(0x00B7), '-');
        QCOMPARE(text.mid(0, 3),
                 (QStringList{"[INIT]", "C B 2x2 |KOT|", "C B 1x2 |" + printedTitle + "|"}));
        QCOMPARE(text.mid(3, 2), lines);
    }

    void kotItemNamesArePrintable() {
        // The rupee sign prints as a question mark here too. Key 12020 gives the dish with an
        // add-on and no size, while 12011 in the golden KOT gives both.
        const QStringList text =
            slipText(buildKot(32, fixture::kitchenMenu(), cartOf({{21000, 4}, {12020, 1}}), "Ravi",
                              "Table 1", false, kotTime));
        QVERIFY(hasLine(text, "L B 1x2 |4 x Chai ?10|"));
        QVERIFY(hasLine(text, "L B 1x2 |1 x Paneer Tikka + Mint chutney|"));
    }

    void kotOfOnlyDeletedItemsStillPrints() {
        const QStringList text = slipText(buildKot(32, fixture::kitchenMenu(), cartOf({{99000, 2}}),
                                                   "Ravi", "Table 1", false, kotTime));
        // Nothing stands between the two separators, as the only item is gone from the menu, yet
        // the slip is still finished with its feed and cut.
        const QStringList tail{"L - 1x1 |" + QString(32, '-') + "|",
                               "L - 1x1 |" + QString(32, '-') + "|", "[FEED 3]", "[CUT]"};
        QCOMPARE(text.mid(text.size() - 4), tail);
    }

    void billFromRowReadsAStoredBill() {
        const BillRecord b = billFromRow(platformBillRow());
        const BillRecord want = fixture::platformBill();
        // The number is not stored as such: it is put together from fy, series and seq.
        QCOMPARE(b.number, want.number);
        QCOMPARE(b.tableId, want.tableId);
        QCOMPARE(b.mode, want.mode);
        QCOMPARE(b.lines, want.lines);
        QCOMPARE(b.totals.sub, 290.0);
        QCOMPARE(b.totals.total, 290);
        QCOMPARE(b.totals.discount, 0.0);
        // The item count is no column of the row either. It is the sum of the quantities in the
        // lines, 1 + 2 + 1 = 4.
        QCOMPARE(b.totals.itemCount, 4);
        QCOMPARE(b.customer.name, QString());
        QCOMPARE(b.customer.phone, "9876543210");
        QVERIFY(!b.customer.regular);
        QCOMPARE(b.createdAt, want.createdAt);
        QCOMPARE(b.platformId, "ZMT-88231");
        // A reprint is the same slip as the bill printed at payment.
        QVERIFY(golden::sameSlip(buildBill(b, fixture::chaiPoint(), 48),
                                 buildBill(want, fixture::chaiPoint(), 48), "reprint"));
    }

    void billFromRowTreatsNullsAsEmpty() {
        Row row = platformBillRow();
        row["discount"] = QVariant();
        row["platform_id"] = QVariant();
        row["cust_phone"] = QVariant();
        row["series"] = QVariant();
        BillRecord b = billFromRow(row);
        QCOMPARE(b.totals.discount, 0.0);
        QCOMPARE(b.platformId, QString());
        // The base row already has a null name, so clearing the phone leaves no customer details
        // at all.
        QVERIFY(b.customer.isEmpty());
        // Without a series its part of the number goes away together with its slash.
        QCOMPARE(b.number, "INV/25-26/0007");
        // A missing discount column is read like a null one, as zero.
        row.remove("discount");
        QCOMPARE(billFromRow(row).totals.discount, 0.0);
        row["discount"] = 12.5;
        QCOMPARE(billFromRow(row).totals.discount, 12.5);
    }

    void billFromRowRefusesWrongTypes_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // The text "290" could be converted to a number, but it is refused: values must already
        // have the type of their column.
        QTest::newRow("total as text") << "total" << QVariant("290");
        // A real is not cut down to an integer, as 4.5 would otherwise silently become table 4.
        QTest::newRow("table as real") << "table_id" << QVariant(4.5);
        QTest::newRow("sub as text") << "sub" << QVariant("290.00");
        QTest::newRow("mode as number") << "mode" << QVariant(1LL);
        QTest::newRow("lines not JSON") << "lines" << QVariant("not json");
        // The JSON is valid here, but the line lacks "q", and that voids the bill instead of
        // counting as zero or one.
        QTest::newRow("line without quantity")
            << "lines" << QVariant("[{\"n\":\"Tea\",\"p\":1,\"g\":0}]");
        QTest::newRow("date not a date") << "created_at" << QVariant("yesterday");
        QTest::newRow("date as number") << "created_at" << QVariant(5LL);
        QTest::newRow("customer as number") << "cust_name" << QVariant(5LL);
        QTest::newRow("platform as number") << "platform_id" << QVariant(5LL);
    }
    void billFromRowRefusesWrongTypes() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        Row row = platformBillRow();
        // Just one column of an otherwise valid row is changed, so the exception can come only
        // from that value.
        row[column] = value;
        // The type of the exception is part of the check: another one, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(RecordError, billFromRow(row));
    }
};

QTEST_MAIN(TestSlips)
#include "tst_slips.moc"
