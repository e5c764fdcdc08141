#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>

// A staff member's phone sign-in with the login the owner gave them, then, while the starting
// PIN is still in use, the step that replaces it. On a device that knows no server yet, the
// server's address is asked with the login.
class StaffSignInController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // 0: sign in, 1: choose a new PIN.
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The sign-in step asks for the server's address: the device has none. It stays asked while
    // the address typed here is tried, so that a wrong one can be put right.
    Q_PROPERTY(bool asksAddress READ asksAddress NOTIFY changed)

public:
    using StateView::StateView;

    int step() const { return m_step; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    bool asksAddress() const;

    // With asksAddress, the address is checked and saved as "api_url" first; otherwise it is
    // not read.
    Q_INVOKABLE void signIn(const QString& login, const QString& pin,
                            const QString& address = QString());
    Q_INVOKABLE void savePin(const QString& pin, const QString& again);

signals:
    // Signed in with a PIN of their own: the shell shows the staff member's screens.
    void finished();
    // The address typed cannot be a server's; the keys go back to it.
    void addressRefused();

private:
    void fail(const QString& error);

    int m_step = 0;
    bool m_busy = false;
    QString m_error;
    QString m_startPin;
    bool m_addressTyped = false;
};
