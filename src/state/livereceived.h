#pragma once

#include "db/db.h"
#include "models/cart.h"
#include "models/category.h"
#include "models/customer.h"
#include "models/menuitem.h"
#include "state/liveapplied.h"
#include "state/liveparsed.h"
#include "state/ordercommand.h"

#include <optional>
#include <QStringList>
#include <vector>

// One running order as the main device published it.
struct ReceivedOrder {
    QString uid; // the order's identity on the main device
    Cart lines;
    OrderedMap<qint64, ItemRef> dishes; // the lines' dishes by uid, for another menu's keys
    std::optional<Cart> sent;           // none: the kitchen has nothing of it
    std::optional<QString> state;
    std::optional<qint64> since;
    std::optional<qint64> rounds;
    std::optional<Customer> customer;
    std::optional<Discount> discount;
    QString ref;
};

// The menu part of a snapshot.
struct ReceivedStatic {
    std::vector<MenuItem> items; // each with the main device's id
    std::vector<MenuCategory> categories;
    OrderedMap<QString, QString> settings;
};

// A snapshot answer of the relay, read into this program's values.
struct ReceivedSnapshot {
    std::optional<ReceivedStatic> statics; // none: the client's menu is current
    QString version;
    qint64 ageMs = 0;
    QString mainName;
    std::optional<int> mainBattery;
    bool mainCharging = false;
    std::optional<Takings> today;
    AppliedRecord applied;
    RefusedRecord refused;
    RefusedRecord printProblems;
    OrderedMap<qint64, ReceivedOrder> carts; // by place id
    Json cartsJson = Json::object();         // as received, for the client's change signature
    // The parts that were left out because they were malformed, one line each.
    QStringList problems;
};

// A snapshot that is not an object is refused; a malformed place, item, category or setting is
// left out with a line in `problems`, and the rest is read.
Parsed<ReceivedSnapshot> parseSnapshot(const Json& answer);
