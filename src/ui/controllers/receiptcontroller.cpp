/*
 * Turns one bill into the texts and rows of an on-screen receipt. The bill arrives through
 * setBill(), either directly or from showStoredBill(), which reads it from the database, and
 * changed() then tells the screen to read the getters again. Amounts, customer and payment mode
 * come from the bill. Name, address, footer and logo come from the settings at the moment of the
 * call, so an old bill appears under the present business details.
 */
#include "ui/controllers/receiptcontroller.h"

#include "models/business.h"
#include "models/money.h"
#include "models/places.h"
#include "printing/slips.h"

#include <QImage>

ReceiptController::ReceiptController(QObject* parent) : QObject(parent) {}

void ReceiptController::setBill(const BillRecord& bill) {
    m_bill = bill;
    emit changed();
}

bool ReceiptController::showStoredBill(qint64 id) {
    if (!m_state)
        return false;
    // An id without a bill returns false before setBill() runs, so the receipt shown until then
    // stays.
    const std::vector<Row> found = m_state->db().rows("SELECT * FROM bills WHERE id = ?", {id});
    if (found.empty())
        return false;
    setBill(BillRecord::fromMap(found.front()));
    return true;
}

QString ReceiptController::paidText() const {
    if (!m_bill)
        return {};
    return QStringLiteral("Paid by %1 · %2")
        .arg(m_bill->mode, inr(static_cast<double>(m_bill->totals.total)));
}

QString ReceiptController::orderId() const {
    return m_bill && !m_bill->platformId.isEmpty()
               ? QStringLiteral("Order ID ") + m_bill->platformId
               : QString();
}

// The stored logo as an image source, whatever the print switch says; empty when it is not a
// picture.
QString ReceiptController::logo() const {
    if (!m_state)
        return {};
    const QString b64 = Business::fromSettings(m_state->settings()).logo;
    // The logo passes only if strict Base64 decoding succeeds and the bytes load as an image. The
    // decoded bytes serve just for this test; the stored text itself goes into the data URL.
    const auto decoded =
        QByteArray::fromBase64Encoding(b64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64.isEmpty() || !decoded || QImage::fromData(*decoded).isNull())
        return {};
    return QStringLiteral("data:image/png;base64,") + b64;
}

namespace {
QVariantMap row(const char* kind, const QString& left = {}, const QString& right = {}) {
    return {{"kind", QLatin1String(kind)}, {"left", left}, {"right", right}};
}
} // namespace

QVariantList ReceiptController::rows() const {
    if (!m_bill || !m_state)
        return {};
    const BillRecord& b = *m_bill;
    const Business biz = Business::fromSettings(m_state->settings());
    const Totals& t = b.totals;
    QVariantList out;
    out << row("title", biz.name.toUpper());
    if (!biz.address.isEmpty())
        out << row("text", biz.address);
    if (!biz.gstin.isEmpty())
        out << row("text", QStringLiteral("GSTIN: ") + biz.gstin);
    if (!biz.fssai.isEmpty())
        out << row("text", QStringLiteral("FSSAI Lic. No: ") + biz.fssai);
    out << row("text", b.number + QStringLiteral(" · ") + placeLabel(b.tableId));
    out << row("text", billDateText(b.createdAt));
    // Trimming drops the space that the template leaves at the end when the customer has no phone.
    if (!b.customer.isEmpty())
        out << row(
            "text",
            QStringLiteral("Customer: %1 %2").arg(b.customer.name, b.customer.phone).trimmed());
    out << row("divider");
    for (const BillLine& l : b.lines)
        out << row("amount", QStringLiteral("%1 x%2").arg(l.name).arg(l.qty),
                   _money(l.price * static_cast<double>(l.qty)));
    out << row("divider");
    out << row("amount", QStringLiteral("Subtotal"), _money(t.sub));
    if (t.discount > 0)
        out << row("amount", QStringLiteral("Discount"), QStringLiteral("-") + _money(t.discount));
    // The bill holds one tax sum, shown as two equal halves: a tax of 90 gives CGST 45 and SGST
    // 45. Unlike discount and service charge, these rows and the rounding appear even at zero.
    out << row("amount", QStringLiteral("CGST"), _money(t.tax / 2));
    out << row("amount", QStringLiteral("SGST"), _money(t.tax / 2));
    if (t.service > 0)
        out << row("amount", QStringLiteral("Service charge"), _money(t.service));
    out << row("amount", QStringLiteral("Round off"), _money(t.round));
    out << row("divider");
    out << row("total", QStringLiteral("TOTAL"), _money(static_cast<double>(t.total)));
    if (b.mode == QLatin1String("UPI"))
        out << row("qr", QStringLiteral("[ UPI QR ]"));
    out << row("divider");
    out << row("text", biz.footer);
    return out;
}
