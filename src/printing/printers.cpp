#include "printing/printers.h"

#include "printing/netprinter.h"

#include <atomic>
#include <QCoreApplication>
#include <QtConcurrent>
#include <QTimer>

Printers::Printers(std::shared_ptr<Spooler> spooler, std::shared_ptr<BluetoothPrinting> bluetooth,
                   std::chrono::milliseconds limit)
    : m_spooler(std::move(spooler)), m_bluetooth(std::move(bluetooth)), m_limit(limit) {}

QFuture<PrintResult> Printers::sendToPrinter(const PrinterConfig& config,
                                             const QByteArray& bytes) const {
    if (config.isUsb()) {
        const QString name = config.usb.trimmed();
        // The check runs in the job too: a spooler that hangs must not freeze the screen, and
        // the limit then covers both.
        return spoolWithinLimit(
            [spooler = m_spooler, name, bytes] {
                PrintResult problem;
                try {
                    problem = spooler->reportedProblem(name);
                } catch (...) {
                    // A failing check never stops a print.
                }
                return problem ? problem : spooler->printRaw(name, bytes);
            },
            m_limit);
    }
    if (config.isBt())
        return withinLimit(m_bluetooth->writeToBluetoothPrinter(config.btMac.trimmed(), bytes),
                           m_limit);
    return sendToNetworkPrinter(config.host.trimmed(), config.port, bytes, m_limit);
}

namespace {
// The job's answer or, when the limit passes first, the did-not-answer text. onTimeOut runs just
// before that answer goes out.
QFuture<PrintResult> answerWithin(QFuture<PrintResult> job, std::chrono::milliseconds limit,
                                  std::function<void()> onTimeOut) {
    auto promise = std::make_shared<QPromise<PrintResult>>();
    promise->start();
    QFuture<PrintResult> answer = promise->future();
    const auto settle = [promise](PrintResult result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(result));
        promise->finish();
    };
    QTimer::singleShot(limit, QCoreApplication::instance(),
                       [settle, promise, onTimeOut = std::move(onTimeOut)] {
                           if (promise->future().isFinished())
                               return;
                           if (onTimeOut)
                               onTimeOut();
                           settle(printmsg::didNotAnswer());
                       });
    job.then(QCoreApplication::instance(), [settle](QFuture<PrintResult> done) {
        try {
            settle(done.result());
        } catch (...) {
            settle(printmsg::failedPartWay());
        }
    });
    return answer;
}
} // namespace

QFuture<PrintResult> withinLimit(QFuture<PrintResult> job, std::chrono::milliseconds limit) {
    return answerWithin(std::move(job), limit, {});
}

QFuture<PrintResult> spoolWithinLimit(std::function<PrintResult()> job,
                                      std::chrono::milliseconds limit) {
    // Set on the event thread before the did-not-answer text goes out; read by the worker
    // when it takes the job up.
    auto answered = std::make_shared<std::atomic_bool>(false);
    auto work = QtConcurrent::run(&spoolerPool(), [answered, job = std::move(job)]() {
        if (answered->load())
            return PrintResult(printmsg::didNotAnswer()); // nobody waits for this any more
        return job();
    });
    return answerWithin(work, limit, [answered] { answered->store(true); });
}
