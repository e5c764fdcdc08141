/*
 * Picks the printer, builds the slip from the current state and hands the bytes to Printers, then
 * turns the answer into what the caller shows. A kitchen ticket is opened in the state before
 * sending and closed with the outcome afterwards, so openKot() and closeKot() stand around the
 * wait. An item is cancelled in the state first, and a failed print of its ticket changes only the
 * message.
 */
#include "printing/printjobs.h"

#include "models/datetimetext.h"
#include "models/places.h"
#include "printing/printerconfig.h"
#include "printing/printroutes.h"
#include "printing/slips.h"

QFuture<KotOutcome> PrintJobs::printKot(qint64 place, const QString& by, bool bookkeeping) {
    if (m_state.isHubClient()) {
        // The main device prints it, on the printer its routes give this device's user.
        m_state.submit(m_state.commandFor(OrderCommand::Kind::Hold, place));
        return readyFuture(KotOutcome{});
    }
    if (!m_state.kotMode()) {
        if (bookkeeping)
            m_state.markSentWithoutTicket(place);
        return readyFuture(KotOutcome{});
    }
    if (m_state.pendingKot(place).empty())
        return readyFuture(KotOutcome{});
    const PrinterConfig printer =
        printerConfig(m_state, routeFor(m_state, by, QStringLiteral("kot")));
    // Checked before openKot(), so a printer that is not set up leaves no ticket open.
    if (!printer.isSet())
        return readyFuture(KotOutcome{QStringLiteral("KOT printer is not set up"), false});

    const std::optional<KotTicket> ticket = m_state.openKot(place, by, bookkeeping);
    if (!ticket)
        return readyFuture(KotOutcome{});
    const QByteArray bytes =
        buildKot(printer.characters(), m_state.menu(), ticket->items, ticket->by, ticket->title,
                 false, toLocalDateTime(m_state.clock().now()));
    // The continuation holds the state and its own copy of the ticket, not this object, because it
    // runs after printKot() has returned.
    AppState* state = &m_state;
    return m_printers.sendToPrinter(printer, bytes)
        .then(state, [state, closing = *ticket](PrintResult r) {
            // A PrintResult holds a text only on failure, so !r means the ticket was printed.
            state->closeKot(closing, !r);
            return KotOutcome{r, !r};
        });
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
    return printCancelled(place, m_state.cancelSentItem(place, key, pin));
}

QFuture<Refusal> PrintJobs::printCancelled(qint64 place, const AppState::Cancellation& done) {
    // A refusal is passed on as it is; without one, a missing ticket key or KOT mode being off
    // means there is nothing to print, and the answer is empty.
    if (done.refusal || !done.ticketKey || !m_state.kotMode())
        return readyFuture(done.refusal);
    const PrinterConfig printer = kotPrinter(m_state);
    // The cancellation already stands, so a printer that is not set up is not reported as a
    // refusal.
    if (!printer.isSet())
        return readyFuture(Refusal());
    Cart one;
    one.set(*done.ticketKey, 1);
    const QByteArray bytes =
        buildKot(printer.characters(), m_state.menu(), one, done.approver, placeLabel(place), true,
                 toLocalDateTime(m_state.clock().now()));
    return m_printers.sendToPrinter(printer, bytes).then(&m_state, [](PrintResult r) -> Refusal {
        if (r)
            return QStringLiteral("Cancelled, but the KOT could not print: ") + *r;
        return std::nullopt;
    });
}
