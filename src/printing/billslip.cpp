#include "models/places.h"
#include "printing/billrows.h"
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

// The shared rows as the printer lays them out.
void print(EscPos& p, const BillRows& rows) {
    for (const BillRow& r : rows) {
        switch (r.kind) {
        case BillRow::Title:
            p.bold(true).size(17).line(r.left).size(0).bold(false);
            break;
        case BillRow::Text:
            p.line(r.left);
            break;
        case BillRow::Rule:
            p.sep();
            break;
        case BillRow::Amount:
            p.row(r.left, r.right);
            break;
        case BillRow::Total:
            p.bold(true).size(1).row(r.left, r.right).size(0).bold(false);
            break;
        }
    }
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
    print(p, businessRows(business));
    p.align(0).sep();
}

void details(EscPos& p, const BillRecord& bill) {
    p.row(bill.number, placeLabel(bill.tableId));
    print(p, whenAndWhoRows(bill));
    if (!bill.platformId.isEmpty())
        p.line(QStringLiteral("Order ID: ") + bill.platformId);
    p.sep();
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
    print(p, lineRows(bill));
    print(p, totalRows(bill.totals));
    p.row(QStringLiteral("Paid by"), bill.mode);
    if (const std::optional<QString> link = upiPaymentLink(bill, business)) {
        p.feed(1).align(1);
        p.qr(*link);
        p.line(QStringLiteral("Scan to pay")).align(0);
    }
    p.sep().align(1).line(business.footer).feed(3).cut();
    return p.bytes;
}

std::optional<QString> upiPaymentLink(const BillRecord& bill, const Business& business) {
    if (bill.mode != QLatin1String("UPI") || business.upi.isEmpty())
        return std::nullopt;
    return upiLink(business, bill.totals.total);
}

BillRecord billFromRow(const Row& row) {
    return BillRecord::fromMap(row);
}
