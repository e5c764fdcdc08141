#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The newest 300 audit entries, newest first; voids and failures stand out.
class AuditController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {action, time, line, alert}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Why the log could not be read, shown in place of the rows; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList rows() const { return m_rows; }
    QString problem() const { return m_problem; }
    Q_INVOKABLE void reload() { refreshAndNotify(); }

protected:
    void refresh() override;

private:
    QVariantList m_rows;
    QString m_problem;
};

// Whether an audit action gets the red border: it contains "void" or "failed", as written.
bool isAlertAction(const QString& action);
