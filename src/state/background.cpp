#include "models/datetimetext.h"
#include "state/appstate.h"

#include <QDebug>
#include <QPointer>

void AppState::startBackground() {
    if (m_tickTimer)
        m_tickTimer->stop();
    reachHook = [self = QPointer<AppState>(this)](bool reached) {
        if (!self || self->m_online == reached)
            return;
        self->m_online = reached;
        self->notifyListeners();
    };
    // The relay's tick runs on every device; it pushes only while the device is main.
    live().startLiveRelay();
    updateKeepAwake();
    // A staff phone follows the main device instead of running the tick.
    if (isStaffPhone()) {
        live().startClient();
        return;
    }
    if (!m_tickTimer)
        m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(tickIntervalMs);
    connect(m_tickTimer, &QTimer::timeout, this, &AppState::tick, Qt::UniqueConnection);
    tick();
    m_tickTimer->start();
}

// Each step waits for the one before. The notification keeps time-based displays (waiting
// times, old orders) current even when nothing else changes.
void AppState::tick() {
    if (toLocalDateTime(m_clock.now()).date() != m_todayDate) {
        try {
            readToday(); // a new day starts at zero
        } catch (const std::exception& e) {
            qWarning() << "Could not read today's takings:" << e.what();
        }
    }
    checkForUpdate([this] {
        cloudTick();
        notifyListeners();
    });
}

// Background work swallows its errors: the next tick tries again.
void AppState::cloudTick() {
    if (!cloudLinked())
        return;
    const bool initialized = s(QStringLiteral("sync_initialized")) == QLatin1String("1");
    try {
        if (initialized && isMain() &&
            s(QStringLiteral("samples_promoted")) != QLatin1String("1")) {
            const int promoted = m_db.promoteSampleItems();
            saveLocal(QStringLiteral("samples_promoted"), QStringLiteral("1"));
            if (promoted > 0)
                reloadMenu();
        }
        if (s(QStringLiteral("photos_backfilled")) != QLatin1String("1")) {
            backupOldPhotos();
            saveLocal(QStringLiteral("photos_backfilled"), QStringLiteral("1"));
        }
    } catch (const std::exception& e) {
        qWarning() << "Background cloud step failed:" << e.what();
    }
    if (initialized && m_sync)
        m_sync->syncIfNeeded();
}
