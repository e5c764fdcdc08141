/*
 * Turns one order held by AppState into the texts, flags and rows that the order screen binds to,
 * and turns its taps and keys into calls or signals. It keeps only the place, the chosen category,
 * the search text and the highlight; the rest is worked out at each read. changed() ties it
 * together: the setters emit it, and updateModels() then refills both list models. Dishes pass
 * from visibleItems() to items(), and the highlight is an index into that list. For keys,
 * keyAction() decides and keyPressed() emits.
 */
#include "ui/order/ordercontroller.h"

#include "models/money.h"
#include "models/orderstate.h"
#include "models/paymode.h"
#include "models/places.h"
#include "models/pricing.h"
#include "state/roles.h"
#include "ui/common/showntext.h"
#include "ui/order/ordersviews.h"
#include "ui/order/ordertexts.h"

#include <QFile>

OrderController::OrderController(QObject* parent) : StateView(parent) {
    // The models hold copies of the rows, so they must be refilled at each changed(); the plain
    // properties are simply read again.
    connect(this, &StateView::changed, this, &OrderController::updateModels);
}

void OrderController::updateModels() {
    m_itemsModel.setItems(items());
    m_linesModel.setItems(lines());
}

void OrderController::setPlace(qint64 place) {
    if (place == m_place)
        return;
    m_place = place;
    emit changed();
}

QString OrderController::title() const {
    return placeLabel(m_place);
}

QString OrderController::orderState() const {
    return m_state ? m_state->stateOf(m_place) : QString();
}

QString OrderController::stateLabelText() const {
    return stateLabel(orderState());
}

QString OrderController::nextAction() const {
    // The pair holds the button's text first and the state it leads to second. An order without
    // items offers no step at all.
    const auto action = hasItems() ? nextActionButton(orderState()) : std::nullopt;
    return action ? action->first : QString();
}

void OrderController::advance() {
    // The action is worked out again from the present state, not from what the button showed. No
    // null check is needed for m_state, since hasItems() is false without one.
    if (const auto action = hasItems() ? nextActionButton(orderState()) : std::nullopt)
        m_state->setOrderState(m_place, action->second);
}

bool OrderController::hasItems() const {
    return m_state && m_state->totalsOf(m_place).itemCount > 0;
}

// Only the right to take payment is tested here, not whether there is anything to pay; keyAction()
// adds hasItems(). canDiscount() includes both tests itself.
bool OrderController::canPay() const {
    return m_state && m_state->current() && may(m_state->current()->role, Capability::TakePayment);
}

bool OrderController::canDiscount() const {
    return m_state && m_state->current() &&
           may(m_state->current()->role, Capability::GiveDiscount) && hasItems();
}

bool OrderController::canTransact() const {
    return m_state && m_state->canTransact();
}

bool OrderController::isDelivery() const {
    return sourceOf(m_place) == QLatin1String("Delivery"); // the block and the older single order
}

QString OrderController::platform() const {
    return platformOf(m_place).value_or(QString());
}

QString OrderController::onlineMode() const {
    return QStringLiteral("Online (%1)").arg(platform());
}

// On a phone the pay buttons sit beside Hold, and a payment sent to the main device cannot be
// taken back from here: one tap asks first. The counter keeps its one key.
QString OrderController::payQuestion(const QString& mode) const {
    if (!m_state || !m_state->isHubClient())
        return {};
    const std::optional<PayMode> parsed = parsePayMode(mode);
    // The refusal is tested before asking, so that nobody confirms a payment that would then be
    // turned down.
    if (!parsed || m_state->paymentRefusal(m_place, *parsed))
        return {};
    return QStringLiteral("Take %1 by %2?").arg(totalText(), mode);
}

bool OrderController::hasCustomer() const {
    return m_state && !m_state->customerOf(m_place).isEmpty();
}

QString OrderController::customerLine() const {
    if (!hasCustomer())
        return {};
    const Customer& c = m_state->customerOf(m_place);
    // The two-argument arg() fills both markers in one pass, so a "%1" typed into a name is not
    // replaced by the phone. trimmed() drops the space left at the end when there is no phone.
    return shownText(QStringLiteral("Customer: %1 %2").arg(c.name, c.phone).trimmed());
}

