/*
 * Turns a running order's unsent dishes, and finished bills, into print jobs in the store. Kitchen
 * tickets and bills alike go through queueSlip, which picks the printer and refuses when none is
 * set. sendToKitchen opens its own transaction and moves the order to its next round, while
 * lastKitchenSlip and billSlip write inside the caller's transaction and leave the order
 * untouched.
 */
#include "models/places.h"
#include "state/appstate.h"
#include "state/printerconfig.h"
#include "state/printroutes.h"
#include "state/ticketslip.h"

namespace {
// The first round carries the place label alone; round 2 appends " · Round 2".
QString roundTitle(qint64 place, qint64 round) {
    return round == 1 ? placeLabel(place)
                      : placeLabel(place) + QStringLiteral(" · Round %1").arg(round);
}
} // namespace

CommandResult AppState::holdOrder(qint64 place) {
    return submit(commandFor(OrderCommand::Kind::Hold, place));
}

// A "cancel" slip takes the KOT printer whatever routeBy says; the other kinds are routed by it.
// With no printer set, the result has row 0 and a failure, and nothing is written.
QueuedSlip AppState::queueSlip(const WriteTransaction& t, const QString& kind,
                               const QString& routeBy, const Json& body) {
    const bool ticket = kind != QLatin1String("bill");
    const PrinterConfig printer =
        kind == QLatin1String("cancel")
            ? kotPrinter(*this)
            : printerConfig(*this,
                            routeFor(*this, routeBy,
                                     ticket ? QStringLiteral("kot") : QStringLiteral("bill")));
    if (!printer.isSet())
        return QueuedSlip{0, PrintFailure{PrintProblem::NotSetUp,
                                          ticket ? QStringLiteral("KOT printer is not set up")
                                                 : QStringLiteral("No printer set up")}};
    const qint64 row = m_db._queuePrint(t, kind, routeBy, body);
    emit slipQueued();
    return QueuedSlip{row, std::nullopt};
}

QueuedSlip AppState::sendToKitchen(qint64 place, const QString& routeBy) {
    OpenOrder* order = m_orders.find(Place(place));
    if (!order || !order->running())
        return {};
    // An order without a state counts as New here, so only a fresh order moves to Cooking and a
    // later state is not set back.
    if (!kotMode()) {
        // Nothing prints and nothing counts as sent: every quantity stays free to reduce.
        if (order->state.value_or(OrderState::New) == OrderState::New)
            setState(*order, OrderState::Cooking);
        return {};
    }
    const Cart pending = order->pending();
    if (pending.empty())
        return {};
    const qint64 round = order->rounds + 1;
    const Actor& actor = m_acting ? *m_acting : localActor();
    const Json body =
        TicketSlip{place, roundTitle(place, round), actor.name, pending, m_clock.nowMs()}.toJson();
    // The whole cart becomes the sent part, so the next call finds nothing pending until the cart
    // changes.
    OpenOrder after = *order;
    after.sent = order->cart;
    after.rounds = round;
    after.state = OrderState::Cooking;
    after.since = m_clock.nowMs();
    // The ticket and the order's bookkeeping reach the file together. A store failure throws:
    // the command's caller puts the orders back as they were.
    const OpenOrder before = std::exchange(*order, after);
    WriteTransaction t = m_db.transaction();
    const QueuedSlip slip = queueSlip(t, QStringLiteral("kot"), routeBy, body);
    // The refusal comes before any row is written, so leaving without a commit loses nothing.
    if (!slip.queued()) {
        *order = before; // no ticket: the kitchen has nothing more
        return slip;
    }
    const QString meta = orderMetaText();
    m_db.saveCarts({{place, order->cart}}, meta);
    t.commit();
    // The settings in memory take the new text only after the commit, so they don't run ahead of
    // the store.
    m_settings.insert(QStringLiteral("ometa"), meta);
    return slip;
}

// Uses rounds + 1 for the title but doesn't store it: with two rounds sent, the slip reads "Round
// 3" and the order still says 2.
QueuedSlip AppState::lastKitchenSlip(const WriteTransaction& t, qint64 place,
                                     const QString& routeBy) {
    const OpenOrder* order = orderAt(place);
    if (!kotMode() || !order || order->pending().empty())
        return {};
    const Actor& actor = m_acting ? *m_acting : localActor();
    return queueSlip(t, QStringLiteral("kot"), routeBy,
                     TicketSlip{place, roundTitle(place, order->rounds + 1), actor.name,
                                order->pending(), m_clock.nowMs()}
                         .toJson());
}

QueuedSlip AppState::billSlip(const WriteTransaction& t, const BillRecord& bill,
                              const QString& routeBy) {
    return queueSlip(t, QStringLiteral("bill"), routeBy, Json{{"bill", bill.id}});
}
