/*
 * Maintains the category records and derives the name lists from them. Each change is written to
 * the store first, then the list is read back and listeners are notified, so m_categoryList
 * follows the store. Items refer to a category by name, not by id, so the lists also take in names
 * found only on items.
 */
#include "state/appstate.h"

#include <QSet>

// Judges the trimmed name, so callers must store it trimmed too. Skipping exceptId lets a category
// change only its letter case, "drinks" to "Drinks", without clashing with itself.
Refusal AppState::checkCategoryName(const QString& name, qint64 exceptId) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter a category name");
    if (trimmed.size() > 40)
        return QStringLiteral("The name is too long (40 letters at most)");
    const QString lower = trimmed.toLower();
    // categories() puts its own "All" entry first, so the word is reserved in any letter case.
    if (lower == QLatin1String("all"))
        return QStringLiteral("\"All\" is already used for the full list");
    for (const MenuCategory& c : m_categoryList)
        if (c.id != exceptId && c.name.toLower() == lower)
            return QStringLiteral("This category already exists");
    return std::nullopt;
}

Refusal AppState::addCategory(const QString& name) {
    if (auto refusal = checkCategoryName(name, -1))
        return refusal;
    m_db.insertCategory(name.trimmed());
    audit(QStringLiteral("Category added"), name.trimmed());
    setCategoryList(m_db.categories());
    notifyListeners();
    return std::nullopt;
}

Refusal AppState::renameCategory(const MenuCategory& category, const QString& name) {
    if (auto refusal = checkCategoryName(name, category.id))
        return refusal;
    m_db.renameCategory(category.id, name.trimmed());
    audit(QStringLiteral("Category renamed"),
          category.name + QStringLiteral(" to ") + name.trimmed());
    setCategoryList(m_db.categories());
    // Menu items carry the category's name, so they are read again after a rename.
    reloadMenu();
    notifyListeners();
    return std::nullopt;
}

void AppState::setCategoryHidden(const MenuCategory& category, bool hidden) {
    m_db.setCategoryHidden(category.id, hidden);
    audit(hidden ? QStringLiteral("Category hidden") : QStringLiteral("Category shown"),
          category.name);
    setCategoryList(m_db.categories());
    notifyListeners();
}

void AppState::reorderCategories(const std::vector<MenuCategory>& list) {
    std::vector<qint64> ids;
    for (const MenuCategory& c : list)
        ids.push_back(c.id);
    m_db.reorderCategories(ids);
    setCategoryList(m_db.categories());
    notifyListeners();
}

Refusal AppState::deleteCategory(const MenuCategory& category) {
    // Asked of the store because m_menu leaves out rows that could not be read.
    const int n = m_db.itemCountInCategory(category.name);
    if (n > 0)
        return QStringLiteral("Move its %1 item%2 to another category first")
            .arg(n)
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    m_db.deleteCategory(category.id);
    audit(QStringLiteral("Category deleted"), category.name);
    setCategoryList(m_db.categories());
    notifyListeners();
    return std::nullopt;
}

QStringList AppState::categories() const {
    QStringList names{QStringLiteral("All")};
    // Holds hidden names too; otherwise the items of a hidden category would bring its name back
    // in the second loop.
    QSet<QString> recorded;
    for (const MenuCategory& c : m_categoryList) {
        recorded.insert(c.name);
        if (!c.hidden && !names.contains(c.name))
            names << c.name;
    }
    // Items may name a category that has no record (made on another device, say).
    for (const MenuItem& m : m_menu)
        if (!recorded.contains(m.category) && !names.contains(m.category))
            names << m.category;
    return names;
}

// Hidden names are listed here, so checking the list itself for duplicates is enough.
QStringList AppState::allCategoryNames() const {
    QStringList names;
    for (const MenuCategory& c : m_categoryList)
        if (!names.contains(c.name))
            names << c.name;
    for (const MenuItem& m : m_menu)
        if (!names.contains(m.category))
            names << m.category;
    return names;
}

// Compares the exact letter case; a name without a record counts as visible.
bool AppState::isHiddenCategory(const QString& name) const {
    for (const MenuCategory& c : m_categoryList)
        if (c.name == name && c.hidden)
            return true;
    return false;
}
