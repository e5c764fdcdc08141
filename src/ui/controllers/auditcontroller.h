#pragma once

#include "ui/controllers/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The newest 300 audit entries, newest first; voids and failures stand out.
class AuditController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {action, time, line, alert}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList rows() const { return m_rows; }
    Q_INVOKABLE void reload() { refreshAndNotify(); }

protected:
    void refresh() override;

private:
    QVariantList m_rows;
};

// Whether an audit action gets the red border: it contains "void" or "failed", as written.
bool isAlertAction(const QString& action);
