/*
 * Refuses differing PINs, then adds an Admin with the entered name and PIN and signs in with that
 * PIN; a refusal on the way becomes the error text instead.
 */
#include "ui/shell/setupcontroller.h"

#include "ui/common/storeguard.h"

SetupController::SetupController(QObject* parent) : QObject(parent) {}

void SetupController::create() {
    if (!m_state)
        return;
    if (m_pin != m_confirm) {
        m_error = QStringLiteral("PINs do not match");
    } else if (const Refusal refusal = guardStore(QStringLiteral("Could not add the owner"), [&] {
                   return m_state->addStaff(m_name, Role::Admin, m_pin);
               })) {
        m_error = *refusal;
    } else {
        m_error.clear();
        m_state->login(m_pin);
    }
    emit changed();
}
