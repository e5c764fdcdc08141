#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/ordercommand.h"
#include "state/pin.h"
#include "state/ticketslip.h"

AppState::Cancellation AppState::cancelSentItem(qint64 place, qint64 key, const QString& pin) {
    if (pin.isEmpty())
        return {QStringLiteral("Manager or Admin PIN required"), {}, {}};
    OrderCommand cancel = lineCommand(OrderCommand::Kind::Cancel, place, key);
    cancel.pinHash = hashPin(pin);
    const CommandResult result = submit(cancel);
    return {result.refusal, result.ticket, result.approver};
}

AppState::Cancellation AppState::cancelSentCore(qint64 place, qint64 key, const Staff& approver) {
    OpenOrder* order = m_orders.find(Place(place));
    if (!order || order->cart.value(key, 0) < 1)
        return {QStringLiteral("Item not in this order"), {}, {}};
    Cart cart = order->cart;
    if (qint64& qty = *cart.get(key); --qty < 1)
        cart.remove(key);
    const MenuItem* item = menuItem(cartKeyItemId(key));
    // Stored first, with the CANCELLED ticket for the kitchen: a store failure leaves the order
    // as it was. The ticket goes to the KOT printer itself, never routed, and is skipped when
    // tickets are off, that printer is not set up or the dish is no longer on the menu.
    QueuedSlip ticket;
    {
        WriteTransaction t = m_db.transaction();
        m_db.saveCart(place, cart);
        if (kotMode() && item) {
            Cart one;
            one.set(key, 1);
            ticket = queueSlip(
                t, QStringLiteral("cancel"), QString(),
                TicketSlip{place, placeLabel(place), approver.name, one, m_clock.nowMs(), true}
                    .toJson());
            ticket.problem.reset();
        }
        t.commit();
    }
    order->cart = std::move(cart);
    if (qint64* q = order->sent.get(key); q && *q > 0 && --*q == 0)
        order->sent.remove(key);
    audit(QStringLiteral("Sent item cancelled"),
          QStringLiteral("%1: %2, approved by %3")
              .arg(placeLabel(place), item ? lineName(*item, key) : QString::number(key),
                   approver.name));
    endIfEmpty(place);
    notifyListeners();
    return {std::nullopt, ticket, approver.name};
}
