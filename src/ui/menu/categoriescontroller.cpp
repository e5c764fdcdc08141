/*
 * Lists the menu categories with their item counts and carries out the changes made to them. Each
 * change looks up the category by id in the state's present list, then runs the state's method
 * inside guardStore(), whose refusal text becomes the return value. An empty return means the
 * change was done or there was nothing to do, such as an id that is gone.
 */
#include "ui/menu/categoriescontroller.h"

#include "ui/common/showntext.h"
#include "ui/common/storeguard.h"

QString categoryLine(int items, bool hidden) {
    return QStringLiteral("%1 item%2%3")
        .arg(items)
        .arg(items == 1 ? QString() : QStringLiteral("s"))
        .arg(hidden ? QStringLiteral(" · hidden") : QString());
}

namespace {
// Returns a copy, so the category handed to a change stays valid even if the state rebuilds its
// list meanwhile.
std::optional<MenuCategory> categoryWithId(const AppState& state, qint64 id) {
    for (const MenuCategory& c : state.categoryList())
        if (c.id == id)
            return c;
    return std::nullopt;
}
} // namespace

bool CategoriesController::empty() const {
    return !m_state || m_state->categoryList().empty();
}

QVariantList CategoriesController::rows() const {
    QVariantList list;
    if (!m_state)
        return list;
    // Items name their category by text, so they are counted by name in one pass over the menu; a
    // category without items gets 0.
    QHash<QString, int> counts;
    for (const MenuItem& item : m_state->menu())
        ++counts[item.category];
    for (const MenuCategory& c : m_state->categoryList())
        list << QVariantMap{{"id", c.id},
                            {"name", shownText(c.name)},
                            {"line", categoryLine(counts.value(c.name), c.hidden)},
                            {"hidden", c.hidden},
                            {"tooltip", c.hidden ? QStringLiteral("Show while billing")
                                                 : QStringLiteral("Hide while billing")}};
    return list;
}

QString CategoriesController::setShown(qint64 id, bool shown) {
    if (!m_state)
        return {};
    const auto c = categoryWithId(*m_state, id);
    // hidden and shown are opposites, so unequal values mean the switch already matches: hidden
    // false with shown true stores nothing.
    if (!c || c->hidden != shown)
        return {};
    return guardStore(shown ? QStringLiteral("Could not show the category")
                            : QStringLiteral("Could not hide the category"),
                      [&] { m_state->setCategoryHidden(*c, !shown); })
        .value_or(QString());
}

QString CategoriesController::saveName(qint64 id, const QString& name) {
    if (!m_state)
        return {};
    if (id == 0)
        return guardStore(QStringLiteral("Could not add the category"),
                          [&] { return m_state->addCategory(name); })
            .value_or(QString());
    const auto c = categoryWithId(*m_state, id);
    if (!c)
        return {};
    return guardStore(QStringLiteral("Could not rename the category"),
                      [&] { return m_state->renameCategory(*c, name); })
        .value_or(QString());
}

QString CategoriesController::remove(qint64 id) {
    if (!m_state)
        return {};
    const auto c = categoryWithId(*m_state, id);
    if (!c)
        return {};
    return guardStore(QStringLiteral("Could not delete the category"),
                      [&] { return m_state->deleteCategory(*c); })
        .value_or(QString());
}

QString CategoriesController::move(int from, int to) {
    if (!m_state)
        return {};
    // Works on a copy, so the state's own list is not touched by the reshuffle if storing fails.
    std::vector<MenuCategory> list = m_state->categoryList();
    const int n = static_cast<int>(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return {};
    const MenuCategory moved = list[from];
    // The target is the row's final position, counted after the removal. Moving 0 to 2 in A, B, C,
    // D leaves B, C, D, and inserting at 2 gives B, C, A, D. The range check above keeps both
    // iterators valid.
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, moved);
    return guardStore(QStringLiteral("Could not reorder the categories"),
                      [&] { m_state->reorderCategories(list); })
        .value_or(QString());
}
