#include "models/billnumber.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/pin.h"

BillRecord AppState::pay(qint64 place, const QString& mode, const QString& by) {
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
    const Customer customer = m_customers.value(place);

    const BillRecord bill = m_db.saveBill(customer, lines, mode, m_refs.value(place), staff,
                                          commission, place, totalsOf(place), orderMetaText(place));

    // The store has closed the order; now memory follows.
    m_carts.remove(place);
    m_customers.remove(place);
    m_discounts.remove(place);
    m_sent.remove(place);
    m_states.remove(place);
    m_since.remove(place);
    m_rounds.remove(place);
    m_refs.remove(place);
    m_settings.insert(QStringLiteral("ometa"), orderMetaText());
    m_today = m_db.todaySummary();
    notifyListeners();
    return bill;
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
    m_today = m_db.todaySummary();
    notifyListeners();
    return std::nullopt;
}

void AppState::_markSentWithoutTicket(qint64 place) {
    if (!cartOf(place).empty() && stateOf(place) == QLatin1String("new")) {
        setState(place, QStringLiteral("cooking"));
        notifyListeners();
    }
}
