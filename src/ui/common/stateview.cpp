/*
 * Swaps the watched state, dropping the old connections first, and refreshes before it signals so
 * that listeners read current rows.
 */
#include "ui/common/stateview.h"

void StateView::setState(AppState* state) {
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &AppState::changed, this, &StateView::refreshAndNotify);
    refreshAndNotify();
}

void StateView::refreshAndNotify() {
    refresh();
    emit changed();
}
