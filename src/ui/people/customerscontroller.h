#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The customer directory: customers with bills (latest first), then saved customers without
// bills, filtered by the search text; and the add dialog's save.
class CustomersController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // {phone, name, title, initial, line, spent}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Why the directory could not be read, shown in place of the rows; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    using StateView::StateView;
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QVariantList rows() const;
    QString problem() const { return m_problem; }

    // Saves a name for a phone number; the refusal message, or empty when it is done.
    Q_INVOKABLE QString save(const QString& name, const QString& phone);
    // Reads the store again, for a screen that comes back into view.
    Q_INVOKABLE void reload() { refreshAndNotify(); }

protected:
    void refresh() override;

private:
    QString m_query;
    QVariantList m_all;
    QString m_problem;
};

// The directory's line under a name: "9845012345 · no orders yet", or
// "9845012345 · 3 orders · last 10 Jun 2025".
QString customerLine(const QString& phone, qint64 bills, const QVariant& lastVisit);
// "1 order", "3 orders".
QString ordersText(qint64 n);
