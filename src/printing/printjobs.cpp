/*
 * For orders and cancellations the state change runs first and the future then tells what became
 * of the slip, so a failing printer does not undo the change. Queued slips take their answer from
 * the print queue's firstTry, which covers one try only; later retries do not reach the caller. A
 * bill reprint goes straight to the printer and is not tried again.
 */
#include "printing/printjobs.h"

#include "printing/slips.h"
#include "state/printerconfig.h"
#include "state/printroutes.h"

QFuture<KotOutcome> PrintJobs::printKot(qint64 place) {
    const CommandResult result = m_state.holdOrder(place);
    if (m_state.isHubClient())
        return readyFuture(KotOutcome{}); // the main device prints it
    // A refusal that comes with a ticket problem falls through to ticketOutcome, which answers for
    // the ticket instead.
    if (result.refusal && !result.ticket.problem)
        return readyFuture(KotOutcome{result.refusal, false});
    return ticketOutcome(result.ticket);
}

QFuture<SlipOutcome> PrintJobs::slipOutcome(const QueuedSlip& slip) {
    if (!slip.queued())
        return readyFuture(slip.problem);
    return m_queue.firstTry(slip.row);
}

QFuture<KotOutcome> PrintJobs::ticketOutcome(const QueuedSlip& slip) {
    if (!slip.queued())
        return readyFuture(
            KotOutcome{slip.problem ? PrintResult(slip.problem->text) : PrintResult(), false});
    return m_queue.firstTry(slip.row).then([](SlipOutcome r) {
        return KotOutcome{r ? PrintResult(r->text) : PrintResult(), !r};
    });
}

QFuture<SlipOutcome> PrintJobs::printBill(const BillRecord& bill, const QString& by) {
    const PrinterConfig printer =
        printerConfig(m_state, routeFor(m_state, by, QStringLiteral("bill")));
    if (!printer.isSet())
        return readyFuture(
            SlipOutcome(PrintFailure{PrintProblem::NotSetUp, QStringLiteral("No printer set up")}));
    return m_printers
        .sendToPrinter(printer, buildBill(bill, Business::fromSettings(m_state.settings()),
                                          printer.characters()))
        .then([](PrintResult r) {
            return r ? SlipOutcome(PrintFailure{PrintProblem::PrinterFailed, *r}) : SlipOutcome();
        });
}

QFuture<Refusal> PrintJobs::cancelSentItem(qint64 place, qint64 key, const QString& pin) {
    const AppState::Cancellation done = m_state.cancelSentItem(place, key, pin);
    if (done.refusal || !done.ticket.queued())
        return readyFuture(done.refusal);
    // The item is already cancelled here, so a failed print only changes the text of the answer.
    return m_queue.firstTry(done.ticket.row).then([](SlipOutcome r) -> Refusal {
        if (r)
            return QStringLiteral("Cancelled, but the KOT could not print: ") + r->text;
        return std::nullopt;
    });
}
