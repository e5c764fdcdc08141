#include "models/places.h"
#include "state/appstate.h"
#include "state/livecommand.h"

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
    static const Cart none;
    const OpenOrder* order = orderAt(place);
    return order ? order->cart : none;
}

void AppState::storeCart(qint64 place) {
    try {
        m_db.saveCart(place, cartOf(place));
    } catch (const std::exception& e) {
        // The order on screen stays as it is; the next change of it writes it again.
        qWarning() << "Could not store the order of" << placeLabel(place) << ":" << e.what();
    }
}

void AppState::endIfEmpty(qint64 place) {
    const OpenOrder* order = orderAt(place);
    if (!order || order->running())
        return;
    const bool hadMeta = order->hasMeta();
    m_orders.end(Place(place));
    if (hadMeta && !isHubClient())
        saveOrderMeta();
}

void AppState::change(qint64 place, qint64 key, qint64 delta) {
    if (delta <= 0 && cartOf(place).value(key, 0) == 0)
        return; // nothing to take
    OpenOrder& order = m_orders.open(Place(place));
    const bool wasEmpty = order.cart.empty();
    const qint64 qty = order.cart.value(key, 0) + delta;
    if (qty < 1)
        order.cart.remove(key);
    else
        order.cart.set(key, qty);

    if (order.cart.empty()) {
        endIfEmpty(place);
    } else if (!isHubClient() && delta > 0) {
        if (wasEmpty)
            _claimToken(place);
        if (wasEmpty || !order.state)
            setState(order, OrderState::New);
    }
    // A client device hands the change to its main device instead of storing it.
    if (isHubClient()) {
        LiveCommand add;
        add.kind = LiveCommand::Kind::Add;
        add.table = place;
        add.key = key;
        add.delta = delta;
        _enqueue(add.toJson());
    } else {
        storeCart(place);
    }
    notifyListeners();
}

qint64 AppState::sentQty(qint64 place, qint64 key) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->takenQty(key) : 0;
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

void AppState::setOrderState(qint64 place, const QString& text) {
    const std::optional<OrderState> state = parseOrderState(text);
    OpenOrder* order = m_orders.find(Place(place));
    if (!state || !order || !order->running())
        return;
    if (isHubClient()) {
        order->state = *state;
        order->since = m_clock.nowMs();
        LiveCommand command;
        command.kind = LiveCommand::Kind::State;
        command.table = place;
        command.state = orderStateText(*state);
        _enqueue(command.toJson());
        return;
    }
    setState(*order, *state);
    audit(QStringLiteral("Order ") + orderStateLabel(*state), placeLabel(place));
    notifyListeners();
}

OrderedMap<QString, int> AppState::stateCounts() const {
    OrderedMap<QString, int> counts;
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
    std::stable_sort(places.begin(), places.end(),
                     [&](qint64 a, qint64 b) { return sinceOf(a) < sinceOf(b); });
    return places;
}

bool AppState::isOldOrder(qint64 place) const {
    return !cartOf(place).empty() && m_clock.nowMs() - sinceOf(place) > oldOrderMs;
}

std::vector<qint64> AppState::oldOrders() const {
    std::vector<qint64> places;
    for (qint64 place : runningPlaces())
        if (isOldOrder(place))
            places.push_back(place);
    return places;
}
