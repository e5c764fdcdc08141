#include "ui/order/cancelsentcontroller.h"

#include "ui/common/onanswer.h"
#include "ui/common/storeguard.h"

CancelSentController::CancelSentController(QObject* parent) : QObject(parent) {}

void CancelSentController::reset() {
    m_error.clear();
    emit changed();
}

void CancelSentController::submit(const QString& pin) {
    if (!m_printing || m_busy)
        return;
    // The cancellation itself is stored before the ticket prints; a store failure closes the
    // dialog and tells why, like any answer that is not a manager refusal.
    QFuture<Refusal> answer;
    if (const Refusal failure = guardStore(QStringLiteral("Could not cancel the item"), [&] {
            answer = m_printing->jobs().cancelSentItem(m_place, m_key, pin);
        })) {
        m_error.clear();
        emit changed();
        emit finished(*failure);
        return;
    }
    m_busy = true;
    emit changed();
    onAnswer(answer, this, [this](const Refusal& refusal) {
        m_busy = false;
        const QString message = refusal.value_or(QString());
        const bool tryAgain = message.startsWith(QLatin1String("Manager")) ||
                              message.startsWith(QLatin1String("Only a manager"));
        m_error = tryAgain ? message : QString();
        emit changed();
        if (!tryAgain)
            emit finished(message);
    });
}
