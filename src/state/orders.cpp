/*
 * Answers questions about the open order at a place and keeps the store in step with it. Reads go
 * through orderAt() and give a neutral value when the place has no order. change() and
 * setOrderState() alter nothing themselves: they build a command for submit(), whose effect()
 * calls back into setState(), endIfEmpty() and storeCart(). A failed write is left in
 * m_storeFailure, which apply() checks afterwards to put the orders back and refuse the command.
 */
#include "models/places.h"
#include "state/appstate.h"
#include "state/ordercommand.h"

#include <algorithm>
#include <QDebug>

namespace {
constexpr qint64 oldOrderMs = 12LL * 60 * 60 * 1000;
} // namespace

const OpenOrder* AppState::orderAt(qint64 place) const {
    return m_orders.find(Place(place));
}

std::vector<qint64> AppState::runningPlaces() const {
    std::vector<qint64> places;
    for (Place place : m_orders.running())
        places.push_back(place.id());
    return places;
}

const Cart& AppState::cartOf(qint64 place) const {
    // Static, so the returned reference stays valid for a place without an order.
    static const Cart none;
    const OpenOrder* order = orderAt(place);
    return order ? order->cart : none;
}

void AppState::storeCart(qint64 place) {
    try {
        // The cart and what the kitchen has of it reach the file together: after a restart the
        // next ticket carries only what it never had.
        const QString meta = orderMetaText();
        // When effect() takes the last item, endIfEmpty() has already dropped the order, so an
        // empty cart is saved for the place.
        m_db.saveCarts({{place, cartOf(place)}}, meta);
        // Reached only when the save did not throw, so a failed write leaves the old text in
        // memory.
        m_settings.insert(QStringLiteral("ometa"), meta);
    } catch (const std::exception& e) {
        // The order on screen stays as it is; the next change of it writes it again.
        qWarning() << "Could not store the order of" << placeLabel(place) << ":" << e.what();
        m_storeFailure = QString::fromUtf8(e.what());
    }
}

void AppState::endIfEmpty(qint64 place) {
    const OpenOrder* order = orderAt(place);
    if (!order || order->running())
        return;
    // Read before end(), which removes the order this pointer refers to.
    const bool hadMeta = order->hasMeta();
    m_orders.end(Place(place));
    if (hadMeta && !isHubClient())
        saveOrderMeta();
}

Refusal AppState::change(qint64 place, qint64 key, qint64 delta) {
    if (delta <= 0 && cartOf(place).value(key, 0) == 0)
        return std::nullopt; // nothing to take
    OrderCommand add = lineCommand(OrderCommand::Kind::Add, place, key);
    add.delta = delta;
    return submit(add).refusal;
}

qint64 AppState::sentQty(qint64 place, qint64 key) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->sent.value(key, 0) : 0;
}

Cart AppState::pendingKot(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->pending() : Cart();
}

qint64 AppState::roundsOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->rounds : 0;
}

qint64 AppState::sinceOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    // Without a start time the age comes out as about zero, so such an order does not count as
    // old.
    return order && order->since ? *order->since : m_clock.nowMs();
}

QString AppState::refOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->ref : QString();
}

QString AppState::stateOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    if (!order || !order->running())
        return QStringLiteral("free");
    return orderStateText(order->state.value_or(OrderState::New));
}

QString AppState::statusOf(qint64 place) const {
    return cartOf(place).empty() ? QStringLiteral("free") : QStringLiteral("running");
}

void AppState::setState(OpenOrder& order, OrderState state) {
    order.state = state;
    order.since = m_clock.nowMs();
    saveOrderMeta();
}

Refusal AppState::setOrderState(qint64 place, const QString& text) {
    const OpenOrder* order = orderAt(place);
    // effect() dereferences both the parsed state and the order unchecked. A bad request returns
    // no refusal, just as a success does.
    if (!parseOrderState(text) || !order || !order->running())
        return std::nullopt;
    OrderCommand command = commandFor(OrderCommand::Kind::State, place);
    command.state = text;
    return submit(command).refusal;
}

OrderedMap<QString, int> AppState::stateCounts() const {
    OrderedMap<QString, int> counts;
    // Zeros first, so a state without orders is still listed.
    for (OrderState state : allOrderStates)
        counts.set(orderStateText(state), 0);
    for (Place place : m_orders.running())
        if (int* n = counts.get(stateOf(place.id())))
            ++*n;
    return counts;
}

std::vector<qint64> AppState::ordersIn(const QString& state) const {
    std::vector<qint64> places;
    for (qint64 place : runningPlaces())
        if (stateOf(place) == state)
            places.push_back(place);
    // Longest waiting first; equal times keep the order of runningPlaces().
    std::stable_sort(places.begin(), places.end(),
                     [&](qint64 a, qint64 b) { return sinceOf(a) < sinceOf(b); });
    return places;
}

bool AppState::isOldOrder(qint64 place) const {
    // Strictly more: at exactly 43,200,000 ms an order is not old yet.
    return !cartOf(place).empty() && m_clock.nowMs() - sinceOf(place) > oldOrderMs;
}

std::vector<qint64> AppState::oldOrders() const {
    std::vector<qint64> places;
    for (qint64 place : runningPlaces())
        if (isOldOrder(place))
            places.push_back(place);
    return places;
}
