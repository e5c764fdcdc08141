/*
 * Builds the menu list, one heading per shown category with its item rows, and passes a row's
 * stock switch back to the state. The list is worked out from m_state at each read and nothing is
 * cached, so it is as fresh as the state's own menu.
 */
#include "ui/menu/menumanagecontroller.h"

#include "models/money.h"
#include "ui/common/showntext.h"
#include "ui/common/storeguard.h"

QString menuRowTitle(const MenuItem& item) {
    return shownText(item.code ? QStringLiteral("%1 · %2").arg(*item.code).arg(item.name)
                               : item.name);
}

QString menuRowLine(const MenuItem& item) {
    QString line = inr(item.price);
    if (item.halfPrice)
        line += QStringLiteral(" · Half ") + inr(*item.halfPrice);
    return line + QStringLiteral(" · GST %1%").arg(item.gst);
}

bool MenuManageController::empty() const {
    return !m_state || m_state->menu().empty();
}

QString MenuManageController::unreadableText() const {
    const int n = m_state ? m_state->unreadableMenuItems() : 0;
    if (n == 0)
        return {};
    return n == 1 ? QStringLiteral("1 item could not be read")
                  : QStringLiteral("%1 items could not be read").arg(n);
}

// Hidden categories are left out with their items, as the order screen leaves them out.
QVariantList MenuManageController::sections() const {
    QVariantList list;
    if (!m_state || m_state->menu().empty())
        return list;
    // An item whose category matches none of these names appears under no heading, although
    // empty() still answers false because of it.
    const QStringList names = m_state->categories().mid(1); // without "All"
    for (const QString& name : names) {
        QVariantList items;
        for (const MenuItem& item : m_state->menu()) {
            if (item.category != name)
                continue;
            items << QVariantMap{{"id", item.id},
                                 {"title", menuRowTitle(item)},
                                 {"line", menuRowLine(item)},
                                 {"veg", item.veg},
                                 {"inStock", item.inStock}};
        }
        // Added even when items is empty, so a category without items keeps its heading.
        list << QVariantMap{{"title", name.toUpper()}, {"items", items}};
    }
    return list;
}

QString MenuManageController::setInStock(qint64 id, bool inStock) {
    if (!m_state)
        return {};
    const MenuItem* item = m_state->menuItem(id);
    // An unknown id or a switch already in that position writes nothing and answers the same empty
    // text as a success.
    if (!item || item->inStock == inStock)
        return {};
    const MenuItem copy = *item; // the state reloads its menu while it saves
    return guardStore(QStringLiteral("Could not change the stock"),
                      [&] { m_state->setInStock(copy, inStock); })
        .value_or(QString());
}
