#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The staff screen of a counter that is not linked to the cloud: the staff with their roles,
// adding staff, new PINs and removing staff.
class StaffController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {id, initial, name, line, resetTitle}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The five role labels, in the order the add dialog offers them, and Waiter's place there.
    Q_PROPERTY(QStringList roleLabels READ roleLabels CONSTANT)
    Q_PROPERTY(int defaultRoleIndex READ defaultRoleIndex CONSTANT)
    Q_PROPERTY(QString pinLabel READ pinLabel CONSTANT)

public:
    using StateView::StateView;
    QVariantList rows() const;
    QStringList roleLabels() const;
    int defaultRoleIndex() const;
    QString pinLabel() const { return QStringLiteral("PIN (4 to 6 digits)"); }

    // Each answers the refusal message, or empty when it is done.
    Q_INVOKABLE QString add(const QString& name, int roleIndex, const QString& pin);
    Q_INVOKABLE QString resetPin(qint64 id, const QString& pin);
    Q_INVOKABLE QString remove(qint64 id);
};
