/*
 * Writes each audit entry and queues it for the other devices in one transaction, and reads the
 * newest 300 back.
 */
#include "db/db.h"
#include "models/datetimetext.h"

void Db::logAudit(const QString& user, const QString& action, const QString& detail) {
    const TimePoint at = m_clock.now();
    const long long now = _now();
    const QString uid = newUid();
    const QString atText = dateTimeText(at);
    WriteTransaction t(m_db, m_batchDepth);
    exec("INSERT INTO audit_log(at, user_name, action, detail, uid, updated_at) "
         "VALUES(?, ?, ?, ?, ?, ?)",
         {atText, user, action, detail, uid, now});
    // The uid and time go beside the data, not in it; a device that already holds this uid keeps
    // its own row unchanged.
    _enqueue(t, QStringLiteral("audit_log"), uid, now,
             Json{{"at", toUtf8(atText)},
                  {"user_name", toUtf8(user)},
                  {"action", toUtf8(action)},
                  {"detail", toUtf8(detail)}});
    t.commit();
}

std::vector<Row> Db::auditLogs() {
    return rows("SELECT * FROM audit_log ORDER BY id DESC LIMIT 300");
}
