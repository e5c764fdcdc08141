#include "models/money.h"
#include "models/places.h"
#include "state/appstate.h"

void AppState::setDiscount(qint64 place, const std::optional<Discount>& discount) {
    if (!discount) {
        m_discounts.remove(place);
        audit(QStringLiteral("Discount removed"), QStringLiteral("Order ") + placeLabel(place));
    } else {
        m_discounts.insert(place, *discount);
        const QString value = discount->percent ? plainReal(discount->value) + QStringLiteral("%")
                                                : auditAmount(discount->value);
        audit(QStringLiteral("Discount applied"),
              value + QStringLiteral(" on ") + placeLabel(place));
    }
    notifyListeners();
}

std::optional<Discount> AppState::discountOf(qint64 place) const {
    auto it = m_discounts.constFind(place);
    return it == m_discounts.constEnd() ? std::nullopt : std::optional<Discount>(*it);
}

Customer& AppState::customerOf(qint64 place) {
    return m_customers[place];
}

void AppState::customerChanged(qint64) {
    notifyListeners();
}

void AppState::setOrderRef(qint64 place, const QString& text) {
    const QString ref = text.trimmed();
    if (ref.isEmpty())
        m_refs.remove(place);
    else
        m_refs.insert(place, ref);
    saveOrderMeta();
    notifyListeners();
}

std::optional<QString> AppState::lookupName(const QString& phone) {
    return m_db.customerName(phone);
}

std::vector<Row> AppState::customerDirectory() {
    return m_db.customerDirectory();
}
