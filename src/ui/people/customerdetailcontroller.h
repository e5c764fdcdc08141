#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// One customer's bills, voided ones included; the header counts only the bills that stand.
class CustomerDetailController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "3 orders · ₹1,250 spent"
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // {id, number, voided, time, total}, newest first
    Q_PROPERTY(QVariantList bills READ bills NOTIFY changed)
    // Why the bills could not be read, shown in place of them; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    using StateView::StateView;
    QString phone() const { return m_phone; }
    void setPhone(const QString& phone);
    QString title() const { return m_name.isEmpty() ? m_phone : m_name; }
    QString summary() const;
    QVariantList bills() const { return m_bills; }
    QString problem() const { return m_problem; }

protected:
    void refresh() override;

private:
    QString m_phone;
    QString m_name;
    QVariantList m_bills;
    QString m_problem;
    qint64 m_count = 0;
    double m_spent = 0;
};
