#include "models/places.h"
#include "state/appstate.h"

bool AppState::moveOrder(qint64 from, qint64 to) {
    if (cartOf(from).empty() || from == to)
        return false;
    Cart merged = cartOf(to);
    const bool merge = !merged.empty();
    for (const auto& [key, qty] : cartOf(from))
        merged[key] += qty;
    m_carts.set(to, std::move(merged));
    m_carts.remove(from);

    // What the kitchen already has moves with the items.
    if (auto sent = m_sent.find(from); sent != m_sent.end()) {
        Cart& target = m_sent[to];
        for (const auto& [key, qty] : *sent)
            target[key] += qty;
        m_sent.erase(sent);
    }
    const Customer customer = m_customers.take(from);
    if (!customer.isEmpty() && m_customers.value(to).isEmpty())
        m_customers.insert(to, customer);
    if (m_discounts.contains(from)) {
        const Discount discount = m_discounts.take(from);
        if (!m_discounts.contains(to))
            m_discounts.insert(to, discount);
    }

    if (m_rounds.contains(from) || m_rounds.contains(to))
        m_rounds.insert(to, std::max(m_rounds.value(from, 0), m_rounds.value(to, 0)));
    m_since.insert(to, m_since.value(from, m_since.value(to, m_clock.nowMs())));
    bool sentAny = false;
    for (const auto& [key, qty] : m_sent.value(to))
        sentAny = sentAny || qty > 0;
    if (merge)
        m_states.insert(to, sentAny ? QStringLiteral("cooking") : QStringLiteral("new"));
    else
        m_states.insert(to, m_states.value(from, QStringLiteral("new")));
    m_states.remove(from);
    m_since.remove(from);
    m_rounds.remove(from);
    m_refs.remove(from);
    saveOrderMeta();

    m_db.saveCart(to, cartOf(to));
    m_db.saveCart(from, Cart{});
    audit(merge ? QStringLiteral("Tables merged") : QStringLiteral("Table moved"),
          placeLabel(from) + QStringLiteral(" to ") + placeLabel(to));
    notifyListeners();
    return merge;
}
