#pragma once

#include "models/bill.h"
#include "state/appstate.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The on-screen copy of a bill, shown after a payment: the same lines as the printed slip.
class ReceiptController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* state MEMBER m_state NOTIFY changed)
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    Q_PROPERTY(QString orderId READ orderId NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    // The payment link of the bill's QR code, exactly as the printed bill encodes it; empty when
    // the bill shows none (not paid by UPI, no UPI id set, or a link too long for a QR code).
    Q_PROPERTY(QString upiLink READ upiLink NOTIFY changed)
    // Rows of the paper card: {kind, left, right}, kind one of "title", "text", "divider",
    // "amount", "total", "upiqr" (the QR code of the link in left) or "qr" (the placeholder
    // "[ UPI QR ]" of a UPI bill without a code).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit ReceiptController(QObject* parent = nullptr);

    void setBill(const BillRecord& bill);
    // Shows a stored bill, for reprints and for looking at the sheet.
    Q_INVOKABLE bool showStoredBill(qint64 id);

    QString paidText() const;
    QString orderId() const;
    QString logo() const;
    QString upiLink() const;
    QVariantList rows() const;

signals:
    void changed();

private:
    AppState* m_state = nullptr;
    std::optional<BillRecord> m_bill;
};
