#include "ui/order/receiptcontroller.h"

#include "models/business.h"
#include "models/money.h"
#include "models/places.h"
#include "printing/billrows.h"
#include "printing/slips.h"
#include "ui/components/qrmatrix.h"

#include <QImage>

ReceiptController::ReceiptController(QObject* parent) : QObject(parent) {}

void ReceiptController::setBill(const BillRecord& bill) {
    m_bill = bill;
    emit changed();
}

bool ReceiptController::showStoredBill(qint64 id) {
    if (!m_state)
        return false;
    const std::optional<Row> found = m_state->db().billById(id);
    if (!found)
        return false;
    setBill(BillRecord::fromMap(*found));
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
    const auto decoded =
        QByteArray::fromBase64Encoding(b64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64.isEmpty() || !decoded || QImage::fromData(*decoded).isNull())
        return {};
    return QStringLiteral("data:image/png;base64,") + b64;
}

// The printed bill's link, when a QR code of it can be drawn.
QString ReceiptController::upiLink() const {
    if (!m_bill || !m_state)
        return {};
    const std::optional<QString> link =
        upiPaymentLink(*m_bill, Business::fromSettings(m_state->settings()));
    return link && !encodeQr(*link).isEmpty() ? *link : QString();
}

namespace {
QVariantMap row(const char* kind, const QString& left = {}, const QString& right = {}) {
    return {{"kind", QLatin1String(kind)}, {"left", left}, {"right", right}};
}

// The bill's shared rows as the paper card lays them out.
void add(QVariantList& out, const BillRows& rows) {
    for (const BillRow& r : rows) {
        switch (r.kind) {
        case BillRow::Title:
            out << row("title", r.left);
            break;
        case BillRow::Text:
            out << row("text", r.left);
            break;
        case BillRow::Rule:
            out << row("divider");
            break;
        case BillRow::Amount:
            out << row("amount", r.left, r.right);
            break;
        case BillRow::Total:
            out << row("total", r.left, r.right);
            break;
        }
    }
}
} // namespace

QVariantList ReceiptController::rows() const {
    if (!m_bill || !m_state)
        return {};
    const BillRecord& b = *m_bill;
    const Business biz = Business::fromSettings(m_state->settings());
    QVariantList out;
    add(out, businessRows(biz));
    // The place stands beside the number here; the logo and the order id are above the card.
    out << row("text", b.number + QStringLiteral(" · ") + placeLabel(b.tableId));
    add(out, whenAndWhoRows(b));
    out << row("divider");
    add(out, lineRows(b));
    add(out, totalRows(b.totals));
    // As on the printed bill: the code with its caption; a UPI bill without one keeps the
    // placeholder.
    if (const QString link = upiLink(); !link.isEmpty())
        out << row("upiqr", link) << row("text", QStringLiteral("Scan to pay"));
    else if (b.mode == QLatin1String("UPI"))
        out << row("qr", QStringLiteral("[ UPI QR ]"));
    out << row("divider");
    out << row("text", biz.footer);
    return out;
}
