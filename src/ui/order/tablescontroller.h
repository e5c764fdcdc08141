#pragma once

#include "ui/common/stateview.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantList>

// The tables screen: the table cards, the order-kind tiles, and the table number typed at the
// keyboard with its timer.
class TablesController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // {n, running, title, line, pill, pillState, old} per table 1..tableCount.
    Q_PROPERTY(QVariantList tables READ tables NOTIFY changed)
    // {kind, label, running, icon} for Takeaway, Delivery, Swiggy, Zomato.
    Q_PROPERTY(QVariantList kinds READ kinds NOTIFY changed)
    Q_PROPERTY(QString typed READ typed NOTIFY typedChanged)

public:
    explicit TablesController(QObject* parent = nullptr);
    ~TablesController() override;

    QVariantList tables() const;
    QVariantList kinds() const;
    QString typed() const { return m_typed; }

    // A key went down; true when the tables screen used it.
    Q_INVOKABLE bool keyPressed(int key, const QString& text, int modifiers);
    // Opens the typed table now (Enter, or the timer).
    Q_INVOKABLE void openTyped();

    // For tests: the pending timer.
    bool timerActive() const { return m_timer.isActive(); }
    int timerInterval() const { return m_timer.interval(); }

signals:
    void typedChanged();
    void openPlace(qint64 place);
    void openKind(const QString& kind);

private:
    QString m_typed;
    QTimer m_timer;
};
