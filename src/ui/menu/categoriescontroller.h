#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The category list in its order, hidden ones included: the show switch, rename, delete, the
// name dialog's save and the drag that reorders.
class CategoriesController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // {id, name, line, hidden, tooltip}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using StateView::StateView;
    bool empty() const;
    QVariantList rows() const;

    // The switch is on while the category is shown. Each action answers the refusal message, or
    // empty when it is done.
    Q_INVOKABLE QString setShown(qint64 id, bool shown);
    // The name dialog: adds a category when id is 0, renames it otherwise.
    Q_INVOKABLE QString saveName(qint64 id, const QString& name);
    // Deletes an empty category.
    Q_INVOKABLE QString remove(qint64 id);
    // A row dragged from one position to another; the whole list is stored in its new order.
    Q_INVOKABLE QString move(int from, int to);
};

// "3 items", "1 item · hidden".
QString categoryLine(int items, bool hidden);
