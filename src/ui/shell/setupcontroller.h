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
    // A fresh device that belongs to no account may be a staff member's phone rather than a
    // counter: it is also offered the staff sign-in.
    Q_PROPERTY(bool offersStaffSignIn READ offersStaffSignIn NOTIFY changed)

public:
    explicit SetupController(QObject* parent = nullptr);
    QString error() const { return m_error; }
    bool offersStaffSignIn() const { return m_state && !m_state->cloudLinked(); }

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
