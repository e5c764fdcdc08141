#pragma once

#include "ui/common/printing.h"
#include "ui/order/receiptcontroller.h"

#include <QObject>
#include <QQmlEngine>

// Holding and paying an order, with their printing. It lives as long as the program, so the
// toast of a print that finishes after the order screen has closed is still shown.
class Checkout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "Printing..." while the prints of the last payment are under way, then how they went.
    Q_PROPERTY(QString printStatus READ printStatus NOTIFY printStatusChanged)

public:
    Checkout(AppState& state, Printing& printing, QObject* parent = nullptr);
    static Checkout* create(QQmlEngine* engine, QJSEngine*);

    // Sends the lines not yet with the kitchen, recording them; the toast follows the print.
    Q_INVOKABLE void hold(qint64 place);
    // Takes the payment with its rules; a refusal is toasted (and a delivery without its
    // customer asks for one). When paid, the kitchen ticket of the unsent lines (nothing
    // recorded) and the bill print; one toast reports both once both have answered. True when
    // the bill is stored, or, on a client device, queued for the main device.
    Q_INVOKABLE bool pay(qint64 place, const QString& mode);
    // A client's payments are billed on the main device: no receipt here, the order just closes.
    Q_INVOKABLE bool billsElsewhere() const { return m_state.isHubClient(); }
    // Puts the bill paid last on a receipt view.
    Q_INVOKABLE void showLastBill(ReceiptController* receipt) const;
    QString printStatus() const { return m_printStatus; }

signals:
    void toast(const QString& text, int seconds);
    // A home delivery cannot be paid before its customer's name and phone are given.
    void customerNeeded(qint64 place);
    void printStatusChanged();

private:
    AppState& m_state;
    Printing& m_printing;
    void setPrintStatus(const QString& status);
    bool payViaMain(qint64 place, PayMode mode);
    void reportPhonePayment(qint64 place);
    static constexpr int sendCheckMs = 100;
    static constexpr int sendWaitMs = 5'000;

    std::optional<BillRecord> m_lastBill;
    QString m_printStatus;
};
