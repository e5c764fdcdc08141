#pragma once

#include "ui/common/stateview.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The options dialog of one item: full or half, the add-ons, and the price of the choice.
class ItemOptions : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 place MEMBER m_place NOTIFY changed)
    Q_PROPERTY(qint64 itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasHalf READ hasHalf NOTIFY changed)
    Q_PROPERTY(QString fullText READ fullText NOTIFY changed)
    Q_PROPERTY(QString halfText READ halfText NOTIFY changed)
    Q_PROPERTY(bool half MEMBER m_half NOTIFY changed)
    // {name, price ("+₹20" or "free"), checked}
    Q_PROPERTY(QVariantList addons READ addons NOTIFY changed)
    Q_PROPERTY(QString addText READ addText NOTIFY changed)

public:
    explicit ItemOptions(QObject* parent = nullptr);

    qint64 itemId() const { return m_itemId; }
    // Choosing an item starts again on Full with nothing ticked.
    void setItemId(qint64 id);
    QString title() const;
    bool hasHalf() const;
    QString fullText() const;
    QString halfText() const;
    QVariantList addons() const;
    QString addText() const;
    qint64 key() const;

    Q_INVOKABLE void toggle(int addon);
    // Adds one unit of the chosen line to the order.
    Q_INVOKABLE void add();

private:
    const MenuItem* item() const;

    qint64 m_place = 0;
    qint64 m_itemId = 0;
    bool m_half = false;
    qint64 m_mask = 0;
};

// The discount dialog: percent or rupees, the typed value, apply and remove.
class DiscountEditor : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(bool percent MEMBER m_percent NOTIFY changed)
    Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY changed)
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)

public:
    explicit DiscountEditor(QObject* parent = nullptr);

    qint64 place() const { return m_place; }
    void setPlace(qint64 place);
    // Fills the switch and the field from the order's discount, as the dialog opens.
    Q_INVOKABLE void reset();
    QString fieldLabel() const;
    bool hasDiscount() const;

    // True when applied (the dialog closes); an unusable value changes nothing and says nothing.
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void remove();

private:
    qint64 m_place = 0;
    bool m_percent = true;
    QString m_text;
};

// The move dialog of a table: the other tables, running ones to merge into and free ones.
class MoveChoices : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 place MEMBER m_place NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // {table, text ("T4 · merge" or "T4 · free"), running}
    Q_PROPERTY(QVariantList tables READ tables NOTIFY changed)
    // Why the last move failed, for the dialog's red line; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit MoveChoices(QObject* parent = nullptr);

    QString title() const;
    QVariantList tables() const;
    QString error() const { return m_error; }
    // Clears the red line, as the dialog opens.
    Q_INVOKABLE void reset();
    // Moves the order and gives the toast that tells where it went. A store failure answers
    // nothing and becomes the error, and the dialog stays open.
    Q_INVOKABLE QString moveTo(qint64 table);

private:
    qint64 m_place = 0;
    QString m_error;
};
