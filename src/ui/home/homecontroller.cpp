/*
 * Builds what the home tab shows from the application state. Notices, figures and running orders
 * are worked out at each call and fall back to empty texts, lists or zeros without a state.
 * Today's bills are different: refresh() reads them from the database and keeps finished rows in
 * m_latestBills, or the reason for a failure in m_problem, and the getters only hand these out.
 * The notice getters gather the facts and leave the wording to free functions of the same name,
 * which the leading :: selects over the members.
 */
#include "ui/home/homecontroller.h"

#include "models/money.h"
#include "models/orderstate.h"
#include "models/places.h"
#include "models/pricing.h"
#include "ui/common/storeddate.h"
#include "ui/common/storeguard.h"
#include "ui/home/homenotices.h"
#include "ui/order/ordertexts.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
// The running orders the home tab lists first: those waiting on the counter, then the rest.
constexpr std::array<const char*, 5> homeStateOrder{"ready", "billreq", "new", "cooking", "served"};

QVariantMap figure(const QString& caption, const QString& value, const char* tone) {
    return {{"caption", caption}, {"value", value}, {"tone", QLatin1String(tone)}};
}
} // namespace

QString HomeController::updateText() const {
    if (!m_state)
        return {};
    const auto notice = updateNoticeOf(*m_state);
    return notice ? ::updateText(*notice) : QString();
}

QString HomeController::download() const {
    const auto notice = m_state ? updateNoticeOf(*m_state) : std::nullopt;
    // Handed to the system as one web address, never through a command line.
    if (!notice || !isWebAddress(notice->url) ||
        !QDesktopServices::openUrl(QUrl(notice->url, QUrl::StrictMode)))
        return QStringLiteral("Could not open the download address");
    return {};
}

QString HomeController::backupText() const {
    if (!m_state || !m_state->backupWarning())
        return {};
    // No time here means that no backup has worked so far; the empty optional then selects the
    // "not worked yet" wording.
    const std::optional<qint64> last = m_state->lastBackup();
    return ::backupText(last ? std::optional(QDateTime::fromMSecsSinceEpoch(*last)) : std::nullopt);
}

QString HomeController::oldOrdersText() const {
    if (!m_state)
        return {};
    std::vector<qint64> places = m_state->oldOrders();
    if (places.empty())
        return {};
    // Sorted by place number, so the notice lists the labels in a steady order whatever order the
    // state returns.
    std::sort(places.begin(), places.end());
    QStringList labels;
    for (qint64 place : places)
        labels << placeLabel(place);
    return ::oldOrdersText(labels);
}

bool HomeController::showFigures() const {
    if (!m_state)
        return false;
    const auto& who = m_state->current();
    return !who || who->role == Role::Admin || who->role == Role::Manager ||
           who->role == Role::Cashier;
}

// A missing key counts as 0, just like a missing state, so the figures show zero amounts before
// the first bill of the day.
double HomeController::today(const char* key) const {
    return m_state ? m_state->today().value(QLatin1String(key), 0) : 0;
}

QVariantList HomeController::figures() const {
    QVariantList list{figure(QStringLiteral("Today's sales"), salesText(), "green"),
                      figure(QStringLiteral("Bills"), billsText(), "accent"),
                      figure(QStringLiteral("Cash"), inr(today("Cash")), "ink"),
                      figure(QStringLiteral("UPI"), inr(today("UPI")), "ink"),
                      figure(QStringLiteral("Card"), inr(today("Card")), "ink")};
    // This figure joins the row only when there is online money; the five before it stay even at
    // zero.
    if (today("Online") > 0)
        list << figure(QStringLiteral("To receive (Swiggy/Zomato)"), inr(today("Online")), "ink");
    return list;
}

QString HomeController::salesText() const {
    return inr(today("total"));
}

QString HomeController::billsText() const {
    return QString::number(static_cast<qint64>(today("count")));
}

QString HomeController::paymentsText() const {
    return QStringLiteral("Cash %1  ·  UPI %2  ·  Card %3")
        .arg(inr(today("Cash")), inr(today("UPI")), inr(today("Card")));
}

int HomeController::runningCount() const {
    if (!m_state)
        return 0;
    int n = 0;
    for (const auto& [state, count] : m_state->stateCounts())
        n += count;
    return n;
}

QVariantList HomeController::runningOrders() const {
    QVariantList list;
    if (!m_state)
        return list;
    // Read once, so the waiting times of the listed orders are measured from the same moment.
    const qint64 now = m_state->clock().nowMs();
    // The outer loop sets the priority and the row limit ends both loops, so the later states are
    // cut first. With 4 ready, 1 billreq and 3 new orders, the six rows hold one new order and no
    // cooking or served ones.
    for (const char* state : homeStateOrder) {
        for (qint64 place : m_state->ordersIn(QLatin1String(state))) {
            if (list.size() == listedRows)
                return list;
            const qint64 since = m_state->sinceOf(place);
            list << QVariantMap{{"place", place},
                                {"label", placeLabel(place)},
                                {"line", itemsText(m_state->totalsOf(place).itemCount) +
                                             QStringLiteral(" · ") + waited(since, now)},
                                {"old", m_state->isOldOrder(place)},
                                {"state", QLatin1String(state)},
                                {"stateLabel", stateLabel(QLatin1String(state))}};
        }
    }
    return list;
}

void HomeController::refresh() {
    // Cleared before the checks, so a hub client or a failed read ends with an empty list instead
    // of bills from an earlier refresh.
    m_latestBills.clear();
    m_problem.clear();
    if (!m_state || !showLatestBills())
        return;
    // Every change of the state redraws this tab, so a failed read must not reach the action
    // that made the change.
    std::vector<Row> bills;
    // The guarded step only fetches the rows. The list is built after it has succeeded, so a
    // failure leaves m_problem set and m_latestBills empty, never half a list.
    if (const Refusal failure = guardStore(QStringLiteral("Could not read today's bills"),
                                           [&] { bills = m_state->db().todayBills(); })) {
        m_problem = *failure;
        return;
    }
    for (const Row& r : bills) {
        if (m_latestBills.size() == listedRows)
            break;
        // Dates, amounts and places become display texts here, so latestBills() returns the same
        // snapshot until the next refresh. The voided column is a number, and 1 marks a voided
        // bill.
        m_latestBills << QVariantMap{
            {"id", r.value("id")},
            {"title", placeLabel(r.value("table_id").toLongLong()) + QStringLiteral(" · ") +
                          r.value("mode").toString()},
            {"voided", r.value("voided").toLongLong() == 1},
            {"time", storedDateText(r.value("created_at"), QStringLiteral("hh:mm AP"))},
            {"total", inr(r.value("total").toDouble())}};
    }
}