QString OrderController::statusText() const {
    const auto line = m_state ? m_state->statusLine() : std::nullopt;
    return line ? line->text : QString();
}

bool OrderController::statusIsError() const {
    const auto line = m_state ? m_state->statusLine() : std::nullopt;
    return line && line->isError;
}

QStringList OrderController::categories() const {
    return m_state ? m_state->categories() : QStringList{QStringLiteral("All")};
}

// A chosen category that has gone (hidden, renamed, deleted) falls back to "All".
QString OrderController::category() const {
    return categories().contains(m_category) ? m_category : QStringLiteral("All");
}

void OrderController::setCategory(const QString& category) {
    // Compared with the stored choice, not with category(). A category that has gone stays in
    // m_category, so the choice comes back if the category does.
    if (category == m_category)
        return;
    m_category = category;
    emit changed();
}

void OrderController::setSearch(const QString& text) {
    if (text == m_search)
        return;
    m_search = text;
    // The old index pointed into other results, so a new search starts again at its first dish.
    m_highlighted = 0;
    emit changed();
}

std::vector<MenuItem> OrderController::visibleItems() const {
    if (!m_state)
        return {};
    // A search overrides the category chip: searchItems() alone decides what is listed. Text of
    // blanks only counts as no search.
    if (!m_search.trimmed().isEmpty())
        return m_state->searchItems(m_search);
    std::vector<MenuItem> items;
    const QString chosen = category();
    // "All" leaves out the hidden categories, so it is not simply the whole menu. A named category
    // is matched exactly.
    for (const MenuItem& m : m_state->menu())
        if (chosen == QLatin1String("All") ? !m_state->isHiddenCategory(m.category)
                                           : m.category == chosen)
            items.push_back(m);
    return items;
}

QVariantList OrderController::items() const {
    QVariantList list;
    if (!m_state)
        return list;
    const std::vector<MenuItem> items = visibleItems();
    const bool searching = !m_search.trimmed().isEmpty();
    // The list may have shrunk since the highlight was set: index 5 with three dishes left becomes
    // 2. The empty case is split off because std::clamp needs its lower bound not to exceed its
    // upper one.
    const int highlight =
        items.empty() ? -1 : std::clamp(m_highlighted, 0, static_cast<int>(items.size()) - 1);
    const Cart& cart = m_state->cartOf(m_place);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const MenuItem& m = items[static_cast<std::size_t>(i)];
        // Both keys carry an add-on mask of 0, so qty and halfCount count plain portions only. The
        // same dish with add-ons has other keys and shows up in lines(), not on these counts.
        const qint64 full = cartKey(m.id, 0, false);
        const qint64 half = cartKey(m.id, 0, true);
        // A path whose file is gone yields an empty image; letter and tone are supplied for each
        // dish regardless. The tone is the id modulo 6, so it stays the same for a dish: id 14
        // gives 2.
        const bool photo = m.image && QFile::exists(*m.image);
        list << QVariantMap{
            {"id", m.id},
            {"key", full},
            {"title",
             shownText(m.code ? QStringLiteral("%1 · %2").arg(*m.code).arg(m.name) : m.name)},
            {"price", inr(m.price)},
            {"inStock", m.inStock},
            {"veg", m.veg},
            {"letter", m.name.left(1).toUpper()},
            {"tone", static_cast<int>(m.id % 6)},
            {"image", photo ? QUrl::fromLocalFile(*m.image).toString() : QString()},
            {"half", m.halfPrice ? inr(*m.halfPrice) : QString()},
            {"halfKey", half},
            {"halfCount", cart.value(half, 0)},
            {"hasOptions", !m.addons.empty()},
            {"qty", cart.value(full, 0)},
            {"highlighted", searching && i == highlight},
        };
    }
    return list;
}

