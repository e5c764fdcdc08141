/*
 * Sends changes to an order's discount, customer and reference through submit as an OrderCommand,
 * so they meet the same rules on the device that holds the order and on one that follows it. A
 * guest is edited in place through customerOf first; customerChanged then submits what stands
 * there.
 */
#include "models/places.h"
#include "state/appstate.h"
#include "state/ordercommand.h"

Refusal AppState::setDiscount(qint64 place, const std::optional<Discount>& discount) {
    OrderCommand command = commandFor(OrderCommand::Kind::Discount, place);
    command.discount = discount;
    return submit(command).refusal;
}

std::optional<Discount> AppState::discountOf(qint64 place) const {
    const OpenOrder* order = orderAt(place);
    return order ? order->discount : std::nullopt;
}

// Opens an order at a free place, so calling it is not a pure read.
Customer& AppState::customerOf(qint64 place) {
    return m_orders.open(Place(place)).customer;
}

Refusal AppState::customerChanged(qint64 place) {
    const OpenOrder* order = orderAt(place);
    if (!order || order->customer.isEmpty()) {
        notifyListeners();
        return std::nullopt;
    }
    OrderCommand command = commandFor(OrderCommand::Kind::Customer, place);
    command.customer = order->customer;
    return submit(command).refusal;
}

Refusal AppState::setOrderRef(qint64 place, const QString& text) {
    OrderCommand command = commandFor(OrderCommand::Kind::Ref, place);
    command.ref = text.trimmed();
    return submit(command).refusal;
}

std::optional<QString> AppState::lookupName(const QString& phone) {
    return m_db.customerName(phone);
}

std::vector<Row> AppState::customerDirectory() {
    return m_db.customerDirectory();
}
