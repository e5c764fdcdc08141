#include "ui/order/checkout.h"

#include "ui/common/appstatesingleton.h"
#include "ui/common/onanswer.h"
#include "ui/common/toasts.h"

#include <memory>
#include <QDeadlineTimer>
#include <QTimer>

Checkout::Checkout(AppState& state, Printing& printing, QObject* parent)
    : QObject(parent), m_state(state), m_printing(printing) {}

// Made the first time an order screen settles; its toasts go to the window's toast line.
Checkout* Checkout::create(QQmlEngine* engine, QJSEngine*) {
    Q_ASSERT(AppStateSingleton::instance && Printing::instance);
    auto* checkout = new Checkout(*AppStateSingleton::instance, *Printing::instance, engine);
    const int toastsType = qmlTypeId("Kelvora", 1, 0, "Toasts");
    if (auto* toasts = engine->singletonInstance<Toasts*>(toastsType))
        connect(checkout, &Checkout::toast, toasts, &Toasts::show);
    return checkout;
}

void Checkout::hold(qint64 place) {
    if (!m_state.canTransact() || m_state.totalsOf(place).itemCount == 0)
        return;
    // On a client the ticket prints at the main device: the order screen's note says when it
    // did, or why not.
    const bool viaMain = m_state.isHubClient();
    onAnswer(m_printing.jobs().printKot(place), this, [this, viaMain](const KotOutcome& kot) {
        if (viaMain)
            emit toast(QStringLiteral("Sent to the counter"), 4);
        else if (kot.message)
            emit toast(QStringLiteral("Order saved · KOT: ") + *kot.message, 4);
        else if (kot.printed)
            emit toast(QStringLiteral("Order saved · KOT printed"), 4);
        else
            emit toast(QStringLiteral("Order saved"), 4);
    });
}

namespace {
// The two prints of a payment answer in any order; the toast waits for both.
struct PaymentPrints {
    std::optional<KotOutcome> kot;
    std::optional<SlipOutcome> bill;
    Refusal afterwards; // what failed after the bill was stored

    bool done() const { return kot && bill; }
    QString text() const {
        QStringList parts;
        if (kot->message)
            parts << QStringLiteral("KOT: ") + *kot->message;
        else if (kot->printed)
            parts << QStringLiteral("KOT printed");
        if (!*bill)
            parts << QStringLiteral("Bill printed");
        else if ((*bill)->problem == PrintProblem::NotSetUp)
            parts << QStringLiteral("No printer set up (More > Printers)");
        else
            parts << (*bill)->text;
        if (afterwards)
            parts << *afterwards;
        return parts.join(QStringLiteral(" · "));
    }
    int seconds() const { return *bill || afterwards ? 8 : 3; }
};
} // namespace

bool Checkout::pay(qint64 place, const QString& modeText) {
    const std::optional<PayMode> mode = parsePayMode(modeText);
    if (!mode) {
        emit toast(QStringLiteral("Unknown payment mode: %1").arg(modeText), 4);
        return false;
    }
    if (const Refusal refusal = m_state.paymentRefusal(place, *mode)) {
        emit toast(*refusal, 2);
        if (m_state.lacksDeliveryCustomer(place))
            emit customerNeeded(place);
        return false;
    }
    if (m_state.isHubClient())
        return payViaMain(place, *mode);
    // The last ticket and the bill are queued with the bill itself.
    const Payment payment = m_state.takePayment(place, *mode);
    if (!payment.bill) {
        emit toast(payment.refusal.value_or(QString()), 8);
        return false;
    }
    const BillRecord& bill = *payment.bill;
    m_lastBill = bill;
    setPrintStatus(QStringLiteral("Printing..."));
    auto prints = std::make_shared<PaymentPrints>();
    prints->afterwards = payment.afterwards;
    const QString number = bill.number;
    auto report = [this, prints, number] {
        if (!prints->done())
            return;
        emit toast(prints->text(), prints->seconds());
        // A later payment's receipt keeps its own status.
        if (m_lastBill && m_lastBill->number == number)
            setPrintStatus(prints->text());
    };
    onAnswer(m_printing.jobs().ticketOutcome(payment.ticket), this,
             [prints, report](const KotOutcome& outcome) {
                 prints->kot = outcome;
                 report();
             });
    onAnswer(m_printing.jobs().slipOutcome(payment.billPrint), this,
             [prints, report](const SlipOutcome& result) {
                 prints->bill = result;
                 report();
             });
    return true;
}

// The main device stores the bill and prints it with the last kitchen ticket.
bool Checkout::payViaMain(qint64 place, PayMode mode) {
    const Payment payment = m_state.takePayment(place, mode);
    if (payment.refusal) {
        emit toast(*payment.refusal, 8);
        return false;
    }
    reportPhonePayment(place);
    return true;
}

// The phone sends its queue at once while the network works, so the answer is given when the
// counter has answered, or when the phone went offline or the wait was over: a payment the
// counter refused says why instead of claiming the bill prints.
void Checkout::reportPhonePayment(qint64 place) {
    auto* watch = new QTimer(this);
    watch->setInterval(sendCheckMs);
    auto check = [this, watch, place, deadline = QDeadlineTimer(sendWaitMs)] {
        const bool answered = !m_state.live().waiting(place);
        if (!answered && m_state.canTransact() && !deadline.hasExpired())
            return;
        watch->deleteLater();
        watch->stop();
        if (const QString note = m_state.live().commandNote(place);
            answered && note.startsWith(QLatin1String("Not done")))
            return emit toast(note, 8);
        emit toast(!m_state.live().hasUnsent()
                       ? QStringLiteral("Payment sent to the counter. The bill prints there.")
                       : QStringLiteral("Payment saved on this phone. It goes to the counter as "
                                        "soon as the network works."),
                   4);
    };
    connect(watch, &QTimer::timeout, this, check);
    watch->start();
    check();
}

void Checkout::setPrintStatus(const QString& status) {
    if (status == m_printStatus)
        return;
    m_printStatus = status;
    emit printStatusChanged();
}

void Checkout::showLastBill(ReceiptController* receipt) const {
    if (receipt && m_lastBill)
        receipt->setBill(*m_lastBill);
}
