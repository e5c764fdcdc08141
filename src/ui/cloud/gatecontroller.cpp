/*
 * Passes on the signed-out note and blanks the server address on request.
 */
#include "ui/cloud/gatecontroller.h"

QString GateController::signedOutNote() const {
    return m_state ? m_state->signedOutNote().value_or(QString()) : QString();
}

void GateController::useWithoutCloud() {
    if (m_state)
        m_state->setSetting(QStringLiteral("api_url"), QString());
}
