#include "support/testpostgres.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const char* const bin = "/usr/lib/postgresql/15/bin/";
const char* const prefix = "kelvora-pg-";

// PostgreSQL refuses to run as root: a root test run hands the cluster to the "postgres" user.
struct RunAs {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Folders of earlier runs that died before they could remove theirs: their program is gone.
void removeLeftovers() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + std::strlen(prefix)));
        if (owner > 0 && kill(owner, 0) == -1 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

// Starts `args` with its output in `log`; with `dieWithUs`, the kernel sends it SIGQUIT (the
// server's immediate stop) when this program ends, however it ends.
pid_t spawn(const std::vector<std::string>& args, const std::string& log, const RunAs& as,
            bool dieWithUs) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // In the child only calls that are safe after fork().
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int none = open("/dev/null", O_RDONLY);
    if (out < 0 || none < 0)
        _exit(126);
    dup2(none, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (as.change && (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0))
        _exit(126);
    // After the change of user, which clears it.
    if (dieWithUs && (prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || getppid() != parent))
        _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits for the process; its exit code, or -1 when it did not end within `ms`.
int waitFor(pid_t pid, int ms) {
    QDeadlineTimer deadline(ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || deadline.hasExpired())
            return -1;
        QThread::msleep(20);
    }
}

QString tail(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll().right(2000));
}
} // namespace

bool testsUsePostgres() {
    return qEnvironmentVariable("KELVORA_TEST_STORE") == "postgres";
}

TestPostgres& TestPostgres::shared() {
    static TestPostgres cluster;
    return cluster;
}

TestPostgres::TestPostgres() {
    if (!start())
        stop();
}

TestPostgres::~TestPostgres() {
    stop();
}

bool TestPostgres::start() {
    removeLeftovers();
    RunAs as;
    if (geteuid() == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) {
            m_error = "running as root, the test cluster needs the user \"postgres\" to run as";
            return false;
        }
        as = {true, user->pw_uid, user->pw_gid};
    }
    std::string dir = "/tmp/" + std::string(prefix) + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(dir.data())) {
        m_error = "cannot make a temporary folder";
        return false;
    }
    m_dir = QString::fromStdString(dir);
    const std::string sock = dir + "/sock";
    const std::string log = dir + "/postgres.log";
    mkdir(sock.c_str(), 0700);
    if (as.change &&
        (chown(dir.c_str(), as.uid, as.gid) != 0 || chown(sock.c_str(), as.uid, as.gid) != 0)) {
        m_error = "cannot hand the temporary folder to the user postgres";
        return false;
    }
    const pid_t init =
        spawn({std::string(bin) + "initdb", "-D", dir + "/data", "-U", "kelvora", "-A", "trust",
               "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
              log, as, true);
    if (waitFor(init, 60000) != 0) {
        m_error = "initdb failed: " + tail(QString::fromStdString(log));
        return false;
    }
    // Only the socket in the folder, no TCP port: nothing else on the machine can collide with
    // it. The data is thrown away afterwards, so nothing needs to reach the disk.
    m_postmaster = spawn({std::string(bin) + "postgres", "-D", dir + "/data", "-k", sock, "-c",
                          "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off",
                          "-c", "full_page_writes=off", "-c", "max_connections=200"},
                         log, as, true);
    const std::string admin = "host=" + sock + " dbname=postgres user=kelvora";
    QDeadlineTimer deadline(30000);
    while (PQping(admin.c_str()) != PQPING_OK) {
        int status = 0;
        if (deadline.hasExpired() || waitpid(m_postmaster, &status, WNOHANG) == m_postmaster) {
            m_error = "the PostgreSQL server did not start: " + tail(QString::fromStdString(log));
            return false;
        }
        QThread::msleep(30);
    }
    m_admin = PQconnectdb(admin.c_str());
    if (PQstatus(m_admin) != CONNECTION_OK) {
        m_error = QString("cannot connect to the test cluster: ") + PQerrorMessage(m_admin);
        PQfinish(m_admin);
        m_admin = nullptr;
        return false;
    }
    return true;
}

void TestPostgres::stop() {
    if (m_admin)
        PQfinish(m_admin);
    m_admin = nullptr;
    if (m_postmaster > 0) {
        // Fast shutdown: connections still open (a server a test left running) are ended.
        kill(m_postmaster, SIGINT);
        if (waitFor(m_postmaster, 20000) < 0) {
            kill(m_postmaster, SIGKILL);
            waitFor(m_postmaster, 5000);
        }
        m_postmaster = -1;
    }
    if (!m_dir.isEmpty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir.toStdString(), ec);
        m_dir.clear();
    }
}

QString TestPostgres::newDatabase() {
    if (!m_admin)
        return {};
    const QString name = QString("test_%1").arg(++m_databases);
    // A copy of the template's files: much quicker than the logged way for a throw-away cluster.
    PGresult* r = PQexec(m_admin, qPrintable("CREATE DATABASE " + name + " STRATEGY = FILE_COPY"));
    const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!made)
        m_error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    if (!made)
        return {};
    return QString("host=%1/sock dbname=%2 user=kelvora").arg(m_dir, name);
}

TestPgSession::TestPgSession(const QString& address)
    : m_c(PQconnectdb(address.toUtf8().constData())) {
    if (PQstatus(m_c) != CONNECTION_OK)
        m_error = QString::fromUtf8(PQerrorMessage(m_c));
}

TestPgSession::~TestPgSession() {
    PQfinish(m_c);
}

bool TestPgSession::exec(const QString& sql) {
    PGresult* r = PQexec(m_c, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!done)
        m_error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    return done;
}
