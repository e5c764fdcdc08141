#include "state/appstate.h"

#include <QDebug>

namespace {
QString failureText(const std::exception& e) {
    return QStringLiteral("Sync failed: %1").arg(QString::fromUtf8(e.what()));
}
} // namespace

bool AppState::syncReady() const {
    return cloudLinked() && s(QStringLiteral("sync_initialized")) == QLatin1String("1");
}

void AppState::kickSync() {
    if (m_sync && syncReady())
        m_sync->kick();
}

void AppState::joinCloud(Answer done) {
    if (!cloudLinked())
        return done(QStringLiteral("This device is not signed in to the cloud"));
    if (!m_sync)
        return done(QStringLiteral("Cloud sync is not available in this program"));
    const bool first = s(QStringLiteral("sync_initialized")) != QLatin1String("1");
    try {
        // The whole history of the account is pulled at the first link. The device's own
        // records are queued before it, so that the outbox holds only what this device had: a
        // device restored from the cloud does not send the history it pulled back up (and make
        // every other device pull it once more). Untouched samples are never queued.
        if (first) {
            saveLocal(QStringLiteral("sync_cursor"), QStringLiteral("0"));
            m_db.enqueueEverything();
        }
    } catch (const std::exception& e) {
        return done(failureText(e));
    }
    m_sync->syncNow([this, first, done = std::move(done)](Refusal failure) {
        if (failure)
            return done(failure); // everything is tried again later
        Refusal result;
        if (first) {
            try {
                m_db.dropUntouchedSampleItemsIfCloudHasMenu();
                reloadMenu();
                saveLocal(QStringLiteral("sync_initialized"), QStringLiteral("1"));
            } catch (const std::exception& e) {
                result = failureText(e);
            }
        }
        reloadStaffKeepingCurrent();
        notifyListeners();
        done(result);
    });
}

void AppState::syncCloudNow(Answer done) {
    if (!cloudLinked())
        return done(QStringLiteral("This device is not signed in to the cloud"));
    if (!syncReady())
        return joinCloud(std::move(done));
    if (!m_sync)
        return done(QStringLiteral("Cloud sync is not available in this program"));
    m_sync->syncNow([this, done = std::move(done)](Refusal failure) {
        notifyListeners();
        done(failure);
    });
}

void AppState::onPulled() {
    reloadStaffKeepingCurrent();
    m_settings = m_db.loadSettings();
    reloadMenu();
    restoreItemPhotos();
    setCategoryList(m_db.categories());
    readToday();
    notifyListeners();
}

int AppState::outboxCount() {
    return m_db.outboxCount();
}

int AppState::rejectedCount() {
    return m_db.rejectedCount();
}

std::optional<QString> AppState::syncError() const {
    return m_sync ? m_sync->lastError() : std::nullopt;
}

bool AppState::syncBusy() const {
    return m_sync && m_sync->busy();
}

std::optional<qint64> AppState::lastBackup() const {
    bool ok = false;
    const qint64 ms = s(QStringLiteral("last_backup_ms")).trimmed().toLongLong(&ok);
    return ok ? std::optional(ms) : std::nullopt;
}

// A device following another main device has nothing of its own to back up.
bool AppState::backupWarning() const {
    if (!syncReady() || isHubClient())
        return false;
    const std::optional<qint64> last = lastBackup();
    return !last || m_clock.nowMs() - *last > backupWarningMs;
}
