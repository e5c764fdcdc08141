#pragma once

#include <QString>
#include <sys/types.h>

struct pg_conn;

// A PostgreSQL server of the test program's own: a fresh cluster in a temporary folder, reached
// only through a unix socket in that folder (it listens on no TCP port). It starts at the first
// use, once per test program, and stops when the program ends; should the program die, the
// server gets SIGQUIT from the kernel and stops with it.
class TestPostgres {
public:
    // The one cluster of this program, started on the first call; check ok().
    static TestPostgres& shared();
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    bool ok() const { return m_admin != nullptr; }
    // Why the cluster did not start (with the end of its log).
    QString error() const { return m_error; }
    // Creates an empty database and answers its address in libpq's key=value form.
    QString newDatabase();

private:
    TestPostgres();
    bool start();
    void stop();

    QString m_dir;
    QString m_error;
    pid_t m_postmaster = -1;
    pg_conn* m_admin = nullptr;
    int m_databases = 0;
};

// The store the server tests run against: "postgres" when KELVORA_TEST_STORE says so, else the
// embedded SQLite file.
bool testsUsePostgres();

// One plain connection to a test database, for a test that holds a lock in it.
class TestPgSession {
public:
    explicit TestPgSession(const QString& address);
    ~TestPgSession();
    TestPgSession(const TestPgSession&) = delete;
    TestPgSession& operator=(const TestPgSession&) = delete;
    // Runs one statement; false (and error() says why) when it fails.
    bool exec(const QString& sql);
    QString error() const { return m_error; }

private:
    pg_conn* m_c = nullptr;
    QString m_error;
};
