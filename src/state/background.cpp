#include "models/datetimetext.h"
#include "state/appstate.h"

#include <QDebug>

void AppState::startBackground() {
    if (m_tickTimer)
        m_tickTimer->stop();
    else
        m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(tickIntervalMs);
    connect(m_tickTimer, &QTimer::timeout, this, &AppState::tick, Qt::UniqueConnection);
    tick();
    m_tickTimer->start();
}

// The cloud and main-device steps join here as those features arrive; the notification keeps
// time-based displays (waiting times, old orders) current even when nothing else changes.
void AppState::tick() {
    if (toLocalDateTime(m_clock.now()).date() != m_todayDate) {
        try {
            readToday(); // a new day starts at zero
        } catch (const std::exception& e) {
            qWarning() << "Could not read today's takings:" << e.what();
        }
    }
    notifyListeners();
}
