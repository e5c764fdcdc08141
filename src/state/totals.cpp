#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"

Totals AppState::totalsOf(qint64 place) const {
    static const Cart none;
    const Cart* cart = m_carts.get(place);
    const auto discount = m_discounts.constFind(place);
    return calcTotals(cart ? *cart : none, m_menu, serviceCharge(), chargesGst(place, m_settings),
                      discount == m_discounts.constEnd() ? std::nullopt
                                                         : std::optional<Discount>(*discount));
}
