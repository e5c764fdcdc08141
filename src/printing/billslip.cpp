#include "models/money.h"
#include "models/places.h"
#include "printing/escpos.h"
#include "printing/logo.h"
#include "printing/slips.h"

#include <QLocale>
#include <QUrl>

namespace {
// The payment link a UPI app opens from the QR code.
QString upiLink(const Business& business, qint64 total) {
    // The payee id is inserted as it stands; an id that passed the settings check is letters,
    // digits, "_", "." and "-" around one "@" and so comes out unchanged. Anything else (a synced
    // or hand-edited setting) is escaped, so that an "&" in it cannot add or replace a parameter
    // such as the amount.
    const QByteArray payee = QUrl::toPercentEncoding(business.upi, "@");
    // Encoded like a URI component in a browser: space as %20, and ! * ' ( ) kept.
    const QByteArray name = QUrl::toPercentEncoding(business.name, "!*'()");
    return QStringLiteral("upi://pay?pa=%1&pn=%2&am=%3&cu=INR")
        .arg(QString::fromLatin1(payee), QString::fromLatin1(name), QString::number(total));
}

void header(EscPos& p, const Business& business) {
    p.align(1);
    if (!business.logo.isEmpty() && business.printLogo) {
        const QByteArray raster = logoRaster(business.logo, logoDotsForWidth(p.width));
        if (!raster.isEmpty()) {
            p.bytes.append(raster);
            p.line();
        }
    }
    p.bold(true).size(17).line(business.name.toUpper()).size(0).bold(false);
    if (!business.address.isEmpty())
        p.line(business.address);
    if (!business.gstin.isEmpty())
        p.line(QStringLiteral("GSTIN: ") + business.gstin);
    if (!business.fssai.isEmpty())
        p.line(QStringLiteral("FSSAI Lic. No: ") + business.fssai);
    p.align(0).sep();
}

void details(EscPos& p, const BillRecord& bill) {
    p.row(bill.number, placeLabel(bill.tableId));
    p.line(billDateText(bill.createdAt));
    if (!bill.customer.name.isEmpty() || !bill.customer.phone.isEmpty()) {
        // Trimmed, so that a bill with only a phone number reads "Customer: 98765 43210".
        const QString who = (bill.customer.name + QLatin1Char(' ') + bill.customer.phone).trimmed();
        p.line(QStringLiteral("Customer: ") + who);
    }
    if (!bill.platformId.isEmpty())
        p.line(QStringLiteral("Order ID: ") + bill.platformId);
    p.sep();
}

void amounts(EscPos& p, const Totals& t) {
    p.sep().row(QStringLiteral("Subtotal"), _money(t.sub));
    if (t.discount > 0)
        p.row(QStringLiteral("Discount"), QLatin1Char('-') + _money(t.discount));
    // One pair for the whole bill: GST is split evenly between the centre and the state.
    p.row(QStringLiteral("CGST"), _money(t.tax / 2));
    p.row(QStringLiteral("SGST"), _money(t.tax / 2));
    if (t.service > 0)
        p.row(QStringLiteral("Service charge"), _money(t.service));
    p.row(QStringLiteral("Round off"), _money(t.round));
    p.sep().bold(true).size(1);
    p.row(QStringLiteral("TOTAL"), _money(static_cast<double>(t.total)));
    p.size(0).bold(false);
}
} // namespace

QString billDateText(const QDateTime& at) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QByteArray buildBill(const BillRecord& bill, const Business& business, int width) {
    EscPos p(width);
    header(p, business);
    details(p, bill);
    for (const BillLine& l : bill.lines)
        p.row(l.name + QStringLiteral(" x") + QString::number(l.qty),
              _money(l.price * static_cast<double>(l.qty)));
    amounts(p, bill.totals);
    p.row(QStringLiteral("Paid by"), bill.mode);
    if (bill.mode == QLatin1String("UPI") && !business.upi.isEmpty()) {
        p.feed(1).align(1);
        p.qr(upiLink(business, bill.totals.total));
        p.line(QStringLiteral("Scan to pay")).align(0);
    }
    p.sep().align(1).line(business.footer).feed(3).cut();
    return p.bytes;
}

BillRecord billFromRow(const Row& row) {
    return BillRecord::fromMap(row);
}
