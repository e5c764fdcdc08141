#pragma once

#include "ui/common/printing.h"
#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// One stored bill: its lines and amounts, a reprint on the bill printer, and the void with a
// manager's PIN. The bill is read again whenever the state changes, so a void shows at once.
class BillDetailController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 billId READ billId WRITE setBillId NOTIFY changed)
    Q_PROPERTY(Printing* printing MEMBER m_printing NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString number READ number NOTIFY changed)
    // "05 Mar 2025, 07:45 PM · UPI"
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(bool voided READ voided NOTIFY changed)
    // "VOID · {reason} · approved by {name}"
    Q_PROPERTY(QString voidText READ voidText NOTIFY changed)
    // {left: "Paneer Tikka x2", right: "480.00"}
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    // {label, value, bold}: Subtotal, Discount, GST, Service charge, Round off, Total.
    Q_PROPERTY(QVariantList amounts READ amounts NOTIFY changed)
    Q_PROPERTY(QString voidTitle READ voidTitle NOTIFY changed)
    // Why the stored bill cannot be read or shown, or empty.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    using StateView::StateView;

    qint64 billId() const { return m_billId; }
    void setBillId(qint64 id);
    void setPrinting(Printing* printing) { m_printing = printing; }

    bool found() const { return !m_row.isEmpty(); }
    QString number() const;
    QString line() const;
    bool voided() const;
    QString voidText() const;
    QVariantList lines() const { return m_lines; }
    QVariantList amounts() const { return m_amounts; }
    QString voidTitle() const { return QStringLiteral("Void %1?").arg(number()); }
    QString problem() const { return m_problem; }

    // Prints the bill again on the bill printer; the outcome arrives as message().
    Q_INVOKABLE void reprint();
    // Empty when the bill was voided, otherwise the refusal to show under the fields.
    Q_INVOKABLE QString voidBill(const QString& reason, const QString& pin);

signals:
    void message(const QString& text);

protected:
    void refresh() override;

private:
    qint64 m_billId = 0;
    Printing* m_printing = nullptr;
    Row m_row;
    QVariantList m_lines;
    QVariantList m_amounts;
    QString m_problem;
};
