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
    // Rows of the paper card: {kind: "title"|"text"|"divider"|"amount"|"total"|"qr", left, right}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit ReceiptController(QObject* parent = nullptr);

    void setBill(const BillRecord& bill);
    // Shows a stored bill, for reprints and for looking at the sheet.
    Q_INVOKABLE bool showStoredBill(qint64 id);

    QString paidText() const;
    QString orderId() const;
    QString logo() const;
    QVariantList rows() const;

signals:
    void changed();

private:
    AppState* m_state = nullptr;
    std::optional<BillRecord> m_bill;
};
