/*
 * Keeps the given database and clock, and signals changes to listeners.
 */
#include "state/appstate.h"

AppState::AppState(Db& db, const Clock& clock, QObject* parent)
    : QObject(parent), m_db(db), m_clock(clock) {}

void AppState::notifyListeners() {
    emit changed();
}
