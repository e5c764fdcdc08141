/*
 * Opens, ends and hands over the orders by place, numbering each opened one from a counter shared
 * by the whole book.
 */
#include "state/orderbook.h"

#include "db/db.h"

OpenOrder& OrderBook::open(Place place) {
    if (OpenOrder* order = m_orders.get(place))
        return *order;
    // The counter only rises, so a place that is reopened gets a new generation.
    OpenOrder fresh;
    fresh.uid = Db::newUid();
    fresh.generation = ++m_lastGeneration;
    m_orders.set(place, std::move(fresh));
    return *m_orders.get(place);
}

void OrderBook::end(Place place) {
    m_orders.remove(place);
}

OpenOrder OrderBook::take(Place place) {
    // A place without an order yields a default one, with an empty uid.
    OpenOrder taken;
    if (OpenOrder* order = m_orders.get(place))
        taken = std::move(*order);
    m_orders.remove(place);
    return taken;
}

std::vector<Place> OrderBook::running() const {
    std::vector<Place> places;
    for (const auto& [place, order] : m_orders)
        if (order.running())
            places.push_back(place);
    return places;
}
