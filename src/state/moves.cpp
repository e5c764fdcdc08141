#include "models/places.h"
#include "state/appstate.h"
#include "state/ordercommand.h"

CommandResult AppState::moveOrder(qint64 from, qint64 to) {
    OrderCommand move = commandFor(OrderCommand::Kind::Move, from);
    move.to = Place(to);
    return submit(move);
}

bool AppState::moveEffect(qint64 from, qint64 to, bool holds) {
    const bool merge = !cartOf(to).empty();
    const OrderBook before = m_orders;
    // The order leaves its place before the target is touched, so nothing refers into the book
    // while it changes.
    OpenOrder moving = m_orders.take(Place(from));
    const std::optional<OrderState> fromState = moving.state;
    const QString movingUid = moving.uid;
    OpenOrder& target = m_orders.open(Place(to));
    // A moved order stays the same order; a merged one becomes part of the order it joins.
    if (!merge)
        target.uid = movingUid;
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

    if (holds) {
        const QString meta = orderMetaText();
        try {
            m_db.saveCarts({{to, target.cart}, {from, Cart{}}}, meta);
        } catch (...) {
            m_orders = before; // not stored: both tables stay as they were
            throw;
        }
        m_settings.insert(QStringLiteral("ometa"), meta);
    }
    if (holds)
        audit(merge ? QStringLiteral("Tables merged") : QStringLiteral("Table moved"),
              placeLabel(from) + QStringLiteral(" to ") + placeLabel(to));
    return merge;
}