QVariantList OrderController::lines() const {
    QVariantList list;
    if (!m_state)
        return list;
    // Whether GST applies is settled by the place and the settings, once for the whole order.
    // Where it does not, each line shows 0% whatever rate its dish carries.
    const bool gst = chargesGst(m_place, m_state->settings());
    for (const auto& [key, qty] : m_state->cartOf(m_place)) {
        const MenuItem* item = m_state->menuItem(cartKeyItemId(key));
        // A key whose dish the menu does not find gives no row, as there is neither a name nor a
        // price to show.
        if (!item)
            continue;
        // The price comes from the key as well as the dish, because the key holds the portion and
        // the add-ons. Two keys of one dish can therefore show different unit prices.
        const double unit = unitPrice(*item, key);
        const QString name = shownText(lineName(*item, key));
        list << QVariantMap{
            {"key", key},
            {"name", name},
            {"codeName", item->code ? QStringLiteral("%1 · %2").arg(*item->code).arg(name) : name},
            {"detail",
             QStringLiteral("%1 each · %2").arg(inr(unit), inr(unit * static_cast<double>(qty)))},
            {"gstDetail", QStringLiteral("%1 · GST %2%").arg(inr(unit)).arg(gst ? item->gst : 0)},
            {"qty", qty},
        };
    }
    return list;
}

QVariantList OrderController::totalRows() const {
    QVariantList rows;
    if (!m_state)
        return rows;
    const Totals t = m_state->totalsOf(m_place);
    auto row = [&](const QString& label, const QString& value, bool strong = false) {
        rows << QVariantMap{{"label", label}, {"value", value}, {"strong", strong}};
    };
    row(QStringLiteral("Subtotal"), inr(t.sub));
    // The discount is held as a positive amount, and the minus sign is added for display. This row
    // and the service charge appear only above zero, while tax and round off are shown even at
    // zero.
    if (t.discount > 0)
        row(QStringLiteral("Discount"), QStringLiteral("-") + inr(t.discount));
    row(QStringLiteral("CGST + SGST"), inr(t.tax));
    if (t.service > 0)
        row(QStringLiteral("Service charge"), inr(t.service));
    row(QStringLiteral("Round off"), groupedMoney(t.round));
    row(QStringLiteral("Total"), inr(static_cast<double>(t.total)), true);
    return rows;
}

QString OrderController::itemCountText() const {
    const qint64 n = m_state ? m_state->totalsOf(m_place).itemCount : 0;
    return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
}

QString OrderController::summaryText() const {
    return itemCountText() + QStringLiteral(" in order");
}

QString OrderController::totalText() const {
    return inr(m_state ? static_cast<double>(m_state->totalsOf(m_place).total) : 0.0);
}

QString OrderController::discountButtonText() const {
    return m_state && m_state->totalsOf(m_place).discount > 0 ? QStringLiteral("Change discount")
                                                              : QStringLiteral("Add discount");
}

QString OrderController::commandNote() const {
    return m_state ? m_state->live().commandNote(m_place) : QString();
}

bool OrderController::commandRefused() const {
    // A refusal is recognised by the opening words of the note, so the text made by commandNote()
    // and this prefix must change together.
    return commandNote().startsWith(QLatin1String("Not done"));
}

void OrderController::add(qint64 key) {
    if (m_state && canTransact())
        m_state->change(m_place, key, +1);
}

bool OrderController::remove(qint64 key) {
    // True although nothing was removed: false would make the screen open the cancel-sent dialog,
    // which is no use while orders cannot be changed here.
    if (!m_state || !canTransact())
        return true;
    // Only units not yet sent can be taken off. With three in the cart and two sent, one tap
    // leaves two; the next finds 2 >= 2 and returns false.
    if (m_state->sentQty(m_place, key) >= m_state->cartOf(m_place).value(key, 0))
        return false;
    m_state->change(m_place, key, -1);
    return true;
}

bool OrderController::moveHighlight(int step) {
    if (m_search.trimmed().isEmpty())
        return false;
    const int count = static_cast<int>(visibleItems().size());
    if (count == 0)
        return false;
    // Wraps at both ends. The inner sum is needed because % keeps the sign in C++: from 0 with
    // step -1 and five dishes, -1 % 5 is -1, plus 5 is 4, the last dish.
    m_highlighted = ((m_highlighted + step) % count + count) % count;
    emit changed();
    return true;
}

