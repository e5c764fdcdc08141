/*
 * Turns bills into the table that is shown and exported. tableFor picks the builder for the kind;
 * the builder takes grouped rows from the report functions, or the bills themselves for the full
 * list, and fills headers, rows and, except in that list, a total row. Figures are rounded only as
 * they enter a cell, while the totals add up the unrounded ones. The cell function later turns one
 * value into display text, choosing the format by the type the variant holds, so that type matters
 * as much as the number.
 */
#include "reports/reporttable.h"

#include "models/billnumber.h"
#include "models/money.h"

#include <cmath>

namespace {
ReportTable dailyTable(const std::vector<ReportBill>& bills) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Date"), QStringLiteral("Bills"), QStringLiteral("Sales")};
    qint64 billCount = 0;
    double sales = 0;
    for (const DayRow& r : salesByDay(bills)) {
        t.rows.push_back({r.day, r.bills, roundCents(r.sales)});
        billCount += r.bills;
        sales += r.sales;
    }
    // Rounding comes after the sum: three days of 0.334 show as 0.33 each, yet the total is 1.002
    // and shows 1.00, not 0.99.
    t.total = CellRow{QStringLiteral("Total"), billCount, roundCents(sales)};
    return t;
}

ReportTable itemTable(const std::vector<ReportBill>& bills) {
    ReportTable t;
    t.headers = QStringList{QStringLiteral("Item"), QStringLiteral("Qty sold"),
                            QStringLiteral("Amount (before GST)")};
    qint64 quantity = 0;
    double amount = 0;
    for (const ItemRow& r : salesByItem(bills)) {
        t.rows.push_back({r.name, r.quantity, roundCents(r.amount)});
        quantity += r.quantity;
        amount += r.amount;
    }
    // The cells must follow the order of the headers, since a cell is matched to its column by
    // position alone.
    t.total = CellRow{QStringLiteral("Total"), quantity, roundCents(amount)};
    return t;
}

ReportTable gstTable(const std::vector<ReportBill>& bills) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("GST rate"), QStringLiteral("Taxable value"),
                    QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("Total tax")};
    // Total tax is rounded from its own unrounded sum, so it can differ by a cent from the two
    // halves beside it: 1.004 and 1.004 show as 1.00 each, but 2.008 shows as 2.01.
    double taxable = 0, cgst = 0, sgst = 0, tax = 0;
    for (const GstRow& r : gstReport(bills)) {
        t.rows.push_back({QStringLiteral("%1%").arg(r.rate), roundCents(r.taxable),
                          roundCents(r.cgst), roundCents(r.sgst), roundCents(r.cgst + r.sgst)});
        taxable += r.taxable;
        cgst += r.cgst;
        sgst += r.sgst;
        tax += r.cgst + r.sgst;
    }
    t.total = CellRow{QStringLiteral("Total"), roundCents(taxable), roundCents(cgst),
                      roundCents(sgst), roundCents(tax)};
    return t;
}

ReportTable sourceTable(const std::vector<ReportBill>& bills) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Source"), QStringLiteral("Bills"), QStringLiteral("Sales"),
                    QStringLiteral("Commission"), QStringLiteral("Net")};
    qint64 billCount = 0;
    double sales = 0, commission = 0, net = 0;
    for (const SourceRow& r : salesBySource(bills)) {
        // Net is what remains of the sales after commission, subtracted before rounding: 500 with
        // a commission of 75 leaves 425.
        t.rows.push_back({r.source, r.bills, roundCents(r.sales), roundCents(r.commission),
                          roundCents(r.sales - r.commission)});
        billCount += r.bills;
        sales += r.sales;
        commission += r.commission;
        net += r.sales - r.commission;
    }
    t.total = CellRow{QStringLiteral("Total"), billCount, roundCents(sales), roundCents(commission),
                      roundCents(net)};
    return t;
}

