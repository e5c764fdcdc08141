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
    const MenuItem* item = menuItem(cartKeyItemId(key));
    // The order without the unit, in memory first so that its details are written with it.
    const OpenOrder before = *order;
    if (qint64& qty = *order->cart.get(key); --qty < 1)
        order->cart.remove(key);
    if (qint64* q = order->sent.get(key); q && *q > 0 && --*q == 0)
        order->sent.remove(key);
    // The cart, what the kitchen has of it and the CANCELLED ticket reach the file together: a
    // store failure leaves the order as it was, and a restart never sends the dish again. The
    // ticket goes to the KOT printer itself, never routed, and is skipped when tickets are off,
    // that printer is not set up or the dish is no longer on the menu.
    QueuedSlip ticket;
    try {
        WriteTransaction t = m_db.transaction();
        const QString meta = orderMetaText();
        m_db.saveCarts({{place, order->cart}}, meta);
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
        m_settings.insert(QStringLiteral("ometa"), meta);
    } catch (...) {
        *order = before;
        throw;
    }
    audit(QStringLiteral("Sent item cancelled"),
          QStringLiteral("%1: %2, approved by %3")
              .arg(placeLabel(place), item ? lineName(*item, key) : QString::number(key),
                   approver.name));
    endIfEmpty(place);
    notifyListeners();
    return {std::nullopt, ticket, approver.name};
}
