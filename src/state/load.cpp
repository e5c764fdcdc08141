#include "state/appstate.h"
#include "state/ordermeta.h"
#include "state/orderstates.h"

void AppState::load() {
    m_staff = m_db.staff();
    m_settings = m_db.loadSettings();
    reloadMenu();
    m_categoryList = m_db.categories();

    // Only quantities of 1 or more make an order; a cart left with none is a free place.
    m_carts.clear();
    for (const auto& [place, stored] : m_db.loadCarts()) {
        Cart cart;
        for (const auto& [key, qty] : stored)
            if (qty > 0)
                cart.set(key, qty);
        if (!cart.empty())
            m_carts.set(place, std::move(cart));
    }

    loadOrderMeta();
    const qint64 now = m_clock.nowMs();
    for (const auto& [place, cart] : m_carts)
        if (!m_since.contains(place))
            m_since.insert(place, now);

    m_today = m_db.todaySummary();
    notifyListeners();
}

void AppState::loadOrderMeta() {
    m_states.clear();
    m_since.clear();
    m_rounds.clear();
    m_refs.clear();
    const OrderMeta meta = orderMetaFromJson(s(QStringLiteral("ometa"), QStringLiteral("{}")));
    for (const auto& [place, cart] : m_carts) {
        auto it = meta.constFind(place);
        if (it == meta.constEnd())
            continue;
        if (it->state && isOrderState(*it->state))
            m_states.insert(place, *it->state);
        if (it->since)
            m_since.insert(place, *it->since);
        if (it->rounds > 0)
            m_rounds.insert(place, it->rounds);
        if (it->ref)
            m_refs.insert(place, *it->ref);
    }
}
