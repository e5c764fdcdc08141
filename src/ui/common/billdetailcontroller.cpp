/*
 * Turns one stored bill row into display texts and runs the two actions on it, reprinting and
 * voiding. Setting the id calls refresh(), which fills m_row first and then the lists derived from
 * it; the getters read those members, so a QML binding does not query the store. A non-empty m_row
 * is what found() reports, and both actions start from that same row. Store errors and unreadable
 * rows end up as text in m_problem or in the action's answer.
 */
#include "ui/common/billdetailcontroller.h"

#include "models/billnumber.h"
#include "models/money.h"
#include "printing/slips.h"
#include "ui/common/onanswer.h"
#include "ui/common/storeddate.h"
#include "ui/common/storeguard.h"

namespace {
QVariantMap amount(const QString& label, const QString& value, bool bold = false) {
    return {{"label", label}, {"value", value}, {"bold", bold}};
}

// An empty outcome means the slip was printed; a value carries the failure.
QString printAnswerText(const SlipOutcome& answer) {
    if (!answer)
        return QStringLiteral("Bill sent to printer");
    if (answer->problem == PrintProblem::NotSetUp)
        return QStringLiteral("No printer set up (More > Printers)");
    return QStringLiteral("Printer error: ") + answer->text;
}
} // namespace

void BillDetailController::setBillId(qint64 id) {
    if (id == m_billId)
        return;
    m_billId = id;
    refreshAndNotify();
}

void BillDetailController::refresh() {
    // Cleared before the early returns, so a failed read cannot leave the previous bill's amounts
    // under the new id.
    m_row.clear();
    m_lines.clear();
    m_amounts.clear();
    m_problem.clear();
    if (!m_state || m_billId <= 0)
        return;
    std::optional<Row> stored;
    if (const Refusal failure = guardStore(QStringLiteral("Could not read the bill"),
                                           [&] { stored = m_state->db().billById(m_billId); })) {
        m_problem = *failure;
        return;
    }
    // An unknown id leaves found() false and problem() empty, unlike a failed read, which sets
    // problem().
    if (!stored)
        return;
    // The row is kept before it is parsed: if billFromRow() throws, the lists stay empty but
    // found() is true and the number can still be asked for.
    m_row = std::move(*stored);
    try {
        const BillRecord bill = billFromRow(m_row);
        // A price of 240 with quantity 2 gives "x2" on the left and 480.00 on the right.
        for (const BillLine& l : bill.lines)
            m_lines << QVariantMap{{"left", QStringLiteral("%1 x%2").arg(l.name).arg(l.qty)},
                                   {"right", groupedMoney(l.price * static_cast<double>(l.qty))}};
        const Totals& t = bill.totals;
        m_amounts << amount(QStringLiteral("Subtotal"), groupedMoney(t.sub));
        // The discount is held as a positive figure, so the minus sign is added here; a zero
        // discount or service charge gets no row, while GST and round off are listed even at zero.
        if (t.discount > 0)
            m_amounts << amount(QStringLiteral("Discount"),
                                QStringLiteral("-") + groupedMoney(t.discount));
        m_amounts << amount(QStringLiteral("GST"), groupedMoney(t.tax));
        if (t.service > 0)
            m_amounts << amount(QStringLiteral("Service charge"), groupedMoney(t.service));
        m_amounts << amount(QStringLiteral("Round off"), groupedMoney(t.round));
        m_amounts << amount(QStringLiteral("Total"), inr(static_cast<double>(t.total)), true);
    } catch (const std::exception& e) {
        m_problem = QString::fromUtf8(e.what());
    }
}

QString BillDetailController::number() const {
    return found() ? billNumberOfRow(m_row) : QString();
}

QString BillDetailController::line() const {
    if (!found())
        return {};
    return storedDateText(m_row.value("created_at"), QStringLiteral("dd MMM yyyy, hh:mm AP")) +
           QStringLiteral(" · ") + m_row.value("mode").toString();
}

bool BillDetailController::voided() const {
    // With no row loaded the missing value converts to 0, so this answers false.
    return m_row.value("voided").toLongLong() == 1;
}

QString BillDetailController::voidText() const {
    if (!voided())
        return {};
    return QStringLiteral("VOID · %1 · approved by %2")
        .arg(m_row.value("void_reason").toString(), m_row.value("void_by").toString());
}

void BillDetailController::reprint() {
    if (!m_state || !found() || voided())
        return;
    if (!m_printing) {
        emit message(printAnswerText(PrintFailure{PrintProblem::NotSetUp, QString()}));
        return;
    }
    BillRecord bill;
    try {
        bill = billFromRow(m_row);
    } catch (const std::exception& e) {
        emit message(QStringLiteral("Printer error: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Copied for the continuation, which may run after this controller is gone or m_row has been
    // read again.
    AppState* state = m_state;
    const QString number = billNumberOfRow(m_row);
    // The audit entry belongs to the print, not to this sheet: it is written even when the
    // sheet has gone by the time the printer answers.
    onAnswer(m_printing->jobs().printBill(bill).then(
                 state,
                 [state, number](SlipOutcome answer) {
                     // Only a successful print is audited; the outcome is passed on unchanged for
                     // the message.
                     if (!answer)
                         state->audit(QStringLiteral("Bill reprinted"), number);
                     return answer;
                 }),
             this, [this](const SlipOutcome& answer) { emit message(printAnswerText(answer)); });
}

QString BillDetailController::voidBill(const QString& reason, const QString& pin) {
    if (!m_state || !found())
        return {};
    if (voided())
        return QStringLiteral("This bill is already void");
    // A refusal and a store exception both come back as text, and no refusal becomes the empty
    // string.
    return guardStore(QStringLiteral("Could not void the bill"),
                      [&] { return m_state->voidBill(m_row, reason, pin); })
        .value_or(QString());
}
