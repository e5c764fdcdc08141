#pragma once

#include <array>
#include <QString>

// The states of an open order, in the order the screens count them.
inline constexpr std::array<const char*, 5> orderStates{"new", "cooking", "ready", "served",
                                                        "billreq"};

bool isOrderState(const QString& s);
// "New", "Cooking", "Ready", "Served", "Bill requested"; anything else reads as "Cooking".
QString stateLabel(const QString& state);
