#pragma once

#include "state/appstate.h"

// A kitchen ticket of everything pending, printed at once, as F8 with a quick printer does.
inline void ticketPrinted(AppState& state, qint64 place) {
    if (const std::optional<KotTicket> ticket = state.openKot(place, QString(), true))
        state.closeKot(*ticket, true);
}

// An order of `rounds` tickets, one unit of the key each.
inline void roundsOf(AppState& state, qint64 place, qint64 key, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        state.change(place, key, 1);
        ticketPrinted(state, place);
    }
}
