/*
 * Converts order commands and their parts between values and JSON. OrderCommand::fromJson reads
 * the common members, finds the kind, and lets readKindMembers read what that kind needs; toJson
 * writes the same shape back. The first error ends the reading and its text travels up through an
 * `error` argument into the Parsed result. The line, item, customer and discount helpers are
 * shared with the snapshot code, so a change in their shape affects both exchanges.
 */
#include "state/ordercommand.h"

#include "models/orderstate.h"

#include <array>
#include <utility>

namespace {
using Kind = OrderCommand::Kind;

// The one table for both directions: kindOf looks up the text, commandTypeText the kind. A new
// kind needs an entry here as well as a case in readKindMembers and in toJson.
constexpr std::array<std::pair<Kind, const char*>, 10> kinds{{{Kind::Add, "add"},
                                                              {Kind::Cancel, "cancel"},
                                                              {Kind::Customer, "cust"},
                                                              {Kind::Cart, "cart"},
                                                              {Kind::State, "state"},
                                                              {Kind::Hold, "hold"},
                                                              {Kind::Pay, "pay"},
                                                              {Kind::Discount, "discount"},
                                                              {Kind::Move, "move"},
                                                              {Kind::Ref, "ref"}}};

// Compared exactly, including case and the text in brackets, so "cash" or plain "Online" is
// refused.
constexpr std::array<const char*, 5> payModes{"Cash", "UPI", "Card", "Online (Swiggy)",
                                              "Online (Zomato)"};

std::optional<Kind> kindOf(const QString& text) {
    for (const auto& [kind, name] : kinds)
        if (text == QLatin1String(name))
            return kind;
    return std::nullopt;
}

QString quoted(const char* member) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(member));
}

// An integer member; a missing or non-integer one is named in `error`.
std::optional<qint64> integer(const Json& object, const char* member, QString& error) {
    // Stricter than the snapshot's reading of numbers: 2.0 is stored as a floating-point value and
    // is refused, not cut to 2.
    const auto found = object.find(member);
    if (found == object.end()) {
        error = QStringLiteral("The command has no %1").arg(quoted(member));
        return std::nullopt;
    }
    if (!found->is_number_integer()) {
        error = QStringLiteral("The command's %1 is not a whole number").arg(quoted(member));
        return std::nullopt;
    }
    return found->get<qint64>();
}

// A text member; a missing or non-text one is named in `error`.
std::optional<QString> text(const Json& object, const char* member, QString& error) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_string()) {
        error = QStringLiteral("The command's %1 is missing or not a text").arg(quoted(member));
        return std::nullopt;
    }
    return fromUtf8(found->get<std::string>());
}

// The "item" member: {"uid", "half", "addons"}.
std::optional<ItemRef> itemRef(const Json& object, QString& error) {
    const auto found = object.find("item");
    if (found == object.end() || !found->is_object()) {
        error = QStringLiteral("The command has no \"item\"");
        return std::nullopt;
    }
    return parseItemRef(*found, error);
}
} // namespace

// Also reads the "dishes" of a snapshot. The uid is required and must not be empty; "half" and
// "addons" may be missing.
std::optional<ItemRef> parseItemRef(const Json& ref, QString& error) {
    const auto* found = &ref;
    const auto uid = text(*found, "uid", error);
    if (!uid || uid->isEmpty()) {
        // Replaces the message text() may have left, so a missing, non-text and empty uid all read
        // the same.
        error = QStringLiteral("The command's item has no uid");
        return std::nullopt;
    }
    // The defaults are a full portion flag of false and no add-ons. A "half" that is not a boolean
    // keeps its default, whereas a negative or non-integer "addons" rejects the item.
    ItemRef item{*uid, false, 0};
    if (const auto half = found->find("half"); half != found->end() && half->is_boolean())
        item.half = half->get<bool>();
    if (const auto addons = found->find("addons"); addons != found->end()) {
        if (!addons->is_number_integer() || addons->get<qint64>() < 0) {
            error = QStringLiteral("The command's item add-ons are not a whole number");
            return std::nullopt;
        }
        item.addons = addons->get<qint64>();
    }
    return item;
}

