#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The home tab: notices that need action, today's takings, running orders and the latest
// bills. It changes nothing.
class HomeController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    // Each notice is empty when it does not apply.
    Q_PROPERTY(QString updateText READ updateText NOTIFY changed)
    Q_PROPERTY(QString backupText READ backupText NOTIFY changed)
    Q_PROPERTY(QString oldOrdersText READ oldOrdersText NOTIFY changed)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    // Today's figures are for the people who handle money, and for nobody signed in.
    Q_PROPERTY(bool showFigures READ showFigures NOTIFY changed)
    // The desktop row: {caption, value, tone: "green"|"accent"|"ink"}.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QString salesText READ salesText NOTIFY changed)
    Q_PROPERTY(QString billsText READ billsText NOTIFY changed)
    // "Cash ₹1,200  ·  UPI ₹640  ·  Card ₹0"
    Q_PROPERTY(QString paymentsText READ paymentsText NOTIFY changed)
    Q_PROPERTY(int runningCount READ runningCount NOTIFY changed)
    // At most six: {place, label, line, old, state, stateLabel}, ready ones first.
    Q_PROPERTY(QVariantList runningOrders READ runningOrders NOTIFY changed)
    // A client of a main device has no bills of its own to list.
    Q_PROPERTY(bool showLatestBills READ showLatestBills NOTIFY changed)
    // At most six of today's bills, newest first: {id, title, voided, time, total}.
    Q_PROPERTY(QVariantList latestBills READ latestBills NOTIFY changed)
    // Why today's bills could not be read, shown in place of them; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    using StateView::StateView;
    static constexpr int listedRows = 6;

    QString updateText() const;
    QString backupText() const;
    QString oldOrdersText() const;
    QString businessName() const { return m_state ? m_state->businessName() : QString(); }
    bool showFigures() const;
    QVariantList figures() const;
    QString salesText() const;
    QString billsText() const;
    QString paymentsText() const;
    int runningCount() const;
    QVariantList runningOrders() const;
    bool showLatestBills() const { return m_state && !m_state->isHubClient(); }
    QVariantList latestBills() const { return m_latestBills; }
    QString problem() const { return m_problem; }

    // Opens the newer version's download address in the browser: nothing on success, else the
    // message to show.
    Q_INVOKABLE QString download() const;

protected:
    void refresh() override;

private:
    double today(const char* key) const;

    QVariantList m_latestBills;
    QString m_problem;
};
