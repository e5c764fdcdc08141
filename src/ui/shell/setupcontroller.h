#pragma once

#include "state/appstate.h"

#include <QObject>
#include <QQmlEngine>

// First-run setup: creates the owner and signs them in.
class SetupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* state MEMBER m_state NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString pin MEMBER m_pin NOTIFY changed)
    Q_PROPERTY(QString confirm MEMBER m_confirm NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit SetupController(QObject* parent = nullptr);
    QString error() const { return m_error; }

    Q_INVOKABLE void create();

signals:
    void changed();

private:
    AppState* m_state = nullptr;
    QString m_name;
    QString m_pin;
    QString m_confirm;
    QString m_error;
};
