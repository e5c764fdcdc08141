/*
 * Lists the installed printers without blocking the caller and holds what the platform spoolers
 * share. The fast listing runs on a pool thread; its continuation runs on the application's thread
 * and, if the list is empty, starts the listing process there. Both stages answer through a shared
 * promise that the callbacks keep alive. The continuations, the process signals and the time limit
 * depend on a running event loop.
 */
#include "printing/spooler.h"

#if defined(Q_OS_WIN)
#include "printing/winspooler.h"
#elif defined(Q_OS_ANDROID)
#include "printing/nospooler.h"
#else
#include "printing/cupsspooler.h"
#endif

#include <QCoreApplication>
#include <QProcess>
#include <QPromise>
#include <QRegularExpression>
#include <QtConcurrent>
#include <QThreadPool>
#include <QTimer>

Spooler::Spooler(std::chrono::milliseconds processLimit) : m_processLimit(processLimit) {}

Spooler::~Spooler() = default;

namespace {
// Settles a promise once; the first of the answer and the time limit wins.
template <typename T> void settle(QPromise<T>& promise, T value) {
    // A late answer is dropped here: after the time limit has settled the promise, finished()
    // still arrives from the killed process and must not add a second result.
    if (promise.future().isFinished())
        return;
    promise.addResult(std::move(value));
    promise.finish();
}
} // namespace

QFuture<QStringList> Spooler::installedPrinters() {
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    QFuture<QStringList> answer = promise->future();
    // Keeps the spooler alive while the worker and its continuation run; it must therefore be
    // owned by a shared_ptr, as systemSpooler() returns it.
    auto self = shared_from_this();
    QtConcurrent::run(&spoolerPool(), [self]() {
        try {
            return self->listPrintersFast();
        } catch (...) {
            // An exception would pass by the continuation below, and the process would never be
            // asked; an empty list leads to it.
            return QStringList();
        }
    }).then(QCoreApplication::instance(), [self, promise](const QStringList& fast) {
        if (!fast.isEmpty()) {
            settle(*promise, fast);
            return;
        }
        self->listPrintersByProcess().then(
            QCoreApplication::instance(),
            [promise](const QStringList& names) { settle(*promise, names); });
    });
    return answer;
}

QFuture<QStringList> Spooler::listPrintersByProcess() {
    const QString program = listProgram();
    if (program.isEmpty())
        return readyFuture(QStringList());
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    QFuture<QStringList> answer = promise->future();

    // Lives in the calling thread and has no parent, so the handlers below have to delete it.
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process,
                     [process, promise](int code, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && code == 0;
                         // Output of a crashed or failing process is dropped whole, even if it
                         // already holds some names.
                         settle(*promise,
                                ok ? printerNamesFromOutput(process->readAllStandardOutput())
                                   : QStringList());
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, promise](QProcess::ProcessError error) {
                         // Every other error is followed by finished().
                         if (error == QProcess::FailedToStart) {
                             settle(*promise, QStringList());
                             process->deleteLater();
                         }
                     });
    // The process is killed, not waited for; finished() then deletes it.
    QTimer::singleShot(m_processLimit, process, [process, promise] {
        // Settled before the kill, so the caller is answered at the limit and not when the process
        // has ended. With the process as context, the timer lapses once the process is deleted.
        settle(*promise, QStringList());
        process->kill();
    });
    // With no input to read, the program cannot sit waiting for some.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, listArguments());
    return answer;
}

QStringList printerNamesFromOutput(const QByteArray& output) {
    QStringList names;
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    for (const QString& line : QString::fromUtf8(output).split(lineEnd)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Takes the first match only: 0x90 has both the offline and the paper bit set and gives "is
// offline". Bits not in the table count as no problem.
std::optional<QString> problemFromPrinterStatus(quint32 status) {
    // In this order: a printer that is off is reported as off, whatever else it says.
    static const std::pair<quint32, const char*> bits[] = {
        {0x80, "is offline"},     {0x1000, "is not available"},  {0x10, "is out of paper"},
        {0x8, "has a paper jam"}, {0x2, "is in an error state"},
    };
    for (const auto& [bit, problem] : bits)
        if (status & bit)
            return QString::fromLatin1(problem);
    return std::nullopt;
}

QThreadPool& spoolerPool() {
    // Never destroyed: destroying a pool waits for its jobs, and an abandoned spooler job must
    // not hold up closing the program.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // Stuck jobs keep their threads, so once eight are stuck further jobs wait in the queue.
        p->setMaxThreadCount(8);
        return p;
    }();
    return *pool;
}

std::shared_ptr<Spooler> systemSpooler() {
#if defined(Q_OS_WIN)
    return std::make_shared<WinSpooler>();
#elif defined(Q_OS_ANDROID)
    return std::make_shared<NoSpooler>();
#else
    return std::make_shared<CupsSpooler>();
#endif
}
