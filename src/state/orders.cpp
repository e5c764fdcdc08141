#include "models/places.h"
#include "state/appstate.h"
#include "state/orderstates.h"

#include <algorithm>
#include <QDebug>

namespace {
constexpr qint64 oldOrderMs = 12LL * 60 * 60 * 1000;
} // namespace

bool AppState::isClient() const {
    return s(QStringLiteral("hub_mode")) == QLatin1String("cloud");
}

const Cart& AppState::cartOf(qint64 place) const {
    static const Cart none;
    const Cart* cart = m_carts.get(place);
    return cart ? *cart : none;
}

void AppState::storeCart(qint64 place) {
    try {
        m_db.saveCart(place, cartOf(place));
    } catch (const std::exception& e) {
        // The order on screen stays as it is; the next change of it writes it again.
        qWarning() << "Could not store the order of" << placeLabel(place) << ":" << e.what();
    }
}

void AppState::change(qint64 place, qint64 key, qint64 delta) {
    Cart cart = cartOf(place);
    const bool wasEmpty = cart.empty();
    const qint64 qty = cart.value(key, 0) + delta;
    if (qty < 1)
        cart.remove(key);
    else
        cart.set(key, qty);

    if (cart.empty()) {
        m_carts.remove(place);
        if (!isClient())
            clearOrderMeta(place);
    } else {
        m_carts.set(place, std::move(cart));
        if (!isClient() && delta > 0) {
            if (wasEmpty)
                claimToken(place);
            if (wasEmpty || !m_states.contains(place))
                setState(place, QStringLiteral("new"));
        }
    }
    // A client device hands the change to its main device instead of storing it.
    if (!isClient())
        storeCart(place);
    notifyListeners();
}

qint64 AppState::sentQty(qint64 place, qint64 key) const {
    auto sent = m_sent.constFind(place);
    return sent == m_sent.constEnd() ? 0 : sent->value(key, 0);
}

Cart AppState::pendingKot(qint64 place) const {
    Cart pending;
    for (const auto& [key, qty] : cartOf(place)) {
        const qint64 left = qty - sentQty(place, key);
        if (left > 0)
            pending.set(key, left);
    }
    return pending;
}

QString AppState::stateOf(qint64 place) const {
    if (cartOf(place).empty())
        return QStringLiteral("free");
    return m_states.value(place, QStringLiteral("new"));
}

QString AppState::statusOf(qint64 place) const {
    return cartOf(place).empty() ? QStringLiteral("free") : QStringLiteral("running");
}

void AppState::setState(qint64 place, const QString& state) {
    m_states.insert(place, state);
    m_since.insert(place, m_clock.nowMs());
    saveOrderMeta();
}

void AppState::setOrderState(qint64 place, const QString& state) {
    if (!isOrderState(state) || cartOf(place).empty())
        return;
    setState(place, state);
    audit(QStringLiteral("Order ") + stateLabel(state), placeLabel(place));
    notifyListeners();
}

OrderedMap<QString, int> AppState::stateCounts() const {
    OrderedMap<QString, int> counts;
    for (const char* state : orderStates)
        counts.set(QLatin1String(state), 0);
    for (const auto& [place, cart] : m_carts)
        if (int* n = counts.get(stateOf(place)))
            ++*n;
    return counts;
}

std::vector<qint64> AppState::ordersIn(const QString& state) const {
    const qint64 now = m_clock.nowMs();
    std::vector<qint64> places;
    for (const auto& [place, cart] : m_carts)
        if (stateOf(place) == state)
            places.push_back(place);
    std::stable_sort(places.begin(), places.end(), [&](qint64 a, qint64 b) {
        return m_since.value(a, now) < m_since.value(b, now);
    });
    return places;
}

bool AppState::isOldOrder(qint64 place) const {
    const qint64 now = m_clock.nowMs();
    return !cartOf(place).empty() && now - m_since.value(place, now) > oldOrderMs;
}

std::vector<qint64> AppState::oldOrders() const {
    std::vector<qint64> places;
    for (const auto& [place, cart] : m_carts)
        if (isOldOrder(place))
            places.push_back(place);
    return places;
}

void AppState::_recordKot(qint64 place, const Cart& cartAtBuild, qint64 round) {
    m_sent.insert(place, cartAtBuild);
    m_rounds.insert(place, round);
    setState(place, QStringLiteral("cooking"));
}
