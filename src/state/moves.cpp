#include "models/places.h"
#include "state/appstate.h"

bool AppState::moveOrder(qint64 from, qint64 to) {
    if (cartOf(from).empty() || from == to)
        return false;
    const bool merge = !cartOf(to).empty();
    const OrderBook before = m_orders;
    // The order leaves its place before the target is touched, so nothing refers into the book
    // while it changes.
    OpenOrder moving = m_orders.take(Place(from));
    const std::optional<OrderState> fromState = moving.state;
    OpenOrder& target = m_orders.open(Place(to));
    target.absorb(std::move(moving));
    m_orders.renew(target);
    if (!target.since)
        target.since = m_clock.nowMs();
    if (merge) {
        // Sent entries are never kept at zero.
        target.state = target.sent.empty() ? OrderState::New : OrderState::Cooking;
    } else {
        target.state = fromState.value_or(OrderState::New);
    }

    // A client's orders are the main device's: the move stays on this device's view.
    if (!isHubClient()) {
        const QString meta = orderMetaText();
        try {
            m_db.saveCarts({{to, target.cart}, {from, Cart{}}}, meta);
        } catch (...) {
            m_orders = before; // not stored: both tables stay as they were
            throw;
        }
        m_settings.insert(QStringLiteral("ometa"), meta);
    }
    audit(merge ? QStringLiteral("Tables merged") : QStringLiteral("Table moved"),
          placeLabel(from) + QStringLiteral(" to ") + placeLabel(to));
    notifyListeners();
    return merge;
}
