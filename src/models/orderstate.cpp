/*
 * Maps order states to stored texts and screen labels, and stored texts back to states. Parsing
 * compares with the output of orderStateText, so a new state needs an entry both there and in
 * allOrderStates to be readable.
 */
#include "models/orderstate.h"

QString orderStateText(OrderState state) {
    switch (state) {
    case OrderState::New:
        return QStringLiteral("new");
    case OrderState::Cooking:
        return QStringLiteral("cooking");
    case OrderState::Ready:
        return QStringLiteral("ready");
    case OrderState::Served:
        return QStringLiteral("served");
    case OrderState::BillRequested:
        return QStringLiteral("billreq");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("cooking");
}

// The match is exact and case-sensitive: "billreq" is read, "Bill requested" is not.
std::optional<OrderState> parseOrderState(const QString& text) {
    for (OrderState state : allOrderStates)
        if (text == orderStateText(state))
            return state;
    return std::nullopt;
}

QString orderStateLabel(OrderState state) {
    switch (state) {
    case OrderState::New:
        return QStringLiteral("New");
    case OrderState::Cooking:
        return QStringLiteral("Cooking");
    case OrderState::Ready:
        return QStringLiteral("Ready");
    case OrderState::Served:
        return QStringLiteral("Served");
    case OrderState::BillRequested:
        return QStringLiteral("Bill requested");
    }
    return QStringLiteral("Cooking");
}

QString stateLabel(const QString& state) {
    return orderStateLabel(parseOrderState(state).value_or(OrderState::Cooking));
}
