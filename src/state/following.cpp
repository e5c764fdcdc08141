#include "state/appstate.h"
#include "state/livereceived.h"

#include <QDebug>

void AppState::followMain(const std::optional<QString>& name) {
    if (name == m_otherMain)
        return;
    m_otherMain = name;
    if (name)
        enterViaMain();
    else
        leaveViaMain();
    notifyListeners();
}

void AppState::dropOwnMenu() {
    // Until the main device's menu arrives there is none: this device's own items would mean
    // other dishes there. The main device's menu, once shown, stays through a lost link.
    setMenuItems({});
    setCategoryList({});
}

void AppState::enterViaMain() {
    if (m_viaMain || isStaffPhone())
        return;
    m_viaMain = true;
    dropOwnMenu();
    live().startClient();
}

void AppState::leaveViaMain() {
    if (!m_viaMain)
        return;
    m_viaMain = false;
    live().stopClient();
    // The main device's menu, settings and orders were shown in place of this device's own;
    // its own come back from the store.
    try {
        m_settings = m_db.loadSettings();
        reloadMenu();
        setCategoryList(m_db.categories());
        loadOrders();
        readToday();
    } catch (const std::exception& e) {
        qWarning() << "Could not read this device's own orders again:" << e.what();
    }
}

void AppState::showMain(const ReceivedSnapshot& snapshot, const std::function<bool(qint64)>& keep) {
    if (snapshot.statics) {
        setMenuItems(snapshot.statics->items);
        setCategoryList(snapshot.statics->categories);
        // The main device's values for this run only: they are its, not this device's.
        for (const auto& [key, value] : snapshot.statics->settings)
            m_settings.insert(key, value);
    }
    if (snapshot.today)
        m_today = *snapshot.today;
    for (const auto& [place, received] : snapshot.carts) {
        if (keep(place))
            continue;
        OpenOrder& order = m_orders.open(Place(place));
        order.uid = received.uid;
        order.cart = received.lines;
        order.sent = received.sent.value_or(Cart());
        if (received.state)
            order.state = parseOrderState(*received.state);
        if (received.since)
            order.since = *received.since;
        if (received.rounds)
            order.rounds = *received.rounds;
        if (received.customer)
            order.customer = *received.customer;
        order.discount = received.discount;
        order.ref = received.ref;
    }
    for (qint64 place : runningPlaces())
        if (!snapshot.carts.contains(place) && !keep(place))
            m_orders.end(Place(place));
}
