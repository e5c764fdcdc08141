/*
 * Rebuilds the audit rows from the store, one map of display texts for each log entry. The old
 * rows go first, so without a state the list is empty.
 */
#include "ui/controllers/auditcontroller.h"

#include "ui/controllers/storeddate.h"

bool isAlertAction(const QString& action) {
    // Matches anywhere in the action's name, and only in lower case.
    return action.contains(QLatin1String("void")) || action.contains(QLatin1String("failed"));
}

void AuditController::refresh() {
    m_rows.clear();
    if (!m_state)
        return;
    for (const Row& r : m_state->db().auditLogs()) {
        const QString action = r.value("action").toString();
        m_rows << QVariantMap{
            {"action", action},
            {"time", storedDateText(r.value("at"), QStringLiteral("dd MMM, hh:mm AP"))},
            {"line", r.value("user_name").toString() + QStringLiteral(" · ") +
                         r.value("detail").toString()},
            {"alert", isAlertAction(action)}};
    }
}
