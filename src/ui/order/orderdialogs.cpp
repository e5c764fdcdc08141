/*
 * Holds the choices made in three order dialogs until they are confirmed, then hands them to
 * AppState. ItemOptions packs the portion and add-ons into one cart key, DiscountEditor checks the
 * typed figure, and MoveChoices lists the target tables and words the outcome. Refusals by the
 * order's rules come back from AppState as a Refusal, where an empty one means success.
 */
#include "ui/order/orderdialogs.h"

#include "models/money.h"
#include "models/places.h"
#include "models/pricing.h"
#include "ui/common/storeguard.h"

#include <cmath>

ItemOptions::ItemOptions(QObject* parent) : StateView(parent) {}

const MenuItem* ItemOptions::item() const {
    return m_state ? m_state->menuItem(m_itemId) : nullptr;
}

void ItemOptions::setItemId(qint64 id) {
    // There is no early return for an unchanged id: opening the same dish again must also start
    // from a full portion with no add-ons.
    m_itemId = id;
    m_half = false;
    m_mask = 0;
    emit changed();
}

QString ItemOptions::title() const {
    return item() ? item()->name : QString();
}

bool ItemOptions::hasHalf() const {
    return item() && item()->halfPrice;
}

QString ItemOptions::fullText() const {
    return item() ? QStringLiteral("Full ") + inr(item()->price) : QString();
}

QString ItemOptions::halfText() const {
    return hasHalf() ? QStringLiteral("Half ") + inr(*item()->halfPrice) : QString();
}

QVariantList ItemOptions::addons() const {
    QVariantList list;
    if (!item())
        return list;
    const std::vector<Addon>& addons = item()->addons;
    for (std::size_t i = 0; i < addons.size(); ++i)
        list << QVariantMap{
            {"name", addons[i].n},
            {"price",
             addons[i].p > 0 ? QStringLiteral("+") + inr(addons[i].p) : QStringLiteral("free")},
            {"checked", (m_mask >> i & 1) != 0},
        };
    return list;
}

qint64 ItemOptions::key() const {
    // The half flag counts only if the dish has a half price at the moment the key is made. Each
    // add-on is one bit by its position in the list: the first and third ticked give 1 + 4 = 5.
    return cartKey(m_itemId, m_mask, m_half && hasHalf());
}

QString ItemOptions::addText() const {
    // Priced by the very key that add() puts in the cart, so the button and the order line agree.
    return item() ? QStringLiteral("Add ") + inr(unitPrice(*item(), key())) : QString();
}

void ItemOptions::toggle(int addon) {
    if (!item() || addon < 0 || addon >= static_cast<int>(item()->addons.size()))
        return;
    // Flips one bit: with mask 5, toggling add-on 2 leaves 1. The 1 is widened first, as shifting
    // a plain int would run out of bits sooner than the mask does.
    m_mask ^= qint64(1) << addon;
    emit changed();
}

void ItemOptions::add() {
    if (item() && m_state->canTransact())
        m_state->change(m_place, key(), +1);
}

DiscountEditor::DiscountEditor(QObject* parent) : StateView(parent) {}

void DiscountEditor::setPlace(qint64 place) {
    m_place = place;
    reset();
}

void DiscountEditor::reset() {
    const std::optional<Discount> d = m_state ? m_state->discountOf(m_place) : std::nullopt;
    // Without a discount the editor starts on percent with an empty field.
    m_percent = !d || d->percent;
    m_text = d ? plainReal(d->value) : QString();
    emit changed();
}

QString DiscountEditor::fieldLabel() const {
    return m_percent ? QStringLiteral("Percent (0 to 100)") : QStringLiteral("Amount in rupees");
}

bool DiscountEditor::hasDiscount() const {
    return m_state && m_state->discountOf(m_place).has_value();
}

bool DiscountEditor::apply() {
    bool ok = false;
    const double value = m_text.trimmed().toDouble(&ok);
    if (!m_state || !ok || !std::isfinite(value) || value <= 0 || (m_percent && value > 100))
        return false;
    // A role without the right is refused by the order's own rules: nothing changes.
    return !m_state->setDiscount(m_place, Discount{m_percent, value});
}

void DiscountEditor::remove() {
    if (m_state)
        m_state->setDiscount(m_place, std::nullopt);
}

MoveChoices::MoveChoices(QObject* parent) : StateView(parent) {}

QString MoveChoices::title() const {
    return QStringLiteral("Move %1 to").arg(placeLabel(m_place).toLower());
}

QVariantList MoveChoices::tables() const {
    QVariantList list;
    if (!m_state)
        return list;
    for (qint64 n = 1; n <= m_state->tableCount(); ++n) {
        // The order's own table is no target.
        if (n == m_place)
            continue;
        const bool running = m_state->statusOf(n) == QLatin1String("running");
        list << QVariantMap{
            {"table", n},
            {"text", QStringLiteral("T%1 · %2").arg(n).arg(running ? "merge" : "free")},
            {"running", running},
        };
    }
    return list;
}

void MoveChoices::reset() {
    m_error.clear();
    emit changed();
}

QString MoveChoices::moveTo(qint64 table) {
    if (!m_state || !m_state->canTransact())
        return {};
    CommandResult moved;
    const Refusal failure = guardStore(QStringLiteral("Could not move the order"),
                                       [&] { moved = m_state->moveOrder(m_place, table); });
    // A store failure comes first: moved may then still hold its defaults and says nothing about
    // the move. Either reason is kept in m_error, and the empty result tells the caller that no
    // move was reported.
    if (const Refusal refusal = failure ? failure : moved.refusal) {
        m_error = *refusal;
        emit changed();
        return {};
    }
    m_error.clear();
    return moved.merged ? QStringLiteral("Merged into Table %1").arg(table)
                        : QStringLiteral("Moved to Table %1").arg(table);
}
