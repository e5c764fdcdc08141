/*
 * Turns the order details of the open places into one JSON text and back. The writer always gives
 * "s", "t", "r" and "p", with null for an absent text or time, and leaves out the other members
 * when empty. The reader checks each member by itself, so null, missing or wrongly typed ones keep
 * the entry's defaults.
 */
#include "state/ordermeta.h"

#include "models/json.h"
#include "state/ordercommand.h"

#include <algorithm>

namespace {
Json orNull(const std::optional<QString>& v) {
    return v ? Json(toUtf8(*v)) : Json(nullptr);
}
} // namespace

QString orderMetaToJson(const OrderMeta& meta) {
    // QHash gives its keys in no fixed order, so they are sorted before the object is built.
    QList<qint64> places = meta.keys();
    std::sort(places.begin(), places.end());
    Json obj = Json::object();
    for (qint64 place : places) {
        const OrderMetaEntry& e = meta[place];
        Json entry = Json{{"s", orNull(e.state)},
                          {"t", e.since ? Json(*e.since) : Json(nullptr)},
                          {"r", e.rounds},
                          {"p", orNull(e.ref)}};
        if (!e.uid.isEmpty())
            entry["u"] = toUtf8(e.uid);
        if (!e.sent.empty())
            entry["k"] = linesJson(e.sent);
        if (e.discount)
            entry["d"] = discountJson(e.discount);
        if (!e.customer.isEmpty())
            entry["c"] = customerJson(e.customer);
        obj[std::to_string(place)] = std::move(entry);
    }
    return dumpJson(obj);
}

OrderMeta orderMetaFromJson(const QString& text) {
    OrderMeta meta;
    // With exceptions off, broken text yields a discarded value; that is no object, so the result
    // is empty.
    const Json obj = Json::parse(toUtf8(text), nullptr, false);
    if (!obj.is_object())
        return meta;
    for (const auto& [name, value] : obj.items()) {
        bool ok = false;
        const qint64 place = QString::fromStdString(name).toLongLong(&ok);
        // A member named "12" is place 12; one named "x" is skipped without losing the others.
        if (!ok || !value.is_object())
            continue;
        OrderMetaEntry e;
        if (auto s = value.find("s"); s != value.end() && s->is_string())
            e.state = fromUtf8(s->get<std::string>());
        if (auto t = value.find("t"); t != value.end() && t->is_number_integer())
            e.since = t->get<qint64>();
        if (auto r = value.find("r"); r != value.end() && r->is_number_integer())
            e.rounds = r->get<qint64>();
        if (auto p = value.find("p"); p != value.end() && p->is_string())
            e.ref = fromUtf8(p->get<std::string>());
        e.uid = textMember(value, "u");
        // A cart, discount or customer that fails to parse is dropped alone; the rest of the entry
        // stays.
        if (auto k = value.find("k"); k != value.end())
            if (Parsed<Cart> sent = parseLines(*k, "k"); sent.ok())
                e.sent = std::move(*sent.value);
        if (auto d = value.find("d"); d != value.end())
            if (Parsed<std::optional<Discount>> discount = parseDiscount(*d); discount.ok())
                e.discount = *discount.value;
        if (auto c = value.find("c"); c != value.end())
            if (Parsed<Customer> customer = parseCustomer(*c); customer.ok())
                e.customer = std::move(*customer.value);
        meta.insert(place, e);
    }
    return meta;
}
