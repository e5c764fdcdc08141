/*
 * Converts a cart to and from a JSON object whose member names are the cart keys.
 */
#include "models/cart.h"

#include "models/json.h"

QString cartToJson(const Cart& cart) {
    // JSON member names must be text, so the integer keys are written as decimal strings.
    Json obj = Json::object();
    for (const auto& [key, qty] : cart)
        obj[std::to_string(key)] = qty;
    return dumpJson(obj);
}

Cart cartFromJson(const QString& text) {
    Cart cart;
    const Json obj = Json::parse(toUtf8(text), nullptr, false);
    if (!obj.is_object())
        return cart;
    for (const auto& [name, qty] : obj.items()) {
        bool ok = false;
        // A name such as "12x" clears ok, and only that member is dropped.
        const qint64 key = QString::fromStdString(name).toLongLong(&ok);
        if (ok && qty.is_number_integer())
            cart.set(key, qty.get<qint64>());
    }
    return cart;
}
