#pragma once

#include "ui/common/stateview.h"

#include <QMap>
#include <QQmlEngine>
#include <QVariantList>

// The staff screen: the staff with their roles and, on a linked device, the state of each one's
// phone login; adding staff, new PINs, removing staff and handing out phone logins.
class StaffController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {id, initial, name, line, resetTitle, phone, loginTitle, mobile}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The five role labels, in the order the add dialog offers them, and Waiter's place there.
    Q_PROPERTY(QStringList roleLabels READ roleLabels CONSTANT)
    Q_PROPERTY(int defaultRoleIndex READ defaultRoleIndex CONSTANT)
    // The role chosen in the add dialog, which decides whether it offers a phone login.
    Q_PROPERTY(int addRole READ addRole WRITE setAddRole NOTIFY changed)
    Q_PROPERTY(bool addLoginShown READ addLoginShown NOTIFY changed)
    Q_PROPERTY(QString addPinLabel READ addPinLabel NOTIFY changed)
    // True while a phone login is being set; the dialogs wait for it.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList rows() const;
    QStringList roleLabels() const;
    int defaultRoleIndex() const;
    int addRole() const { return m_addRole; }
    void setAddRole(int index);
    bool addLoginShown() const;
    QString addPinLabel() const;
    bool busy() const { return m_busy; }

    // Asks the server for the state of every phone login; the rows follow when it answers.
    Q_INVOKABLE void fetchStatus();
    // A starting PIN to offer: four digits, 1000 to 9999.
    Q_INVOKABLE QString randomStartPin() const;

    // Answers the refusal message, or empty when the staff member was added; `added` follows
    // with the message to show once the phone login, when one was given, is set.
    Q_INVOKABLE QString add(const QString& name, int roleIndex, const QString& pin,
                            const QString& login = {});
    // Each answers the refusal message, or empty when it is done.
    Q_INVOKABLE QString resetPin(qint64 id, const QString& pin);
    Q_INVOKABLE QString remove(qint64 id);
    // Answers through `loginAnswer`: empty when set (with `message` to tell the person).
    Q_INVOKABLE void setLogin(qint64 id, const QString& login, const QString& pin);

signals:
    void added(const QString& message);
    void loginAnswer(const QString& error);
    void message(const QString& text);

private:
    bool linked() const { return m_state && m_state->cloudLinked(); }
    // The server's state of the staff member's phone login, or null when it names none.
    const Json* loginOf(const Staff& staff) const;
    static QString phoneStatusText(const Json* login);
    // A phone login is offered on a linked device to everyone but the owner.
    bool loginOffered(Role role) const;
    void setBusy(bool busy);

    QMap<QString, Json> m_status; // by staff uid
    int m_addRole = defaultRoleIndex();
    bool m_busy = false;
};
