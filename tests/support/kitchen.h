#pragma once

#include "state/appstate.h"

// A kitchen ticket of everything pending, as F8 does, taken off the print queue at once as a
// quick printer would. A counter without a KOT printer is given one for it.
inline void ticketPrinted(AppState& state, qint64 place) {
    const QString host = state.s("kot_host");
    if (host.trimmed().isEmpty())
        state.setSetting("kot_host", "127.0.0.1");
    state.holdOrder(place);
    state.db().exec("DELETE FROM print_queue");
    if (host.trimmed().isEmpty())
        state.setSetting("kot_host", host);
}

// An order of `rounds` tickets, one unit of the key each.
inline void roundsOf(AppState& state, qint64 place, qint64 key, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        state.change(place, key, 1);
        ticketPrinted(state, place);
    }
}
