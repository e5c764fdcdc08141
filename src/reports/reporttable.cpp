#include "reports/reporttable.h"

#include "models/billnumber.h"
#include "models/money.h"
#include "models/rowreader.h"
#include "reports/billvalues.h"

#include <cmath>

namespace {
ReportTable dailyTable(const std::vector<Row>& rows) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Date"), QStringLiteral("Bills"), QStringLiteral("Sales")};
    qint64 bills = 0;
    double sales = 0;
    for (const DayRow& r : salesByDay(rows)) {
        t.rows.push_back({r.day, r.bills, roundCents(r.sales)});
        bills += r.bills;
        sales += r.sales;
    }
    t.total = CellRow{QStringLiteral("Total"), bills, roundCents(sales)};
    return t;
}

ReportTable itemTable(const std::vector<Row>& rows) {
    ReportTable t;
    t.headers = QStringList{QStringLiteral("Item"), QStringLiteral("Qty sold"),
                            QStringLiteral("Amount (before GST)")};
    qint64 quantity = 0;
    double amount = 0;
    for (const ItemRow& r : salesByItem(rows)) {
        t.rows.push_back({r.name, r.quantity, roundCents(r.amount)});
        quantity += r.quantity;
        amount += r.amount;
    }
    t.total = CellRow{QStringLiteral("Total"), quantity, roundCents(amount)};
    return t;
}

ReportTable gstTable(const std::vector<Row>& rows) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("GST rate"), QStringLiteral("Taxable value"),
                    QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("Total tax")};
    double taxable = 0, cgst = 0, sgst = 0, tax = 0;
    for (const GstRow& r : gstReport(rows)) {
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

ReportTable sourceTable(const std::vector<Row>& rows) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Source"), QStringLiteral("Bills"), QStringLiteral("Sales"),
                    QStringLiteral("Commission"), QStringLiteral("Net")};
    qint64 bills = 0;
    double sales = 0, commission = 0, net = 0;
    for (const SourceRow& r : salesBySource(rows)) {
        t.rows.push_back({r.source, r.bills, roundCents(r.sales), roundCents(r.commission),
                          roundCents(r.sales - r.commission)});
        bills += r.bills;
        sales += r.sales;
        commission += r.commission;
        net += r.sales - r.commission;
    }
    t.total = CellRow{QStringLiteral("Total"), bills, roundCents(sales), roundCents(commission),
                      roundCents(net)};
    return t;
}

// yyyy-MM-ddTHH:mm... as dd-MM-yyyy HH:mm, taken from the checked stored text.
QString billDate(const Row& row) {
    const QString at = _createdAt(row);
    return at.mid(8, 2) + QLatin1Char('-') + at.mid(5, 2) + QLatin1Char('-') + at.left(4) +
           QLatin1Char(' ') + at.mid(11, 5);
}

Cell storedTotal(const Row& row) {
    const QVariant v = row.value(QStringLiteral("total"));
    if (isIntegerValue(v))
        return v.toLongLong();
    if (!v.isValid() || v.isNull())
        return qint64{0};
    return roundCents(_n(v));
}

ReportTable billsTable(const std::vector<Row>& rows) {
    ReportTable t;
    t.headers =
        QStringList{QStringLiteral("Bill no"),  QStringLiteral("Date"),  QStringLiteral("Place"),
                    QStringLiteral("Payment"),  QStringLiteral("Staff"), QStringLiteral("Subtotal"),
                    QStringLiteral("Discount"), QStringLiteral("GST"),   QStringLiteral("Total"),
                    QStringLiteral("Status")};
    t.rows.reserve(rows.size());
    // Fetched newest first; the list reads oldest first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const Row& row = *it;
        t.rows.push_back({billNumberOfRow(row), billDate(row), _text(row, "source"),
                          _text(row, "mode"), _text(row, "staff"), roundCents(_n(row, "sub")),
                          roundCents(_n(row, "discount")), roundCents(_n(row, "tax")),
                          storedTotal(row),
                          _isVoided(row) ? QStringLiteral("VOID") : QStringLiteral("Paid")});
    }
    return t;
}
} // namespace

double roundCents(double value) {
    // Adding zero turns -0.0 into 0.0, which would otherwise print as "-0.00".
    return std::round(value * 100) / 100 + 0.0;
}

ReportTable _keyTable(const QString& header, const std::vector<KeyRow>& rows) {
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
    switch (kind) {
    case ReportKind::Daily:
        return dailyTable(rows);
    case ReportKind::Items:
        return itemTable(rows);
    case ReportKind::Payment:
        return _keyTable(QStringLiteral("Payment method"), salesByPayment(rows));
    case ReportKind::Gst:
        return gstTable(rows);
    case ReportKind::Staff:
        return _keyTable(QStringLiteral("Staff"), salesByStaff(rows));
    case ReportKind::Source:
        return sourceTable(rows);
    case ReportKind::Branch:
        return _keyTable(QStringLiteral("Branch"), salesByBranch(rows));
    case ReportKind::Bills:
        return billsTable(rows);
    }
    return {};
}

QString cell(const Cell& value) {
    if (const auto* amount = std::get_if<double>(&value))
        return _money(*amount);
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    return std::get<QString>(value);
}
