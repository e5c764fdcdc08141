/*
 * Loads the bills of one phone number and adds up what the customer has spent. setPhone triggers
 * the reload, refresh fills the rows, the two sums and the problem text together, and the getters
 * return what it left there.
 */
#include "ui/people/customerdetailcontroller.h"

#include "models/billnumber.h"
#include "models/money.h"
#include "ui/common/storeddate.h"
#include "ui/common/storeguard.h"
#include "ui/people/customerscontroller.h"

void CustomerDetailController::setPhone(const QString& phone) {
    // Setting the same phone again does not read the store.
    if (phone == m_phone)
        return;
    m_phone = phone;
    refreshAndNotify();
}

void CustomerDetailController::refresh() {
    // Everything is cleared before the early returns, so an empty phone or a failed read never
    // leaves the previous customer's bills on show.
    m_bills.clear();
    m_count = 0;
    m_spent = 0;
    m_problem.clear();
    if (!m_state || m_phone.isEmpty())
        return;
    std::vector<Row> bills;
    if (const Refusal failure =
            guardStore(QStringLiteral("Could not read the customer's bills"),
                       [&] { bills = m_state->db().billsOfCustomer(m_phone); })) {
        m_problem = *failure;
        return;
    }
    for (const Row& r : bills) {
        const bool voided = r.value("voided").toLongLong() != 0;
        const double total = r.value("total").toDouble();
        // Voided bills stay in the list but out of the sums: bills of 500 and 750 and a voided one
        // of 300 give three rows, 2 orders and 1250 spent.
        if (!voided) {
            ++m_count;
            m_spent += total;
        }
        m_bills << QVariantMap{{"id", r.value("id")},
                               {"number", billNumberOfRow(r)},
                               {"voided", voided},
                               {"time", storedDateText(r.value("created_at"),
                                                       QStringLiteral("dd MMM yyyy, hh:mm AP"))},
                               {"total", inr(total)}};
    }
}

QString CustomerDetailController::summary() const {
    return ordersText(m_count) + QStringLiteral(" · ") + inr(m_spent) + QStringLiteral(" spent");
}
