#pragma once

#include <array>
#include <optional>
#include <QString>

// The state of an open order, in the order the screens count them.
enum class OrderState { New, Cooking, Ready, Served, BillRequested };

inline constexpr std::array<OrderState, 5> allOrderStates{OrderState::New, OrderState::Cooking,
                                                          OrderState::Ready, OrderState::Served,
                                                          OrderState::BillRequested};

// The stored and shown text: "new", "cooking", "ready", "served", "billreq".
QString orderStateText(OrderState state);
// None for any text but the five.
std::optional<OrderState> parseOrderState(const QString& text);
// "New", "Cooking", "Ready", "Served", "Bill requested".
QString orderStateLabel(OrderState state);
// The label of a state text; "free" and unknown texts read as "Cooking".
QString stateLabel(const QString& state);
