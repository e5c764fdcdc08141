/*
 * Loads all settings into one map and saves them singly, queueing those that syncableSetting
 * accepts.
 */
#include "db/db.h"

Settings Db::loadSettings() {
    Settings settings;
    for (const Row& row : rows("SELECT key, value FROM settings"))
        settings.insert(row.value("key").toString(), row.value("value").toString());
    return settings;
}

void Db::saveSetting(const QString& key, const QString& value) {
    const long long now = _now();
    WriteTransaction t(m_db, m_batchDepth);
    exec("INSERT OR REPLACE INTO settings(key, value, updated_at) VALUES(?, ?, ?)",
         {key, value, now});
    // Settings have no uid, so the key stands in for it. Row and queue entry carry the same time.
    if (syncableSetting(key))
        _enqueue(t, QStringLiteral("settings"), key, now, Json{{"value", toUtf8(value)}});
    t.commit();
}
