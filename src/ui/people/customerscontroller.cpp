/*
 * Keeps the whole customer directory as ready-made rows and filters it by the search text. refresh
 * reads the store into m_all, and rows() picks the matches from there, so typing a query never
 * reads the store. A failed read leaves the rows empty and puts the reason in m_problem. Saving
 * goes through the same guard, which turns a store failure into text for the dialog.
 */
#include "ui/people/customerscontroller.h"

#include "models/money.h"
#include "ui/common/showntext.h"
#include "ui/common/storeddate.h"
#include "ui/common/storeguard.h"

// The directory's wording is "{n} orders" for every count, one included.
QString ordersText(qint64 n) {
    return QStringLiteral("%1 orders").arg(n);
}

QString customerLine(const QString& phone, qint64 bills, const QVariant& lastVisit) {
    // Without bills there is no visit to show, so lastVisit is not looked at.
    if (bills == 0)
        return phone + QStringLiteral(" · no orders yet");
    return QStringLiteral("%1 · %2 · last %3")
        .arg(phone, ordersText(bills), storedDateText(lastVisit, QStringLiteral("dd MMM yyyy")));
}

void CustomersController::refresh() {
    // The old rows go first, so a failed read shows its problem text without outdated customers
    // beside it. The query is kept and applies to the new rows too.
    m_all.clear();
    m_problem.clear();
    if (!m_state)
        return;
    std::vector<Row> directory;
    if (const Refusal failure = guardStore(QStringLiteral("Could not read the customers"),
                                           [&] { directory = m_state->customerDirectory(); })) {
        m_problem = *failure;
        return;
    }
    for (const Row& r : directory) {
        const QString phone = r.value("phone").toString();
        const QString name = r.value("name").toString();
        const qint64 bills = r.value("bills").toLongLong();
        // A customer without a name is titled by the phone number and gets "#" as the initial.
        m_all << QVariantMap{
            {"phone", phone},
            {"name", shownText(name)},
            {"title", name.isEmpty() ? phone : name},
            {"initial", name.isEmpty() ? QStringLiteral("#") : name.left(1).toUpper()},
            {"line", customerLine(phone, bills, r.value("last_visit"))},
            {"spent", inr(r.value("spent").toDouble())}};
    }
}

void CustomersController::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    // Only the notification is needed, since rows() applies the new query when it is read again.
    emit changed();
}

QVariantList CustomersController::rows() const {
    // Spaces around the query are ignored, and a blank query gives the full directory.
    const QString q = m_query.trimmed().toLower();
    if (q.isEmpty())
        return m_all;
    QVariantList found;
    for (const QVariant& v : m_all) {
        const QVariantMap m = v.toMap();
        // A row matches when the query occurs anywhere in the name, in either case, or in the
        // phone number: "450" finds 9845012345. Matches keep the directory's order.
        if (m["name"].toString().toLower().contains(q) || m["phone"].toString().contains(q))
            found << v;
    }
    return found;
}

QString CustomersController::save(const QString& name, const QString& phone) {
    if (!m_state)
        return {};
    // A refusal by saveCustomer and a failure of the store both come back as text to show; no
    // refusal becomes the empty string.
    return guardStore(QStringLiteral("Could not save the customer"),
                      [&] { return m_state->saveCustomer(name, phone); })
        .value_or(QString());
}
