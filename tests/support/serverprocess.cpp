/*
 * Runs the server program as a child process on the loopback interface and talks to it as a
 * client. start() reads port and store from the child's log, and the request methods then use that
 * port. Port, database and temporary folder stay with the object, so a stop() followed by start()
 * comes back on the same address and data. TLS has to be set up before start(), because the
 * arguments are handed over there.
 */
#include "support/serverprocess.h"

#include "support/testpostgres.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

QString ServerProcess::program() {
    return QStringLiteral(KELVORA_SERVER);
}

// A "--database" among the caller's arguments wins: no test database is made then, and start()
// adds no second option.
ServerProcess::ServerProcess(QStringList arguments)
    : m_arguments(std::move(arguments)),
      m_postgres(testsUsePostgres() && !m_arguments.contains("--database")) {
    m_process.setProgram(program());
}

// -1 stands for both a process that still runs and one that crashed.
int ServerProcess::exitCode() const {
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

ServerProcess::~ServerProcess() {
    if (running())
        stop();
}

// The certificate is also kept as the only authority send() accepts, which is what lets a
// self-signed one pass verification.
void ServerProcess::useTls(const QString& certFile, const QString& keyFile) {
    m_tls = true;
    m_arguments << "--tls-cert" << certFile << "--tls-key" << keyFile;
    m_trusted = QSslCertificate::fromPath(certFile);
}

// Needs the openssl program on the path. Answers the certificate's file, or an empty string when
// openssl fails, and then TLS stays off.
QString ServerProcess::useSelfSignedTls() {
    const QString cert = m_dir.filePath("cert.pem");
    const QString key = m_dir.filePath("key.pem");
    QProcess openssl;
    // Clients connect to an IP address, so the certificate must carry it as an IP alternative name
    // for the host check to succeed.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return {};
    useTls(cert, key);
    return cert;
}

// True only once the new run has logged both its address and the expected store; one limit of 20
// seconds covers both waits.
bool ServerProcess::start() {
    QStringList args{"--listen",     QString("127.0.0.1:%1").arg(m_port),
                     "--data",       dataFolder(),
                     "--clock-file", m_dir.path() + "/clock"};
    const qsizetype logged = log().size(); // a restart looks only at what the new run writes
    // Made on the first start only, so a restart finds the rows of the run before.
    if (m_postgres && m_database.isEmpty()) {
        TestPostgres& cluster = TestPostgres::shared();
        m_database = cluster.newDatabase();
        if (m_database.isEmpty()) {
            m_log += "test: no PostgreSQL database: " + cluster.error() + "\n";
            return false;
        }
    }
    if (m_postgres)
        args << "--database" << m_database;
    m_process.setArguments(args + m_arguments);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening("listening on https?://127\\.0\\.0\\.1:(\\d+)");
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        const auto found = listening.match(log(), logged);
        if (found.hasMatch()) {
            m_port = found.captured(1).toUShort();
            // A run meant for PostgreSQL that quietly used the SQLite file would prove nothing.
            const QString store = m_postgres || m_arguments.contains("--database")
                                      ? "store: PostgreSQL "
                                      : "store: SQLite ";
            // The store line may come before or after the address, so the search begins at
            // `logged` and not at the match.
            while (log().indexOf(store, logged) < 0 && running() && !deadline.hasExpired())
                m_process.waitForReadyRead(100);
            if (log().indexOf(store, logged) < 0) {
                m_log += "test: the server does not say it uses \"" + store + "\"\n";
                return false;
            }
            return true;
        }
        if (m_process.state() != QProcess::Running)
            return false;
        // Short waits let the loop look again at the log, the process state and the deadline even
        // when nothing arrives.
        m_process.waitForReadyRead(100);
    }
    return false;
}

