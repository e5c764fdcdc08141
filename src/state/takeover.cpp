#include "models/places.h"
#include "state/appstate.h"
#include "state/livereceived.h"

#include <QDebug>

namespace {
// The lines of another menu's cart in this menu's keys; a dish this menu lacks is left out.
Cart translated(const AppState& state, const Cart& lines, const ReceivedOrder& order,
                QStringList& missing) {
    Cart mine;
    for (const auto& [key, qty] : lines) {
        const ItemRef* ref = order.dishes.get(key);
        const std::optional<qint64> own = ref ? state.keyOf(*ref) : std::nullopt;
        if (!own) {
            missing << QString::number(key);
            continue;
        }
        mine.set(*own, mine.value(*own, 0) + qty);
    }
    return mine;
}
} // namespace

QStringList AppState::takeOverOrders(const ReceivedSnapshot& before) {
    QStringList leftOut;
    std::vector<std::pair<qint64, Cart>> taken;
    const OrderBook mine = m_orders;
    for (const auto& [place, received] : before.carts) {
        const QString label = placeLabel(place);
        if (const OpenOrder* own = orderAt(place); own && own->running()) {
            leftOut << QStringLiteral("%1: this device's own order was kept").arg(label);
            continue;
        }
        QStringList missing;
        Cart cart = translated(*this, received.lines, received, missing);
        if (!missing.isEmpty())
            leftOut << QStringLiteral("%1: %2 dishes are not on this device's menu")
                           .arg(label)
                           .arg(missing.size());
        if (cart.empty())
            continue;
        QStringList unsent;
        OpenOrder& order = m_orders.open(Place(place));
        order.uid = received.uid.isEmpty() ? Db::newUid() : received.uid;
        order.cart = std::move(cart);
        order.sent = received.sent ? translated(*this, *received.sent, received, unsent) : Cart();
        order.state = received.state ? parseOrderState(*received.state) : std::nullopt;
        order.since = received.since;
        order.rounds = received.rounds.value_or(0);
        order.customer = received.customer.value_or(Customer());
        order.discount = received.discount;
        order.ref = received.ref;
        claimToken(place);
        taken.emplace_back(place, order.cart);
    }
    if (taken.empty())
        return leftOut;
    try {
        m_db.saveCarts(taken, orderMetaText());
        m_settings.insert(QStringLiteral("ometa"), orderMetaText());
    } catch (const std::exception& e) {
        // Not kept: the orders shown stay this device's own; the phones still see the others.
        m_orders = mine;
        leftOut << QStringLiteral("The orders could not be stored: %1")
                       .arg(QString::fromUtf8(e.what()));
        return leftOut;
    }
    audit(
        QStringLiteral("Orders taken over"),
        QStringLiteral("%1 running orders from the device that was main before").arg(taken.size()));
    notifyListeners();
    return leftOut;
}
