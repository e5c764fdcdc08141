/*
 * Runs a separate cupsd in a temporary folder so that tests can print to real queues. The
 * constructor does all the setup in order: find the program, prepare the folders, pick a port,
 * write both configuration files, start the process and wait until the port accepts a connection.
 * A step that fails leaves its reason in m_problem and m_running false, so callers check
 * isRunning() before adding queues. Commands then reach this server through run(), which passes
 * its address.
 */
#include "cupsdaemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
// Port 0 lets the system choose an unused port. The probe closes on return, which frees the number
// for cupsd to bind.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}
} // namespace

CupsDaemon::CupsDaemon() {
    // Given a list of folders, findExecutable searches those and not PATH, which often lacks the
    // sbin folders for ordinary users.
    const QString cupsd =
        QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (cupsd.isEmpty()) {
        m_problem = "cupsd is not installed (Debian package cups-daemon)";
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = "no temporary folder";
        return;
    }
    // Jobs run as the unprivileged user lp, which must reach the spool files in here.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    const QDir dir(m_dir.path());
    for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log"})
        dir.mkpath(sub);
    m_port = freePort();

    const QString conf = dir.filePath("conf/cupsd.conf");
    const QString files = dir.filePath("conf/cups-files.conf");
    // The policy asks for no login on any operation, so lpadmin can add queues without a password.
    writeFile(conf, QStringLiteral("Listen 127.0.0.1:%1\n"
                                   "LogLevel info\n"
                                   "Browsing Off\n"
                                   "DefaultAuthType None\n"
                                   "WebInterface No\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                   "  </Limit>\n</Policy>\n")
                        .arg(m_port));
    writeFile(files, QStringLiteral("ServerRoot %1\n"
                                    "RequestRoot %2\n"
                                    "TempDir %3\n"
                                    "CacheDir %4\n"
                                    "StateDir %5\n"
                                    "AccessLog %6/access_log\n"
                                    "ErrorLog %6/error_log\n"
                                    "PageLog %6/page_log\n"
                                    "SystemGroup root\n"
                                    "Sandboxing Relaxed\n")
                         .arg(dir.filePath("conf"), dir.filePath("spool"), dir.filePath("tmp"),
                              dir.filePath("cache"), dir.filePath("state"), dir.filePath("log")));

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground and remains the child of m_process; if it went into
    // the background, its state could not be watched here nor could the destructor stop it.
    m_process.start(cupsd, {"-f", "-c", conf, "-s", files});
    if (!m_process.waitForStarted(5000)) {
        m_problem = "cupsd did not start: " + m_process.errorString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // A started process is not yet a listening one, so the port is tried until it answers, with a
    // short pause between attempts.
    while (waited.elapsed() < 15'000) {
        if (m_process.state() != QProcess::Running) {
            // Shows the process output and the last 2000 characters of the error log, where the
            // reason for an early exit is likely to be.
            m_problem = "cupsd stopped at once: " + QString::fromUtf8(m_process.readAll()) +
                        errorLog().right(2000);
            return;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            m_running = true;
            return;
        }
        QThread::msleep(100);
    }
    m_problem = "cupsd did not listen within 15 seconds";
}

CupsDaemon::~CupsDaemon() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Waiting lets cupsd finish before m_dir is destroyed and its folder removed; kill is used
    // only if it is still there after 10 seconds.
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString CupsDaemon::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool CupsDaemon::addRawQueue(const QString& name, quint16 printerPort) {
    return run("lpadmin",
               {"-p", name, "-E", "-v", QStringLiteral("socket://127.0.0.1:%1").arg(printerPort)});
}

bool CupsDaemon::run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The -h option comes first so that the command talks to this server and not to the machine's
    // default one.
    p.start(program, QStringList{"-h", server()} + arguments);
    // Also false when the program could not be started, so a missing command ends here too.
    if (!p.waitForFinished(15'000)) {
        qWarning() << program << "did not finish";
        p.kill();
        p.waitForFinished();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << p.readAll();
        return false;
    }
    return true;
}

// Gives empty text when the log cannot be opened, for instance before cupsd has written one.
QString CupsDaemon::errorLog() const {
    QFile f(QDir(m_dir.path()).filePath("log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
