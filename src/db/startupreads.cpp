/*
 * Reads stored rows into the program's own types: menu, categories, staff, open carts and today's
 * takings. Rows marked deleted are left out. Menu items and carts that cannot be read are skipped
 * with a warning, so one bad row does not block the rest.
 */
#include "db/db.h"
#include "models/datetimetext.h"

#include <QDebug>

std::vector<MenuItem> Db::menuItems() {
    return readMenu().items;
}

Db::MenuRead Db::readMenu() {
    MenuRead menu;
    for (const Row& row : rows("SELECT * FROM menu_items WHERE deleted = 0 ORDER BY id")) {
        // The try sits inside the loop, so a bad item is counted in unreadable and the next one is
        // still read.
        try {
            menu.items.push_back(MenuItem::fromMap(row));
        } catch (const RecordError& e) {
            ++menu.unreadable;
            qWarning().noquote() << "Skipping menu item" << row.value("id").toLongLong() << ":"
                                 << e.what();
        }
    }
    return menu;
}

std::vector<MenuCategory> Db::categories() {
    std::vector<MenuCategory> list;
    // id decides the order among categories with the same sort value.
    for (const Row& row : rows("SELECT * FROM categories WHERE deleted = 0 ORDER BY sort, id"))
        list.push_back(MenuCategory::fromMap(row));
    return list;
}

std::vector<Staff> Db::staff() {
    std::vector<Staff> list;
    for (const Row& row : rows("SELECT * FROM staff WHERE deleted = 0 ORDER BY id"))
        list.push_back(Staff::fromMap(row));
    return list;
}

Carts Db::loadCarts() {
    Carts carts;
    for (const Row& row : rows("SELECT table_id, json FROM carts ORDER BY table_id")) {
        const qint64 place = row.value("table_id").toLongLong();
        Cart cart = cartFromJson(row.value("json").toString());
        // An empty cart can mean a stored "{}" or text that could not be read; only the second is
        // worth a warning. The row itself stays in the table either way.
        if (cart.empty()) {
            if (row.value("json").toString().trimmed() != QLatin1String("{}"))
                qWarning() << "Skipping the stored order of place" << place
                           << "that cannot be read";
            continue;
        }
        carts.set(place, std::move(cart));
    }
    return carts;
}

Takings Db::todaySummary() {
    // Starting entries at 0 keep these keys present on a day without bills.
    Takings today{{"total", 0}, {"count", 0}, {"Cash", 0}, {"UPI", 0}, {"Card", 0}, {"Online", 0}};
    // The day starts at local midnight by m_clock, in the same text form as created_at, so the
    // comparison in SQL works on plain text.
    const QString midnight = startOfDayText(toLocalDateTime(m_clock.now()).date());
    for (const Row& row : rows("SELECT mode, COUNT(*) c, SUM(total) t FROM bills "
                               "WHERE created_at >= ? AND voided = 0 GROUP BY mode",
                               {midnight})) {
        // A NULL total reads as 0.
        addTakings(today, row.value("mode").toString(), row.value("t").toDouble(),
                   row.value("c").toDouble());
    }
    return today;
}
