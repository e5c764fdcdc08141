/*
 * Reads a snapshot answer from JSON into typed values and keeps going past damaged parts.
 * parseSnapshot checks the top level, then passes the menu part to parseStatic, each entry of
 * "carts" to parseOrder and the day's figures to parseToday. A bad menu item, category, setting or
 * place costs only itself and adds a line to the problems list. Within an order, malformed "lines"
 * or "sent" entries drop the whole order, while its other details fall back to being absent. The
 * call as a whole fails only when the answer is not an object.
 */
#include "state/livereceived.h"

#include "models/orderstate.h"
#include "state/livesnapshot.h"
#include "state/ordercommand.h"

#include <algorithm>

namespace {
// A missing or non-numeric member gives nullopt, so callers can tell "not sent" from 0. A
// fractional number is cut towards zero: 2.9 reads as 2.
std::optional<qint64> integerMember(const Json& object, const char* member) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    return found->is_number_integer() ? found->get<qint64>()
                                      : static_cast<qint64>(found->get<double>());
}

// Accepts both true and the integer 1, since categoriesJson writes "hidden" as 1 or 0. Anything
// else, such as 1.0 or "1", counts as false.
bool isTrue(const Json& object, const char* member) {
    const auto found = object.find(member);
    return found != object.end() && ((found->is_boolean() && found->get<bool>()) ||
                                     (found->is_number_integer() && found->get<qint64>() == 1));
}

// The integer test has to come before is_number, which is true for integers too and would turn an
// id into a double. Booleans become 1 or 0, and null, arrays and objects give an invalid QVariant.
QVariant variantOf(const Json& value) {
    if (value.is_number_integer())
        return QVariant::fromValue(value.get<qint64>());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return fromUtf8(value.get<std::string>());
    if (value.is_boolean())
        return QVariant::fromValue<qint64>(value.get<bool>() ? 1 : 0);
    return QVariant();
}

Parsed<ReceivedOrder> parseOrder(const Json& in) {
    if (!in.is_object())
        return Parsed<ReceivedOrder>::fail(QStringLiteral("it is not an object"));
    ReceivedOrder order;
    order.uid = textMember(in, "order");
    order.ref = textMember(in, "ref");
    // An unreadable discount does not cost the order: it is kept without one and no problem is
    // reported.
    if (const auto discount = in.find("discount"); discount != in.end())
        if (Parsed<std::optional<Discount>> parsed = parseDiscount(*discount); parsed.ok())
            order.discount = *parsed.value;
    const auto lines = in.find("lines");
    // Without "lines" the cart is empty and the order is still read, but "lines" that is present
    // and null is not an object and fails the order.
    Parsed<Cart> cart = lines == in.end() ? Parsed<Cart>{Cart{}, {}} : parseLines(*lines, "lines");
    if (!cart.ok())
        return Parsed<ReceivedOrder>::fail(cart.error);
    order.lines = std::move(*cart.value);
    if (const auto dishes = in.find("dishes"); dishes != in.end() && dishes->is_object())
        for (const auto& [key, ref] : dishes->items()) {
            bool isKey = false;
            // The map's keys are cart keys written as text. An entry whose key is not a number, or
            // whose reference cannot be read, is skipped, and the text left in `error` is dropped;
            // the order's lines keep that key.
            const qint64 k = QString::fromStdString(key).toLongLong(&isKey);
            QString error;
            if (const std::optional<ItemRef> item = parseItemRef(ref, error); isKey && item)
                order.dishes.set(k, *item);
        }
    // A "sent" that is not an object counts as absent, but one bad entry inside an object rejects
    // the whole order, as with "lines".
    if (const auto sent = in.find("sent"); sent != in.end() && sent->is_object()) {
        Parsed<Cart> parsed = parseLines(*sent, "sent");
        if (!parsed.ok())
            return Parsed<ReceivedOrder>::fail(parsed.error);
        order.sent = std::move(*parsed.value);
    }
    // The state stays as received text; it is not checked here against the known order states.
    if (const auto state = in.find("state"); state != in.end() && state->is_string())
        order.state = fromUtf8(state->get<std::string>());
    order.since = integerMember(in, "since");
    order.rounds = integerMember(in, "rounds");
    // parseCustomer fails only for a non-object, which the condition has already ruled out, so its
    // value is present.
    if (const auto customer = in.find("customer"); customer != in.end() && customer->is_object())
        order.customer = *parseCustomer(*customer).value;
    return Parsed<ReceivedOrder>{std::move(order), {}};
}

