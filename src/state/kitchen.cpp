/*
 * Sends the units of a running order to the kitchen in two steps. openKot builds the ticket and,
 * with bookkeeping, records it on the order as in flight; closeKot takes that record off again
 * and, if the ticket printed, counts its units as sent. The ticket's id ties the two together,
 * even if the order has changed in between.
 */
#include "models/places.h"
#include "state/appstate.h"

#include <algorithm>

void AppState::markSentWithoutTicket(qint64 place) {
    OpenOrder* order = m_orders.find(Place(place));
    // An order without a state counts as New; one that is past New keeps its state.
    if (order && order->running() && order->state.value_or(OrderState::New) == OrderState::New) {
        setState(*order, OrderState::Cooking);
        notifyListeners();
    }
}

std::optional<KotTicket> AppState::openKot(qint64 place, const QString& by, bool bookkeeping) {
    OpenOrder* order = m_orders.find(Place(place));
    if (!order)
        return std::nullopt;
    KotTicket ticket;
    ticket.place = place;
    ticket.items = order->pending();
    if (ticket.items.empty())
        return std::nullopt;
    ticket.round = order->nextRound();
    ticket.title = ticket.round == 1
                       ? placeLabel(place)
                       : placeLabel(place) + QStringLiteral(" · Round %1").arg(ticket.round);
    ticket.by = !by.isEmpty() ? by : m_current ? m_current->name : QString();
    if (bookkeeping) {
        ticket.id = m_orders.newTicketId();
        order->tickets.push_back({ticket.id, ticket.round, ticket.items});
    }
    return ticket;
}

void AppState::closeKot(const KotTicket& ticket, bool printed) {
    if (ticket.id == 0)
        return;
    OpenOrder* order = m_orders.holderOfTicket(ticket.id);
    if (!order)
        return; // paid or emptied while printing: the order it was for is gone
    auto it = std::find_if(order->tickets.begin(), order->tickets.end(),
                           [&](const TicketInFlight& t) { return t.id == ticket.id; });
    const TicketInFlight done = std::move(*it);
    order->tickets.erase(it);
    // After a failed print only the in-flight record goes; the sent counts, rounds and state stay
    // as they were.
    if (printed) {
        // Units cancelled while the ticket printed are not counted as sent.
        for (const auto& [key, qty] : done.items) {
            const qint64 inCart = order->cart.value(key, 0);
            // With 1 sent, 3 on the ticket and 2 left in the cart, min(1 + 3, 2) records 2.
            const qint64 sent = std::min(order->sent.value(key, 0) + qty, inCart);
            if (sent > 0)
                order->sent.set(key, sent);
        }
        // Round 2 closing after round 3 must not lower the count, so the higher one stays.
        order->rounds = std::max(order->rounds, done.round);
        setState(*order, OrderState::Cooking);
    }
    notifyListeners();
}
