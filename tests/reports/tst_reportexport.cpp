/*
 * Builds report workbooks and documents from small bill sets, writes them to temporary folders and
 * reads them back, so the checks see what a reader of the finished file would see. The helpers at
 * the top supply a fixed table, a run of bills and a business heading, and turn what was read into
 * cells or word positions in points. The middle tests feed these straight to the two builders, or
 * through tableFor first. The last two follow the whole route: prepareExport yields either the
 * bytes or an error text, and saveExport then writes the file and the audit entry.
 */
#include "billfixture.h"
#include "exportreader.h"
#include "reports/pdfexport.h"
#include "reports/reportexport.h"
#include "reports/xlsxexport.h"
#include "state/appstate.h"
#include "state/pin.h"
#include "support/teststore.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

// Cell must be known to the Qt meta-type system, because QTest keeps the values of a data table as
// variants and QFETCH takes them out again by type.
Q_DECLARE_METATYPE(Cell)

namespace {
// The number formats an Indian reader expects: 1,23,45,678.00 and 14,15,879.
const QString indianAmount = R"([>=10000000]##\,##\,##\,##0.00;[>=100000]##\,##\,##0.00;##,##0.00)";
// A spreadsheet uses the first section whose condition holds. 1415879 fails the first one, meets
// >=100000 and shows as 14,15,879. The commas are escaped to be plain characters, since a bare
// comma would ask for grouping by threes.
const QString indianRupees = R"([>=10000000]##\,##\,##\,##0;[>=100000]##\,##\,##0;##,##0)";

// A table made by hand, so that the builder tests do not depend on tableFor. The total is written
// out too and must stay in step with the rows: 12 + 9 = 21 and 4210.5 + 3120 = 7330.5.
ReportTable dailyTable() {
    ReportTable t;
    t.headers = QStringList{"Date", "Bills", "Sales"};
    // The type held by a cell decides how it is written: qint64 is a count without decimals,
    // double an amount with two. Changing a literal's type here changes the expected cell type and
    // format below.
    t.rows = {{QStringLiteral("2025-03-04"), qint64{12}, 4210.5},
              {QStringLiteral("2025-03-05"), qint64{9}, 3120.0}};
    t.total = CellRow{QStringLiteral("Total"), qint64{21}, 7330.5};
    return t;
}

// The bills of a period as fetched, newest first: n bills, one every 10 minutes from 9:00.
std::vector<Row> bills(int n) {
    std::vector<Row> rows;
    // Counting down puts the newest bill first. bills(3) gives 3 at 9:30, 2 at 9:20 and 1 at 9:10,
    // with number 2 voided. From i = 90 on the time passes midnight, so a run of 150 bills covers
    // two dates.
    for (int i = n; i >= 1; --i)
        rows.push_back(billRow({{"fy", "24-25"},
                                {"seq", qint64{i}},
                                {"created_at", QDateTime(QDate(2025, 3, 5), QTime(9, 0))
                                                   .addSecs(600LL * i)
                                                   .toString("yyyy-MM-ddTHH:mm:ss.zzz")},
                                {"voided", qint64{i == 2 ? 1 : 0}}}));
    return rows;
}

// With a flag off the matching fields keep their defaults, which lets a test choose a heading with
// or without the id line and the logo.
Business business(bool ids, bool logo) {
    Business b;
    b.name = "Spice Route";
    if (ids) {
        b.gstin = "29ABCDE1234F1Z5";
        b.fssai = "11224999000123";
    }
    // The logo is held as base64 text of a PNG, so the image is encoded in memory first. Its 80 x
    // 40 size matters: logoBeforeTheName works out the expected position of the name from that 2:1
    // shape.
    if (logo) {
        QImage image(80, 40, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels; filling it gives the PNG the same content on each
        // run.
        image.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        // The buffer has to be open for writing before save() can put the PNG into the byte array
        // behind it.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        b.logo = QString::fromLatin1(png.toBase64());
    }
    return b;
}

// A cell is read back as a list: the value at 0, its type name at 1 and its number format at 2.
// Rows and columns count from 0. An index past the end gives an undefined value, hence an empty
// list, so a missing cell fails the comparison instead of crashing.
QJsonArray cellAt(const QJsonArray& sheetRows, int row, int column) {
    return sheetRows[row].toArray()[column].toArray();
}

// "595 x 842 pts (A4)": Qt writes the A4 page in whole points.
bool isA4(const QString& pageSize, bool landscape) {
    // The two numbers are width and height. Without a match both captures are empty and convert to
    // 0, and the function returns false.
    static const QRegularExpression form("^([0-9.]+) x ([0-9.]+) pts \\(A4\\)");
    const auto m = form.match(pageSize);
    const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
    const double shortSide = landscape ? h : w, longSide = landscape ? w : h;
    // A4 is 595.28 x 841.89 points, so the whole-point 595 x 842 is off by 0.28 and 0.11, well
    // inside the tolerance of 1. Swapping the sides for landscape makes a portrait page fail when
    // landscape is asked for.
    return m.hasMatch() && qAbs(shortSide - 595.28) < 1 && qAbs(longSide - 841.89) < 1;
}

// Gives -1 for a word that is not on the page. That is far from the margin of 56.69, so the
// position checks fail for a missing word as well as for a misplaced one.
double leftOf(const QList<PdfWord>& words, const QString& text) {
    const PdfWord w = pdfWord(words, text);
    return w.text.isEmpty() ? -1 : w.left;
}

// The space between two words of a line, in points.
double gapBetween(const QList<PdfWord>& words, const QString& first, const QString& second) {
    // Measured from the right edge of the first word to the left edge of the second, so the result
    // is the blank space alone, whatever the words' own widths. Both words must stand on the same
    // line, in this order.
    return pdfWord(words, second).left - pdfWord(words, first).right;
}
} // namespace

// QTest runs each private slot as a test of its own; a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row.
class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    // The enums travel as int, so they need no meta-type registration; fileNames casts them back
    // before the call.
    void fileNames_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("daily xlsx")
            << int(ReportKind::Daily) << int(ExportFormat::Excel) << "daily_sales_20250305.xlsx";
        QTest::newRow("items pdf")
            << int(ReportKind::Items) << int(ExportFormat::Pdf) << "item_wise_20250305.pdf";
        QTest::newRow("gst") << int(ReportKind::Gst) << int(ExportFormat::Pdf)
                             << "gst_20250305.pdf";
        QTest::newRow("branch") << int(ReportKind::Branch) << int(ExportFormat::Excel)
                                << "branch_comparison_20250305.xlsx";
        QTest::newRow("bills") << int(ReportKind::Bills) << int(ExportFormat::Excel)
                               << "all_bills_20250305.xlsx";
    }
    void fileNames() {
        QFETCH(int, kind);
        QFETCH(int, format);
        QFETCH(QString, name);
        // The period ends at the midnight that starts 6 March, yet the expected names carry
        // 20250305: the date comes from the start of the period, not from its end.
        const Period p{"Today", QDateTime(QDate(2025, 3, 5), QTime(0, 0)),
                       QDateTime(QDate(2025, 3, 6), QTime(0, 0))};
        QCOMPARE(exportFileName(ReportKind(kind), p, ExportFormat(format)), name);
    }

    // A range over a month end shows which date is used: 27 February to 5 March gives 20250227.
    void customRangeNamedByItsStart() {
        const Period p = customPeriod(QDate(2025, 2, 27), QDate(2025, 3, 5));
        QCOMPARE(exportFileName(ReportKind::Staff, p, ExportFormat::Pdf),
                 "staff_wise_20250227.pdf");
    }

    void workbookReadBack() {
        QTemporaryDir dir;
        const QString path = writeTemp(
            dir, "daily.xlsx", buildXlsx("Daily sales", "Today (05 Mar 2025)", dailyTable()));
        const QJsonArray sheets = readXlsx(path);
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets[0].toObject();
        QCOMPARE(sheet["name"].toString(), "Daily sales");
        const QJsonArray rows = sheet["rows"].toArray();
        // The sheet has the title in row 0, the period in row 1, an empty row, the headers in row
        // 3, two data rows and the total: 7 rows. The row numbers used below follow from this
        // layout.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(cellAt(rows, 0, 0)[0].toString(), "Daily sales");
        QCOMPARE(cellAt(rows, 1, 0)[0].toString(), "Today (05 Mar 2025)");
        // The spacer row may have cells or none at all; those it has must hold no value.
        for (const QJsonValue c : rows[2].toArray())
            QVERIFY(c.toArray()[0].isNull());
        QStringList headers;
        for (const QJsonValue c : rows[3].toArray())
            headers << c.toArray()[0].toString();
        QCOMPARE(headers, (QStringList{"Date", "Bills", "Sales"}));
        // Numbers are number cells, amounts shown with two decimals.
        QCOMPARE(cellAt(rows, 4, 0)[0].toString(), "2025-03-04");
        // JSON has a single number type, so 12 and 12.0 compare equal here. The type name at index
        // 1 is what tells a whole-number cell from a decimal one.
        QCOMPARE(cellAt(rows, 4, 1)[0].toDouble(), 12.0);
        QCOMPARE(cellAt(rows, 4, 1)[1].toString(), "int");
        QCOMPARE(cellAt(rows, 4, 2)[0].toDouble(), 4210.5);
        QCOMPARE(cellAt(rows, 4, 2)[1].toString(), "float");
        QCOMPARE(cellAt(rows, 4, 2)[2].toString(), indianAmount);
        QCOMPARE(cellAt(rows, 5, 2)[0].toDouble(), 3120.0);
        QCOMPARE(cellAt(rows, 5, 2)[2].toString(), indianAmount);
        QCOMPARE(cellAt(rows, 6, 0)[0].toString(), "Total");
        QCOMPARE(cellAt(rows, 6, 1)[0].toDouble(), 21.0);
        QCOMPARE(cellAt(rows, 6, 2)[0].toDouble(), 7330.5);
    }

    // Amounts and whole rupees stay numbers, shown in Indian grouping by their number format;
    // counts keep the general format.
    void workbookAmountsInIndianGrouping_data() {
        // The bold column chooses where the value goes: true puts it in the total row, false in an
        // ordinary row. The rows below cover the same formats in both places, since the two could
        // be styled separately.
        QTest::addColumn<Cell>("value");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        // The same format text is expected at any size, because the choice between thousands,
        // lakhs and crores is made inside the format when the cell is shown, not by the builder.
        QTest::newRow("amount") << Cell(1580.5) << false << 1580.5 << "float" << indianAmount;
        QTest::newRow("lakhs") << Cell(1415879.5) << false << 1415879.5 << "float" << indianAmount;
        QTest::newRow("crores") << Cell(123456789.25) << false << 123456789.25 << "float"
                                << indianAmount;
        QTest::newRow("negative") << Cell(-100000.5) << false << -100000.5 << "float"
                                  << indianAmount;
        QTest::newRow("total amount")
            << Cell(1415879.5) << true << 1415879.5 << "float" << indianAmount;
        QTest::newRow("whole rupees")
            << Cell(Rupees{1415879}) << false << 1415879.0 << "int" << indianRupees;
        QTest::newRow("total whole rupees")
            << Cell(Rupees{1415879}) << true << 1415879.0 << "int" << indianRupees;
        // A count of 123456 is big enough for the lakh section, so this row would fail if counts
        // were given the rupee format.
        QTest::newRow("count") << Cell(qint64{123456}) << false << 123456.0 << "int"
                               << "General";
    }
    void workbookAmountsInIndianGrouping() {
        QFETCH(Cell, value);
        QFETCH(bool, bold);
        QFETCH(double, number);
        QFETCH(QString, type);
        QFETCH(QString, format);
        ReportTable t;
        t.headers = QStringList{"Name", "Value"};
        // Just one of total and rows is filled. Either way the value lands in sheet row 4, right
        // below the headers, which is why the checks can use one position and expect 5 rows.
        if (bold)
            t.total = CellRow{QStringLiteral("Total"), value};
        else
            t.rows = {{QStringLiteral("Row"), value}};
        QTemporaryDir dir;
        const QJsonArray rows = readXlsx(writeTemp(dir, "x.xlsx", buildXlsx("T", "p", t)))[0]
                                    .toObject()["rows"]
                                    .toArray();
        QCOMPARE(rows.size(), 5);
        const QJsonArray c = cellAt(rows, 4, 1);
        QVERIFY2(c[0].isDouble(), "a number cell, not a text");
        QCOMPARE(c[0].toDouble(), number);
        QCOMPARE(c[1].toString(), type);
        QCOMPARE(c[2].toString(), format);
    }

    // The bills come in newest first and are listed oldest first, so rows 4, 5 and 6 hold bills 1,
    // 2 and 3. Bill 2 is the voided one, hence VOID in row 5. With no total row the sheet ends
    // after 4 + 3 rows.
    void workbookWithoutTotalEndsWithLastBill() {
        QTemporaryDir dir;
        const ReportTable t = tableFor(ReportKind::Bills, bills(3));
        const QJsonArray rows =
            readXlsx(writeTemp(dir, "bills.xlsx", buildXlsx("All bills", "Today", t)))[0]
                .toObject()["rows"]
                .toArray();
        QCOMPARE(rows.size(), 4 + 3);
        QCOMPARE(cellAt(rows, 6, 0)[0].toString(), "INV/24-25/0003");
        QCOMPARE(cellAt(rows, 5, 9)[0].toString(), "VOID");
        QCOMPARE(cellAt(rows, 6, 9)[0].toString(), "Paid");
        // Column 8 is the bill total, here the fixture's 105. It is a whole-rupee cell, so it is
        // stored as an integer with the format without decimals, unlike the amounts in the other
        // reports.
        QCOMPARE(cellAt(rows, 6, 8)[0].toDouble(), 105.0);
        QCOMPARE(cellAt(rows, 6, 8)[1].toString(), "int");
        QCOMPARE(cellAt(rows, 6, 8)[2].toString(), indianRupees);
    }

    void longTitleCutForTheSheetName() {
        QTemporaryDir dir;
        const QString title = "Branch comparison for the year"; // 30 characters
        const QJsonArray sheets =
            readXlsx(writeTemp(dir, "t.xlsx", buildXlsx(title, "p", dailyTable())));
        // The tab name keeps 28 of the 30 characters, "Branch comparison for the ye", while the
        // title cell in row 0 keeps the full text.
        QCOMPARE(sheets[0].toObject()["name"].toString(), title.left(28));
        QCOMPARE(cellAt(sheets[0].toObject()["rows"].toArray(), 0, 0)[0].toString(), title);
    }

    void documentPageAndTexts() {
        QTemporaryDir dir;
        const QString path = writeTemp(
            dir, "daily.pdf",
            buildPdf(business(true, false), "Daily sales", "Today (05 Mar 2025)", dailyTable()));
        const auto info = pdfInfo(path);
        QCOMPARE(info["Pages"], "1");
        QVERIFY2(isA4(info["Page size"], false), qPrintable(info["Page size"]));
        QCOMPARE(info["Title"], "Daily sales");
        const QString text = pdfText(path);
        QVERIFY2(text.contains("Spice Route"), qPrintable(text));
        // pdftotext shows runs of spaces as one; their width shows how many there are.
        QVERIFY(text.contains("GSTIN 29ABCDE1234F1Z5 FSSAI 11224999000123"));
        QVERIFY(text.contains("Daily sales | Today (05 Mar 2025)"));
        // The width of the gaps between columns depends on the layout, so the patterns accept one
        // or more spaces and pin just the order and the text of the cells.
        QVERIFY(QRegularExpression("Date +Bills +Sales").match(text).hasMatch());
        QVERIFY(QRegularExpression("2025-03-04 +12 +4,210.50").match(text).hasMatch());
        QVERIFY(QRegularExpression("Total +21 +7,330.50").match(text).hasMatch());
        // The table starts at the left margin; amounts end at the right one.
        const auto words = pdfWords(path);
        // The margin is 20 mm: 20 / 25.4 x 72 = 56.69 points. The heading has to start there
        // within 1.5 points, while the date in the table gets 8, which lets cell text sit slightly
        // inside the table's edge.
        QVERIFY(qAbs(leftOf(words, "Spice") - 56.69) < 1.5);
        QVERIFY(qAbs(leftOf(words, "2025-03-04") - 56.69) < 8);
        // The space between the two ids is compared with a single space from the same line, so the
        // check holds whatever font is in use. It must be three spaces wide.
        const double ids = gapBetween(words, "29ABCDE1234F1Z5", "FSSAI");
        const double oneSpace9 = gapBetween(words, "GSTIN", "29ABCDE1234F1Z5");
        QVERIFY2(qAbs(ids - 3 * oneSpace9) < 0.5, qPrintable(QString::number(ids)));
        // The same method for the title line: two spaces on either side of the bar, measured
        // against the one space inside "Daily sales".
        const double title = gapBetween(words, "sales", "|");
        const double oneSpace11 = gapBetween(words, "Daily", "sales");
        QVERIFY2(qAbs(title - 2 * oneSpace11) < 0.5, qPrintable(QString::number(title)));
        QVERIFY(qAbs(gapBetween(words, "|", "Today") - 2 * oneSpace11) < 0.5);
    }

    // Amounts written as text in the document carry the Indian grouping.
    void documentAmountsInIndianGrouping() {
        // The rows hold one amount in lakhs and one in crores, and the total is their sum:
        // 1415879.5 + 123456789 = 124872668.5. The counts 1200 and 1230 are expected without a
        // comma.
        ReportTable t;
        t.headers = QStringList{"Date", "Bills", "Sales"};
        t.rows = {{QStringLiteral("2025-03-04"), qint64{1200}, 1415879.5},
                  {QStringLiteral("2025-03-05"), qint64{30}, 123456789.0}};
        t.total = CellRow{QStringLiteral("Total"), qint64{1230}, 124872668.5};
        QTemporaryDir dir;
        const QString text =
            pdfText(writeTemp(dir, "x.pdf", buildPdf(business(false, false), "Daily", "p", t)));
        QVERIFY2(QRegularExpression("2025-03-04 +1200 +14,15,879.50").match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(QRegularExpression("2025-03-05 +30 +12,34,56,789.00").match(text).hasMatch());
        QVERIFY(QRegularExpression("Total +1230 +12,48,72,668.50").match(text).hasMatch());
        // Whole rupees are tested through the bills table. Its total stands right before the
        // status, and the pattern allows nothing but spaces between them, so a trailing ".00"
        // would fail.
        const QString bills = pdfText(
            writeTemp(dir, "bills.pdf",
                      buildPdf(business(false, false), "All bills", "p",
                               tableFor(ReportKind::Bills, {billRow({{"total", 1415879LL}})}))));
        QVERIFY2(QRegularExpression(" 14,15,879 +Paid").match(bills).hasMatch(), qPrintable(bills));
    }

    void idsLineOnlyWhenSet_data() {
        QTest::addColumn<QString>("gstin");
        QTest::addColumn<QString>("fssai");
        QTest::addColumn<QString>("line");
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
        QTest::newRow("gstin") << "29ABCDE1234F1Z5"
                               << ""
                               << "GSTIN 29ABCDE1234F1Z5";
        QTest::newRow("fssai") << ""
                               << "11224999000123"
                               << "FSSAI 11224999000123";
    }
    void idsLineOnlyWhenSet() {
        QFETCH(QString, gstin);
        QFETCH(QString, fssai);
        QFETCH(QString, line);
        Business b = business(false, false);
        b.gstin = gstin;
        b.fssai = fssai;
        QTemporaryDir dir;
        // The report title is "GST", so the checks look for the longer "GSTIN", which the title
        // cannot supply.
        const QString text =
            pdfText(writeTemp(dir, "x.pdf", buildPdf(b, "GST", "p", dailyTable())));
        QCOMPARE(text.contains("GSTIN"), !gstin.isEmpty());
        QCOMPARE(text.contains("FSSAI"), !fssai.isEmpty());
        // Any text contains the empty string, so for the "neither" row this check would prove
        // nothing; the two comparisons above cover it.
        if (!line.isEmpty())
            QVERIFY(text.contains(line));
    }

    // The logo stands 40 points high before a 10-point gap; without one the name starts at
    // the margin.
    void logoBeforeTheName() {
        QTemporaryDir dir;
        const QString with =
            writeTemp(dir, "logo.pdf", buildPdf(business(false, true), "GST", "p", dailyTable()));
        QCOMPARE(leftOf(pdfWords(with), "Spice") > 0, true);
        // 40 points of height at 2:1 make the logo 80 points wide, so the name starts at 56.69 +
        // 80 + 10 = 146.69.
        QVERIFY2(qAbs(leftOf(pdfWords(with), "Spice") - (56.69 + 80 + 10)) < 1.5,
                 qPrintable(QString::number(leftOf(pdfWords(with), "Spice"))));
        const QString images = QString::fromUtf8(runTool(tool("pdfimages"), {"-list", with}));
        QCOMPARE(images.count(QLatin1Char('\n')), 3); // two heading lines and the logo
        QVERIFY2(QRegularExpression(" 80 +40 .* 72 +72 ").match(images).hasMatch(),
                 qPrintable(images)); // 80 x 40 pixels drawn at 72 ppi: 80 x 40 points

        // A logo that cannot be decoded must not stop the export: the document is still built, the
        // name moves back to the margin and the image list holds its two heading lines alone.
        Business broken = business(false, false);
        broken.logo = "not base64 at all!";
        const QString without =
            writeTemp(dir, "nologo.pdf", buildPdf(broken, "GST", "p", dailyTable()));
        QVERIFY(qAbs(leftOf(pdfWords(without), "Spice") - 56.69) < 1.5);
        QCOMPARE(QString::fromUtf8(runTool(tool("pdfimages"), {"-list", without}))
                     .count(QLatin1Char('\n')),
                 2);
    }

    void orientationByColumns_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("landscape");
        // The rows come from reportKinds, so a newly added kind is tested without a change here
        // and is expected to be portrait. The bills table, with its ten columns, is the one
        // landscape case.
        for (ReportKind k : reportKinds)
            QTest::newRow(qPrintable(reportLabel(k))) << int(k) << (k == ReportKind::Bills);
    }
    void orientationByColumns() {
        QFETCH(int, kind);
        QFETCH(bool, landscape);
        QTemporaryDir dir;
        const QString path =
            writeTemp(dir, "x.pdf",
                      buildPdf(business(true, false), reportLabel(ReportKind(kind)), "Today",
                               tableFor(ReportKind(kind), bills(4))));
        const QString size = pdfInfo(path)["Page size"];
        QVERIFY2(isA4(size, landscape), qPrintable(size));
        // No rotation together with a landscape page size means that the page itself is wide, not
        // a portrait page turned for viewing.
        QCOMPARE(pdfInfo(path)["Page rot"], "0");
    }

    void longTableFlowsOverPages() {
        QTemporaryDir dir;
        const QString path =
            writeTemp(dir, "bills.pdf",
                      buildPdf(business(true, true), "All bills", "Today (05 Mar 2025)",
                               tableFor(ReportKind::Bills, bills(150))));
        const int pages = pdfInfo(path)["Pages"].toInt();
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        // The column headers must be repeated on each page, not just on the first.
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(pdfText(path, p).contains("Bill no"), qPrintable(QString::number(p)));
        const QString last = pdfText(path, pages);
        QVERIFY(last.contains("INV/24-25/0150"));
        // With the multiline option ^ matches at the start of any line. The "Total" column heading
        // follows other headings on its line, so it does not count as a total row.
        QVERIFY(!QRegularExpression("^ *Total ", QRegularExpression::MultilineOption)
                     .match(last)
                     .hasMatch()); // no total row
        const QString all = pdfText(path);
        // Looks for each number from 0001 to 0150, so a row lost at a page break is noticed. The
        // number is padded to four digits: 7 becomes 0007.
        for (int i = 1; i <= 150; ++i)
            QVERIFY(all.contains(QStringLiteral("INV/24-25/%1").arg(i, 4, 10, QLatin1Char('0'))));
        QCOMPARE(all.count("VOID"), 1);
    }

    void wideCellsWrapWithinThePage() {
        QStringList words;
        for (int i = 1; i <= 40; ++i)
            words << QStringLiteral("Word%1").arg(i);
        // One item with a name of 40 words, far wider than its column. It is sold 3 times at
        // 10.00, which gives the total of 3 and 30.00 checked below.
        ReportTable t = tableFor(
            ReportKind::Items,
            {billRow({{"lines", QStringLiteral("[{\"n\":\"%1\",\"q\":3,\"p\":10.0,\"g\":5}]")
                                    .arg(words.join(' '))}})});
        QTemporaryDir dir;
        const QString path =
            writeTemp(dir, "wide.pdf", buildPdf(business(false, false), "Item-wise", "p", t));
        QCOMPARE(pdfInfo(path)["Pages"], "1");
        const QString text = pdfText(path);
        // The space after Word1 keeps Word10 to Word19 from satisfying the check. Finding Word40
        // as well shows that the end of the name was not cut off.
        QVERIFY(text.contains("Word1 "));
        QVERIFY(text.contains("Word40"));
        QVERIFY(QRegularExpression("Total +3 +30.00").match(text).hasMatch());
        // The right limit is the page width less the margin, 595.28 - 56.69 = 538.59 points, plus
        // half a point for rounding.
        for (const PdfWord& w : pdfWords(path)) // nothing beyond the right margin
            QVERIFY2(w.right < 595.28 - 56.69 + 0.5, qPrintable(w.text));
    }

    void saveWritesFileAndAudit() {
        // The clock stands at 21:00 on 5 March 2025, which fixes "Today", the file name and the
        // period text expected below. The staff member is stored before the login, because the
        // audit entry must carry the name of the user who is logged in.
        TestStore store(localTime(2025, 3, 5, 21, 0));
        store.db->insertStaff("Asha", Role::Admin, hashPin("1234"));
        AppState state(*store.db, store.clock);
        state.load();
        QVERIFY(state.login("1234"));
        const Period today = standardPeriods(store.clock.now())[0];
        auto prepared =
            prepareExport(Business::fromSettings(state.settings()), ReportKind::Daily, today,
                          periodText(today, false), bills(3), ExportFormat::Excel);
        // The result holds either the prepared file or an error text. Checking first gives a plain
        // test failure, where std::get on the wrong kind would throw.
        QVERIFY(std::holds_alternative<PreparedExport>(prepared));
        const PreparedExport& p = std::get<PreparedExport>(prepared);
        QCOMPARE(p.fileName, "daily_sales_20250305.xlsx");
        QCOMPARE(p.dialogTitle, "Save Excel report");

        QTemporaryDir dir;
        const QString path = dir.filePath(p.fileName);
        QCOMPARE(saveExport(state, p, path), "Saved: " + QDir::toNativeSeparators(path));
        // The file must hold exactly the prepared bytes; saving adds and converts nothing.
        QCOMPARE(fileBytes(path), p.bytes);
        const QJsonArray rows = readXlsx(path)[0].toObject()["rows"].toArray();
        QCOMPARE(cellAt(rows, 1, 0)[0].toString(), "Today (05 Mar 2025)");
        // The newest audit entry is expected at the front, so the export hides whatever the login
        // may have recorded before it.
        const Row audit = store.db->auditLogs().front();
        QCOMPARE(audit["action"].toString(), "Report exported");
        QCOMPARE(audit["detail"].toString(), "Daily sales, Today (05 Mar 2025), Excel");
        QCOMPARE(audit["user_name"].toString(), "Asha");

        auto pdf = prepareExport(Business::fromSettings(state.settings()), ReportKind::Items, today,
                                 "Today (05 Mar 2025)", bills(3), ExportFormat::Pdf);
        QCOMPARE(std::get<PreparedExport>(pdf).dialogTitle, "Save PDF report");
        QVERIFY(std::get<PreparedExport>(pdf).bytes.startsWith("%PDF"));
        QCOMPARE(exportCancelled(), "Export cancelled");
    }

    void failuresAreReportedAndNotAudited() {
        TestStore store;
        AppState state(*store.db, store.clock);
        state.load();
        const Period today = standardPeriods(store.clock.now())[0];
        // Counted before the two failing exports and compared at the end, so neither a failed
        // build nor a failed save may add an entry.
        const int audits = static_cast<int>(store.db->auditLogs().size());

        // An unreadable bill stops the build.
        auto broken = prepareExport(Business{}, ReportKind::Items, today, "Today",
                                    {billRow({{"lines", "{oops"}})}, ExportFormat::Pdf);
        QVERIFY(std::holds_alternative<QString>(broken));
        QVERIFY2(std::get<QString>(broken).startsWith("Could not export: Cannot read bill lines"),
                 qPrintable(std::get<QString>(broken)));

        // A file that cannot be written is not reported as saved.
        auto ok = prepareExport(Business{}, ReportKind::Daily, today, "Today", bills(2),
                                ExportFormat::Excel);
        const PreparedExport& p = std::get<PreparedExport>(ok);
        QTemporaryDir dir;
        // The folders in this path do not exist, so the file cannot be created. The build before
        // it succeeds, which puts the failure in the saving step alone.
        const QString message = saveExport(state, p, dir.filePath("missing/folder/x.xlsx"));
        QVERIFY2(message.startsWith("Could not export: "), qPrintable(message));
        QCOMPARE(static_cast<int>(store.db->auditLogs().size()), audits);
    }
};

// Laying out text with fonts needs a GUI application object, which this macro creates before it
// runs the tests.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
