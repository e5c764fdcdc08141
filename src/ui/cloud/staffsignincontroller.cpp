#include "ui/cloud/staffsignincontroller.h"

#include <QPointer>

void StaffSignInController::signIn(const QString& login, const QString& pin) {
    if (!m_state || m_busy)
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    m_state->staffSignIn(login, pin, [self = QPointer(this), pin](StaffSignIn answer) {
        if (!self)
            return;
        if (answer.error)
            return self->fail(*answer.error);
        self->m_busy = false;
        if (answer.mustChange) {
            self->m_startPin = pin;
            self->m_step = 1;
            emit self->changed();
            return;
        }
        emit self->changed();
        emit self->finished();
    });
}

void StaffSignInController::savePin(const QString& pin, const QString& again) {
    if (!m_state || m_busy)
        return;
    if (pin != again)
        return fail(QStringLiteral("The two PINs are different"));
    if (pin == m_startPin)
        return fail(QStringLiteral("Choose a PIN different from the starting PIN"));
    m_busy = true;
    m_error.clear();
    emit changed();
    // The server judges the PIN's length and digits.
    m_state->staffChangePin(pin, [self = QPointer(this)](Refusal failed) {
        if (!self)
            return;
        if (failed)
            return self->fail(*failed);
        self->m_busy = false;
        emit self->changed();
        emit self->finished();
    });
}

void StaffSignInController::fail(const QString& error) {
    m_busy = false;
    m_error = error;
    emit changed();
}
