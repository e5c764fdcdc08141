/*
 * Gathers a place's cart, charges and discount from the state for calcTotals.
 */
#include "models/places.h"
#include "models/pricing.h"
#include "state/appstate.h"

Totals AppState::totalsOf(qint64 place) const {
    return calcTotals(cartOf(place), m_menu, serviceCharge(), chargesGst(place, m_settings),
                      discountOf(place));
}
