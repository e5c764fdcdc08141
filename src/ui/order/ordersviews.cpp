/*
 * Turns the shared AppState into the lists and texts behind the state counts, the sheet of one
 * order kind, the orders board and the kitchen tickets. The getters compute their result from the
 * state at each call and keep no copy, and without a state the lists come back empty. A board card
 * carries its next state, taken from nextActionButton, in the form that advance accepts. Control
 * flows back only through advance and markReady, which both hand a place and a state text to
 * setOrderState.
 */
#include "ui/order/ordersviews.h"

#include "models/money.h"
#include "models/orderstate.h"
#include "models/places.h"
#include "models/pricing.h"
#include "ui/common/showntext.h"
#include "ui/order/ordertexts.h"

namespace {
// The first round adds nothing, while a count of 2 gives " · Round 2". The separator is part of
// the result, so callers append it directly to a label or subtitle.
QString roundText(const AppState& s, qint64 place) {
    const qint64 round = s.roundsOf(place);
    return round >= 2 ? QStringLiteral(" · Round %1").arg(round) : QString();
}
} // namespace

// The pair holds the button's label first and the state it leads to second. The steps form the
// chain cooking, ready, served, billreq, and the match is on the exact text, so an unknown state
// gets no button either.
std::optional<std::pair<QString, QString>> nextActionButton(const QString& state) {
    if (state == QLatin1String("cooking"))
        return std::pair{QStringLiteral("Ready"), QStringLiteral("ready")};
    if (state == QLatin1String("ready"))
        return std::pair{QStringLiteral("Served"), QStringLiteral("served")};
    if (state == QLatin1String("served"))
        return std::pair{QStringLiteral("Bill asked"), QStringLiteral("billreq")};
    return std::nullopt;
}

QVariantList StateCountsView::chips() const {
    QVariantList list;
    if (!m_state)
        return list;
    for (const auto& [state, count] : m_state->stateCounts())
        list << QVariantMap{{"state", state},
                            {"text", QStringLiteral("%1 %2").arg(stateLabel(state)).arg(count)}};
    return list;
}

QVariantList KindSheetView::rows() const {
    QVariantList list;
    // A kind without a number block becomes -1, which the check below turns into an empty list.
    const qint64 base = sourceBase(m_kind).value_or(-1);
    if (!m_state || base < 0)
        return list;
    std::vector<qint64> places;
    // runningPlaces mixes tables and all order kinds, so the range keeps just this kind's block,
    // with both end numbers included.
    for (qint64 place : m_state->runningPlaces())
        if (place >= base && place <= base + Place::tokensPerBlock)
            places.push_back(place);
    // Rows go by ascending place number, whatever order the state lists them in.
    std::sort(places.begin(), places.end());
    for (qint64 place : places) {
        const Totals t = m_state->totalsOf(place);
        list << QVariantMap{
            {"place", place},
            {"label", placeLabel(place) + QStringLiteral("  ·  ") + itemsText(t.itemCount)},
            {"stateLabel", stateLabel(m_state->stateOf(place))},
            {"total", inr(static_cast<double>(t.total))}};
    }
    return list;
}

QString KindSheetView::newText() const {
    if (!m_state)
        return {};
    // The refusal is asked for first, and its text replaces the label, so a token number is shown
    // only when one can be given out.
    if (const Refusal full = m_state->tokensRefusal(m_kind))
        return *full;
    return QStringLiteral("New %1 #%2").arg(m_kind).arg(m_state->nextToken(m_kind));
}

// Asks the same question as canStartNew, so both agree as long as the state has not changed in
// between.
qint64 KindSheetView::newOrderId() const {
    return m_state ? m_state->newOrderId(m_kind).value_or(0) : 0;
}

QVariantList OrdersBoardView::sections() const {
    QVariantList list;
    if (!m_state)
        return list;
    // One clock reading serves the whole list, so all cards measure their wait against the same
    // moment.
    const qint64 now = m_state->clock().nowMs();
    // A state without orders still gets its section, with "(0)" in the title and no cards.
    for (OrderState each : allOrderStates) {
        const QString state = orderStateText(each);
        QVariantList cards;
        const std::vector<qint64> places = m_state->ordersIn(state);
        for (qint64 place : places) {
            // The button depends on the state alone, so all cards of a section share it. Where
            // there is no next step, both action and nextState are empty strings.
            const auto action = nextActionButton(state);
            cards << QVariantMap{
                {"place", place},
                {"title", placeLabel(place)},
                {"subtitle", itemsText(m_state->totalsOf(place).itemCount) + QStringLiteral(" · ") +
                                 waited(m_state->sinceOf(place), now) + roundText(*m_state, place)},
                {"action", action ? action->first : QString()},
                {"nextState", action ? action->second : QString()}};
        }
        list << QVariantMap{
            {"state", state},
            {"title", QStringLiteral("%1 (%2)").arg(stateLabel(state)).arg(places.size())},
            {"cards", cards}};
    }
    return list;
}

// The state is passed on as given; the order of the steps comes from the card's nextState and is
// not worked out again here.
void OrdersBoardView::advance(qint64 place, const QString& state) {
    if (m_state)
        m_state->setOrderState(place, state);
}

QVariantList KitchenView::tickets() const {
    QVariantList list;
    if (!m_state)
        return list;
    const qint64 now = m_state->clock().nowMs();
    // The order of this array is the order of the tickets: all cooking orders come before the
    // first ready one.
    for (const char* state : {"cooking", "ready"}) {
        for (qint64 place : m_state->ordersIn(QLatin1String(state))) {
            QStringList lines;
            // A cart key encodes more than the item id, so the id is extracted for the menu lookup
            // and the full key goes to lineName. A key with no menu item behind it adds no line.
            for (const auto& [key, qty] : m_state->cartOf(place))
                if (const MenuItem* item = m_state->menuItem(cartKeyItemId(key)))
                    lines << QStringLiteral("%1 × %2").arg(qty).arg(
                        shownText(lineName(*item, key)));
            const qint64 since = m_state->sinceOf(place);
            list << QVariantMap{{"place", place},
                                {"header", placeLabel(place) + roundText(*m_state, place)},
                                {"waited", waited(since, now)},
                                {"urgency", ticketUrgency(QLatin1String(state), since, now)},
                                {"lines", lines},
                                {"ready", QLatin1String(state) == QLatin1String("ready")}};
        }
    }
    return list;
}

void KitchenView::markReady(qint64 place) {
    if (m_state)
        m_state->setOrderState(place, QStringLiteral("ready"));
}
