/*
 * Works out what the kitchen still has to get for an order, and joins two orders into one.
 */
#include "state/openorder.h"

#include <algorithm>

qint64 OpenOrder::takenQty(qint64 key) const {
    qint64 taken = sent.value(key, 0);
    for (const TicketInFlight& ticket : tickets)
        taken += ticket.items.value(key, 0);
    return taken;
}

Cart OpenOrder::pending() const {
    Cart result;
    // With 5 in the cart, 2 sent and 1 on a ticket being printed, 2 are left. Keys with nothing
    // left are omitted.
    for (const auto& [key, qty] : cart)
        if (const qint64 left = qty - takenQty(key); left > 0)
            result.set(key, left);
    return result;
}

qint64 OpenOrder::nextRound() const {
    qint64 last = rounds;
    for (const TicketInFlight& ticket : tickets)
        last = std::max(last, ticket.round);
    return last + 1;
}

void OpenOrder::absorb(OpenOrder&& other) {
    for (const auto& [key, qty] : other.cart)
        cart[key] += qty;
    for (const auto& [key, qty] : other.sent)
        sent[key] += qty;
    std::move(other.tickets.begin(), other.tickets.end(), std::back_inserter(tickets));
    if (customer.isEmpty())
        customer = other.customer;
    if (!discount)
        discount = other.discount;
    // Rounds are not added up: 2 and 3 give 3, so the next ticket is round 4.
    rounds = std::max(rounds, other.rounds);
    if (other.since)
        since = other.since;
}
