/*
 * Turns the device's state into the JSON that clients receive, in two halves. buildStatic gathers
 * menu, settings and categories and stamps them with a digest, while buildDyn gathers the running
 * orders, the command records and the day's takings. The helpers between them each shape one kind
 * of value, using the member names that parseSnapshot looks for. Nothing is stored or sent here;
 * the caller gets the finished object.
 */
#include "state/livesnapshot.h"

#include "db/syncdata.h"
#include "state/appstate.h"
#include "state/ordercommand.h"

#include <QCryptographicHash>

// Text that is not valid UTF-8 is hashed with replacement characters, where the default handler
// would throw. The digest covers the text as dumped, so a different member order gives a different
// version.
QString jsonMd5(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex());
}

namespace {
// Each column of menuItemColumns gets a member, even when the row has no value for it, so all
// items have the same shape.
Json itemJson(const MenuItem& item) {
    Json object = Json::object();
    object["id"] = item.id;
    object["uid"] = toUtf8(item.uid);
    const Row row = item.toMap();
    for (const QString& column : menuItemColumns())
        object[toUtf8(column)] = jsonOf(row.value(column));
    return object;
}

Json settingsJson(const AppState& state) {
    Json object = Json::object();
    // A setting that was never stored is left out rather than sent as an empty text.
    for (const char* key : staticSettingKeys) {
        const auto found = state.settings().constFind(QLatin1String(key));
        if (found != state.settings().constEnd())
            object[key] = toUtf8(*found);
    }
    return object;
}

Json categoriesJson(const AppState& state) {
    Json list = Json::array();
    for (const MenuCategory& c : state.categoryList())
        list.push_back(
            Json{{"name", toUtf8(c.name)}, {"sort", c.sort}, {"hidden", c.hidden ? 1 : 0}});
    return list;
}

Json orderJson(AppState& state, qint64 place, const OpenOrder& order) {
    Json object = Json::object();
    object["order"] = toUtf8(order.uid);
    object["lines"] = linesJson(order.cart);
    // The dishes by their uid: a device that takes over the main role finds them on its own
    // menu, whose cart keys are its own.
    Json dishes = Json::object();
    // A cart key for which no item reference is found is missing from "dishes" but remains in
    // "lines", so the two can differ in size.
    for (const auto& [key, qty] : order.cart)
        if (const std::optional<ItemRef> ref = state.itemRefOf(key))
            dishes[std::to_string(key)] = itemRefJson(*ref);
    object["dishes"] = std::move(dishes);
    object["state"] = toUtf8(state.stateOf(place));
    object["since"] = state.sinceOf(place);
    object["rounds"] = order.rounds;
    // Members from here on are written only when they hold something; the reader takes a missing
    // "sent" to mean that the kitchen has nothing.
    if (!order.sent.empty())
        object["sent"] = linesJson(order.sent);
    if (!order.customer.isEmpty())
        object["customer"] = customerJson(order.customer);
    if (order.discount)
        object["discount"] = discountJson(order.discount);
    if (!order.ref.isEmpty())
        object["ref"] = toUtf8(order.ref);
    return object;
}

// The count is cast so that it goes out as an integer, unlike the amounts.
Json todayJson(const Takings& today) {
    Json object = Json::object();
    object["total"] = today.value(QStringLiteral("total"));
    object["count"] = static_cast<qint64>(today.value(QStringLiteral("count")));
    for (const char* mode : {"Cash", "UPI", "Card", "Online"})
        object[mode] = today.value(QLatin1String(mode));
    return object;
}
} // namespace

Json buildStatic(const AppState& state) {
    Json items = Json::array();
    for (const MenuItem& item : state.menu())
        items.push_back(itemJson(item));
    Json body = Json::object();
    body["items"] = std::move(items);
    body["settings"] = settingsJson(state);
    body["categories"] = categoriesJson(state);

    // The digest is taken before the loop moves the members out of `body`, and before "version"
    // exists, so it does not cover itself. Hashing after the loop would cover emptied values.
    Json snapshot = Json::object();
    snapshot["version"] = toUtf8(jsonMd5(body));
    for (auto it = body.begin(); it != body.end(); ++it)
        snapshot[it.key()] = std::move(*it);
    return snapshot;
}

Json buildDyn(AppState& state, const AppliedRecord& applied, const RefusedRecord& refused,
              const RefusedRecord& printProblems) {
    Json carts = Json::object();
    // An order is written only if the place still yields one, so a null pointer is never
    // dereferenced.
    for (qint64 place : state.runningPlaces())
        if (const OpenOrder* order = state.orderAt(place))
            carts[std::to_string(place)] = orderJson(state, place, *order);
    Json dyn = Json::object();
    dyn["carts"] = std::move(carts);
    dyn["applied"] = applied.toJson();
    dyn["refused"] = refused.toJson();
    // Applied commands whose slips did not print at their first try, and why.
    if (!printProblems.empty())
        dyn["printProblems"] = printProblems.toJson();
    dyn["appVersion"] = liveAppVersion;
    dyn["mainId"] = toUtf8(state.deviceId());
    dyn["mainName"] = toUtf8(state.deviceLabel());
    dyn["today"] = todayJson(state.today());
    return dyn;
}
