/*
 * Signs a staff member in and, when the answer says the PIN must change, moves to step 1, where
 * savePin replaces it. finished() is emitted after a sign-in that needs no new PIN or after
 * savePin succeeds. Both requests share m_busy, and their failures go through fail, which frees
 * the form and shows the reason.
 */
#include "ui/cloud/staffsignincontroller.h"

#include "ui/cloud/serveraddress.h"

#include <QPointer>

bool StaffSignInController::asksAddress() const {
    // Saving the typed address can make the cloud count as configured, so m_addressTyped keeps the
    // field on screen for another try.
    return m_addressTyped || (m_state && !m_state->cloudConfigured());
}

void StaffSignInController::signIn(const QString& login, const QString& pin,
                                   const QString& address) {
    if (!m_state || m_busy)
        return;
    // The sign-in reads the address from the settings. A refused sign-in puts back what was
    // there, so that the device stays as it was: its first screen and no server.
    std::optional<QString> before;
    // When no address is asked, before stays unset and the answer has nothing to put back.
    if (asksAddress()) {
        const QString typed = address.trimmed();
        if (const Refusal refusal = serverAddressRefusal(typed)) {
            fail(*refusal);
            emit addressRefused();
            return;
        }
        m_addressTyped = true;
        // Must be read before the next line overwrites it. An earlier refusal has already restored
        // the setting, so a second try picks up the same starting value, not the failed address.
        before = m_state->s(QStringLiteral("api_url"));
        m_state->setSetting(QStringLiteral("api_url"), typed);
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    m_state->staffSignIn(
        login, pin,
        [self = QPointer(this), state = QPointer(m_state), pin, before](StaffSignIn answer) {
            if (answer.error && before && state) // also when the screen has gone meanwhile
                state->setSetting(QStringLiteral("api_url"), *before);
            if (!self)
                return;
            if (answer.error)
                return self->fail(*answer.error);
            self->m_busy = false;
            if (answer.mustChange) {
                // Kept so that savePin can refuse the same PIN; finished() waits until the new one
                // is accepted.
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
    // Both checks run on the device, before the form turns busy, so a refusal here costs no
    // request.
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
