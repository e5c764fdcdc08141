/*
 * Applies order changes that come from another device to the orders in memory. _applyRemoteAdd()
 * turns a single change into a whole cart and passes it to applyRemoteCart(), which replaces the
 * cart, stores it and tells the listeners. Cancelling what the kitchen already has goes through
 * _cancelFromClient() and needs an approver's PIN hash.
 */
#include "models/places.h"
#include "state/appstate.h"

void AppState::applyRemoteCart(qint64 place, const Cart& lines,
                               const std::optional<Customer>& customer) {
    Cart cart;
    for (const auto& [key, qty] : lines)
        if (qty > 0)
            cart.set(key, qty);
    if (cart.empty()) {
        if (const OpenOrder* order = orderAt(place)) {
            // Read before end(), since the order pointer must not be used afterwards.
            const bool hadMeta = order->hasMeta();
            m_orders.end(Place(place));
            if (hadMeta)
                saveOrderMeta();
        }
    } else {
        OpenOrder& order = m_orders.open(Place(place));
        const bool wasEmpty = order.cart.empty();
        bool grew = wasEmpty;
        // Only growth can make the order New again: going from 2 to 3 of an item counts, as does a
        // new key, while going from 3 to 2 does not. The old cart must still be in place for this
        // comparison.
        for (const auto& [key, qty] : cart)
            grew = grew || qty > order.cart.value(key, 0);
        order.cart = std::move(cart);
        if (grew) {
            if (wasEmpty)
                _claimToken(place);
            if (wasEmpty || !order.state)
                setState(order, OrderState::New);
        }
        if (customer)
            order.customer = *customer;
    }
    storeCart(place);
    notifyListeners();
}

bool AppState::_applyRemoteAdd(qint64 place, qint64 key, qint64 delta) {
    Cart cart = cartOf(place);
    const qint64 qty = cart.value(key, 0) + delta;
    // What the kitchen has (or is being sent) is only taken back by a manager's cancel.
    if (delta < 0 && qty < sentQty(place, key))
        return false;
    if (qty < 1)
        cart.remove(key);
    else
        cart.set(key, qty);
    applyRemoteCart(place, cart, std::nullopt);
    return true;
}

void AppState::_setRemoteCustomer(qint64 place, const Customer& customer) {
    m_orders.open(Place(place)).customer = customer;
    notifyListeners();
}

AppState::Cancellation AppState::_cancelFromClient(qint64 place, qint64 key, const QString& pinHash,
                                                   const QString& by, const QString& role) {
    const bool owner = role == QLatin1String("admin") && by == QLatin1String("Owner");
    const std::optional<Staff> approver =
        pinHash.isEmpty() ? std::nullopt : approverForHash(pinHash);
    // The PIN must belong to the person who sends the request, compared by name without regard to
    // case. The sender "Owner" with role admin is matched by role instead, so any Admin's PIN will
    // do.
    const bool accepted =
        approver && (owner ? approver->role == Role::Admin
                           : approver->name.compare(by, Qt::CaseInsensitive) == 0);
    if (!accepted) {
        audit(QStringLiteral("Cancel refused"),
              QStringLiteral("%1: wrong manager PIN from %2").arg(placeLabel(place), by));
        return {QStringLiteral("Manager or Admin PIN required"), {}, {}};
    }
    return _cancelSentCore(place, key, *approver);
}
