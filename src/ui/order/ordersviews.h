#pragma once

#include "ui/common/stateview.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The strip of counts by state: {state, text} for new, cooking, ready, served, billreq.
class StateCountsView : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList chips() const;
};

// The sheet of one order kind: its running orders and the next token's button.
class KindSheetView : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // {place, label, stateLabel, total}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // "New Takeaway #4", or why no new order can start today.
    Q_PROPERTY(QString newText READ newText NOTIFY changed)
    Q_PROPERTY(bool canStartNew READ canStartNew NOTIFY changed)

public:
    using StateView::StateView;
    QString title() const { return m_kind + QStringLiteral(" orders"); }
    QVariantList rows() const;
    QString newText() const;
    bool canStartNew() const { return m_state && m_state->newOrderId(m_kind).has_value(); }
    // The place of the new order; 0 when none can start.
    Q_INVOKABLE qint64 newOrderId() const;

private:
    QString m_kind = QStringLiteral("Takeaway");
};

// The orders board: a section per state with a card per order and its one-step button.
class OrdersBoardView : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {state, title, empty, cards: [{place, title, subtitle, action, nextState}]}
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList sections() const;
    Q_INVOKABLE void advance(qint64 place, const QString& state);
};

// The kitchen's tickets: cooking orders, then ready ones, each oldest first.
class KitchenView : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {place, header, waited, urgency, lines, ready}
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)

public:
    using StateView::StateView;
    QVariantList tickets() const;
    Q_INVOKABLE void markReady(qint64 place);
};

// The board's button for the next step of a state: {text, state}, or none for "new" and
// "billreq".
std::optional<std::pair<QString, QString>> nextActionButton(const QString& state);
