#include "db/db.h"
#include "models/money.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/ordercommand.h"
#include "state/roles.h"

#include <QDebug>
#include <QScopeGuard>

namespace {
using Kind = OrderCommand::Kind;

void auditDiscount(AppState& state, qint64 place, const std::optional<Discount>& discount) {
    if (!discount)
        return state.audit(QStringLiteral("Discount removed"),
                           QStringLiteral("Order ") + placeLabel(place));
    const QString value = discount->percent ? plainReal(discount->value) + QStringLiteral("%")
                                            : auditAmount(discount->value);
    state.audit(QStringLiteral("Discount applied"),
                value + QStringLiteral(" on ") + placeLabel(place));
}
// The start of the message when a command's change did not reach the store.
QString notSavedText(Kind kind) {
    switch (kind) {
    case Kind::Cancel:
        return QStringLiteral("Could not cancel the item");
    case Kind::Move:
        return QStringLiteral("Could not move the order");
    case Kind::Customer:
        return QStringLiteral("Could not save the customer");
    default:
        return QStringLiteral("Could not save the change");
    }
}
} // namespace

Actor AppState::localActor() const {
    // A counter nobody has signed in to acts as itself: it shows its order screens only when it
    // has no staff yet, and the owner sets it up.
    if (!m_current)
        return Actor{QString(), QString(), Role::Admin};
    return Actor{m_current->uid.value_or(QString()), m_current->name, m_current->role};
}

Parsed<Actor> AppState::senderOf(const OrderCommand& c) const {
    auto staffActor = [this](const QString& uid, const QString& who) -> Parsed<Actor> {
        for (const Staff& s : m_staff)
            if (s.uid && *s.uid == uid)
                return Parsed<Actor>{Actor{uid, s.name, s.role}, {}};
        return Parsed<Actor>::fail(
            QStringLiteral("%1 is not on the staff list of the main device").arg(who));
    };
    // A staff login's token names its staff member; the main device's own row gives the role.
    if (!c.login.isEmpty()) {
        if (!c.actor.isEmpty() && c.actor != c.login)
            return Parsed<Actor>::fail(QStringLiteral("Sent under another person's sign-in"));
        return staffActor(c.login, c.by.isEmpty() ? QStringLiteral("The sender") : c.by);
    }
    // The owner's token: a counter of the restaurant, acting for the staff member signed in
    // there, or for the owner.
    if (c.role == QLatin1String("admin") && c.by == QLatin1String("Owner")) {
        if (!c.actor.isEmpty())
            return staffActor(c.actor, QStringLiteral("The staff member of that counter"));
        return Parsed<Actor>{Actor{QString(), QStringLiteral("Owner"), Role::Admin}, {}};
    }
    return Parsed<Actor>::fail(QStringLiteral("The sender of the change is not known"));
}

std::optional<ItemRef> AppState::itemRefOf(qint64 key) const {
    const MenuItem* item = menuItem(cartKeyItemId(key));
    if (!item || item->uid.isEmpty())
        return std::nullopt;
    return ItemRef{item->uid, cartKeyIsHalf(key), cartKeyAddonMask(key)};
}

std::optional<qint64> AppState::keyOf(const ItemRef& ref) const {
    for (const MenuItem& item : m_menu)
        if (item.uid == ref.uid)
            return cartKey(item.id, ref.addons, ref.half);
    return std::nullopt;
}

OrderCommand AppState::commandFor(OrderCommand::Kind kind, qint64 place) const {
    OrderCommand c;
    c.kind = kind;
    c.place = Place(place);
    c.actor = localActor().uid;
    const OpenOrder* order = orderAt(place);
    // The order this command opens, when the sender sees no items there: both sides know it by
    // this uid from now on.
    c.order = order ? order->uid : Db::newUid();
    c.opens = !order || !order->running();
    return c;
}

OrderCommand AppState::lineCommand(OrderCommand::Kind kind, qint64 place, qint64 key) const {
    OrderCommand c = commandFor(kind, place);
    c.key = key;
    if (const std::optional<ItemRef> ref = itemRefOf(key))
        c.item = *ref;
    return c;
}

CommandResult AppState::submit(const OrderCommand& command) {
    const Actor actor = localActor();
    if (!isHubClient())
        return apply(command, actor);
    // A client says no at once where the main device would, shows the change and sends it.
    CommandResult result;
    if ((result.refusal = commandRefusal(command, actor))) {
        result.needsCustomer =
            command.kind == Kind::Pay && lacksDeliveryCustomer(command.place.id());
        return result;
    }
    if ((command.kind == Kind::Add || command.kind == Kind::Cancel) && command.item.uid.isEmpty())
        return CommandResult::refused(
            QStringLiteral("That dish is not on the menu of the main device"));
    result = effect(command, actor);
    if (!result.refusal)
        result.refusal = live().send(command);
    return result;
}

