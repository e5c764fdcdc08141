/*
 * Feeds the stored slips to their printers, one at a time for each printer key, and tries failed
 * ones again after a growing pause. New slips, firstTry, retryNow and printer answers all restart
 * the single-shot timer, whose timeout runs take; take hands due rows to send, and answered
 * records the result and starts the timer again. The store holds the queue itself, while the sets
 * of rows and printers in use live only in memory and are touched on this object's thread.
 */
#include "printing/printqueue.h"

#include "models/datetimetext.h"
#include "printing/escpos.h"
#include "printing/slips.h"
#include "state/appstate.h"
#include "state/printroutes.h"
#include "state/ticketslip.h"

#include <algorithm>
#include <QDebug>
#include <QPointer>
#include <QPromise>

namespace {
// The mark of a slip that may be on paper already: its printed copy starts with it.
QByteArray markedReprint(const QByteArray& slip, int width) {
    EscPos mark(width);
    // Size, bold and alignment go back to their defaults at the end, because the slip's own
    // commands follow and expect the state right after a reset.
    mark.align(1).bold(true).size(17).line(QStringLiteral("REPRINT")).size(0).bold(false).align(0);
    // After the slip's own reset, so the reset does not undo the mark's layout.
    const QByteArray reset = EscPos(width).bytes;
    QByteArray bytes = slip;
    const qsizetype at = bytes.startsWith(reset) ? reset.size() : 0;
    // The mark's own reset, the two bytes 27 64, is left out. A slip 27 64 A B becomes 27 64, the
    // mark, A B; a slip without the reset gets the mark at its very start.
    bytes.insert(at, mark.bytes.mid(reset.size()));
    return bytes;
}

// The key under which take and send keep a printer busy, failing or waiting. Slips with the same
// key keep their order; slips with different keys do not wait for each other.
QString printerPrefix(const AppState& state, const Db::PrintRow& row) {
    if (row.kind == QLatin1String("cancel"))
        return QStringLiteral("kot"); // never routed
    return routeFor(state, row.by,
                    row.kind == QLatin1String("bill") ? QStringLiteral("bill")
                                                      : QStringLiteral("kot"));
}
} // namespace

// The pause doubles from 5 s: attempts 1, 2, 3 and 4 give 5, 10, 20 and 40 s, and from 5 on the
// shift gives 80 s, which is cut to 60 s. The clamp also keeps the shift from going negative, so 0
// attempts gives 5 s.
qint64 PrintQueue::retryAfterMs(int attempts) {
    return std::min<qint64>(60'000, 5'000LL << std::clamp(attempts - 1, 0, 4));
}

PrintQueue::PrintQueue(AppState& state, const Printers& printers, QObject* parent)
    : QObject(parent), m_state(state), m_printers(printers) {
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &PrintQueue::take);
    // Queued: the slip's change is committed by the time the event loop comes back here.
    connect(
        &m_state, &AppState::slipQueued, this, [this] { m_next.start(0); }, Qt::QueuedConnection);
    // Has to come before the first take, which passes over every row the store still marks as
    // sending.
    try {
        if (const int interrupted = m_state.db().markInterruptedPrints())
            qWarning() << interrupted << "slips were on their way when the program stopped;"
                       << "they print again marked REPRINT";
    } catch (const std::exception& e) {
        qWarning() << "Could not read the print queue:" << e.what();
    }
    readProblems();
    m_next.start(0);
}

QFuture<SlipOutcome> PrintQueue::firstTry(qint64 row) {
    // The try may be over before anyone asks about it, so its remembered answer is given at once.
    if (const auto answer = m_firstAnswers.constFind(row); answer != m_firstAnswers.constEnd())
        return readyFuture(*answer);
    // Callers asking about the same row before its answer share one promise.
    auto& promise = m_firstTries[row];
    if (!promise) {
        promise = std::make_shared<QPromise<SlipOutcome>>();
        promise->start();
    }
    QFuture<SlipOutcome> future = promise->future();
    m_next.start(0);
    return future;
}

void PrintQueue::retryNow() {
    try {
        m_state.db().retryPrintsNow();
    } catch (const std::exception& e) {
        qWarning() << "Could not retry the print queue:" << e.what();
    }
    m_next.start(0);
}

