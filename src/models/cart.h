#pragma once

#include "models/orderedmap.h"

#include <QString>

// Cart key (item, portion, add-ons) to quantity, in the order the keys were first added.
using Cart = OrderedMap<qint64, qint64>;
// Every open order: place id to its cart, in the order the places were opened or loaded.
using Carts = OrderedMap<qint64, Cart>;

// The stored form: {"12000": 2, "15011": 1} with the members in cart order.
QString cartToJson(const Cart& cart);
// Member names that are not integers and quantities that are not integers are skipped;
// a text that is not a JSON object gives an empty cart.
Cart cartFromJson(const QString& text);
