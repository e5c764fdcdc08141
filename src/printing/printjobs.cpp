#include "printing/printjobs.h"

#include "printing/slips.h"
#include "state/printerconfig.h"
#include "state/printroutes.h"

QFuture<KotOutcome> PrintJobs::printKot(qint64 place) {
    const CommandResult result = m_state.holdOrder(place);
    if (m_state.isHubClient())
        return readyFuture(KotOutcome{}); // the main device prints it
    if (result.refusal && !result.ticket.problem)
        return readyFuture(KotOutcome{result.refusal, false});
    return ticketOutcome(result.ticket);
}

QFuture<PrintResult> PrintJobs::slipOutcome(const QueuedSlip& slip) {
    if (!slip.queued())
        return readyFuture(PrintResult(slip.problem));
    return m_queue.firstTry(slip.row);
}

QFuture<KotOutcome> PrintJobs::ticketOutcome(const QueuedSlip& slip) {
    if (!slip.queued())
        return readyFuture(KotOutcome{slip.problem, false});
    return m_queue.firstTry(slip.row).then([](PrintResult r) { return KotOutcome{r, !r}; });
}

QFuture<PrintResult> PrintJobs::printBill(const BillRecord& bill, const QString& by) {
    const PrinterConfig printer =
        printerConfig(m_state, routeFor(m_state, by, QStringLiteral("bill")));
    if (!printer.isSet())
        return readyFuture(PrintResult(QStringLiteral("No printer set up")));
    return m_printers.sendToPrinter(
        printer, buildBill(bill, Business::fromSettings(m_state.settings()), printer.characters()));
}

QFuture<Refusal> PrintJobs::cancelSentItem(qint64 place, qint64 key, const QString& pin) {
    const AppState::Cancellation done = m_state.cancelSentItem(place, key, pin);
    if (done.refusal || !done.ticket.queued())
        return readyFuture(done.refusal);
    return m_queue.firstTry(done.ticket.row).then([](PrintResult r) -> Refusal {
        if (r)
            return QStringLiteral("Cancelled, but the KOT could not print: ") + *r;
        return std::nullopt;
    });
}
