#pragma once

#include "models/cart.h"
#include "models/customer.h"

#include <optional>
#include <QHash>
#include <QString>

// The order meta of one place as kept in the "ometa" setting.
struct OrderMetaEntry {
    std::optional<QString> state;
    std::optional<qint64> since;
    qint64 rounds = 0;
    std::optional<QString> ref;
    QString uid{}; // the order's identity, kept across moves and restarts
    Cart sent{};   // what the kitchen has: only a manager takes it back
    std::optional<Discount> discount{};
    Customer customer{}; // a delivery's or takeaway's guest
};

using OrderMeta = QHash<qint64, OrderMetaEntry>;

// {"{place}": {"s": state, "t": since, "r": rounds, "p": ref, "u": uid, "k": sent,
// "d": discount, "c": customer}, ...}, places ascending; "u", "k", "d" and "c" only when set.
QString orderMetaToJson(const OrderMeta& meta);
// A text that is not a JSON object gives no entries; members of the wrong type read as absent.
OrderMeta orderMetaFromJson(const QString& text);
