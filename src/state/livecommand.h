#pragma once

#include "models/cart.h"
#include "models/customer.h"
#include "models/json.h"
#include "state/liveparsed.h"

#include <optional>

// One order action of a client for the main device, as it travels through the relay.
struct LiveCommand {
    enum class Kind { Add, Cancel, Customer, Cart, State, Hold, Pay };

    Kind kind = Kind::Add;
    qint64 table = 0; // the place id
    // Set by the sender when queued; none on a command not yet queued.
    QString cid;
    std::optional<qint64> seq;
    // Set by the relay.
    qint64 id = 0;
    QString by;
    QString role;

    qint64 key = 0;                     // add, cancel
    qint64 delta = 0;                   // add
    QString pinHash;                    // cancel
    std::optional<::Customer> customer; // cust (always), cart (optional)
    ::Cart lines;                       // cart
    QString state;                      // state: one of the five order states
    QString mode; // pay: "Cash", "UPI", "Card", "Online (Swiggy)" or "Online (Zomato)"

    // "type" and "table", the kind's own members, then "cid" and "seq" when set.
    Json toJson() const;
    // Rejects a command without a place, of an unknown kind or with a member of the wrong type,
    // naming what is wrong; relay members that are absent read as empty.
    static Parsed<LiveCommand> fromJson(const Json& command);
};

// "add", "cancel", "cust", "cart", "state", "hold", "pay".
QString commandTypeText(LiveCommand::Kind kind);

// Cart keys as decimal text to quantities, in cart order.
Json linesJson(const Cart& cart);
// Keys and quantities must be integers; the first that is not is named in the error.
Parsed<Cart> parseLines(const Json& lines, const char* member);
// {"name", "phone", "regular"}; absent texts read as "", "regular" is true only when it is true.
Json customerJson(const Customer& customer);
Parsed<Customer> parseCustomer(const Json& customer);
