#include "printing/billrows.h"

#include "models/money.h"
#include "printing/slips.h"

namespace {
BillRow text(const QString& s) {
    return {BillRow::Text, s, {}};
}
BillRow amount(const QString& label, const QString& value) {
    return {BillRow::Amount, label, value};
}

// An amount as its printed text shows it, in paise ("12.35" is 1235).
qint64 printedPaise(double value) {
    QString digits = kelvora::_money(value);
    digits.remove(QLatin1Char('.'));
    return digits.toLongLong();
}

// Paise as printed money text, without going through a floating-point value.
QString paiseText(qint64 paise) {
    const qint64 whole = (paise < 0 ? -paise : paise);
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

BillRows businessRows(const Business& business) {
    BillRows rows{{BillRow::Title, business.name.toUpper(), {}}};
    if (!business.address.isEmpty())
        rows.push_back(text(business.address));
    if (!business.gstin.isEmpty())
        rows.push_back(text(QStringLiteral("GSTIN: ") + business.gstin));
    if (!business.fssai.isEmpty())
        rows.push_back(text(QStringLiteral("FSSAI Lic. No: ") + business.fssai));
    return rows;
}

BillRows whenAndWhoRows(const BillRecord& bill) {
    BillRows rows{text(billDateText(bill.createdAt))};
    const Customer& c = bill.customer;
    // Trimmed, so that a bill with only a phone number reads "Customer: 98765 43210".
    if (!c.isEmpty())
        rows.push_back(
            text(QStringLiteral("Customer: ") + (c.name + QLatin1Char(' ') + c.phone).trimmed()));
    return rows;
}

BillRows lineRows(const BillRecord& bill) {
    BillRows rows;
    for (const BillLine& l : bill.lines)
        rows.push_back(amount(l.name + QStringLiteral(" x") + QString::number(l.qty),
                              kelvora::_money(l.price * static_cast<double>(l.qty))));
    return rows;
}

BillRows totalRows(const Totals& t) {
    // The paise of what is printed, for the two figures that make the rows add up.
    const qint64 sub = printedPaise(t.sub);
    const qint64 discount = t.discount > 0 ? printedPaise(t.discount) : 0;
    const qint64 cgst = printedPaise(t.tax / 2);
    const qint64 sgst = printedPaise(t.tax) - cgst;
    const qint64 service = t.service > 0 ? printedPaise(t.service) : 0;
    const qint64 roundOff = t.total * 100 - (sub - discount + cgst + sgst + service);

    BillRows rows{{BillRow::Rule, {}, {}},
                  amount(QStringLiteral("Subtotal"), kelvora::_money(t.sub))};
    if (t.discount > 0)
        rows.push_back(
            amount(QStringLiteral("Discount"), QLatin1Char('-') + kelvora::_money(t.discount)));
    // One pair for the whole bill: the GST is shared between the centre and the state.
    rows.push_back(amount(QStringLiteral("CGST"), kelvora::_money(t.tax / 2)));
    rows.push_back(amount(QStringLiteral("SGST"), paiseText(sgst)));
    if (t.service > 0)
        rows.push_back(amount(QStringLiteral("Service charge"), kelvora::_money(t.service)));
    rows.push_back(amount(QStringLiteral("Round off"), paiseText(roundOff)));
    rows.push_back({BillRow::Rule, {}, {}});
    rows.push_back(
        {BillRow::Total, QStringLiteral("TOTAL"), kelvora::_money(static_cast<double>(t.total))});
    return rows;
}
