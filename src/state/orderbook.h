#pragma once

#include "models/orderedmap.h"
#include "models/places.h"
#include "state/openorder.h"

#include <vector>

// Every open order of the device, one value per place, in the order the places were opened.
class OrderBook {
public:
    const OpenOrder* find(Place place) const { return m_orders.get(place); }
    OpenOrder* find(Place place) { return m_orders.get(place); }
    // The order at the place, opened (empty, with a new generation) when there is none.
    OpenOrder& open(Place place);
    // Ends the order at the place: its items and details are gone.
    void end(Place place);
    // Takes the order out of the book, leaving the place free.
    OpenOrder take(Place place);
    // Gives an order a new generation, as when it moves to another place.
    void renew(OpenOrder& order) { order.generation = ++m_lastGeneration; }
    void clear() { m_orders.clear(); }

    // The places whose order has items, in the order they were opened.
    std::vector<Place> running() const;

    auto begin() const { return m_orders.begin(); }
    auto end() const { return m_orders.end(); }

private:
    OrderedMap<Place, OpenOrder> m_orders;
    quint64 m_lastGeneration = 0;
};
