#pragma once

#include "db/db.h"
#include "printing/printers.h"
#include "state/commandresult.h"

#include <memory>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <vector>

class AppState;

// Prints the slips the store queues: each after the change that queued it was committed, one
// at a time per printer, in queue order. A slip leaves the queue only when its printer has it;
// a failed one is tried again after a pause that grows to a minute, and a restart goes on where
// the last run stopped. A slip that was on its way when the program stopped prints again
// marked REPRINT, so the kitchen sees a repeat for what it is.
class PrintQueue : public QObject {
    Q_OBJECT

public:
    // The pause before the next try after `attempts` failed ones: 5, 10, 20, 40 s, then 60 s.
    static qint64 retryAfterMs(int attempts);

    PrintQueue(AppState& state, const Printers& printers, QObject* parent = nullptr);

    // The first try of a queued slip: nothing when it printed, else why not (the slip stays
    // queued and is tried again). A slip that is not in the queue answers at once.
    QFuture<SlipOutcome> firstTry(qint64 row);

    // A slip that failed and waits for its next try.
    struct Problem {
        qint64 row = 0;
        QString what;    // "KOT Table 4 · Round 2", "Bill INV/25-26/0007"
        QString problem; // why the last try failed
        PrintProblem kind = PrintProblem::PrinterFailed;
    };
    const std::vector<Problem>& problems() const { return m_problems; }
    // Every waiting slip is tried now.
    void retryNow();

signals:
    void problemsChanged();

private:
    void take();
    void send(const Db::PrintRow& row);
    void answered(const Db::PrintRow& row, const QString& printer, SlipOutcome result);
    void settleFirstTry(qint64 row, const SlipOutcome& result);
    void readProblems();
    // The slip's bytes and printer; or why it cannot print now.
    struct Slip {
        QByteArray bytes;
        PrinterConfig printer;
        QString printerKey;
        QString what;
        SlipOutcome problem;
    };
    // `withBytes` false: only what it is and where it goes, for the list of problems.
    Slip slipOf(const Db::PrintRow& row, bool withBytes = true) const;

    AppState& m_state;
    const Printers& m_printers;
    QTimer m_next;
    QSet<QString> m_busyPrinters;
    QHash<QString, QString> m_failing; // printers whose last slip failed, with why
    QSet<qint64> m_sending;
    QHash<qint64, std::shared_ptr<QPromise<SlipOutcome>>> m_firstTries;
    // The first answers of the latest slips, for whoever asks after the slip was tried.
    QHash<qint64, SlipOutcome> m_firstAnswers;
    std::vector<Problem> m_problems;
};
