/*
 * Serves a list of maps to a view and tells it what changed when a new list comes in. setItems
 * compares old and new keys by position, chooses between one removal, a rebuild and an append,
 * then announces changed rows and adds the new ones. Each begin call must come before its change
 * of m_items, because the view reads its rows from there.
 */
#include "ui/common/keyedlistmodel.h"

namespace {
constexpr int itemRole = Qt::UserRole + 1;
}

KeyedListModel::KeyedListModel(QString keyName, QObject* parent)
    : QAbstractListModel(parent), m_keyName(std::move(keyName)) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (role != itemRole || !index.isValid() || index.row() >= m_items.size())
        return {};
    return m_items[index.row()];
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    return {{itemRole, "item"}};
}

QVariantList KeyedListModel::keys(const QVariantList& items) const {
    QVariantList keys;
    keys.reserve(items.size());
    for (const QVariant& item : items)
        keys << item.toMap().value(m_keyName);
    return keys;
}

void KeyedListModel::setItems(const QVariantList& items) {
    const QVariantList oldKeys = keys(m_items);
    const QVariantList newKeys = keys(items);
    const auto oldSize = static_cast<int>(oldKeys.size());
    const auto newSize = static_cast<int>(newKeys.size());

    int removed = -1; // the one row taken out, when that is the only change of the keys
    if (oldSize == newSize + 1) {
        int i = 0;
        // Stops at the first key that differs. For a b c d becoming a c d that is 1, and the rest
        // after it, c d, matches, so row 1 went. If the last row went, both rests are empty and
        // equal.
        while (i < newSize && oldKeys[i] == newKeys[i])
            ++i;
        if (oldKeys.mid(i + 1) == newKeys.mid(i))
            removed = i;
    }
    // Equal key lists pass too, with nothing to add, so a mere change of contents avoids the
    // reset.
    const bool appended = newSize >= oldSize && newKeys.mid(0, oldSize) == oldKeys;

    if (removed >= 0) {
        beginRemoveRows(QModelIndex(), removed, removed);
        m_items.removeAt(removed);
        endRemoveRows();
    } else if (!appended) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    // The kept rows: only those whose contents changed are announced.
    for (int row = 0; row < std::min(static_cast<int>(m_items.size()), newSize); ++row) {
        // A removal has already closed its gap, so equal row numbers hold equal keys here.
        if (m_items[row] != items[row]) {
            m_items[row] = items[row];
            emit dataChanged(index(row), index(row), {itemRole});
        }
    }
    if (newSize > m_items.size()) {
        beginInsertRows(QModelIndex(), static_cast<int>(m_items.size()), newSize - 1);
        for (auto row = m_items.size(); row < newSize; ++row)
            m_items << items[row];
        endInsertRows();
    }
}
