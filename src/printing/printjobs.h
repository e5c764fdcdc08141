#pragma once

#include "printing/printers.h"
#include "state/appstate.h"

#include <QFuture>

// The answer of sending an order to the kitchen: a printer message or none, and whether a
// ticket was printed.
struct KotOutcome {
    PrintResult message;
    bool printed = false;
};

// The printing operations of an order: kitchen tickets, bills and the CANCELLED ticket of a
// cancelled item. Each builds its bytes at once from the state as it is, then waits for the
// printer without blocking the event thread; the answer arrives on the event thread.
class PrintJobs {
public:
    PrintJobs(AppState& state, const Printers& printers) : m_state(state), m_printers(printers) {}

    // The items not yet with the kitchen nor on a ticket being printed. The order keeps the
    // ticket's bookkeeping (see AppState::openKot); here its bytes are built and sent.
    QFuture<KotOutcome> printKot(qint64 place, const QString& by = QString(),
                                 bool bookkeeping = true);
    QFuture<PrintResult> printBill(const BillRecord& bill, const QString& by = QString());
    // The manager's cancellation, then its CANCELLED ticket on the KOT printer (never routed).
    QFuture<Refusal> cancelSentItem(qint64 place, qint64 key, const QString& pin);
    // The CANCELLED ticket of a cancellation that was made; the refusal of one that was not.
    QFuture<Refusal> printCancelled(qint64 place, const AppState::Cancellation& done);

private:
    AppState& m_state;
    const Printers& m_printers;
};
