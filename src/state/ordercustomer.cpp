#include "models/money.h"
#include "models/places.h"
#include "state/appstate.h"
#include "state/livecommand.h"

void AppState::setDiscount(qint64 place, const std::optional<Discount>& discount) {
    if (!discount) {
        if (OpenOrder* order = m_orders.find(Place(place)))
            order->discount.reset();
        audit(QStringLiteral("Discount removed"), QStringLiteral("Order ") + placeLabel(place));
    } else {
        m_orders.open(Place(place)).discount = *discount;
        const QString value = discount->percent ? plainReal(discount->value) + QStringLiteral("%")
                                                : auditAmount(discount->value);
        audit(QStringLiteral("Discount applied"),
              value + QStringLiteral(" on ") + placeLabel(place));
    }
    notifyListeners();
}

std::optional<Discount> AppState::discountOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->discount : std::nullopt;
}

Customer& AppState::customerOf(qint64 place) {
    return m_orders.open(Place(place)).customer;
}

void AppState::customerChanged(qint64 place) {
    const OpenOrder* order = orderAt(place);
    if (isHubClient() && order &&
        (!order->customer.name.isEmpty() || !order->customer.phone.isEmpty())) {
        LiveCommand command;
        command.kind = LiveCommand::Kind::Customer;
        command.table = place;
        command.customer = order->customer;
        _enqueue(command.toJson());
    }
    notifyListeners();
}

void AppState::setOrderRef(qint64 place, const QString& text) {
    m_orders.open(Place(place)).ref = text.trimmed();
    saveOrderMeta();
    notifyListeners();
}

std::optional<QString> AppState::lookupName(const QString& phone) {
    return m_db.customerName(phone);
}

std::vector<Row> AppState::customerDirectory() {
    return m_db.customerDirectory();
}
