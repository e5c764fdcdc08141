#pragma once

#include "printing/spooler.h"

// The spooler on Linux: CUPS, written to through libcups. A printer "installed in the system"
// is a CUPS queue, and a slip is one raw job on it, so the queue passes the ESC/POS bytes to
// the printer untouched.
class CupsSpooler final : public Spooler {
public:
    // server: "host:port" or the path of the server's socket; empty means this machine's
    // configured CUPS server.
    explicit CupsSpooler(const QString& server = QString(),
                         std::chrono::milliseconds processLimit = listLimit);

    PrintResult printRaw(const QString& name, const QByteArray& bytes) override;
    PrintResult reportedProblem(const QString& name) override;
    // The queues of the server (CUPS destinations without instances).
    QStringList listPrintersFast() override;

protected:
    // "lpstat -e": one destination per line.
    QString listProgram() const override;
    QStringList listArguments() const override;

private:
    // The calls themselves, each made on a thread of its own.
    PrintResult writeRaw(const QString& name, const QByteArray& bytes) const;
    PrintResult problemOf(const QString& name) const;
    QStringList listQueues() const;

    QString m_server;
};

// The problem phrase for a queue's printer-state-reasons, with the precedence of the winspool
// status bits: offline, not available (the queue is paused or shut down), out of paper, paper
// jam, error. Only reasons of error severity count (no suffix or "-error"), and
// "offline-report", which is how CUPS says that the printer stopped answering.
std::optional<QString> problemFromStateReasons(const QStringList& reasons);

// Whether a text can be the name of a CUPS queue: 1 to 127 bytes, no spaces or control
// characters and none of / \ ? ' " #. Anything else is never sent to the server.
bool isQueueName(const QString& name);
