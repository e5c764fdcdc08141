/*
 * Checks the figures behind the reports: bills built from the fixture go through summarize,
 * gstReport and tableFor, and the results are compared as display text. Most tests give a few
 * bills whose sums can be checked by hand, with voided, null and empty values mixed in. The later
 * ones cover rounding, the text of single cells and bills that cannot be read. Two comparisons use
 * another implementation as the measure: the streamed line reader against billLinesFromJson, and
 * the lean database fetch against the full rows.
 */
#include "billfixture.h"
#include "reports/reporttable.h"
#include "reports/summary.h"
#include "support/teststore.h"

#include <QtTest>

// Needed for the Cell column in cellTexts_data, whose values QTest stores as variants.
Q_DECLARE_METATYPE(Cell)

namespace {
// Builds the JSON kept in a bill's lines column; {"Tea", 3, 15, 5} becomes
// [{"n":"Tea","q":3,"p":15.00,"g":5}]. Names are inserted without escaping, so they must hold no
// quotes, backslashes or percent markers such as %2, which a later arg() would replace.
QString linesJson(std::initializer_list<std::tuple<const char*, int, double, int>> lines) {
    QStringList parts;
    for (const auto& [n, q, p, g] : lines)
        parts << QStringLiteral(R"({"n":"%1","q":%2,"p":%3,"g":%4})")
                     .arg(QLatin1String(n))
                     .arg(q)
                     .arg(p, 0, 'f', 2)
                     .arg(g);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Turns cells into the text a user sees. This drops the cell's type: a whole-rupee 189 and a count
// of 189 give the same text, so tests that care about the type look at the variant itself.
QStringList texts(const CellRow& row) {
    QStringList out;
    for (const Cell& c : row)
        out << cell(c);
    return out;
}

// Covers the data rows alone; headers and total are compared separately, since a table may have no
// total.
QList<QStringList> texts(const ReportTable& t) {
    QList<QStringList> out;
    for (const CellRow& r : t.rows)
        out << texts(r);
    return out;
}
} // namespace

class TestReportTables : public QObject {
    Q_OBJECT

private slots:
    void summaryKeepsVoidedApart() {
        const std::vector<Row> rows{
            billRow({{"total", 210LL}, {"tax", 10.0}, {"discount", 0.0}}),
            billRow({{"total", 189LL}, {"tax", 9.0}, {"discount", 20.0}}),
            billRow({{"total", 500LL}, {"tax", 25.0}, {"discount", 5.0}, {"voided", 1LL}}),
            billRow({{"total", QVariant()}, {"tax", QVariant()}, {"discount", QVariant()}}),
        };
        // Sales are 210 + 189 + 0 = 399 and GST is 10 + 9 = 19. The bill with null figures adds
        // nothing to the sums but still counts, so there are 3 bills. The voided 500 appears in
        // its own two fields and its discount of 5 is left out.
        const Summary s = summarize(rows);
        QCOMPARE(s.bills, 3);
        QCOMPARE(s.sales, 399.0);
        QCOMPARE(s.gst, 19.0);
        QCOMPARE(s.discount, 20.0);
        QCOMPARE(s.voided, 1);
        QCOMPARE(s.voidedAmount, 500.0);
        QCOMPARE(liveBills(rows).size(), 3u);
        QCOMPARE(liveBills(rows)[1]["total"].toLongLong(), 189); // in the given order
    }

    void voidedBillOnlyInTheBillsTable_data() {
        // The bills table is skipped because it is the one that lists voided bills; the test
        // checks it separately for each of the other kinds.
        QTest::addColumn<int>("kind");
        for (ReportKind k : reportKinds)
            if (k != ReportKind::Bills)
                QTest::newRow(qPrintable(reportLabel(k))) << static_cast<int>(k);
    }
    void voidedBillOnlyInTheBillsTable() {
        QFETCH(int, kind);
        const std::vector<Row> rows{billRow({{"voided", 1LL}, {"discount", 10.0}})};
        const ReportTable t = tableFor(static_cast<ReportKind>(kind), rows);
        QVERIFY(t.rows.empty());
        QVERIFY(t.total.has_value());
        // mid(1) skips the label "Total". The remaining cells are counts or amounts, so a zero may
        // read "0" or "0.00".
        for (const QString& figure : texts(*t.total).mid(1))
            QVERIFY2(figure == "0" || figure == "0.00", qPrintable(figure));
        const ReportTable bills = tableFor(ReportKind::Bills, rows);
        QCOMPARE(bills.rows.size(), 1u);
        QCOMPARE(cell(bills.rows[0].back()), "VOID");
    }

