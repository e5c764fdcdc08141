/*
 * Holds the account form's input and turns it into one register, login or send-code request on the
 * state. submit and sendCode share m_busy, so one request runs at a time, and both end in finish,
 * which clears the flag and shows the error or none.
 */
#include "ui/cloud/authformcontroller.h"

#include <QPointer>

void AuthFormController::setCreateMode(bool on) {
    m_create = on;
    m_error.clear();
    emit changed();
}

void AuthFormController::setUseOtp(bool on) {
    m_useOtp = on;
    m_error.clear();
    emit changed();
}

void AuthFormController::submit() {
    if (!m_state || m_busy)
        return;
    m_error.clear();
    if (m_create && m_name.trimmed().size() < 2)
        return finish(QStringLiteral("Enter the restaurant name"));
    CloudAccountForm form;
    // The name is filled in for a login too; the other fields follow m_useOtp, so text left over
    // from the other way of signing in is not sent.
    form.name = m_name.trimmed();
    if (m_useOtp) {
        form.phone = m_phone.trimmed();
        form.otp = m_code.trimmed();
    } else {
        form.email = m_email.trimmed();
        form.password = m_password; // as typed: a space may be part of it
    }
    m_busy = true;
    emit changed();
    // The form may be destroyed before the answer comes; the QPointer is then null and the answer
    // is dropped.
    auto done = [self = QPointer(this)](Refusal answer) {
        if (self)
            self->finish(answer);
    };
    if (m_create)
        m_state->cloudRegister(form, done);
    else
        m_state->cloudLogin(form, done);
}

void AuthFormController::sendCode() {
    if (!m_state || m_busy)
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    m_state->sendOtp(m_phone.trimmed(), [self = QPointer(this)](OtpAnswer answer) {
        if (!self)
            return;
        // Once a code has gone out this stays true, even when a later resend fails.
        self->m_codeSent = self->m_codeSent || !answer.error;
        if (answer.devCode)
            self->m_codeNote = QStringLiteral("Test mode code: %1").arg(*answer.devCode);
        else if (!answer.error)
            self->m_codeNote = QStringLiteral("Code sent by SMS");
        else
            self->m_codeNote.clear();
        self->finish(answer.error);
    });
}

void AuthFormController::finish(const Refusal& answer) {
    m_busy = false;
    m_error = answer.value_or(QString());
    emit changed();
}
