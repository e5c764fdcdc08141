#include "state/appstate.h"
#include "state/ordermeta.h"

#include <algorithm>

void AppState::load() {
    m_staff = m_db.staff();
    m_settings = m_db.loadSettings();
    reloadMenu();
    setCategoryList(m_db.categories());

    loadOrders();
    // A staff phone restarted while signed in comes back as the same person.
    if (isStaffPhone() && !s(QStringLiteral("staff_token")).isEmpty())
        applyStaffSession();
    readToday();
    notifyListeners();
}

void AppState::loadOrders() {
    // Only quantities of 1 or more make an order; a cart left with none is a free place.
    m_orders.clear();
    for (const auto& [place, stored] : m_db.loadCarts()) {
        Cart cart;
        for (const auto& [key, qty] : stored)
            if (qty > 0)
                cart.set(key, qty);
        if (!cart.empty())
            m_orders.open(Place(place)).cart = std::move(cart);
    }
    loadOrderMeta();
}

// States, times, rounds, references, what the kitchen has and the customers of the stored
// orders; entries of free places are left behind.
void AppState::loadOrderMeta() {
    const OrderMeta meta = orderMetaFromJson(s(QStringLiteral("ometa"), QStringLiteral("{}")));
    const qint64 now = m_clock.nowMs();
    for (qint64 place : runningPlaces()) {
        OpenOrder& order = *m_orders.find(Place(place));
        order.since = now;
        auto it = meta.constFind(place);
        if (it == meta.constEnd())
            continue;
        if (it->state)
            order.state = parseOrderState(*it->state);
        if (it->since)
            order.since = *it->since;
        order.rounds = std::max<qint64>(it->rounds, 0);
        if (it->ref)
            order.ref = *it->ref;
        if (!it->uid.isEmpty())
            order.uid = it->uid;
        // Only what is still on the order counts as sent.
        for (const auto& [key, qty] : it->sent)
            if (const qint64 kept = std::min(qty, order.cart.value(key, 0)); kept > 0)
                order.sent.set(key, kept);
        order.discount = it->discount;
        order.customer = it->customer;
    }
}
