#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The menu list: a heading per category shown while billing, the items of each under it with
// their stock switch.
class MenuManageController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // {title, items: [{id, title, line, veg, inStock}]}
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // "1 item could not be read" ("{n} items ..." for more) while stored rows were left out of
    // the menu; empty otherwise.
    Q_PROPERTY(QString unreadableText READ unreadableText NOTIFY changed)

public:
    using StateView::StateView;
    bool empty() const;
    QVariantList sections() const;
    QString unreadableText() const;

    // Stores the switch at once; the refusal message, or empty when it is done.
    Q_INVOKABLE QString setInStock(qint64 id, bool inStock);
};

// The row texts of an item: "12 · Paneer Tikka" (or the name alone) and
// "₹180 · Half ₹100 · GST 5%".
QString menuRowTitle(const MenuItem& item);
QString menuRowLine(const MenuItem& item);
