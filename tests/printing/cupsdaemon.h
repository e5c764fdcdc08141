#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private CUPS server for tests: its own configuration, spool and logs in a temporary folder,
// listening on a free port of 127.0.0.1 only, started on construction and stopped on
// destruction. The machine's own CUPS (if any) is never touched.
class CupsDaemon {
public:
    CupsDaemon();
    ~CupsDaemon();
    CupsDaemon(const CupsDaemon&) = delete;
    CupsDaemon& operator=(const CupsDaemon&) = delete;

    bool isRunning() const { return m_running; }
    // Why it did not start.
    QString problem() const { return m_problem; }
    // "127.0.0.1:port", for CupsSpooler and the -h option of the CUPS commands.
    QString server() const;

    // A raw queue (no driver, no filters) whose printer is the network printer at port.
    bool addRawQueue(const QString& name, quint16 printerPort);
    // Runs a CUPS command against this server, such as cupsdisable or cupsreject.
    bool run(const QString& program, const QStringList& arguments);
    QString errorLog() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_problem;
};