CommandResult AppState::apply(const OrderCommand& received, const Actor& actor) {
    // What the command writes to the audit log is written under the name of the person it acts
    // for, not of whoever is signed in on this device.
    const Actor* const outer = std::exchange(m_acting, &actor);
    const auto restore = qScopeGuard([this, outer] { m_acting = outer; });
    OrderCommand command = received;
    // Another device names the item by its uid: the cart key is this device's own.
    if ((command.kind == Kind::Add || command.kind == Kind::Cancel) &&
        !command.item.uid.isEmpty()) {
        const std::optional<qint64> key = keyOf(command.item);
        if (!key)
            return CommandResult::refused(
                QStringLiteral("That dish is not on the menu of the main device"));
        command.key = *key;
    }
    CommandResult result;
    if ((result.refusal = commandRefusal(command, actor))) {
        result.needsCustomer =
            command.kind == Kind::Pay && lacksDeliveryCustomer(command.place.id());
        // A wrong PIN for a cooked dish is kept on record.
        if (command.kind == Kind::Cancel && may(actor.role, Capability::CancelSentItem) &&
            !approves(command, actor))
            audit(QStringLiteral("Cancel refused"),
                  QStringLiteral("%1: wrong manager PIN from %2")
                      .arg(placeLabel(command.place.id()), actor.name));
        return result;
    }
    // The orders as they were: a change the store refuses leaves nothing of it on screen.
    const OrderBook before = m_orders;
    m_storeFailure.reset();
    try {
        result = effect(command, actor);
    } catch (const std::exception& e) {
        m_storeFailure = QString::fromUtf8(e.what());
    }
    if (m_storeFailure) {
        const QString what = notSavedText(command.kind);
        const QString why = *std::exchange(m_storeFailure, {});
        qWarning().noquote() << what << "at" << placeLabel(command.place.id()) << ":" << why;
        result = CommandResult::refused(QStringLiteral("%1: %2").arg(what, why));
        result.notStored = true;
        m_orders = before;
        // Writes of it that did reach the file, if any, are shown as the file has them.
        reloadFromStore();
    }
    return result;
}

void AppState::reloadFromStore() {
    const OrderBook orders = m_orders;
    const Settings settings = m_settings;
    const Takings today = m_today;
    try {
        m_settings = m_db.loadSettings();
        loadOrders();
        readToday();
    } catch (const std::exception& e) {
        // Unreadable for now: what is shown stays as it was.
        qWarning() << "Could not read the store again:" << e.what();
        m_orders = orders;
        m_settings = settings;
        m_today = today;
    }
    notifyListeners();
}

OpenOrder& AppState::openFor(const OrderCommand& c) {
    const OpenOrder* before = orderAt(c.place.id());
    const bool named = !before || (c.opens && !before->running());
    OpenOrder& order = m_orders.open(c.place);
    // An order without items yet takes the name its first item's sender gave it.
    if (named && !c.order.isEmpty())
        order.uid = c.order;
    return order;
}

CommandResult AppState::effect(const OrderCommand& c, const Actor& actor) {
    // A client's orders are the main device's: it changes only what it shows.
    const bool holds = !isHubClient();
    const qint64 place = c.place.id();
    // Slips of another device's command go to the printers its sender's routes give; this
    // device's own always to the kind's own printer.
    const QString routeBy = c.by.isEmpty() ? QString() : actor.name;
    CommandResult result;
    switch (c.kind) {
    case Kind::Add: {
        OpenOrder& order = openFor(c);
        const bool wasEmpty = order.cart.empty();
        const qint64 qty = order.cart.value(c.key, 0) + c.delta;
        if (qty < 1)
            order.cart.remove(c.key);
        else
            order.cart.set(c.key, qty);
        if (order.cart.empty()) {
            endIfEmpty(place);
        } else if (holds && c.delta > 0) {
            if (wasEmpty)
                claimToken(place);
            if (wasEmpty || !order.state)
                setState(order, OrderState::New);
        }
        if (holds)
            storeCart(place);
        break;
    }
    case Kind::Cancel: {
        if (holds) {
            const std::optional<Staff> approver = approverForHash(c.pinHash);
            const Cancellation done = cancelSentCore(place, c.key, *approver);
            result.refusal = done.refusal;
            result.ticket = done.ticket;
            result.approver = done.approver;
            return result;
        }
        OpenOrder& order = *m_orders.find(c.place);
        if (qint64& qty = *order.cart.get(c.key); --qty < 1)
            order.cart.remove(c.key);
        if (qint64* q = order.sent.get(c.key); q && *q > 0 && --*q == 0)
            order.sent.remove(c.key);
        if (order.cart.empty())
            m_orders.end(c.place);
        break;
    }
    case Kind::Customer:
        openFor(c).customer = c.customer.value_or(Customer());
        saveOrderMeta();
        break;
    case Kind::State: {
        OpenOrder& order = *m_orders.find(c.place);
        const OrderState state = *parseOrderState(c.state);
        if (!holds) {
            order.state = state;
            order.since = m_clock.nowMs();
            break;
        }
        setState(order, state);
        audit(QStringLiteral("Order ") + orderStateLabel(state), placeLabel(place));
        break;
    }
    case Kind::Hold:
        if (!holds)
            return result; // the main device prints it
        result.ticket = sendToKitchen(place, routeBy);
        // A ticket with nowhere to print is not sent: the sender is told, nothing changes.
        if (result.ticket.problem)
            result.refusal = result.ticket.problem->text;
        break;
    case Kind::Pay:
        if (!holds)
            return result; // the main device bills it
        try {
            StoredPayment paid = storePayment(place, c.mode, actor.name, routeBy);
            result.bill = std::move(paid.bill);
            result.afterwards = paid.afterwards;
            result.ticket = paid.lastTicket;
            result.billPrint = paid.billPrint;
        } catch (const std::exception& e) {
            result.refusal =
                QStringLiteral("Payment not saved: %1").arg(QString::fromUtf8(e.what()));
            result.notStored = true;
        }
        return result;
    case Kind::Discount: {
        OpenOrder& order = openFor(c);
        order.discount = c.discount;
        if (holds)
            auditDiscount(*this, place, c.discount);
        saveOrderMeta();
        break;
    }
    case Kind::Move:
        result.merged = moveEffect(place, c.to.id(), holds);
        break;
    case Kind::Ref:
        openFor(c).ref = c.ref.trimmed();
        saveOrderMeta();
        break;
    case Kind::Cart:
        return CommandResult::refused(
            QStringLiteral("A whole order is not taken from another device"));
    }
    notifyListeners();
    return result;
}