    void emptyPeriod() {
        const Summary s = summarize(std::vector<Row>{});
        QCOMPARE(s.bills, 0);
        QCOMPARE(s.sales, 0.0);
        QCOMPARE(s.voided, 0);
        for (ReportKind k : reportKinds) {
            // The element type is spelled out because tableFor accepts both full rows and lean
            // bills, and a bare {} would not say which is meant. The GST check below uses the
            // other kind.
            const ReportTable t = tableFor(k, std::vector<Row>{});
            QVERIFY(t.rows.empty());
            QCOMPARE(t.total.has_value(), k != ReportKind::Bills);
        }
        QCOMPARE(texts(*tableFor(ReportKind::Gst, std::vector<ReportBill>{}).total),
                 (QStringList{"Total", "0.00", "0.00", "0.00", "0.00"}));
    }

    void gstSpreadsTheDiscount() {
        const std::vector<Row> rows{
            billRow({{"lines", linesJson({{"Thali", 2, 300, 5}, {"Brownie", 4, 100, 18}})},
                     {"discount", 100.0}})};
        // The gross is 2 x 300 + 4 x 100 = 1000, so a discount of 100 takes a tenth from both
        // rates: 600 becomes 540 and 400 becomes 360.
        const std::vector<GstRow> g = gstReport(rows);
        QCOMPARE(g.size(), 2u);
        QCOMPARE(g[0].rate, 5);
        QCOMPARE(g[0].taxable, 540.0);
        QCOMPARE(g[1].rate, 18);
        QCOMPARE(g[1].taxable, 360.0);
        const ReportTable t = tableFor(ReportKind::Gst, rows);
        QCOMPARE(t.headers,
                 (QStringList{"GST rate", "Taxable value", "CGST", "SGST", "Total tax"}));
        // Tax is worked out on the reduced values and split into equal halves: 5% of 540 is 27.00,
        // or 13.50 twice, and 18% of 360 is 64.80, or 32.40 twice.
        QCOMPARE(texts(t), (QList<QStringList>{{"5%", "540.00", "13.50", "13.50", "27.00"},
                                               {"18%", "360.00", "32.40", "32.40", "64.80"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "900.00", "45.90", "45.90", "91.80"}));
    }

    void gstRatesInOrderWithZeroRate() {
        // The rates arrive as 18, 0, 5 and must come out ascending. The voided bill has a rate of
        // its own, so counting it by mistake would add a 28% row. The bill without lines must add
        // no row and must not cause a division by its zero gross.
        const std::vector<Row> rows{
            billRow({{"lines", linesJson({{"Cake", 1, 200, 18}, {"Water", 2, 20, 0}})}}),
            billRow({{"lines", linesJson({{"Tea", 3, 15, 5}})}}),
            billRow({{"lines", linesJson({{"Wine", 1, 900, 28}})}, {"voided", 1LL}}),
            billRow({{"lines", "[]"}, {"discount", 50.0}}), // gross 0: nothing to spread
        };
        const ReportTable t = tableFor(ReportKind::Gst, rows);
        // 5% of 45 is 2.25, and its half, 1.125, shows as 1.13. The two printed halves therefore
        // add up to 2.26 beside a total tax of 2.25: rounding happens per cell, for display.
        QCOMPARE(texts(t), (QList<QStringList>{{"0%", "40.00", "0.00", "0.00", "0.00"},
                                               {"5%", "45.00", "1.13", "1.13", "2.25"},
                                               {"18%", "200.00", "18.00", "18.00", "36.00"}}));
        // Totals add the unrounded figures: 1.125 + 18 = 19.125 rounds to 19.13.
        QCOMPARE(texts(*t.total), (QStringList{"Total", "285.00", "19.13", "19.13", "38.25"}));
    }

    void paymentWithEmptyModeShowsDash() {
        // An empty mode still makes a row, so its sales stay in the total; the dash replaces the
        // blank label.
        const ReportTable t = tableFor(ReportKind::Payment, {billRow({{"mode", ""}})});
        QCOMPARE(t.headers, (QStringList{"Payment method", "Bills", "Sales"}));
        QCOMPARE(texts(t), (QList<QStringList>{{"-", "1", "105.00"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "1", "105.00"}));
    }

    // These three reports share one shape and differ in the grouping column and its header, so a
    // single set of bills tests them all.
    void groupedByColumn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("header");
        QTest::newRow("payment") << int(ReportKind::Payment) << "mode"
                                 << "Payment method";
        QTest::newRow("staff") << int(ReportKind::Staff) << "staff"
                               << "Staff";
        QTest::newRow("branch") << int(ReportKind::Branch) << "branch"
                                << "Branch";
    }
    void groupedByColumn() {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QString, header);
        // The bytes are kept in a named variable because the rows below are built from a pointer
        // into them.
        const QByteArray c = column.toLatin1();
        const std::vector<Row> rows{
            billRow({{c.constData(), "A"}, {"total", 100LL}}),
            billRow({{c.constData(), "B"}, {"total", 300LL}}),
            billRow({{c.constData(), "A"}, {"total", 150LL}}),
            billRow({{c.constData(), "B"}, {"total", 999LL}, {"voided", 1LL}}),
            billRow({{c.constData(), QVariant()}, {"total", 20LL}}),
            billRow({{c.constData(), ""}, {"total", QVariant()}}),
        };
        // Groups are ordered by sales, largest first: B has 300 without its voided 999, and A has
        // 100 + 150 = 250 although it came first. The null and the empty name share the dash row,
        // where a null total counts as 0 but the bill is still counted.
        const ReportTable t = tableFor(static_cast<ReportKind>(kind), rows);
        QCOMPARE(t.headers, (QStringList{header, "Bills", "Sales"}));
        QCOMPARE(texts(t), (QList<QStringList>{
                               {"B", "1", "300.00"}, {"A", "2", "250.00"}, {"-", "2", "20.00"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "5", "570.00"}));
    }

    void branchlessBillsAreOneDashRow() {
        // Null and empty must not become two dash rows. Both bills have the fixture's total of
        // 105, hence 210.00.
        const ReportTable t = tableFor(
            ReportKind::Branch, {billRow({{"branch", ""}}), billRow({{"branch", QVariant()}})});
        QCOMPARE(texts(t), (QList<QStringList>{{"-", "2", "210.00"}}));
    }

    void itemsBySoldQuantity() {
        const std::vector<Row> rows{
            billRow({{"lines", linesJson({{"Naan", 4, 40, 5}, {"Dal", 1, 180, 5}})}}),
            // Another menu entry printed with the same name is the same row.
            billRow({{"lines", linesJson({{"Dal", 2, 200, 5}, {"Dal (Half)", 1, 110, 5}})}}),
            billRow({{"lines", linesJson({{"Naan", 9, 40, 5}})}, {"voided", 1LL}}),
        };
        // The order follows the quantity, not the amount: Naan with 4 sold and 160 stands before
        // Dal with 3 sold and 580. Dal adds up over two prices, 1 x 180 + 2 x 200, while "Dal
        // (Half)" is a different name and keeps its own row. The 9 from the voided bill are left
        // out.
        const ReportTable t = tableFor(ReportKind::Items, rows);
        QCOMPARE(t.headers, (QStringList{"Item", "Qty sold", "Amount (before GST)"}));
        QCOMPARE(texts(t), (QList<QStringList>{{"Naan", "4", "160.00"},
                                               {"Dal", "3", "580.00"},
                                               {"Dal (Half)", "1", "110.00"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "8", "850.00"}));
    }

    void dailyOldestFirst() {
        // The times cover the day's edges, 23:59:59.999 and the next 00:00:00.000, which must fall
        // on different dates. They also vary in precision, from no fraction to six digits, and
        // none of these may be refused.
        const std::vector<Row> rows{
            billRow({{"created_at", "2025-03-06T00:00:00.000"}, {"total", 50LL}}),
            billRow({{"created_at", "2025-03-05T23:59:59.999"}, {"total", 40LL}}),
            billRow({{"created_at", "2025-03-05T08:00:00.000123"}, {"total", 30LL}}),
            billRow({{"created_at", "2025-03-03T12:00:00"}, {"total", 20LL}}),
            billRow({{"created_at", "2025-03-04T12:00:00.000"}, {"voided", 1LL}}),
        };
        const ReportTable t = tableFor(ReportKind::Daily, rows);
        QCOMPARE(t.headers, (QStringList{"Date", "Bills", "Sales"}));
        // 4 March has just a voided bill and gets no row. The two bills of 5 March add up to 40 +
        // 30 = 70.
        QCOMPARE(texts(t), (QList<QStringList>{{"2025-03-03", "1", "20.00"},
                                               {"2025-03-05", "2", "70.00"},
                                               {"2025-03-06", "1", "50.00"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "4", "140.00"}));
    }

    void sourcesWithCommission() {
        const std::vector<Row> rows{
            billRow({{"source", "Swiggy"}, {"total", 400LL}, {"commission", 72.5}}),
            billRow({{"source", "Swiggy"}, {"total", 200LL}, {"commission", 36.25}}),
            billRow({{"source", QVariant()}, {"total", 300LL}, {"commission", QVariant()}}),
            billRow({{"source", "Takeaway"}, {"total", 100LL}}),
        };
        // Net is sales less commission: 600 - (72.5 + 36.25) = 491.25. A null or missing
        // commission counts as 0, so net equals sales there. A null source is shown as Dine-in,
        // not as a dash like the groups above.
        const ReportTable t = tableFor(ReportKind::Source, rows);
        QCOMPARE(t.headers, (QStringList{"Source", "Bills", "Sales", "Commission", "Net"}));
        QCOMPARE(texts(t), (QList<QStringList>{{"Swiggy", "2", "600.00", "108.75", "491.25"},
                                               {"Dine-in", "1", "300.00", "0.00", "300.00"},
                                               {"Takeaway", "1", "100.00", "0.00", "100.00"}}));
        QCOMPARE(texts(*t.total), (QStringList{"Total", "4", "1,000.00", "108.75", "891.25"}));
    }

    void billsTableOldestFirstWithVoids() {
        // As fetched: newest first.
        const std::vector<Row> rows{
            billRow({{"fy", "25-26"},
                     {"series", "B"},
                     {"seq", 12LL},
                     {"created_at", "2025-06-10T14:03:22.000"},
                     {"source", "Swiggy"},
                     {"mode", "Online (Swiggy)"},
                     {"staff", QVariant()},
                     {"sub", 199.996},
                     {"discount", 20.0},
                     {"tax", 8.999},
                     {"total", 189LL},
                     {"voided", 1LL}}),
            billRow({{"fy", "25-26"},
                     {"series", QVariant()},
                     {"seq", 7LL},
                     {"created_at", "2025-06-09T09:05:00.000"},
                     {"source", QVariant()},
                     {"sub", QVariant()},
                     {"discount", QVariant()},
                     {"total", QVariant()}}),
        };
        // The list is turned round to oldest first, so the second bill given becomes row 0 and the
        // voided one row 1.
        const ReportTable t = tableFor(ReportKind::Bills, rows);
        QCOMPARE(t.headers, (QStringList{"Bill no", "Date", "Place", "Payment", "Staff", "Subtotal",
                                         "Discount", "GST", "Total", "Status"}));
        QVERIFY(!t.total);
        // The number is padded to four digits, and a series stands between year and number: 12 in
        // series B ends in B/0012, while a null series leaves no gap. A null source stays blank
        // here, unlike in the source report. Amounts are rounded for display, 199.996 to 200.00
        // and 8.999 to 9.00. Columns that a bill does not set show the fixture's defaults.
        QCOMPARE(texts(t), (QList<QStringList>{{"INV/25-26/0007", "09-06-2025 09:05", "", "Cash",
                                                "Ravi", "0.00", "0.00", "5.00", "0", "Paid"},
                                               {"INV/25-26/B/0012", "10-06-2025 14:03", "Swiggy",
                                                "Online (Swiggy)", "", "200.00", "20.00", "9.00",
                                                "189", "VOID"}}));
        // The text "189" could come from a count too. The type has to be checked itself because
        // exports choose the number format by it.
        QVERIFY(std::holds_alternative<Rupees>(t.rows[1][8])); // the total as stored
        QVERIFY(std::holds_alternative<double>(t.rows[1][5]));
    }

    void roundingRule_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<QString>("text");
        // 2.125 is exact in binary, so this is a true half and not a value just below one. The
        // next row shows that negative halves move away from zero as well.
        QTest::newRow("half up") << 2.125 << 2.13 << "2.13";
        QTest::newRow("half away from zero") << -2.125 << -2.13 << "-2.13";
        QTest::newRow("down") << 13.499 << 13.5 << "13.50";
        QTest::newRow("whole") << 120.0 << 120.0 << "120.00";
        // 0.0 and -0.0 compare equal as numbers, so it is the text that would reveal a leftover
        // sign as "-0.00".
        QTest::newRow("no negative zero") << -0.004 << 0.0 << "0.00";
    }
    void roundingRule() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QFETCH(QString, text);
        QCOMPARE(roundCents(value), rounded);
        QCOMPARE(cell(roundCents(value)), text);
    }

    // Amounts are grouped the Indian way; counts and texts are shown as they are.
    void cellTexts_data() {
        // The type alone decides the form: double gets grouping and two decimals, Rupees grouping
        // without decimals, qint64 neither. That is why 1415879 as Rupees reads 14,15,879 while a
        // count of 123456 stays without commas.
        QTest::addColumn<Cell>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount") << Cell(5.0) << "5.00";
        QTest::newRow("amount in thousands") << Cell(1580.5) << "1,580.50";
        QTest::newRow("amount in lakhs") << Cell(1415879.0) << "14,15,879.00";
        QTest::newRow("amount in crores") << Cell(123456789.25) << "12,34,56,789.25";
        // The sign must not count as a digit in the grouping: 100000 becomes 1,00,000 and the
        // minus goes in front.
        QTest::newRow("negative amount") << Cell(-100000.0) << "-1,00,000.00";
        QTest::newRow("whole rupees") << Cell(Rupees{189}) << "189";
        QTest::newRow("whole rupees in lakhs") << Cell(Rupees{1415879}) << "14,15,879";
        QTest::newRow("count") << Cell(qint64{5}) << "5";
        QTest::newRow("large count") << Cell(qint64{123456}) << "123456";
        QTest::newRow("text") << Cell(QStringLiteral("5%")) << "5%";
    }
    void cellTexts() {
        QFETCH(Cell, value);
        QFETCH(QString, text);
        QCOMPARE(cell(value), text);
    }

    // Each bad value is paired with a report that reads its column; another report might not
    // notice it, as unreadLinesDoNotMatter shows.
    void unreadableBillIsAnError_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::newRow("lines not JSON, items") << "lines"
                                               << "[{\"n\":\"Tea\"," << int(ReportKind::Items);
        QTest::newRow("lines not JSON, GST") << "lines"
                                             << "not json" << int(ReportKind::Gst);
        QTest::newRow("date, daily") << "created_at"
                                     << "05/03/2025 10:00" << int(ReportKind::Daily);
        // Correct in form, but 30 February does not exist, so checking the pattern of the text is
        // not enough.
        QTest::newRow("date, bills") << "created_at"
                                     << "2025-02-30T10:00:00.000" << int(ReportKind::Bills);
        QTest::newRow("total not a number") << "total"
                                            << "lots" << int(ReportKind::Payment);
    }
    void unreadableBillIsAnError() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, kind);
        const QByteArray c = column.toLatin1();
        // A readable bill comes first: one bad bill must fail the whole table instead of being
        // skipped, which would give totals that are too low.
        const std::vector<Row> rows{billRow(), billRow({{c.constData(), value}})};
        QVERIFY_THROWS_EXCEPTION(RecordError, tableFor(static_cast<ReportKind>(kind), rows));
    }

    void unreadLinesDoNotMatter() {
        // Tables that do not read the lines or the time are not stopped by them.
        const std::vector<Row> rows{billRow({{"lines", "garbage"}, {"created_at", "x"}})};
        // The payment table and the summary need neither column, so a bill damaged there still
        // counts in them. Reading these columns early for all reports would break this.
        QCOMPARE(tableFor(ReportKind::Payment, rows).rows.size(), 1u);
        QCOMPARE(summarize(rows).bills, 1);
    }

    // The lines are read as a stream; it must take and refuse exactly what the bill record does.
    void linesReadLikeBillRecords_data() {
        // The rows give texts without saying whether they are valid. The answer comes from
        // billLinesFromJson at run time, so both readers must be changed together.
        QTest::addColumn<QString>("json");
        QTest::newRow("plain") << R"([{"n":"Tea","q":2,"p":15.0,"g":5}])";
        QTest::newRow("empty list") << "[]";
        // Members out of order, unknown ones with nested values and extra spaces: the stream
        // reader has to skip a whole nested value to find the next member it needs.
        QTest::newRow("spaces, order, extra members")
            << R"( [ {"g":18, "p":120, "x":{"a":[1,{"b":null}]}, "q":1, "n":"Brownie", "y":[]} ] )";
        QTest::newRow("escapes")
            << "[{\"n\":\"Caf\\u00e9 \\\"Latte\\\"\",\"q\":1,\"p\":90.5,\"g\":5}]";
        // The name is given twice in the second line. Whichever one the record reader keeps, the
        // stream reader must keep too.
        QTest::newRow("two lines, duplicate member")
            << R"([{"n":"A","q":1,"p":1,"g":5},{"n":"B","n":"C","q":3,"p":2.5,"g":0}])";
        QTest::newRow("not JSON") << "[{\"n\":\"Tea\",";
        QTest::newRow("empty text") << "";
        QTest::newRow("object") << R"({"n":"Tea","q":2,"p":15.0,"g":5})";
        QTest::newRow("number") << "5";
        QTest::newRow("line not an object") << R"([{"n":"A","q":1,"p":1,"g":5}, 7])";
        QTest::newRow("no g") << R"([{"n":"Tea","q":2,"p":15.0}])";
        // Written as 2.0 the quantity equals a whole number but is not spelled as one, a case
        // where two parsers easily differ.
        QTest::newRow("q not whole") << R"([{"n":"Tea","q":2.0,"p":15.0,"g":5}])";
        QTest::newRow("g not whole") << R"([{"n":"Tea","q":2,"p":15.0,"g":5.5}])";
        QTest::newRow("name a number") << R"([{"n":7,"q":2,"p":15.0,"g":5}])";
        QTest::newRow("price a text") << R"([{"n":"Tea","q":2,"p":"15","g":5}])";
        QTest::newRow("trailing text") << R"([{"n":"Tea","q":2,"p":15.0,"g":5}] x)";
        QTest::newRow("nested list in line") << R"([[{"n":"Tea","q":2,"p":15.0,"g":5}]])";
    }
    void linesReadLikeBillRecords() {
        QFETCH(QString, json);
        // The result of the record reader is the measure: either a list of lines or the fact that
        // it refused.
        std::vector<BillLine> expected;
        bool refused = false;
        try {
            expected = billLinesFromJson(json);
        } catch (const RecordError&) {
            refused = true;
        }
        std::vector<BillLine> read;
        bool readRefused = false;
        try {
            // The lines arrive one at a time through the callback, with the name as UTF-8 that is
            // converted for the comparison.
            forEachLine(reportBillOf(billRow({{"lines", json}})),
                        [&](const std::string& n, qint64 q, double p, int g) {
                            read.push_back({QString::fromStdString(n), q, p, g});
                        });
        } catch (const RecordError&) {
            readRefused = true;
        }
        QCOMPARE(readRefused, refused);
        // A stream may hand over good lines before it meets a bad one, as in the list that ends
        // with 7, so what was collected is compared just when the text was accepted.
        if (!refused)
            QCOMPARE(read, expected);
    }

    void nullLinesAreNoLines() {
        // A null column means a bill without lines, not an unreadable one: the table is empty and
        // nothing is thrown.
        QVERIFY(tableFor(ReportKind::Items, {billRow({{"lines", QVariant()}})}).rows.empty());
    }

    // The store's lean fetch gives the reports exactly what the full rows give.
    void leanFetchMatchesRows() {
        TestStore store(localTime(2025, 3, 5, 22, 0));
        Db& db = *store.db;
        // The four bills differ on purpose: one with the optional columns filled, one with nulls,
        // a fractional total and a time with microseconds, one voided, and one with a null total.
        // Each is a place where the two fetches could convert a value differently.
        insertBill(db, billRow({{"created_at", "2025-03-05T09:00:00.000"},
                                {"mode", "UPI"},
                                {"staff", ""},
                                {"series", "B"},
                                {"source", "Swiggy"},
                                {"commission", 21.5},
                                {"discount", 12.5},
                                {"lines", linesJson({{"Dosa", 2, 90, 5}, {"Cake", 1, 150, 18}})}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T10:00:00.000123"},
                                {"total", 99.5}, // a real total, as a hand-edited row might hold
                                {"sub", QVariant()},
                                {"tax", QVariant()},
                                {"lines", QVariant()},
                                {"cust_name", "x"}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T11:00:00.000"}, {"voided", 1LL}}));
        insertBill(db, billRow({{"created_at", "2025-03-05T12:00:00.000"},
                                {"total", QVariant()},
                                {"mode", "Online (Zomato)"}}));
        const QDateTime from(QDate(2025, 3, 5), QTime(0, 0)), to = from.addDays(1);
        const std::vector<Row> rows = db.billsBetween(from, to);
        const std::vector<ReportBill> lean = db.reportBillsBetween(from, to);
        // The sizes are compared first because the loop below uses one index for both lists. Equal
        // ids then show that the order is the same too.
        QCOMPARE(lean.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(lean[i].id, rows[i]["id"].toLongLong());
        for (ReportKind k : reportKinds) {
            const ReportTable a = tableFor(k, rows), b = tableFor(k, lean);
            QCOMPARE(b.headers, a.headers);
            QCOMPARE(texts(b), texts(a));
            QCOMPARE(b.total.has_value(), a.total.has_value());
            if (a.total)
                QCOMPARE(texts(*b.total), texts(*a.total));
            // Equal text does not prove equal types, as a count and a small whole-rupee amount
            // look alike. Comparing the variant index makes sure that an export formats both
            // tables in the same way.
            for (std::size_t r = 0; r < a.rows.size(); ++r)
                for (std::size_t c = 0; c < a.rows[r].size(); ++c)
                    QCOMPARE(a.rows[r][c].index(), b.rows[r][c].index());
        }
        const Summary s = summarize(lean);
        QCOMPARE(s.sales, summarize(rows).sales);
        QCOMPARE(s.bills, 3);
        // The 9:00 bill has the fixture's 105, the 10:00 one 99.5, and the null total of the 12:00
        // one counts as 0. The 11:00 bill is voided, which leaves 3.
        QCOMPARE(s.sales, 105 + 99.5 + 0);
        // Row 1 is the 10:00 bill, as the table runs oldest first. Its total is not whole, so it
        // is shown with decimals instead of being cut to 99.
        QCOMPARE(cell(tableFor(ReportKind::Bills, lean).rows[1][8]), "99.50");

        // The bad tax value sits on the voided bill, so even a bill left out of the sums has to be
        // readable. The lean path refuses it during the fetch; the other path must give the same
        // error by the time the summary is made.
        db.exec("UPDATE bills SET tax = 'n/a' WHERE voided = 1");
        QVERIFY_THROWS_EXCEPTION(RecordError, db.reportBillsBetween(from, to));
        QVERIFY_THROWS_EXCEPTION(RecordError, summarize(db.billsBetween(from, to)));
    }

    void labels() {
        QStringList labels;
        // Checks the order of reportKinds together with the texts. These labels also name the test
        // rows above and serve as report titles in exports.
        for (ReportKind k : reportKinds)
            labels << reportLabel(k);
        QCOMPARE(labels,
                 (QStringList{"Daily sales", "Item-wise", "Payment method", "GST", "Staff-wise",
                              "Order source", "Branch comparison", "All bills"}));
    }
};

// These tests draw nothing, so a core application without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestReportTables)
#include "tst_reporttables.moc"
