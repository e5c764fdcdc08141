#include "state/appstate.h"
#include "state/ordermeta.h"

#include <QDebug>

QString AppState::orderMetaText(std::optional<qint64> without) const {
    OrderMeta meta;
    for (const auto& [place, order] : m_orders) {
        if ((without && place.id() == *without) || !order.hasMeta())
            continue;
        // Made in place, as each place comes once; a default entry moved in by operator[]
        // draws a false "may be used uninitialized" from GCC 12 when this file is batched.
        OrderMetaEntry& e = *meta.emplace(place.id());
        if (order.state)
            e.state = orderStateText(*order.state);
        e.since = order.since;
        e.rounds = order.rounds;
        if (!order.ref.isEmpty())
            e.ref = order.ref;
        e.uid = order.uid;
        e.sent = order.sent;
        e.discount = order.discount;
        e.customer = order.customer;
    }
    return orderMetaToJson(meta);
}

// Rewrites "ometa" without waiting on the result: the open orders on screen stay as they are
// even when the write fails.
void AppState::saveOrderMeta() {
    if (isHubClient())
        return; // the order details are the main device's
    const QString text = orderMetaText();
    m_settings.insert(QStringLiteral("ometa"), text);
    try {
        m_db.saveSetting(QStringLiteral("ometa"), text);
    } catch (const std::exception& e) {
        qWarning() << "Could not store the order states:" << e.what();
        m_storeFailure = QString::fromUtf8(e.what());
    }
}
