/*
 * Puts the print queue's list of problems into one sentence for the strip and hands a retry to the
 * same queue. Nothing is cached: text() reads the queue at each call, and the queue's signal is
 * relayed as changed().
 */
#include "ui/shell/printproblems.h"

void PrintProblems::setPrinting(Printing* printing) {
    if (printing == m_printing)
        return;
    // Without this the strip would still relay signals of the queue it watched before.
    disconnect(m_watch);
    m_printing = printing;
    if (m_printing)
        m_watch = connect(&m_printing->jobs().queue(), &PrintQueue::problemsChanged, this,
                          &PrintProblems::changed);
    emit changed();
}

QString PrintProblems::text() const {
    if (!m_printing)
        return QString();
    const std::vector<PrintQueue::Problem>& problems = m_printing->jobs().queue().problems();
    if (problems.empty())
        return QString();
    const PrintQueue::Problem& first = problems.front();
    // Both values go in with one arg() call, so a "%1" inside a name is not filled in again.
    QString text = QStringLiteral("%1 did not print: %2").arg(first.what, first.problem);
    // Three problems give the first one's text and "(and 2 more)".
    if (problems.size() > 1)
        text += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
    return text + QStringLiteral(". It is tried again by itself.");
}

void PrintProblems::retry() {
    if (m_printing)
        m_printing->jobs().queue().retryNow();
}
