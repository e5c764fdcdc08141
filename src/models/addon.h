#pragma once

#include "models/json.h"

#include <QString>
#include <vector>

// An extra an item can be ordered with; its position in the item's list is part of the cart key.
struct Addon {
    QString n;
    double p = 0;

    bool operator==(const Addon&) const = default;
};

// The add-ons JSON text: [{"n": name, "p": price}, ...]. Prices are written as reals.
QString addonsToJson(const std::vector<Addon>& addons);
// Null or empty text gives no add-ons; anything that is not such an array fails with RecordError.
std::vector<Addon> addonsFromJson(const QString& text);