Json itemRefJson(const ItemRef& item) {
    return Json{{"uid", toUtf8(item.uid)}, {"half", item.half}, {"addons", item.addons}};
}

namespace {

// Reads the member `name`, which the command must have, with `parse` into `into`; false with
// `error` set when it is missing or wrong.
template <typename T, typename Into, typename Parse>
bool readMember(const Json& in, const char* name, Parse parse, Into& into, QString& error) {
    // T is what `parse` yields and Into is where it goes, which may be an optional of T, as for
    // the customer. `into` is assigned only on success; a missing member takes the same failure
    // path as a malformed one.
    const auto found = in.find(name);
    Parsed<T> parsed =
        found == in.end()
            ? Parsed<T>::fail(QStringLiteral("The command has no \"%1\"").arg(QLatin1String(name)))
            : parse(*found);
    if (!parsed.ok()) {
        error = parsed.error;
        return false;
    }
    into = std::move(*parsed.value);
    return true;
}

// Reads the members of one kind into the command; false with `error` set when one is wrong.
bool readKindMembers(const Json& in, OrderCommand& c, QString& error) {
    // Needs c.kind to be set already. A failure may leave some members filled in, so the caller
    // must discard the command when this returns false.
    switch (c.kind) {
    case Kind::Add: {
        const auto item = itemRef(in, error);
        // The delta is read only when the item was fine; otherwise its own message could overwrite
        // the one about the item. Cancel chains its pinHash in the same way.
        const auto delta = item ? integer(in, "delta", error) : std::nullopt;
        if (!delta)
            return false;
        c.item = *item;
        c.delta = *delta;
        return true;
    }
    case Kind::Cancel: {
        const auto item = itemRef(in, error);
        const auto pinHash = item ? text(in, "pinHash", error) : std::nullopt;
        if (!pinHash)
            return false;
        c.item = *item;
        c.pinHash = *pinHash;
        return true;
    }
    case Kind::Customer:
        return readMember<Customer>(in, "customer", parseCustomer, c.customer, error);
    case Kind::Cart: {
        const auto lines = [](const Json& json) { return parseLines(json, "lines"); };
        if (!readMember<Cart>(in, "lines", lines, c.lines, error))
            return false;
        // The customer is optional here, and null means the same as absent, unlike in a customer
        // command, where the member is required.
        if (const auto customer = in.find("customer");
            customer != in.end() && !customer->is_null()) {
            Parsed<Customer> parsed = parseCustomer(*customer);
            if (!parsed.ok()) {
                error = parsed.error;
                return false;
            }
            c.customer = *parsed.value;
        }
        return true;
    }
    case Kind::State: {
        const auto state = text(in, "state", error);
        if (!state)
            return false;
        // parseOrderState serves only as a check; the command keeps the text as it came.
        if (!parseOrderState(*state)) {
            error = QStringLiteral("\"%1\" is not an order state").arg(*state);
            return false;
        }
        c.state = *state;
        return true;
    }
    case Kind::Hold:
        return true;
    // The mode is required and must be one of payModes. The total may be missing or null, which
    // leaves it unset, but a total such as 99.5 is refused.
    case Kind::Pay: {
        const auto mode = text(in, "mode", error);
        if (!mode)
            return false;
        if (const auto total = in.find("total"); total != in.end() && !total->is_null()) {
            if (!total->is_number_integer()) {
                error = QStringLiteral("The command's \"total\" is not a whole number");
                return false;
            }
            c.total = total->get<qint64>();
        }
        for (const char* known : payModes)
            if (*mode == QLatin1String(known)) {
                c.mode = *mode;
                return true;
            }
        error = QStringLiteral("\"%1\" is not a payment mode").arg(*mode);
        return false;
    }
    case Kind::Discount:
        // The member must be there, yet its value may be null: that is read successfully as no
        // discount, while leaving it out is an error.
        return readMember<std::optional<Discount>>(in, "discount", parseDiscount, c.discount,
                                                   error);
    case Kind::Move: {
        const auto to = integer(in, "to", error);
        if (!to)
            return false;
        c.to = Place(*to);
        return true;
    }
    case Kind::Ref: {
        const auto ref = text(in, "ref", error);
        if (!ref)
            return false;
        c.ref = *ref;
        return true;
    }
    }
    // Reached only for a kind that has no case above; each case returns by itself.
    return false;
}
} // namespace