bool OrderController::enterSearch() {
    if (!m_state)
        return false;
    const std::vector<MenuItem> results = m_state->searchItems(m_search);
    if (results.empty())
        return false;
    // The same clamp as in items(), so Enter takes the dish that is shown highlighted. It is
    // picked before the search is cleared, because setSearch() puts the highlight back to 0.
    const MenuItem item = results[static_cast<std::size_t>(
        std::clamp(m_highlighted, 0, static_cast<int>(results.size()) - 1))];
    // The search text stays, so that another dish can be picked from the same results.
    if (!item.inStock) {
        emit message(QStringLiteral("%1 is out of stock").arg(shownText(item.name)), 2);
        return false;
    }
    setSearch(QString());
    // A dish with add-ons goes to its dialog and is not added yet, hence false.
    if (!item.addons.empty()) {
        emit optionsRequested(item.id);
        return false;
    }
    // Enter adds one plain full portion, even when the dish also has a half price.
    add(cartKey(item.id, 0, false));
    return true;
}

OrderKeyAction OrderController::keyAction(int key, int modifiers) const {
    const bool platformOrder = !platform().isEmpty();
    // While orders cannot be taken here, only the keys that change nothing act.
    if (!canTransact() && key != Qt::Key_F1 && key != Qt::Key_Slash && key != Qt::Key_F &&
        key != Qt::Key_Escape)
        return {};
    const bool payable = hasItems() && canPay();
    const auto only = [](OrderKey k) { return OrderKeyAction{k, QString()}; };
    switch (key) {
    case Qt::Key_F1:
        return only(OrderKey::Help);
    case Qt::Key_F2:
        if (!payable)
            return {};
        // A delivery-app order is paid through its platform, so F2 gives the online mode there,
        // and F3 and F4 ask for nothing.
        return {OrderKey::Pay, platformOrder ? onlineMode() : QStringLiteral("Cash")};
    case Qt::Key_F3:
        return payable && !platformOrder ? OrderKeyAction{OrderKey::Pay, QStringLiteral("UPI")}
                                         : OrderKeyAction{};
    case Qt::Key_F4:
        return payable && !platformOrder ? OrderKeyAction{OrderKey::Pay, QStringLiteral("Card")}
                                         : OrderKeyAction{};
    case Qt::Key_F6:
        return hasItems() && isTable() ? only(OrderKey::Move) : OrderKeyAction{};
    case Qt::Key_F8:
        return hasItems() ? only(OrderKey::Hold) : OrderKeyAction{};
    case Qt::Key_F9:
        return only(OrderKey::Customer);
    case Qt::Key_F10:
        return canDiscount() ? only(OrderKey::Discount) : OrderKeyAction{};
    case Qt::Key_Slash:
        return only(OrderKey::Search);
    case Qt::Key_F:
        // A bare F must give None, or typing the letter would jump to the search.
        return modifiers & Qt::ControlModifier ? only(OrderKey::Search) : OrderKeyAction{};
    case Qt::Key_Escape:
        return only(OrderKey::Back);
    default:
        return {};
    }
}

bool OrderController::keyPressed(int key, int modifiers) {
    const OrderKeyAction action = keyAction(key, modifiers);
    // The switch names each OrderKey and has no default. A key added to the enum needs its own
    // case here, or it would return true with nothing emitted.
    switch (action.key) {
    case OrderKey::None:
        return false;
    case OrderKey::Help:
        emit helpRequested();
        break;
    case OrderKey::Pay:
        emit payRequested(action.payMode);
        break;
    case OrderKey::Move:
        emit moveRequested();
        break;
    case OrderKey::Hold:
        emit holdRequested();
        break;
    case OrderKey::Customer:
        emit customerRequested();
        break;
    case OrderKey::Discount:
        emit discountRequested();
        break;
    case OrderKey::Search:
        emit searchRequested();
        break;
    case OrderKey::Back:
        emit backRequested();
        break;
    }
    return true;
}
