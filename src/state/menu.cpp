/*
 * Changes the menu and answers questions about its codes. Each edit is written to the database
 * first, then audited, and then the menu in memory is reloaded and listeners are told. Deleting an
 * item also takes it out of the open orders, which may end some of them. Pointers and references
 * into the menu must not be used after a reload.
 */
#include "models/money.h"
#include "models/pricing.h"
#include "state/appstate.h"
#include "state/photo.h"

#include <QFile>
#include <QSet>

namespace {
// The small JPEG that travels with the item, from the photo on this device.
std::optional<QString> photoCopy(const MenuItem& item, const MenuItem* old) {
    if (!item.image)
        return std::nullopt;
    // The path stands for the content: with the same path the stored copy is reused and the file
    // is not read again.
    if (old && old->image == item.image && old->imageB64 && !old->imageB64->isEmpty())
        return old->imageB64;
    // The photo file may be absent on this device, so an existing copy is kept rather than lost.
    if (!QFile::exists(*item.image))
        return old ? old->imageB64 : std::nullopt;
    return photoFileBase64(*item.image);
}
} // namespace

const MenuItem* AppState::menuItem(qint64 id) const {
    return findMenuItem(m_menu, id);
}

void AppState::saveItem(const MenuItem& item, bool isNew) {
    // Copied by value so the old price and stock can still be compared after the write.
    const std::optional<MenuItem> old =
        isNew || !menuItem(item.id) ? std::nullopt : std::optional<MenuItem>(*menuItem(item.id));
    MenuItem stored = item;
    stored.imageB64 = photoCopy(item, old ? &*old : nullptr);
    if (isNew) {
        m_db.insertItem(stored);
        audit(QStringLiteral("Menu item added"),
              stored.name + QStringLiteral(" Rs ") + plainReal(stored.price));
    } else {
        m_db.updateItem(stored);
        // One edit gives at most one of these entries; a price change goes before a stock change.
        if (old && old->price != stored.price)
            audit(QStringLiteral("Price changed"),
                  QStringLiteral("%1: Rs %2 to Rs %3")
                      .arg(stored.name, plainReal(old->price), plainReal(stored.price)));
        else if (old && old->inStock != stored.inStock)
            audit(QStringLiteral("Stock switch"),
                  stored.name + QStringLiteral(": ") +
                      (stored.inStock ? QStringLiteral("available")
                                      : QStringLiteral("out of stock")));
    }
    reloadMenu();
    notifyListeners();
}

void AppState::setInStock(const MenuItem& item, bool inStock) {
    saveItem(item.copyWith(inStock), false);
}

void AppState::deleteItem(const MenuItem& item) {
    // The caller may pass an element of menu(), which the reload below replaces.
    const qint64 id = item.id;
    const QString name = item.name;
    m_db.deleteItem(id);
    audit(QStringLiteral("Menu item deleted"), name);
    reloadMenu();

    // Open orders lose the item; bills already made keep their lines. An order left with
    // nothing has ended.
    for (qint64 place : runningPlaces()) {
        OpenOrder& order = *m_orders.find(Place(place));
        Cart kept;
        // Several cart keys can belong to one item, so the item id within the key is compared, not
        // the key itself.
        for (const auto& [key, qty] : order.cart)
            if (cartKeyItemId(key) != id)
                kept.set(key, qty);
        // An equal size means no line was removed, and the order needs no write.
        if (kept.size() == order.cart.size())
            continue;
        order.cart = std::move(kept);
        storeCart(place);
        endIfEmpty(place);
    }
    notifyListeners();
}

qint64 AppState::nextFreeCode() const {
    QSet<qint64> used;
    for (const MenuItem& m : m_menu)
        if (m.code)
            used.insert(*m.code);
    // The lowest gap is taken: with 1, 2 and 4 in use the result is 3.
    qint64 code = 1;
    while (used.contains(code))
        ++code;
    return code;
}

std::optional<MenuItem> AppState::itemWithCode(qint64 code, qint64 exceptId) const {
    // exceptId lets an item being edited keep its own code. Items without a code never match.
    for (const MenuItem& m : m_menu)
        if (m.code == code && m.id != exceptId)
            return m;
    return std::nullopt;
}
