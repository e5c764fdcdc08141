#include "models/billnumber.h"
#include "models/datetimetext.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/ordercommand.h"
#include "state/pin.h"

#include <QDebug>

BillRecord AppState::pay(qint64 place, const QString& mode, const QString& by) {
    const StoredPayment paid = storePayment(place, mode, by, by);
    if (paid.afterwards)
        qWarning() << "Bill" << paid.bill.number << "stored;" << *paid.afterwards;
    return paid.bill;
}

AppState::StoredPayment AppState::storePayment(qint64 place, const QString& mode, const QString& by,
                                               const QString& routeBy) {
    const bool gst = chargesGst(place, m_settings);
    std::vector<BillLine> lines;
    for (const auto& [key, qty] : cartOf(place))
        if (const MenuItem* item = menuItem(cartKeyItemId(key)))
            lines.push_back(
                {lineName(*item, key), qty, unitPrice(*item, key), gst ? item->gst : 0});
    const QString staff = !by.isEmpty() ? by : m_current ? m_current->name : QString();
    bool isNumber = false;
    double commission =
        s(QStringLiteral("commission_") + sourceOf(place), QStringLiteral("0")).toDouble(&isNumber);
    if (!isNumber)
        commission = 0;
    const OpenOrder* order = orderAt(place);
    const Customer customer = order ? order->customer : Customer();

    // The bill, the end of the stored order and the order meta without it, the last kitchen
    // ticket and the bill's print: one transaction.
    StoredPayment paid;
    // The order details without this order: written with the bill, and what memory holds after.
    const QString metaAfter = orderMetaText(place);
    {
        WriteTransaction t = m_db.transaction();
        paid.lastTicket = lastKitchenSlip(t, place, routeBy);
        paid.bill = m_db.saveBill(customer, lines, mode, refOf(place), staff, commission, place,
                                  totalsOf(place), metaAfter);
        paid.billPrint = billSlip(t, paid.bill, routeBy);
        t.commit();
    }

    // The store has closed the order; now memory follows. Nothing below touches the store
    // unless the day has changed, so a paid bill is not reported as unpaid.
    m_orders.end(Place(place));
    m_settings.insert(QStringLiteral("ometa"), metaAfter);
    paid.afterwards = addToToday(paid.bill);
    kickSync();
    notifyListeners();
    return paid;
}

bool AppState::lacksDeliveryCustomer(qint64 place) const {
    if (sourceOf(place) != QLatin1String("Delivery"))
        return false;
    const OpenOrder* order = orderAt(place);
    // Spaces alone do not count as a name or phone, and a place without an open order lacks both.
    return !order || order->customer.name.trimmed().isEmpty() ||
           order->customer.phone.trimmed().isEmpty();
}

Refusal AppState::paymentRefusal(qint64 place, PayMode mode) const {
    if (!canTransact())
        return QStringLiteral("Orders and payments are paused on this device");
    if (cartOf(place).empty())
        return QStringLiteral("Nothing to pay: the order has no items");
    if (lacksDeliveryCustomer(place))
        return QStringLiteral("Home delivery needs customer name and phone");
    const std::optional<QString> platform = platformOf(place);
    // True when exactly one side holds: Online without a platform, or a platform with another
    // mode. Whether platform is set then picks the message that fits.
    if ((mode == PayMode::Online) != platform.has_value())
        return platform ? QStringLiteral("%1 orders are paid online").arg(*platform)
                        : QStringLiteral("Only delivery-app orders are paid online");
    return std::nullopt;
}

Payment AppState::takePayment(qint64 place, PayMode mode, const QString& by) {
    OrderCommand pay = commandFor(OrderCommand::Kind::Pay, place);
    pay.mode = payModeText(mode, platformOf(place).value_or(QString()));
    // What the sender saw: a device whose view is late is told the bill changed.
    pay.total = totalsOf(place).total;
    Actor actor = localActor();
    if (!by.isEmpty())
        actor.name = by;
    const CommandResult result = isHubClient() ? submit(pay) : apply(pay, actor);
    return Payment{result.refusal,       result.bill,   result.afterwards,
                   result.needsCustomer, result.ticket, result.billPrint};
}

void AppState::readToday() {
    // The date moves on only after the read succeeds. If the read throws, the old date stays and
    // the next payment on the new day tries again.
    m_today = m_db.todaySummary();
    m_todayDate = toLocalDateTime(m_clock.now()).date();
}

// On the day already loaded, the bill is added to the figures in memory. On a new day they are
// read from the store instead and the bill is not added on top, as it was saved before this call.
Refusal AppState::addToToday(const BillRecord& bill) {
    if (toLocalDateTime(m_clock.now()).date() == m_todayDate) {
        addTakings(m_today, bill.mode, static_cast<double>(bill.totals.total));
        return std::nullopt;
    }
    try {
        readToday();
    } catch (const std::exception& e) {
        // The bill is stored; only the figures on screen could not follow it.
        return QStringLiteral("Today's takings could not be read: %1")
            .arg(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

std::optional<Staff> AppState::approverForHash(const QString& pinHash) const {
    for (const Staff& s : m_staff)
        if (s.pinHash == pinHash && (s.role == Role::Admin || s.role == Role::Manager))
            return s;
    return std::nullopt;
}

std::optional<Staff> AppState::approverFor(const QString& pin) const {
    return approverForHash(hashPin(pin));
}

Refusal AppState::voidBill(const Row& bill, const QString& reason, const QString& pin) {
    const std::optional<Staff> approver = approverFor(pin);
    if (!approver)
        return QStringLiteral("Manager or Admin PIN required");
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return QStringLiteral("Reason is required");
    m_db.voidBill(bill.value(QStringLiteral("id")).toLongLong(), why, approver->name);
    audit(QStringLiteral("Bill voided"),
          QStringLiteral("%1, Rs %2, reason: %3, approved by %4")
              .arg(billNumberOfRow(bill), bill.value(QStringLiteral("total")).toString(), why,
                   approver->name));
    // Read afresh rather than reduced by the total, because nothing here limits the voided bill to
    // one of today's.
    readToday();
    notifyListeners();
    return std::nullopt;
}
