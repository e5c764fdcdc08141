/*
 * Holds the menu in memory and searches it by code or name. setMenuItems() replaces the items and
 * builds lower-case search names beside them, and searchItems() reads both lists by the same
 * index, so neither may change without the other. reloadMenu() fills them from the store.
 */
#include "state/appstate.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSet>

void AppState::reloadMenu() {
    // A client shows the main device's menu: its own items' ids would mean other dishes there.
    // Its own menu returns when it stops following.
    if (isHubClient())
        return;
    Db::MenuRead read = m_db.readMenu();
    m_unreadableItems = read.unreadable;
    setMenuItems(std::move(read.items));
}

void AppState::setCategoryList(std::vector<MenuCategory> categories) {
    m_categoryList = std::move(categories);
    // The revision goes up with every change of categories or items, so a holder of an older
    // number can tell that the menu is different.
    ++m_menuRevision;
}

void AppState::setMenuItems(std::vector<MenuItem> items) {
    m_menu = std::move(items);
    ++m_menuRevision;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    m_searchNames.clear();
    m_searchNames.reserve(m_menu.size());
    for (const MenuItem& m : m_menu) {
        SearchName n;
        n.lower = m.name.toLower();
        n.words = n.lower.split(spaces, Qt::SkipEmptyParts);
        n.code = m.code ? QString::number(*m.code) : QString();
        m_searchNames.push_back(std::move(n));
    }
}

std::vector<MenuItem> AppState::searchItems(const QString& text) const {
    const QString q = text.trimmed().toLower();
    if (q.isEmpty())
        return {};
    const bool digits =
        std::all_of(q.begin(), q.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    QSet<QString> hidden;
    for (const MenuCategory& c : m_categoryList)
        if (c.hidden)
            hidden.insert(c.name);

    // The pointers refer into m_menu, which stays unchanged during this search; items are copied
    // only after sorting.
    std::vector<std::pair<int, const MenuItem*>> found;
    for (std::size_t i = 0; i < m_menu.size(); ++i) {
        const MenuItem& item = m_menu[i];
        const SearchName& n = m_searchNames[i];
        // A lower rank is better and 99 means no match. For "12", code 12 ranks 0, code 120 ranks
        // 1 and a name starting with 12 ranks 2.
        int rank = 99;
        if (digits && !n.code.isEmpty() && n.code == q)
            rank = 0;
        else if (digits && !n.code.isEmpty() && n.code.startsWith(q))
            rank = 1;
        else if (n.lower.startsWith(q))
            rank = 2;
        else if (std::any_of(n.words.begin(), n.words.end(),
                             [&](const QString& w) { return w.startsWith(q); }))
            rank = 3;
        else if (n.lower.contains(q))
            rank = 4;
        // Worst match in stock is 4 and best match out of stock is 10, so sold-out items come
        // last. A non-match grows to 109 and still fails the test below.
        if (!item.inStock)
            rank += 10;
        if (rank <= 98 && !hidden.contains(item.category))
            found.emplace_back(rank, &item);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
    });
    std::vector<MenuItem> items;
    items.reserve(found.size());
    for (const auto& [rank, item] : found)
        items.push_back(*item);
    return items;
}
