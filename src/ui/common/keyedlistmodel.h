#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QVariantList>

// A list of maps for a QML view that follows changes in place: rows whose key stays where it
// was are updated, not rebuilt, so a long menu or order keeps its scroll position while
// quantities change. Each row is one role, "item", holding the whole map.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view models")

public:
    explicit KeyedListModel(QString keyName, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows added at the end or taken out are inserted or removed; any other change of the keys'
    // order rebuilds the list.
    void setItems(const QVariantList& items);
    const QVariantList& items() const { return m_items; }

private:
    QVariantList keys(const QVariantList& items) const;

    QString m_keyName;
    QVariantList m_items;
};
