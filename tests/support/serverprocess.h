#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

// One answer of the server.
struct ServerAnswer {
    int status = 0; // 0 when no answer came
    QByteArray body;
    QJsonObject json; // the body when it is a JSON object
    QByteArray contentType;

    QString error() const { return json.value("error").toString(); }
};

// The real kelvora-server, started on a free port of 127.0.0.1 with a fresh data folder and a
// clock file the test can move, and stopped with SIGTERM when the test is done. Requests go over
// real HTTP (or HTTPS, with `useTls`). When the tests run on PostgreSQL (testsUsePostgres()),
// each ServerProcess keeps its data in a fresh database of the test program's own cluster
// instead, unless its arguments name a --database.
class ServerProcess {
public:
    // `arguments` are added to --listen, --data and --clock-file.
    explicit ServerProcess(QStringList arguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until it listens on the store asked for; false when it does
    // not (its log says why). A restart listens on the port of the first start and keeps its
    // database.
    bool start();
    // Sends SIGTERM and waits: the exit code, or -1 when it did not stop within 10 s.
    int stop();
    bool running() const { return m_process.state() == QProcess::Running; }
    // The exit code once the server has ended by itself, or -1 while it runs or when it crashed.
    int exitCode() const;
    bool usesPostgres() const { return m_postgres; }
    // The --database address given to the server; empty on the SQLite store.
    QString databaseAddress() const { return m_database; }

    // The server program, for a test that starts it itself.
    static QString program();

    QString baseUrl() const;
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    // The server's resident memory in KiB (VmRSS), or -1 when it cannot be read.
    qint64 residentKb() const;
    QString dataFolder() const { return m_dir.path() + "/data"; }
    // Everything the server wrote to standard error so far.
    QString log();
    // Sets the server's clock (milliseconds since 1970), read by it at every use.
    void setNow(qint64 ms);
    // Back to the system time.
    void useSystemTime();
    // Serves HTTPS with this certificate and key; the client trusts the certificate.
    void useTls(const QString& certFile, const QString& keyFile);
    // Serves HTTPS with a new self-signed certificate for 127.0.0.1: the certificate file, or
    // empty when it could not be made.
    QString useSelfSignedTls();

    ServerAnswer post(const QString& path, const QJsonObject& body, const QString& token = {});
    ServerAnswer get(const QString& path, const QString& token = {});
    ServerAnswer send(const QByteArray& method, const QString& path, const QByteArray& body,
                      const QString& token = {});
    // Registers an owner account with an email and password: the answer ("token", "tenantId").
    QJsonObject newOwner(const QString& email, const QString& password = "secret-pass-1",
                         const QString& name = "Spice Hut");

    // The bytes of a POST with a JSON body, and `headers` (each ending in CRLF) when given.
    static QByteArray postBytes(const QByteArray& path, const QByteArray& body,
                                const QByteArray& headers = {});
    // Writes the bytes on a new connection and answers what comes back until the server closes
    // it or `waitMs` pass.
    QByteArray raw(const QByteArray& bytes, int waitMs = 5000);
    // Reads one whole answer (head and body) on a connection the test drives itself; what came
    // when the connection closed or `waitMs` passed.
    static QByteArray readAnswer(QTcpSocket& socket, int waitMs = 10000);
    // The length of the whole answer at the start of `got` (head and body), or -1 while its head
    // is not complete.
    static qsizetype answerLength(const QByteArray& got);

private:
    QTemporaryDir m_dir;
    QStringList m_arguments;
    QProcess m_process;
    QString m_log;
    bool m_postgres = false;
    QString m_database;
    quint16 m_port = 0;
    bool m_tls = false;
    QList<QSslCertificate> m_trusted;
};
