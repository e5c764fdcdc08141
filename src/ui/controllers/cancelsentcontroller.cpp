/*
 * Cancels one sent item with the given PIN through the print jobs and turns the answer into an
 * error for another try or a finished signal.
 */
#include "ui/controllers/cancelsentcontroller.h"

#include "ui/controllers/onanswer.h"

CancelSentController::CancelSentController(QObject* parent) : QObject(parent) {}

void CancelSentController::reset() {
    m_error.clear();
    emit changed();
}

void CancelSentController::submit(const QString& pin) {
    if (!m_printing || m_busy)
        return;
    m_busy = true;
    emit changed();
    onAnswer(m_printing->jobs().cancelSentItem(m_place, m_key, pin), this,
             [this](const Refusal& refusal) {
                 m_busy = false;
                 const QString message = refusal.value_or(QString());
                 // The start of the refusal text decides: these manager texts stay in m_error for
                 // another PIN, while success or another refusal emits finished, with an empty
                 // message on success.
                 const bool tryAgain = message.startsWith(QLatin1String("Manager")) ||
                                       message.startsWith(QLatin1String("Only a manager"));
                 m_error = tryAgain ? message : QString();
                 emit changed();
                 if (!tryAgain)
                     emit finished(message);
             });
}
