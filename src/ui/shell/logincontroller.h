#pragma once

#include "state/appstate.h"

#include <QObject>
#include <QQmlEngine>

// The PIN pad: up to six digits, OK from four, and the wrong-PIN mark after a failed try.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* state MEMBER m_state NOTIFY stateChanged)
    Q_PROPERTY(int typed READ typed NOTIFY changed)
    Q_PROPERTY(bool wrong READ wrong NOTIFY changed)
    Q_PROPERTY(bool okEnabled READ okEnabled NOTIFY changed)

public:
    static constexpr int maxDigits = 6;
    explicit LoginController(QObject* parent = nullptr);

    int typed() const { return static_cast<int>(m_digits.size()); }
    bool wrong() const { return m_wrong; }
    bool okEnabled() const { return m_digits.size() >= 4; }

    Q_INVOKABLE void press(const QString& digit);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void ok();

signals:
    void stateChanged();
    void changed();

private:
    AppState* m_state = nullptr;
    QString m_digits;
    bool m_wrong = false;
};