ReceivedStatic parseStatic(const Json& in, QStringList& problems) {
    ReceivedStatic out;
    if (const auto items = in.find("items"); items != in.end() && items->is_array()) {
        for (const Json& item : *items) {
            if (!item.is_object()) {
                problems << QStringLiteral("A menu item is not an object");
                continue;
            }
            // Every member of the item goes into the row, including ones this program may not
            // know; MenuItem::fromMap decides whether the row makes a valid item.
            Row row;
            for (auto it = item.begin(); it != item.end(); ++it)
                row.insert(fromUtf8(it.key()), variantOf(*it));
            // The exception is caught per item, so one rejected record leaves the rest of the menu
            // intact.
            try {
                out.items.push_back(MenuItem::fromMap(row));
            } catch (const RecordError& e) {
                problems << QStringLiteral("Menu item %1 left out: %2")
                                .arg(textMember(item, "name"), QString::fromUtf8(e.what()));
            }
        }
    }
    if (const auto categories = in.find("categories");
        categories != in.end() && categories->is_array()) {
        for (const Json& c : *categories) {
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
                problems << QStringLiteral("A category without a name is left out");
                continue;
            }
            MenuCategory category;
            // The position counts accepted categories, so a skipped entry leaves no gap. If the
            // second of three has no name, the third gets position 1, hence id 2, and sort 1
            // unless it brings its own.
            const auto position = static_cast<qint64>(out.categories.size());
            category.id = position + 1;
            category.name = textMember(c, "name");
            category.sort = integerMember(c, "sort").value_or(position);
            category.hidden = isTrue(c, "hidden");
            out.categories.push_back(category);
        }
    }
    if (const auto settings = in.find("settings"); settings != in.end() && settings->is_object()) {
        for (auto it = settings->begin(); it != settings->end(); ++it) {
            // Only the settings a client shows the menu and bills with: a snapshot must never
            // set this device's server address, tokens or anything else of its own.
            const bool listed = std::find_if(staticSettingKeys.begin(), staticSettingKeys.end(),
                                             [&](const char* key) { return it.key() == key; }) !=
                                staticSettingKeys.end();
            if (!listed)
                problems << QStringLiteral("The setting \"%1\" is not one a main device shares")
                                .arg(fromUtf8(it.key()));
            else if (it->is_string())
                out.settings.set(fromUtf8(it.key()), fromUtf8(it->get<std::string>()));
            else
                problems
                    << QStringLiteral("The setting \"%1\" is not a text").arg(fromUtf8(it.key()));
        }
    }
    return out;
}

// The caller has checked that this is an object. Members that are not numbers are passed over
// without a problem line.
Takings parseToday(const Json& in) {
    Takings today;
    for (auto it = in.begin(); it != in.end(); ++it)
        if (it->is_number())
            today.insert(fromUtf8(it.key()), it->get<double>());
    return today;
}
} // namespace

Parsed<ReceivedSnapshot> parseSnapshot(const Json& answer) {
    if (!answer.is_object())
        return Parsed<ReceivedSnapshot>::fail(QStringLiteral("The snapshot is not an object"));
    ReceivedSnapshot out;
    // A relay may send the menu under "static" or at the top level.
    if (const auto statics = answer.find("static"); statics != answer.end() && statics->is_object())
        out.statics = parseStatic(*statics, out.problems);
    else if (answer.contains("items"))
        out.statics = parseStatic(answer, out.problems);
    out.version = textMember(answer, "version");
    out.ageMs = integerMember(answer, "ageMs").value_or(0);
    out.mainName = textMember(answer, "mainName");
    // Left unset when absent, so an unknown charge is not mistaken for an empty battery.
    if (const auto battery = integerMember(answer, "mainBattery"))
        out.mainBattery = static_cast<int>(*battery);
    out.mainCharging = answer.contains("mainCharging") && answer["mainCharging"].is_boolean() &&
                       answer["mainCharging"].get<bool>();
    if (const auto today = answer.find("today"); today != answer.end() && today->is_object())
        out.today = parseToday(*today);
    if (const auto applied = answer.find("applied"); applied != answer.end())
        out.applied = AppliedRecord::fromJson(*applied);
    if (const auto refused = answer.find("refused"); refused != answer.end())
        out.refused = RefusedRecord::fromJson(*refused);
    if (const auto problems = answer.find("printProblems"); problems != answer.end())
        out.printProblems = RefusedRecord::fromJson(*problems);

    const auto carts = answer.find("carts");
    if (carts != answer.end() && carts->is_object()) {
        // Copied before the places are read, so it also holds the entries that the loop leaves out
        // of `carts`.
        out.cartsJson = *carts;
        for (auto it = carts->begin(); it != carts->end(); ++it) {
            bool ok = false;
            const QString name = fromUtf8(it.key());
            // JSON names are text, so place 12 arrives as "12"; a name such as "T1" is reported
            // and skipped.
            const qint64 place = name.toLongLong(&ok);
            if (!ok) {
                out.problems << QStringLiteral("The place \"%1\" is not a number").arg(name);
                continue;
            }
            Parsed<ReceivedOrder> order = parseOrder(*it);
            if (!order.ok()) {
                out.problems << QStringLiteral("The order of place %1 is left out: %2")
                                    .arg(name, order.error);
                continue;
            }
            out.carts.set(place, std::move(*order.value));
        }
    } else if (carts != answer.end() && !carts->is_null()) {
        // A null "carts" is treated like a missing one and gives no problem line.
        out.problems << QStringLiteral("\"carts\" is not an object");
    }
    // The result counts as read even when problems were noted; callers learn of the omissions from
    // `problems`.
    return Parsed<ReceivedSnapshot>{std::move(out), {}};
}
