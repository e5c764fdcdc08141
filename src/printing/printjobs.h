#pragma once

#include "printing/printers.h"
#include "printing/printqueue.h"
#include "state/appstate.h"

#include <QFuture>

// The answer of sending an order to the kitchen: a printer message or none, and whether a
// ticket was printed.
struct KotOutcome {
    PrintResult message;
    bool printed = false;
};

// The printing side of an order's operations. The state decides what to print and queues it
// with the change itself; these answer once the print queue has tried it, on the event thread,
// without blocking it. A slip that did not print stays queued and is tried again.
class PrintJobs {
public:
    PrintJobs(AppState& state, const Printers& printers)
        : m_state(state), m_printers(printers), m_queue(state, printers) {}

    // F8: the items the kitchen does not have yet (see AppState::holdOrder).
    QFuture<KotOutcome> printKot(qint64 place);
    // The first try of a slip an operation queued; an unqueued one answers why at once.
    QFuture<KotOutcome> ticketOutcome(const QueuedSlip& slip);
    QFuture<SlipOutcome> slipOutcome(const QueuedSlip& slip);
    // A reprint of a stored bill, straight to the printer: the person asking sees the answer.
    QFuture<SlipOutcome> printBill(const BillRecord& bill, const QString& by = QString());
    // The manager's cancellation, then its CANCELLED ticket on the KOT printer (never routed).
    QFuture<Refusal> cancelSentItem(qint64 place, qint64 key, const QString& pin);

    PrintQueue& queue() { return m_queue; }

private:
    AppState& m_state;
    const Printers& m_printers;
    PrintQueue m_queue;
};
