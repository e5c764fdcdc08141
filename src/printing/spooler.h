#pragma once

#include "printing/printresult.h"

#include <chrono>
#include <memory>
#include <QByteArray>
#include <QFuture>
#include <QStringList>

class QThreadPool;

// The system print spooler: winspool on Windows, CUPS on Linux. Printers "installed in the
// system" (kind "usb") are written raw through it; the operations are named for what they do
// on every platform.
class Spooler : public std::enable_shared_from_this<Spooler> {
public:
    static constexpr std::chrono::milliseconds listLimit{15'000};

    // processLimit bounds the listing process.
    explicit Spooler(std::chrono::milliseconds processLimit = listLimit);
    virtual ~Spooler();

    // Blocking calls into the spooler. sendToPrinter makes them on a spooler worker thread, and
    // two prints may make them at once, so implementations keep no state between calls.
    virtual PrintResult printRaw(const QString& name, const QByteArray& bytes) = 0;
    // A message when the spooler reports a problem with the printer, otherwise nothing; a check
    // that fails for any reason answers nothing, so it never stops a print.
    virtual PrintResult reportedProblem(const QString& name) = 0;
    // The spooler's own list of printers; empty when it has none or cannot answer.
    virtual QStringList listPrintersFast() = 0;

    // The names of the installed printers, possibly none; never fails. The fast listing runs on
    // a spooler worker; when it finds nothing, the listing process is asked (it is slower to
    // start but sees printers the fast call can miss), for at most the process limit.
    QFuture<QStringList> installedPrinters();
    // Only the listing process: empty when it cannot start, fails or overruns the limit.
    QFuture<QStringList> listPrintersByProcess();

protected:
    // The listing process and its fixed arguments; run directly, never through a shell. An
    // empty program means the platform has none.
    virtual QString listProgram() const = 0;
    virtual QStringList listArguments() const = 0;

private:
    std::chrono::milliseconds m_processLimit;
};

// The output of the listing process as names: split at line ends (with or without a carriage
// return), each trimmed, empty lines dropped.
QStringList printerNamesFromOutput(const QByteArray& output);

// The problem phrase for a winspool printer status word ("is offline", ...): the first of the
// offline, not available, out of paper, paper jam and error bits that is set; nothing when none.
std::optional<QString> problemFromPrinterStatus(quint32 status);

// The worker threads of spooler jobs. A job that overruns its limit is abandoned, not stopped,
// so the pool has room for a few stuck jobs besides the working ones.
QThreadPool& spoolerPool();

// The spooler of the platform the program runs on.
std::shared_ptr<Spooler> systemSpooler();
