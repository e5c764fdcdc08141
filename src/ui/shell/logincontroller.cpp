#include "ui/shell/logincontroller.h"

LoginController::LoginController(QObject* parent) : QObject(parent) {}

void LoginController::press(const QString& digit) {
    if (m_digits.size() >= maxDigits || digit.size() != 1 || digit[0] < u'0' || digit[0] > u'9')
        return;
    m_digits += digit;
    m_wrong = false;
    emit changed();
}

void LoginController::backspace() {
    if (m_digits.isEmpty())
        return;
    m_digits.chop(1);
    emit changed();
}

void LoginController::ok() {
    if (!okEnabled() || !m_state)
        return;
    const QString pin = m_digits;
    m_digits.clear();
    // On success the shell replaces this screen; the pad is left empty either way.
    m_wrong = !m_state->login(pin);
    emit changed();
}
