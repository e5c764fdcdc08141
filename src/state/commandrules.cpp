#include "models/money.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/ordercommand.h"
#include "state/roles.h"

namespace {
using Kind = OrderCommand::Kind;

// The capability a kind of change needs, and what a role without it is told; none when every
// role may make it (each moves an order along: the kitchen to ready, a waiter to served).
std::pair<std::optional<Capability>, const char*> neededFor(Kind kind) {
    switch (kind) {
    case Kind::Pay:
        return {Capability::TakePayment, "Only a cashier, manager or the owner takes payments"};
    case Kind::Discount:
        return {Capability::GiveDiscount, "Only a manager or the owner gives discounts"};
    case Kind::Cancel:
        return {Capability::CancelSentItem,
                "Only a manager can cancel an item that is already with the kitchen"};
    case Kind::State:
        return {std::nullopt, ""};
    default:
        return {Capability::TakeOrders, "The kitchen does not take orders"};
    }
}

} // namespace

Refusal AppState::placeRefusal(Place place) const {
    const qint64 id = place.id();
    if (id >= 1 && id < 1000) {
        if (id <= tableCount())
            return std::nullopt;
        return QStringLiteral("Table %1 does not exist: this restaurant has %2 tables")
            .arg(id)
            .arg(tableCount());
    }
    if (place.tokenBase() && *place.tokenBase() <= 4000 && placeToken(id) >= 1)
        return std::nullopt;
    if (id <= 0 && id >= -3)
        return std::nullopt; // the single orders of older versions
    return QStringLiteral("There is no place %1 for an order").arg(id);
}

bool AppState::approves(const OrderCommand& c, const Actor& actor) const {
    const std::optional<Staff> approver =
        c.pinHash.isEmpty() ? std::nullopt : approverForHash(c.pinHash);
    // The manager approves with their own PIN; the owner's sign-in, which has no staff row,
    // with an admin's.
    return approver &&
           (actor.uid.isEmpty() ? approver->role == Role::Admin : approver->uid == actor.uid);
}

Refusal AppState::commandRefusal(const OrderCommand& c, const Actor& actor) const {
    // A whole cart would undo what others added meanwhile; clients send single changes.
    if (c.kind == Kind::Cart)
        return QStringLiteral("A whole order is not taken from another device");
    if (const Refusal bad = placeRefusal(c.place))
        return bad;
    if (const auto [capability, why] = neededFor(c.kind);
        capability && !may(actor.role, *capability))
        return QString::fromUtf8(why);

    const qint64 place = c.place.id();
    const OpenOrder* order = orderAt(place);
    const bool sameOrder = order && c.order == order->uid;
    if (order && order->running() && !sameOrder)
        return QStringLiteral("Another order is now at %1").arg(placeLabel(place));
    // A sender that saw an order which is gone; one that saw the place free is answered by the
    // kind's own rules below.
    if (!sameOrder && !c.opens)
        return QStringLiteral("The order at %1 has ended: it was paid or moved")
            .arg(placeLabel(place));
    const bool running = order && order->running() && sameOrder;

    switch (c.kind) {
    case Kind::Add: {
        if (!menuItem(cartKeyItemId(c.key)))
            return QStringLiteral("That dish is not on the menu of the main device");
        const qint64 qty = cartOf(place).value(c.key, 0);
        if (c.delta == 0 || (c.delta < 0 && qty == 0))
            return QStringLiteral("Item not in this order");
        if (c.delta < 0 && qty + c.delta < sentQty(place, c.key))
            return QStringLiteral("The kitchen already has it: a manager cancels it");
        return std::nullopt;
    }
    case Kind::Cancel: {
        if (cartOf(place).value(c.key, 0) < 1)
            return QStringLiteral("Item not in this order");
        // A client holds no PINs: the device that holds the order checks the approver.
        if (isHubClient() || approves(c, actor))
            return std::nullopt;
        return QStringLiteral("Manager or Admin PIN required");
    }
    case Kind::State:
        if (!parseOrderState(c.state))
            return QStringLiteral("\"%1\" is not an order state").arg(c.state);
        [[fallthrough]];
    case Kind::Hold:
        return running ? Refusal() : QStringLiteral("The order has no items");
    case Kind::Pay: {
        const std::optional<PayMode> mode = parsePayMode(c.mode);
        if (!mode)
            return QStringLiteral("\"%1\" is not a payment mode").arg(c.mode);
        if (const Refusal refused = paymentRefusal(place, *mode))
            return refused;
        if (const qint64 now = totalsOf(place).total; c.total && *c.total != now)
            return QStringLiteral("The bill is now %1, not the %2 shown. Look at the order again.")
                .arg(inr(static_cast<double>(now)), inr(static_cast<double>(*c.total)));
        return std::nullopt;
    }
    case Kind::Discount:
        if (c.discount &&
            (c.discount->value < 0 || (c.discount->percent && c.discount->value > 100)))
            return QStringLiteral("A discount is between 0 and 100%");
        return std::nullopt;
    case Kind::Move:
        if (c.to.id() < 1 || c.to.id() > tableCount() || c.to == c.place)
            return QStringLiteral("Choose another table of this restaurant");
        if (!running)
            return QStringLiteral("Nothing to move: the order has no items");
        return std::nullopt;
    case Kind::Customer:
    case Kind::Ref:
    case Kind::Cart:
        return std::nullopt;
    }
    return std::nullopt;
}