// yyyy-MM-ddTHH:mm... as dd-MM-yyyy HH:mm, taken from the checked stored text.
QString billDate(const ReportBill& bill) {
    const QString& at = _createdAt(bill);
    QString text;
    text.reserve(16);
    text.append(QStringView(at).mid(8, 2)).append(QLatin1Char('-'));
    text.append(QStringView(at).mid(5, 2)).append(QLatin1Char('-'));
    text.append(QStringView(at).left(4)).append(QLatin1Char(' '));
    return text.append(QStringView(at).mid(11, 5));
}

ReportTable billsTable(const std::vector<ReportBill>& bills) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Bill no"),  QStringLiteral("Date"),  QStringLiteral("Place"),
                    QStringLiteral("Payment"),  QStringLiteral("Staff"), QStringLiteral("Subtotal"),
                    QStringLiteral("Discount"), QStringLiteral("GST"),   QStringLiteral("Total"),
                    QStringLiteral("Status")};
    t.rows.reserve(bills.size());
    const QString paid = QStringLiteral("Paid"), voided = QStringLiteral("VOID");
    // Fetched newest first; the list reads oldest first.
    for (auto it = bills.rbegin(); it != bills.rend(); ++it) {
        const ReportBill& b = *it;
        // The cell type decides the display: a whole total of 500 shows as 500, any other as an
        // amount with two decimals. Both branches are wrapped in Cell because the conditional
        // needs one common type.
        const Cell total =
            b.wholeTotal ? Cell(Rupees{static_cast<qint64>(b.total)}) : Cell(roundCents(b.total));
        // Voided bills are listed too and marked in the last column. A missing source stays blank
        // here, unlike in the source report, which counts it as Dine-in.
        t.rows.push_back({billNumber(b.fy, b.series, b.seq), billDate(b),
                          b.source.value_or(QString()), b.mode, b.staff, roundCents(b.sub),
                          roundCents(b.discount), roundCents(b.tax), total,
                          b.voided ? voided : paid});
    }
    // The total stays unset, so this table has no total row.
    return t;
}
} // namespace

double roundCents(double value) {
    // Adding zero turns -0.0 into 0.0, which would otherwise print as "-0.00".
    return std::round(value * 100) / 100 + 0.0;
}

// Keeps the rows in the order given, so the caller must have sorted them. The header names only
// the first column; the other two are fixed.
ReportTable kelvora::_keyTable(const QString& header, const std::vector<KeyRow>& rows) {
    ReportTable t;
    t.headers = QStringList{header, QStringLiteral("Bills"), QStringLiteral("Sales")};
    qint64 bills = 0;
    double sales = 0;
    for (const KeyRow& r : rows) {
        t.rows.push_back({r.key, r.bills, roundCents(r.sales)});
        bills += r.bills;
        sales += r.sales;
    }
    t.total = CellRow{QStringLiteral("Total"), bills, roundCents(sales)};
    return t;
}

ReportTable tableFor(ReportKind kind, const std::vector<Row>& rows) {
    return tableFor(kind, reportBillsOf(rows));
}

ReportTable tableFor(ReportKind kind, const std::vector<ReportBill>& bills) {
    switch (kind) {
    case ReportKind::Daily:
        return dailyTable(bills);
    case ReportKind::Items:
        return itemTable(bills);
    case ReportKind::Payment:
        return kelvora::_keyTable(QStringLiteral("Payment method"), salesByPayment(bills));
    case ReportKind::Gst:
        return gstTable(bills);
    case ReportKind::Staff:
        return kelvora::_keyTable(QStringLiteral("Staff"), salesByStaff(bills));
    case ReportKind::Source:
        return sourceTable(bills);
    case ReportKind::Branch:
        return kelvora::_keyTable(QStringLiteral("Branch"), salesByBranch(bills));
    case ReportKind::Bills:
        return billsTable(bills);
    }
    // Reached only by a value outside the enum; the table then has no headers, rows or total.
    return {};
}

QString cell(const Cell& value) {
    // get_if answers null unless the variant holds exactly that type, so the tests cannot overlap.
    // After the three number types only a text is left, and the final std::get cannot throw for
    // it.
    if (const auto* amount = std::get_if<double>(&value))
        return groupedMoney(*amount);
    if (const auto* rupees = std::get_if<Rupees>(&value))
        return groupedRupees(rupees->value);
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    return std::get<QString>(value);
}
