#pragma once

#include "models/cart.h"
#include "models/customer.h"
#include "models/json.h"
#include "models/places.h"
#include "state/liveparsed.h"

#include <optional>

// A menu item as both sides of the relay know it: its uid, with the portion and add-ons that
// make a cart key. Local item ids differ between devices; uids do not.
struct ItemRef {
    QString uid;
    bool half = false;
    qint64 addons = 0; // the add-on mask of the cart key

    bool operator==(const ItemRef&) const = default;
};
// {"uid", "half", "addons"}; none with `error` set when it is not such an object.
std::optional<ItemRef> parseItemRef(const Json& ref, QString& error);
Json itemRefJson(const ItemRef& item);

// One change of an order, whoever makes it: the counter's own screens, a staff phone or a
// counter that follows the main device. The same command goes through the same rules on the
// device that holds the order.
struct OrderCommand {
    enum class Kind { Add, Cancel, Customer, Cart, State, Hold, Pay, Discount, Move, Ref };

    Kind kind = Kind::Add;
    Place place;
    // The uid of the order the sender saw at the place; with `opens`, the uid of the order the
    // command opens on a place the sender saw free.
    QString order;
    bool opens = false;
    // The staff member the command acts for, fixed when it was made.
    QString actor;
    // Set by the sender when queued; none on a command not yet queued.
    QString cid;
    std::optional<qint64> seq;
    // Set by the relay from the sender's token: the command's number, the sender's name and
    // role, and the staff uid of a staff login ("" for the owner's token).
    qint64 id = 0;
    QString by;
    QString role;
    QString login;

    ItemRef item;                       // add, cancel
    qint64 key = 0;                     // add, cancel: the cart key on this device
    qint64 delta = 0;                   // add
    QString pinHash;                    // cancel
    std::optional<::Customer> customer; // cust (always), cart (optional)
    ::Cart lines;                       // cart
    QString state;                      // state: one of the five order states
    QString mode;                       // pay: "Cash", "UPI", "Card", "Online (…)"
    std::optional<qint64> total;        // pay: the total the sender showed
    std::optional<::Discount> discount; // discount: none removes it
    Place to;                           // move
    QString ref;                        // ref: the delivery app's order id

    // "type", "table", the order and actor, the kind's own members, then "cid" and "seq" when
    // set. The cart key stays on this device: an item travels as its ItemRef.
    Json toJson() const;
    // Rejects a command without a place, of an unknown kind or with a member of the wrong type,
    // naming what is wrong; relay members that are absent read as empty.
    static Parsed<OrderCommand> fromJson(const Json& command);
};

// "add", "cancel", "cust", "cart", "state", "hold", "pay", "discount", "move", "ref".
QString commandTypeText(OrderCommand::Kind kind);

// Cart keys as decimal text to quantities, in cart order.
Json linesJson(const Cart& cart);
// Keys and quantities must be integers; the first that is not is named in the error.
Parsed<Cart> parseLines(const Json& lines, const char* member);
// {"name", "phone", "regular"}; absent texts read as "", "regular" is true only when it is true.
Json customerJson(const Customer& customer);
Parsed<Customer> parseCustomer(const Json& customer);
// {"percent", "value"}; none for null.
Json discountJson(const std::optional<Discount>& discount);
Parsed<std::optional<Discount>> parseDiscount(const Json& discount);