// Asks the server to end and answers its exit code, or -1 when it crashed or had to be killed.
int ServerProcess::stop() {
    m_process.terminate();
    if (!m_process.waitForFinished(60000)) { // a loaded machine finishes its hashing first
        m_process.kill();
        m_process.waitForFinished(2000);
        return -1;
    }
    // Takes in the last lines written before the exit.
    log();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

// Reading empties the process's buffer, so the text is added to m_log and the whole log is
// answered. It only grows, which keeps a size noted earlier valid as a search offset.
QString ServerProcess::log() {
    if (m_process.isOpen())
        m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

qint64 ServerProcess::residentKb() const {
    QFile status(QString("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From "VmRSS: 5120 kB" the part after the colon is trimmed and cut at the space, leaving
    // 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QString ServerProcess::baseUrl() const {
    return QString("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_port);
}

void ServerProcess::setNow(qint64 ms) {
    // Written whole, so the server never reads half a number.
    QSaveFile file(m_dir.path() + "/clock");
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(ms));
        // Only commit() puts the new file in the old one's place; without it the written number is
        // dropped.
        file.commit();
    }
}

void ServerProcess::useSystemTime() {
    QFile::remove(m_dir.path() + "/clock");
}

ServerAnswer ServerProcess::post(const QString& path, const QJsonObject& body,
                                 const QString& token) {
    return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

ServerAnswer ServerProcess::get(const QString& path, const QString& token) {
    return send("GET", path, {}, token);
}

// Blocks in a local event loop until the reply finishes or 60 seconds pass. Without an HTTP answer
// the status is 0, and a body that is not a JSON object leaves `json` empty.
ServerAnswer ServerProcess::send(const QByteArray& method, const QString& path,
                                 const QByteArray& body, const QString& token) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (m_tls) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(m_trusted);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer still pending goes away with it.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ServerAnswer answer;
    if (!reply->isFinished())
        reply->abort();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.json = QJsonDocument::fromJson(answer.body).object();
    delete reply;
    return answer;
}

QJsonObject ServerProcess::newOwner(const QString& email, const QString& password,
                                    const QString& name) {
    return post("/auth/register", {{"name", name}, {"email", email}, {"password", password}}).json;
}

// Builds a request for raw(). The extra headers go in as they are, so each must end with its own
// "\r\n".
QByteArray ServerProcess::postBytes(const QByteArray& path, const QByteArray& body,
                                    const QByteArray& headers) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends the bytes over plain TCP and collects until the server closes or waitMs is over. A
// connection the server keeps open therefore costs the whole wait; readAnswer() returns sooner.
QByteArray ServerProcess::raw(const QByteArray& bytes, int waitMs) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", m_port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    QByteArray got;
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            got += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    got += socket.readAll();
    return got;
}

// The size of the first whole answer in `got`, head included, or -1 while the head is incomplete.
// For "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}" the blank line is at 34, so 34 + 4 + 2 =
// 40. An answer without a length counts as having no body.
qsizetype ServerProcess::answerLength(const QByteArray& got) {
    static const QRegularExpression length("\r\ncontent-length: *(\\d+)\r\n",
                                           QRegularExpression::CaseInsensitiveOption);
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    // Two bytes past `end` keep the line end of the last header, which the pattern needs when that
    // header is the length.
    const auto found = length.match(QString::fromLatin1(got.left(end + 2)));
    return end + 4 + (found.hasMatch() ? found.captured(1).toLongLong() : 0);
}

// Reads one answer from a connection that may stay open. On a timeout or a close it gives back
// what has come so far, so a caller can get a partial answer.
QByteArray ServerProcess::readAnswer(QTcpSocket& socket, int waitMs) {
    QByteArray got;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        got += socket.readAll();
        const qsizetype length = answerLength(got);
        if (length >= 0 && got.size() >= length)
            return got;
        if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
            return got + socket.readAll();
        // Waits 1 to 100 ms at a time: never zero or less, and never long past the deadline.
        socket.waitForReadyRead(
            static_cast<int>(qBound<qint64>(1, deadline.remainingTime(), qint64(100))));
    }
}
