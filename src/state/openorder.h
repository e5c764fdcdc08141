#pragma once

#include "models/cart.h"
#include "models/customer.h"
#include "models/orderstate.h"

#include <optional>
#include <vector>

// One open order: everything the counter holds about the guests at one place. An order whose
// cart is empty is free; its customer, discount or reference may be set before the first item.
struct OpenOrder {
    // The order's identity: made when it opens, kept when it moves, and named by every command
    // of another device, so a late command never changes the next guests' order.
    QString uid;
    Cart cart;
    // What the kitchen has, less the units cancelled since: a ticket's quantities count as
    // sent once it is queued for the printer, which prints it however long that takes.
    Cart sent;
    Customer customer;
    std::optional<Discount> discount;
    std::optional<OrderState> state;
    std::optional<qint64> since; // when the state was last set, ms since the epoch
    qint64 rounds = 0;           // kitchen tickets printed
    QString ref;                 // the delivery app's order id
    // Changes whenever the order ends or moves, so an answer meant for an earlier order at the
    // same place is recognised.
    quint64 generation = 0;

    bool running() const { return !cart.empty(); }
    // What a new kitchen ticket would carry: the cart beyond what is sent, in cart order.
    Cart pending() const;
    // Whether the order has anything the "ometa" setting keeps.
    bool hasMeta() const {
        return state || rounds > 0 || !ref.isEmpty() || !sent.empty() || discount ||
               !customer.isEmpty();
    }
    // Takes the other order's items, kitchen bookkeeping and details into this one, as when
    // two tables are merged: this order keeps its own customer and discount when it has them.
    void absorb(OpenOrder&& other);
};
