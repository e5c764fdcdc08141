/*
 * Forwards each call to a global formatter; the leading :: keeps inr and placeLabel from calling
 * themselves.
 */
#include "ui/common/format.h"

#include "models/money.h"
#include "models/places.h"

QString Format::inr(double amount) const {
    return ::inr(amount);
}

QString Format::money(double amount) const {
    return ::groupedMoney(amount);
}

QString Format::placeLabel(qint64 place) const {
    return ::placeLabel(place);
}
