/*
 * Works out what the kitchen still lacks of an order and merges one order into another.
 */
#include "state/openorder.h"

#include <algorithm>

// With 3 in the cart and 1 sent, 2 are left; a dish with nothing left gets no entry.
Cart OpenOrder::pending() const {
    Cart result;
    for (const auto& [key, qty] : cart)
        if (const qint64 left = qty - sent.value(key, 0); left > 0)
            result.set(key, left);
    return result;
}

void OpenOrder::absorb(OpenOrder&& other) {
    for (const auto& [key, qty] : other.cart)
        cart[key] += qty;
    for (const auto& [key, qty] : other.sent)
        sent[key] += qty;
    if (customer.isEmpty())
        customer = other.customer;
    if (!discount)
        discount = other.discount;
    // The larger count is kept, not the sum: 2 and 3 rounds give 3.
    rounds = std::max(rounds, other.rounds);
    if (other.since)
        since = other.since;
}