// A kind that is not in the table gives an empty text, which fromJson would not recognise as a
// type.
QString commandTypeText(OrderCommand::Kind kind) {
    for (const auto& [k, name] : kinds)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

// JSON names are text, so the keys are written in decimal: 3 of cart key 12 becomes {"12": 3}.
// parseLines reverses this.
Json linesJson(const Cart& cart) {
    Json object = Json::object();
    for (const auto& [key, qty] : cart)
        object[std::to_string(key)] = qty;
    return object;
}

// A single bad key or quantity fails the whole cart, so a caller never gets part of the lines.
// `member` serves only the messages, letting "lines" and "sent" be told apart.
Parsed<Cart> parseLines(const Json& lines, const char* member) {
    if (!lines.is_object())
        return Parsed<Cart>::fail(QStringLiteral("%1 is not an object").arg(quoted(member)));
    Cart cart;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        bool ok = false;
        const QString name = fromUtf8(it.key());
        const qint64 key = name.toLongLong(&ok);
        if (!ok)
            return Parsed<Cart>::fail(QStringLiteral("The cart key \"%1\" in %2 is not a number")
                                          .arg(name, quoted(member)));
        if (!it->is_number_integer())
            return Parsed<Cart>::fail(
                QStringLiteral("The quantity of cart key %1 in %2 is not a whole number")
                    .arg(name, quoted(member)));
        cart.set(key, it->get<qint64>());
    }
    return Parsed<Cart>{std::move(cart), {}};
}

Json customerJson(const Customer& customer) {
    return Json{{"name", toUtf8(customer.name)},
                {"phone", toUtf8(customer.phone)},
                {"regular", customer.regular}};
}

// Fails only for a non-object. A "regular" that is missing or not a boolean reads as false.
Parsed<Customer> parseCustomer(const Json& customer) {
    if (!customer.is_object())
        return Parsed<Customer>::fail(QStringLiteral("\"customer\" is not an object"));
    Customer c;
    c.name = textMember(customer, "name");
    c.phone = textMember(customer, "phone");
    const auto regular = customer.find("regular");
    c.regular = regular != customer.end() && regular->is_boolean() && regular->get<bool>();
    return Parsed<Customer>{c, {}};
}

// No discount becomes null, which parseDiscount reads back as no discount, so the absence survives
// the round trip.
Json discountJson(const std::optional<Discount>& discount) {
    if (!discount)
        return nullptr;
    return Json{{"percent", discount->percent}, {"value", discount->value}};
}

Parsed<std::optional<Discount>> parseDiscount(const Json& discount) {
    using Result = Parsed<std::optional<Discount>>;
    if (discount.is_null())
        return Result{std::optional<Discount>(), {}};
    // find is not meant for arrays or plain values, so a non-object is given end() and falls into
    // the same refusal as a missing amount.
    const auto value = discount.is_object() ? discount.find("value") : discount.end();
    if (value == discount.end() || !value->is_number() || value->get<double>() < 0)
        return Result::fail(QStringLiteral("\"discount\" has no amount"));
    Discount d;
    const auto percent = discount.find("percent");
    // Without a boolean "percent" the value is not a percentage: {"percent": true, "value": 10}
    // sets the flag, {"value": 10} leaves it false.
    d.percent = percent != discount.end() && percent->is_boolean() && percent->get<bool>();
    d.value = value->get<double>();
    return Result{std::optional<Discount>(d), {}};
}

