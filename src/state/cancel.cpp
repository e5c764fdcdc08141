#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/livecommand.h"
#include "state/pin.h"

AppState::Cancellation AppState::cancelSentItem(qint64 place, qint64 key, const QString& pin) {
    const QString needsPin = QStringLiteral("Manager or Admin PIN required");
    if (!m_current || (m_current->role != Role::Admin && m_current->role != Role::Manager))
        return {
            QStringLiteral("Only a manager can cancel an item that is already with the kitchen"),
            {},
            {}};
    // The manager confirms with their own PIN; the member of a staff phone has no local PIN.
    if (m_current->id != -1) {
        const std::optional<Staff> approver = approverFor(pin);
        if (!approver || approver->id != m_current->id)
            return {needsPin, {}, {}};
    }
    if (pin.isEmpty())
        return {needsPin, {}, {}};
    if (isHubClient())
        return cancelViaMain(place, key, pin);
    return _cancelSentCore(place, key, *m_current);
}

AppState::Cancellation AppState::_cancelSentCore(qint64 place, qint64 key, const Staff& approver) {
    OpenOrder* order = m_orders.find(Place(place));
    if (!order || order->cart.value(key, 0) < 1)
        return {QStringLiteral("Item not in this order"), {}, {}};
    Cart cart = order->cart;
    if (qint64& qty = *cart.get(key); --qty < 1)
        cart.remove(key);
    // Stored first: a store failure leaves the order as it was.
    m_db.saveCart(place, cart);
    order->cart = std::move(cart);
    if (qint64* q = order->sent.get(key); q && *q > 0 && --*q == 0)
        order->sent.remove(key);
    const MenuItem* item = menuItem(cartKeyItemId(key));
    audit(QStringLiteral("Sent item cancelled"),
          QStringLiteral("%1: %2, approved by %3")
              .arg(placeLabel(place), item ? lineName(*item, key) : QString::number(key),
                   approver.name));
    endIfEmpty(place);
    notifyListeners();
    return {std::nullopt, item ? std::optional<qint64>(key) : std::nullopt, approver.name};
}

// The main device checks the PIN's hash and cancels there; this device's view follows at once.
AppState::Cancellation AppState::cancelViaMain(qint64 place, qint64 key, const QString& pin) {
    OpenOrder* order = m_orders.find(Place(place));
    if (!order || order->cart.value(key, 0) < 1)
        return {QStringLiteral("Item not in this order"), {}, {}};
    if (qint64& qty = *order->cart.get(key); --qty < 1)
        order->cart.remove(key);
    if (qint64* q = order->sent.get(key); q && *q > 0 && --*q == 0)
        order->sent.remove(key);
    if (order->cart.empty())
        m_orders.end(Place(place));
    LiveCommand command;
    command.kind = LiveCommand::Kind::Cancel;
    command.table = place;
    command.key = key;
    command.pinHash = hashPin(pin);
    _enqueue(command.toJson());
    notifyListeners();
    return {std::nullopt, {}, {}};
}