void PrintQueue::take() {
    std::vector<Db::PrintRow> queue;
    try {
        queue = m_state.db().printQueue();
    } catch (const std::exception& e) {
        qWarning() << "Could not read the print queue:" << e.what();
        // With the store unreadable nothing can be decided, so the whole pass is repeated in 5 s
        // and open first tries stay open.
        m_next.start(retryAfterMs(1));
        return;
    }
    // Asked for but not queued (its change was rolled back): it never prints.
    for (auto it = m_firstTries.begin(); it != m_firstTries.end();) {
        const qint64 row = it.key();
        const bool known = std::any_of(queue.begin(), queue.end(),
                                       [row](const Db::PrintRow& r) { return r.id == row; });
        // A row being sent still gets its answer through answered, so its promise must stay even
        // if the row is not in the list just read.
        if (known || m_sending.contains(row)) {
            ++it;
            continue;
        }
        it.value()->addResult(SlipOutcome(
            PrintFailure{PrintProblem::PrinterFailed, QStringLiteral("The slip was not stored")}));
        it.value()->finish();
        it = m_firstTries.erase(it);
    }
    const qint64 now = m_state.clock().nowMs();
    qint64 nextAt = 0;
    // Printers whose earlier slip waits for its next try, with why: later ones keep their order
    // behind it, and whoever waits for their first try is told at once.
    QHash<QString, PrintFailure> waiting;
    for (const Db::PrintRow& row : queue) {
        if (m_sending.contains(row.id) || row.sending)
            continue;
        const QString printer = printerPrefix(m_state, row);
        if (const auto blocked = waiting.constFind(printer); blocked != waiting.constEnd()) {
            settleFirstTry(row.id, *blocked);
            continue;
        }
        // The printer is at work on an earlier slip. Without a known failure the first try stays
        // open, and the take that follows that slip's answer looks at this row again.
        if (m_busyPrinters.contains(printer)) {
            // Behind a retry of a printer that failed: told now, not after its time-out.
            if (const auto failing = m_failing.constFind(printer); failing != m_failing.constEnd())
                settleFirstTry(row.id, PrintFailure{PrintProblem::PrinterFailed, *failing});
            continue;
        }
        // If row 1 is due in 5 s and row 2 for the same printer is due now, row 2 is not sent
        // ahead: it waits behind row 1, and its first try answers with row 1's problem.
        if (row.nextAt > now) {
            waiting.insert(printer, PrintFailure{PrintProblem::PrinterFailed, row.problem});
            nextAt = nextAt ? std::min(nextAt, row.nextAt) : row.nextAt;
            continue;
        }
        // A slip that goes out marks its printer busy before send returns, so later rows for that
        // printer stop at the busy check above in this same pass.
        send(row);
    }
    // Zero means that no printer waits for a retry. Otherwise the earliest due time sets the
    // timer, at most a minute ahead, and take then compares with the clock afresh.
    if (nextAt)
        m_next.start(static_cast<int>(std::clamp<qint64>(nextAt - now, 0, 60'000)));
}

// Resolves a row to its printer, its name for the user and, if asked, its bytes. This happens anew
// on each try, so a changed printer or paper width applies to slips already queued. On a problem
// it returns early, without bytes.
PrintQueue::Slip PrintQueue::slipOf(const Db::PrintRow& row, bool withBytes) const {
    Slip slip;
    slip.printerKey = printerPrefix(m_state, row);
    slip.printer = printerConfig(m_state, slip.printerKey);
    const int width = slip.printer.characters();
    if (row.kind == QLatin1String("bill")) {
        // Parsing without exceptions turns a malformed body into a value that is no object, which
        // ends in the same problem as a missing bill.
        const Json body = Json::parse(toUtf8(row.body), nullptr, false);
        const auto id = body.is_object() ? body.find("bill") : body.end();
        std::optional<Row> stored;
        if (id != body.end() && id->is_number_integer())
            stored = m_state.db().billById(id->get<qint64>());
        if (!stored) {
            slip.problem =
                PrintFailure{PrintProblem::PrinterFailed,
                             QStringLiteral("The bill of this slip is not in the store")};
            return slip;
        }
        const BillRecord bill = billFromRow(*stored);
        // Named before the printer is checked, so that the problem list can still say which bill
        // waits when no printer is set up.
        slip.what = QStringLiteral("Bill ") + bill.number;
        if (!slip.printer.isSet()) {
            slip.problem =
                PrintFailure{PrintProblem::NotSetUp, QStringLiteral("No printer set up")};
            return slip;
        }
        if (withBytes)
            slip.bytes = buildBill(bill, Business::fromSettings(m_state.settings()), width);
    } else {
        const std::optional<TicketSlip> ticket = TicketSlip::fromJson(row.body);
        if (!ticket) {
            slip.problem = PrintFailure{PrintProblem::PrinterFailed,
                                        QStringLiteral("The ticket of this slip cannot be read")};
            return slip;
        }
        slip.what =
            (ticket->cancelled ? QStringLiteral("CANCELLED KOT ") : QStringLiteral("KOT ")) +
            ticket->title;
        if (!slip.printer.isSet()) {
            slip.problem =
                PrintFailure{PrintProblem::NotSetUp, QStringLiteral("KOT printer is not set up")};
            return slip;
        }
        // The time printed is the ticket's own, not that of this try, so a late retry still shows
        // when the order was made.
        if (withBytes)
            slip.bytes =
                buildKot(width, m_state.menu(), ticket->items, ticket->name, ticket->title,
                         ticket->cancelled,
                         toLocalDateTime(TimePoint(std::chrono::milliseconds(ticket->atMs))));
    }
    if (withBytes && row.reprint)
        slip.bytes = markedReprint(slip.bytes, width);
    return slip;
}

void PrintQueue::send(const Db::PrintRow& row) {
    Slip slip;
    try {
        slip = slipOf(row);
        if (!slip.problem)
            m_state.db().printStarting(row.id); // stored before a byte leaves
    } catch (const std::exception& e) {
        slip.problem = PrintFailure{PrintProblem::PrinterFailed, QString::fromUtf8(e.what())};
    }
    // No printer was marked busy for this slip, so an empty key is passed instead of the printer's
    // own.
    if (slip.problem)
        return answered(row, QString(), slip.problem);
    m_sending.insert(row.id);
    m_busyPrinters.insert(slip.printerKey);
    QPointer<PrintQueue> self(this);
    // The row is captured by copy, because the list that take read it from is gone by the time the
    // printer answers.
    m_printers.sendToPrinter(slip.printer, slip.bytes)
        .then(this, [self, row, printer = slip.printerKey](PrintResult result) {
            if (self)
                self->answered(row, printer,
                               result
                                   ? SlipOutcome(PrintFailure{PrintProblem::PrinterFailed, *result})
                                   : SlipOutcome());
        });
}

void PrintQueue::answered(const Db::PrintRow& row, const QString& printer, SlipOutcome result) {
    m_sending.remove(row.id);
    m_busyPrinters.remove(printer);
    // A printer that is not set up leaves this entry as it was; only a failed print sets it and
    // only a delivered one clears it.
    if (result && result->problem == PrintProblem::PrinterFailed)
        m_failing.insert(printer, result->text);
    else if (!result)
        m_failing.remove(printer);
    try {
        if (result)
            m_state.db().printFailed(row.id, result->text,
                                     m_state.clock().nowMs() + retryAfterMs(row.attempts + 1));
        else
            m_state.db().printDone(row.id);
    } catch (const std::exception& e) {
        // The slip stays as the store has it: one marked as on its way prints again marked.
        qWarning() << "Could not record a print's answer:" << e.what();
    }
    if (result)
        qWarning().noquote() << "A slip did not print and is tried again:" << result->text;
    settleFirstTry(row.id, result);
    readProblems();
    m_next.start(0);
}

// Keeps the first answer of a row and ignores those of later tries. Beyond 256 answers the one
// with the lowest row id is dropped. The promise is missing when nobody has asked, and is removed
// once finished, since it can be answered only once.
void PrintQueue::settleFirstTry(qint64 row, const SlipOutcome& result) {
    constexpr qsizetype kept = 256;
    if (!m_firstAnswers.contains(row)) {
        if (m_firstAnswers.size() >= kept)
            m_firstAnswers.erase(
                std::min_element(m_firstAnswers.keyBegin(), m_firstAnswers.keyEnd()).base());
        m_firstAnswers.insert(row, result);
    }
    const auto it = m_firstTries.find(row);
    if (it == m_firstTries.end())
        return;
    it.value()->addResult(result);
    it.value()->finish();
    m_firstTries.erase(it);
}

void PrintQueue::readProblems() {
    std::vector<Problem> problems;
    try {
        for (const Db::PrintRow& row : m_state.db().printQueue())
            if (row.attempts > 0) {
                // The text comes from the last try, but the kind of problem is judged by the
                // present settings, without building any bytes.
                const Slip slip = slipOf(row, false);
                problems.push_back(
                    {row.id, slip.what, row.problem,
                     slip.problem ? slip.problem->problem : PrintProblem::PrinterFailed});
            }
    } catch (const std::exception& e) {
        qWarning() << "Could not read the print queue:" << e.what();
        return;
    }
    const auto same = [](const Problem& a, const Problem& b) {
        return a.row == b.row && a.problem == b.problem;
    };
    // Rows and texts are compared, and the lengths too, so listeners hear nothing when a retry
    // fails in the same way.
    if (std::equal(problems.begin(), problems.end(), m_problems.begin(), m_problems.end(), same))
        return;
    m_problems = std::move(problems);
    emit problemsChanged();
}
