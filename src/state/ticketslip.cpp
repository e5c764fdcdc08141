#include "state/ticketslip.h"

Json TicketSlip::toJson() const {
    Json lines = Json::object();
    for (const auto& [key, qty] : items)
        lines[std::to_string(key)] = qty;
    Json body{{"place", place},
              {"title", toUtf8(title)},
              {"name", toUtf8(name)},
              {"items", std::move(lines)},
              {"at", atMs}};
    if (cancelled)
        body["cancelled"] = true;
    return body;
}

std::optional<TicketSlip> TicketSlip::fromJson(const QString& text) {
    const Json body = Json::parse(toUtf8(text), nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    const auto place = body.find("place");
    const auto title = body.find("title");
    const auto name = body.find("name");
    const auto items = body.find("items");
    const auto at = body.find("at");
    if (place == body.end() || !place->is_number_integer() || title == body.end() ||
        !title->is_string() || name == body.end() || !name->is_string() || items == body.end() ||
        !items->is_object() || at == body.end() || !at->is_number_integer())
        return std::nullopt;
    TicketSlip slip;
    slip.place = place->get<qint64>();
    slip.title = fromUtf8(title->get<std::string>());
    slip.name = fromUtf8(name->get<std::string>());
    slip.atMs = at->get<qint64>();
    for (const auto& [key, qty] : items->items()) {
        bool ok = false;
        const qint64 k = QString::fromStdString(key).toLongLong(&ok);
        if (!ok || !qty.is_number_integer())
            return std::nullopt;
        slip.items.set(k, qty.get<qint64>());
    }
    const auto cancelled = body.find("cancelled");
    slip.cancelled = cancelled != body.end() && cancelled->is_boolean() && cancelled->get<bool>();
    return slip;
}
