/*
 * Reads the audit entries from the database into finished row maps at each refresh. The old rows
 * and problem go first, so a failed read leaves only its message.
 */
#include "ui/more/auditcontroller.h"

#include "ui/common/storeddate.h"
#include "ui/common/storeguard.h"

// The match is case-sensitive and finds the word anywhere: "Bill voided" is an alert, "Void bill"
// is not.
bool isAlertAction(const QString& action) {
    return action.contains(QLatin1String("void")) || action.contains(QLatin1String("failed"));
}

void AuditController::refresh() {
    m_rows.clear();
    m_problem.clear();
    if (!m_state)
        return;
    std::vector<Row> logs;
    if (const Refusal failure = guardStore(QStringLiteral("Could not read the audit log"),
                                           [&] { logs = m_state->db().auditLogs(); })) {
        m_problem = *failure;
        return;
    }
    for (const Row& r : logs) {
        const QString action = r.value("action").toString();
        m_rows << QVariantMap{
            {"action", action},
            {"time", storedDateText(r.value("at"), QStringLiteral("dd MMM, hh:mm AP"))},
            {"line", r.value("user_name").toString() + QStringLiteral(" · ") +
                         r.value("detail").toString()},
            {"alert", isAlertAction(action)}};
    }
}
