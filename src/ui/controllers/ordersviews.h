#pragma once

#include "state/appstate.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// Base of the views that list running orders: follows the state and recomputes on change.
class OrdersView : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppState* state READ state WRITE setState NOTIFY changed)

public:
    explicit OrdersView(QObject* parent = nullptr) : QObject(parent) {}
    AppState* state() const { return m_state; }
    void setState(AppState* state);

signals:
    void changed();

protected:
    AppState* m_state = nullptr;
};

// The strip of counts by state: {state, text} for new, cooking, ready, served, billreq.
class StateCountsView : public OrdersView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)

public:
    using OrdersView::OrdersView;
    QVariantList chips() const;
};

// The sheet of one order kind: its running orders and the next token's button.
class KindSheetView : public OrdersView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // {place, label, stateLabel, total}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString newText READ newText NOTIFY changed)

public:
    using OrdersView::OrdersView;
    QString title() const { return m_kind + QStringLiteral(" orders"); }
    QVariantList rows() const;
    QString newText() const;
    Q_INVOKABLE qint64 newOrderId() const;

private:
    QString m_kind = QStringLiteral("Takeaway");
};

// The orders board: a section per state with a card per order and its one-step button.
class OrdersBoardView : public OrdersView {
    Q_OBJECT
    QML_ELEMENT
    // {state, title, empty, cards: [{place, title, subtitle, action, nextState}]}
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    using OrdersView::OrdersView;
    QVariantList sections() const;
    Q_INVOKABLE void advance(qint64 place, const QString& state);
};

// The kitchen's tickets: cooking orders, then ready ones, each oldest first.
class KitchenView : public OrdersView {
    Q_OBJECT
    QML_ELEMENT
    // {place, header, waited, urgency, lines, ready}
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)

public:
    using OrdersView::OrdersView;
    QVariantList tickets() const;
    Q_INVOKABLE void markReady(qint64 place);
};

// The board's button for the next step of a state: {text, state}, or none for "new" and
// "billreq".
std::optional<std::pair<QString, QString>> nextActionButton(const QString& state);