// Optional members are written only when set. The `id`, `by`, `role` and `login` that fromJson
// accepts are not written, so a command does not keep them through a round trip.
Json OrderCommand::toJson() const {
    Json out = Json::object();
    out["type"] = toUtf8(commandTypeText(kind));
    out["table"] = place.id();
    if (!order.isEmpty())
        out["order"] = toUtf8(order);
    if (opens)
        out["opens"] = true;
    if (!actor.isEmpty())
        out["actor"] = toUtf8(actor);
    switch (kind) {
    case Kind::Add:
        out["item"] = itemRefJson(item);
        out["delta"] = delta;
        break;
    case Kind::Cancel:
        out["item"] = itemRefJson(item);
        out["pinHash"] = toUtf8(pinHash);
        break;
    case Kind::Customer:
        // An unset customer is written as an empty one, because fromJson refuses a customer
        // command without this member.
        out["customer"] = customerJson(customer.value_or(::Customer{}));
        break;
    case Kind::Cart:
        out["lines"] = linesJson(lines);
        if (customer)
            out["customer"] = customerJson(*customer);
        break;
    case Kind::State:
        out["state"] = toUtf8(state);
        break;
    case Kind::Hold:
        break;
    case Kind::Pay:
        out["mode"] = toUtf8(mode);
        // Left out when unset, which keeps an unknown total distinct from a total of 0.
        if (total)
            out["total"] = *total;
        break;
    case Kind::Discount:
        out["discount"] = discountJson(discount);
        break;
    case Kind::Move:
        out["to"] = to.id();
        break;
    case Kind::Ref:
        out["ref"] = toUtf8(ref);
        break;
    }
    if (!cid.isEmpty())
        out["cid"] = toUtf8(cid);
    if (seq)
        out["seq"] = *seq;
    return out;
}

// Type and table are required for each kind. Members that matter to the exchange fail the command
// when wrong, while a malformed "opens" or "id" is ignored and keeps its default.
Parsed<OrderCommand> OrderCommand::fromJson(const Json& in) {
    if (!in.is_object())
        return Parsed<OrderCommand>::fail(QStringLiteral("The command is not an object"));
    OrderCommand c;
    QString error;
    const auto type = text(in, "type", error);
    if (!type)
        return Parsed<OrderCommand>::fail(error);
    const auto kind = kindOf(*type);
    if (!kind)
        return Parsed<OrderCommand>::fail(
            QStringLiteral("\"%1\" is not a command type").arg(*type));
    // Set before readKindMembers, which chooses the members to read by it.
    c.kind = *kind;
    const auto table = integer(in, "table", error);
    if (!table)
        return Parsed<OrderCommand>::fail(error);
    c.place = Place(*table);
    c.order = textMember(in, "order");
    if (const auto opens = in.find("opens"); opens != in.end() && opens->is_boolean())
        c.opens = opens->get<bool>();
    c.actor = textMember(in, "actor");
    if (!readKindMembers(in, c, error))
        return Parsed<OrderCommand>::fail(error);

    c.cid = textMember(in, "cid");
    // A null "seq" is the same as none, but a value of another type fails the command instead of
    // being dropped, so a wrong number is not taken for an unnumbered command.
    if (const auto seq = in.find("seq"); seq != in.end() && !seq->is_null()) {
        if (!seq->is_number_integer())
            return Parsed<OrderCommand>::fail(
                QStringLiteral("The command's \"seq\" is not a whole number"));
        c.seq = seq->get<qint64>();
    }
    if (const auto id = in.find("id"); id != in.end() && id->is_number_integer())
        c.id = id->get<qint64>();
    c.by = textMember(in, "by");
    c.role = textMember(in, "role");
    c.login = textMember(in, "login");
    return Parsed<OrderCommand>{std::move(c), {}};
}
