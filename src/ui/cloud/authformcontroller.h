#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>

// The owner's form to create the restaurant's cloud account or sign in to it, by email and
// password or by a code sent to a mobile number. The state moves on by itself once signed in.
class AuthFormController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool createMode READ createMode WRITE setCreateMode NOTIFY changed)
    Q_PROPERTY(bool useOtp READ useOtp WRITE setUseOtp NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A code was sent: the "Code" field shows and "Send code" reads "Resend".
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    // "Code sent by SMS", "Test mode code: {code}", or empty.
    Q_PROPERTY(QString codeNote READ codeNote NOTIFY changed)

public:
    using StateView::StateView;

    bool createMode() const { return m_create; }
    void setCreateMode(bool on);
    bool useOtp() const { return m_useOtp; }
    void setUseOtp(bool on);
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    bool codeSent() const { return m_codeSent; }
    QString codeNote() const { return m_codeNote; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void sendCode();

private:
    void finish(const Refusal& answer);

    bool m_create = true;
    bool m_useOtp = false;
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_phone;
    QString m_code;
    bool m_busy = false;
    QString m_error;
    bool m_codeSent = false;
    QString m_codeNote;
};
