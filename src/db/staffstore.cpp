/*
 * Adds staff, changes their PIN hash and marks them deleted. Each method writes the row and queues
 * its new state in one transaction, with one time for both, so the queue never tells of a change
 * that was rolled back.
 */
#include "db/db.h"

qint64 Db::insertStaff(const QString& name, Role role, const QString& pinHash) {
    const long long now = _now();
    const QString uid = newUid();
    WriteTransaction t(m_db, m_batchDepth);
    exec("INSERT INTO staff(name, role, pin_hash, uid, updated_at, deleted) VALUES(?, ?, ?, ?, ?, "
         "0)",
         {name, roleName(role), pinHash, uid, now});
    // Must be read before _enqueue, whose own insert into outbox would change the last row id.
    const qint64 id = m_db.getLastInsertRowid();
    _enqueue(t, QStringLiteral("staff"), uid, now, _staffSyncData(rowById("staff", id)));
    t.commit();
    return id;
}

void Db::updateStaffPin(qint64 id, const QString& pinHash) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    exec("UPDATE staff SET pin_hash = ?, updated_at = ? WHERE id = ?", {pinHash, now, id});
    // Read after the update, so that the queued data holds the new hash.
    const Row row = rowById("staff", id);
    _enqueue(t, QStringLiteral("staff"), row["uid"].toString(), now, _staffSyncData(row));
    t.commit();
}

// The row stays, marked deleted; its pin hash becomes one no PIN can produce, which frees the
// PIN under the unique index.
void Db::deleteStaff(qint64 id) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    // Read before the update because the replacement hash is built from the uid, which keeps it
    // unique among deleted staff.
    const QString uid = rowById("staff", id)["uid"].toString();
    exec("UPDATE staff SET deleted = 1, pin_hash = ?, updated_at = ? WHERE id = ?",
         {QStringLiteral("deleted:") + uid, now, id});
    _enqueue(t, QStringLiteral("staff"), uid, now, _staffSyncData(rowById("staff", id)), true);
    t.commit();
}
