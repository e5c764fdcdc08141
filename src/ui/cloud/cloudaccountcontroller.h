#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The cloud account screen: without a server address, the address to connect to; with one but
// signed out, the sign-in form (AuthFormController); signed in, the account's rows, syncing now,
// changing the password and signing out.
class CloudAccountController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // 0: no server address, 1: signed out, 2: signed in.
    Q_PROPERTY(int form READ form NOTIFY changed)
    Q_PROPERTY(QString serverAddress READ serverAddress NOTIFY changed)
    Q_PROPERTY(QString connectError READ connectError NOTIFY changed)
    // {label, value, alert} per row, in screen order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString syncError READ syncError NOTIFY changed)
    Q_PROPERTY(bool syncBusy READ syncBusy NOTIFY changed)
    // After "Sync now": "Up to date" (syncOk) or the failure.
    Q_PROPERTY(QString syncResult READ syncResult NOTIFY changed)
    Q_PROPERTY(bool syncOk READ syncOk NOTIFY changed)
    Q_PROPERTY(bool passwordBusy READ passwordBusy NOTIFY changed)

public:
    using StateView::StateView;

    int form() const;
    QString serverAddress() const;
    QString connectError() const { return m_connectError; }
    QVariantList rows() const;
    QString syncError() const;
    bool syncBusy() const { return m_syncBusy; }
    QString syncResult() const { return m_syncResult; }
    bool syncOk() const { return m_syncOk; }
    bool passwordBusy() const { return m_passwordBusy; }

    // True when the address was taken.
    Q_INVOKABLE bool connectTo(const QString& address);
    Q_INVOKABLE void syncNow();
    // The answer comes as passwordAnswer: empty when changed (with message("Password changed")).
    Q_INVOKABLE void changePassword(const QString& current, const QString& next,
                                    const QString& again);
    Q_INVOKABLE void signOut();

signals:
    void passwordAnswer(const QString& error);
    void message(const QString& text);

protected:
    void refresh() override;

private:
    QString mainLinkText(bool& alert) const;

    QString m_connectError;
    int m_outbox = 0;
    bool m_outboxRead = false;
    bool m_syncBusy = false;
    QString m_syncResult;
    bool m_syncOk = false;
    bool m_passwordBusy = false;
};
